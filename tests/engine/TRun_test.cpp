/*
 * Checks TRun from outside: the defaults of a new run, the report template fallback, range checks
 * on indexed getters, how date and time are joined, when the hits file is read and written, what
 * ClearRun keeps, and lookups that go through the owning event and group. Each test builds its run
 * over a TempFolder, so the hits file named after the run id lands in an empty directory. Tests
 * that need timing hits drive the run through RunInFolder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/datetime.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "support/temp_folder.h"

using namespace testsupport;


namespace {

TEST(TRun, NewRunIsEmpty)
{
    TempFolder folder;
    // A run built with no event and no group: every getter below gives its default without
    // touching either.
    TRun run(3, "Heat", folder.Path(), nullptr, nullptr);
    EXPECT_EQ(run.GetCompetitorCount(), 0);
    EXPECT_EQ(run.GetLeader(), nullptr);
    EXPECT_EQ(run.GetLogHit(0), nullptr);
    EXPECT_EQ(run.GetReportTemplate(), "default.xml");
    EXPECT_EQ(run.GetRunState(), TRunState::None);
    EXPECT_EQ(run.GetQualLapsMode(), 0);
    EXPECT_EQ(run.GetZeroLap(), 0);
    EXPECT_EQ(run.GetPrintHeader(), "");
    EXPECT_EQ(run.GetPointsSchemaName(), "");
    EXPECT_EQ(run.GetDate().Val, 0.0);
    EXPECT_EQ(run.poleOnLeft, 1);
    EXPECT_FALSE(run.GetLogFilterOn());
    // Construction loads no hits; they are loaded on first use.
    EXPECT_FALSE(run.HitsLoaded());
    EXPECT_EQ(run.GetName(), "Heat");
    EXPECT_EQ(run.GetId(), 3);
}

TEST(TRun, AnEmptyTemplateNamePicksTheDefaultTemplate)
{
    TempFolder folder;
    TRun run(3, "Heat", folder.Path(), nullptr, nullptr);
    const struct {
        const char* name;
        const char* stored;
    } cases[] = {{"race.xml", "race.xml"}, {"", "default.xml"}, {"  ", "  "}, {"Default.XML", "Default.XML"}};
    for (const auto& c : cases) {
        run.SetReportTemplate(c.name);
        EXPECT_EQ(run.GetReportTemplate(), c.stored) << '"' << c.name << '"';
    }
}

TEST(TRun, IndexesOutOfRangeGiveNothing)
{
    TempFolder folder;
    TRun run(3, "Heat", folder.Path(), nullptr, nullptr);
    run.AddQualLapsListItem(4);
    run.AddQualLapsListItem(1);
    EXPECT_EQ(run.GetQualLapsListItem(1), 1);
    // The list holds two items, so index 2 is one past the end and, like -1, gives 0 instead of
    // failing.
    EXPECT_EQ(run.GetQualLapsListItem(2), 0);
    EXPECT_EQ(run.GetQualLapsListItem(-1), 0);
    EXPECT_EQ(run.GetCompetitor(-1), nullptr);
    EXPECT_EQ(run.GetLogHit(-1), nullptr);
    run.ClearQualLapsList();
    EXPECT_EQ(run.GetQualLapsListCount(), 0);
}

TEST(TRun, DateTimeJoinsTheDayOfTheDateAndTheTimeOfTheTime)
{
    TempFolder folder;
    TRun run(3, "Heat", folder.Path(), nullptr, nullptr);
    // The date carries 09:00 and the time carries another day, so the check proves GetDateTime
    // takes only the day from the first and only 14:30 from the second.
    run.SetDate(platform::EncodeDate(2024, 5, 15).Val + platform::EncodeTime(9, 0, 0, 0).Val);
    run.SetTime(platform::EncodeDate(2020, 1, 1).Val + platform::EncodeTime(14, 30, 0, 0).Val);
    int y, m, d, h, n, s, ms;
    platform::DecodeDate(run.GetDateTime(), y, m, d);
    platform::DecodeTime(run.GetDateTime(), h, n, s, ms);
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, 5);
    EXPECT_EQ(d, 15);
    EXPECT_EQ(h, 14);
    EXPECT_EQ(n, 30);
}

TEST(TRun, FirstLogCountOfARunWithoutHitsFileLoadsNothingAndDestructionWritesAnEmptyFile)
{
    TempFolder folder;
    // Run id 26 is 0x1a, so the expected file name is the id in eight hex digits with the .run
    // extension.
    const std::string file = folder.File("0000001a.run");
    {
        TRun run(26, "Race", folder.Path(), nullptr, nullptr);
        EXPECT_EQ(run.GetHitsFileName(), file);
        // GetLogCount is what triggers the load: with no file on disk the run ends up loaded and
        // empty, and nothing is written yet.
        EXPECT_EQ(run.GetLogCount(), 0);
        EXPECT_TRUE(run.HitsLoaded());
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    // Once hits are loaded the destructor saves them, so even an empty run leaves an empty file
    // behind.
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(ReadFileBytes(file), "");
}

TEST(TRun, RunNeverShownLeavesItsHitsFileAlone)
{
    TempFolder folder;
    const std::string file = folder.File("0000001a.run");
    // The stored bytes include two NULs, so the comparison below covers every byte, not just a C
    // string prefix.
    const std::string stored = std::string("HIT:32,1700000000000,-1,0,-1,0,0,0") + '\0' + '\0' + ",0,0\r\n";
    WriteFileBytes(file, stored);
    {
        TRun run(26, "Race", folder.Path(), nullptr, nullptr);
        run.SetName("Renamed");
    }
    EXPECT_EQ(ReadFileBytes(file), stored);
}

TEST(TRun, ClearRunDropsEverythingTimingMadeButTheCompetitors)
{
    ScopedClock clock;
    FakeRunEvent event;
    RunInFolder r(26, &event);
    r.Show();
    r.run->SetRunState(TRunState::Open);
    r.run->Comments().push_back({1700000000u, "Note"});
    r.Event(kStartTime, kStartEvent);
    r.Passing(1700000060000LL, 11);
    r.Passing(1700000061000LL, 12);
    ASSERT_EQ(r.run->GetCompetitorCount(), 2);
    r.run->SetLogFilter(11);
    // The filter leaves a non-empty log, so the check after ClearRun shows the filtered view is
    // dropped too.
    ASSERT_EQ(r.run->GetLogCount(), 2);

    r.run->ClearRun();

    EXPECT_EQ(r.run->GetRunState(), TRunState::None);
    // Competitors survive, but their rows and lap counts are reset, as the loop below checks.
    EXPECT_EQ(r.run->GetCompetitorCount(), 2);
    EXPECT_TRUE(r.run->Comments().empty());
    EXPECT_TRUE(r.run->Hits().empty());
    for (int i = 0; i < r.run->GetCompetitorCount(); ++i) {
        EXPECT_TRUE(r.run->GetCompetitor(i)->rows.empty());
        EXPECT_EQ(r.run->GetCompetitor(i)->GetLaps(), 0);
    }
    // The filtered log went with the hits it pointed at.
    EXPECT_EQ(r.run->GetLogCount(), 0);
    EXPECT_EQ(r.run->GetLogHit(0), nullptr);
    // The cleared hits are written through to the file, which ends up empty.
    EXPECT_EQ(ReadFileBytes(r.run->GetHitsFileName()), "");
}

TEST(TRun, FindsCompetitorsByRegistryIdAndTheGroupNameThroughTheEvent)
{
    ScopedClock clock;
    FakeRunEvent event;
    event.Register({12, 7, "Ivanov", "Kart", 3}, 1234);
    FakeRunOwner group;
    event.groupNames[&group] = "Group A";
    TempFolder folder;
    TRun run(1, "Race", folder.Path(), &event, &group);
    EXPECT_EQ(run.GetGroupName(), "Group A");
    run.SaveEvent();
    EXPECT_EQ(event.saves, 1);
    // Loads the absent hits first, as in the hits file test above, so the hit below goes into a
    // loaded run.
    run.GetLogCount();
    run.AddHit(kStartTime, 1234, hfPassing, "", 0, 0, 0, 0);
    // The passing on transponder 1234 gives a competitor that is found under the registry id 12 it
    // was registered with.
    ASSERT_NE(run.FindCompetitorByRegistryId(12), nullptr);
    EXPECT_EQ(run.FindCompetitorByRegistryId(12)->GetTransponder(), 1234);
    EXPECT_EQ(run.FindCompetitorByRegistryId(13), nullptr);

    TRun orphan(2, "Race", folder.Path(), nullptr, &group);
    EXPECT_EQ(orphan.GetGroupName(), "");
    orphan.SaveEvent();
    // Without an event the group name is empty and SaveEvent reaches nothing, so the save count
    // stays at 1.
    EXPECT_EQ(event.saves, 1);
}

} // namespace
