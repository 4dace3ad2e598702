/*
 * Tests TSportEvent against a temporary events folder supplied by EventFixture. The fixture's
 * counters (files.loads, files.saves, files.lastHeaderOnly) show when the event reads or writes
 * its event file. Most tests build the event through MakeEvent, which puts it in the folder E1
 * below EventsFolder(), drive it through public calls, then inspect the files on disk and the
 * counters. The cases cover the data folder taken from the events path, creating and loading the
 * event file, removing leftover temporary files on opening, when saves happen, the header and
 * marshal setters, and group and run ids and the active run.
 */
#include "model/TSportEvent.h"

#include <gtest/gtest.h>

#include "engine/TRun.h"
#include "model/TGroup.h"
#include "model/TPointsSchemas.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "support/event_fixture.h"

using testsupport::EventFixture;

namespace {

// Fixture for the plain tests; EventFixture supplies temp, window, files, EventsFolder() and
// MakeEvent.
class SportEventTest : public ::testing::Test, public EventFixture {};

} // namespace

// One events-folder path and the data folder the event is expected to derive from it; an empty
// dataFolder means the temporary folder itself.
struct DataFolderCase {
    const char* name;
    const char* eventsFolder; // below the temporary folder
    const char* dataFolder;   // below the temporary folder; nullptr: no data folder
};
// Names the case in test listings.
void PrintTo(const DataFolderCase& c, std::ostream* os) { *os << c.name; }

// Parameterized over DataFolderCase, with EventFixture giving the temporary folder and the owner
// window.
class DataFolderTest : public ::testing::TestWithParam<DataFolderCase>, public EventFixture {};

// The points-schemas file is expected in the part of the events path before its first "Events",
// matched with case. Example: temp + "/Data/Events" gives temp + "/Data/points.qp", while
// "/Data/Races" gives an empty path.
TEST_P(DataFolderTest, IsTheEventsFolderCutBeforeItsFirstEvent)
{
    const std::string events = temp.Path() + GetParam().eventsFolder;
    TSportEvent event("E", events, window.Handle(), temp.Path() + "/E1");
    // With no data folder the schemas report an empty file path, not one built from the events or
    // event folder.
    const std::string expected =
        GetParam().dataFolder ? platform::JoinPath(temp.Path() + GetParam().dataFolder, "points.qp") : std::string();
    EXPECT_EQ(event.GetPointsSchemas()->FilePath(), expected);
}

// FirstOccurrenceCounts shows the cut falls at "/EventsOld", so the match need not be a whole
// folder name; CaseMatters shows that lowercase "events" is not matched.
INSTANTIATE_TEST_SUITE_P(Folders, DataFolderTest,
                         ::testing::Values(DataFolderCase{"DataEvents", "/Data/Events", "/Data"},
                                           DataFolderCase{"NoEventInPath", "/Data/Races", nullptr},
                                           DataFolderCase{"FirstOccurrenceCounts", "/EventsOld/Data/Events", ""},
                                           DataFolderCase{"CaseMatters", "/Data/events", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// A new event creates its folder and names its event file default.evt there. It neither loads nor
// saves while being built, and SortClasses gives -1 when there are no groups.
TEST_F(SportEventTest, NewEventCreatesItsFolderAndStartsEmpty)
{
    auto event = MakeEvent();
    EXPECT_TRUE(platform::DirectoryExists(EventsFolder() + "/E1"));
    EXPECT_EQ(event->GetFolder(), EventsFolder() + "/E1");
    EXPECT_EQ(event->GetEventFilePath(), EventsFolder() + "/E1/default.evt");
    EXPECT_EQ(event->GetName(), "Event");
    EXPECT_EQ(event->GetStartDate(), 0.0);
    EXPECT_EQ(event->GetEndDate(), 0.0);
    EXPECT_EQ(event->GetGroupCount(), 0);
    EXPECT_EQ(event->GetCompetitorCount(), 0);
    EXPECT_EQ(event->SortClasses(), -1);
    EXPECT_EQ(event->GetActiveRun(), nullptr);
    EXPECT_EQ(event->GetOwner(), window.Handle());
    EXPECT_EQ(files.loads, 0);
    EXPECT_EQ(files.saves, 0);
}

TEST_F(SportEventTest, ExistingEventFileIsLoadedWhateverItsLetterCase)
{
    platform::ForceDirectories(EventsFolder() + "/E1");
    // The file is written in capitals; the event must still find it, load it once, and keep the
    // capitalised name as its event file path.
    testsupport::WriteFileBytes(EventsFolder() + "/E1/DEFAULT.EVT", "ENDEVENT\0\r\n");
    auto event = MakeEvent();
    EXPECT_EQ(files.loads, 1);
    EXPECT_EQ(event->GetEventFilePath(), EventsFolder() + "/E1/DEFAULT.EVT");
}

// Writes killed midway leave "<file>.tmp-" and six letters or digits beside the file. Opening the
// folder removes those of the files the event writes there, in any letter case, and nothing else.
TEST_F(SportEventTest, OpeningTheFolderRemovesTheTemporaryFilesKilledSavesLeft)
{
    // removed tells whether opening the event must delete the file.
    struct Case {
        const char* name;
        bool removed;
    };
    // The rejected names mark the edges of the rule: a suffix of three or seven characters, a file
    // the event does not write (notes.txt, default.xml), and run names that are not eight hex
    // digits ("0000001g", "1a").
    const Case cases[] = {
        {"default.reg.tmp-AbC123", true},
        {"DEFAULT.EVT.tmp-xyzXYZ", true},
        {"default.tmp.tmp-qwerty", true},
        {"0000001a.run.tmp-123abc", true},
        {"0000001A.RUN.tmp-ABC123", true},
        {"default.reg", false},
        {"notes.txt.tmp-abcdef", false},
        {"default.reg.tmp-abc", false},
        {"default.reg.tmp-abcdefg", false},
        {"0000001g.run.tmp-abcdef", false},
        {"1a.run.tmp-abcdef", false},
        {"default.xml.tmp-abcdef", false},
    };
    const std::string folder = EventsFolder() + "/E1";
    platform::ForceDirectories(folder);
    // Empty files suffice, since only the names are judged.
    for (const Case& c : cases) testsupport::WriteFileBytes(folder + "/" + c.name, "");
    // Building the event is what triggers the cleanup.
    auto event = MakeEvent();
    for (const Case& c : cases) {
        // A file must still exist exactly when it is not to be removed, and the static
        // IsLeftOverTemporary must give the same answer from the bare name.
        EXPECT_NE(platform::FileExists(folder + "/" + c.name), c.removed) << c.name;
        EXPECT_EQ(TSportEvent::IsLeftOverTemporary(c.name), c.removed) << c.name;
    }
}

// Destroying an unchanged event still writes it once, and in full rather than header-only.
TEST_F(SportEventTest, DestructionSavesOnceEvenWhenNothingChanged)
{
    MakeEvent().reset();
    EXPECT_EQ(files.saves, 1);
    EXPECT_FALSE(files.lastHeaderOnly);
}

TEST_F(SportEventTest, SaveWithPathReplacesTheEventFilePath)
{
    auto event = MakeEvent();
    // Passing a path makes it the new event file path; with true the save is recorded as
    // header-only.
    event->Save(EventsFolder() + "/E1/default.tmp", true);
    EXPECT_EQ(event->GetEventFilePath(), EventsFolder() + "/E1/default.tmp");
    EXPECT_TRUE(files.lastHeaderOnly);
    // An empty path leaves the current event file path as it is.
    event->Save("", false);
    EXPECT_EQ(event->GetEventFilePath(), EventsFolder() + "/E1/default.tmp");
}

// The header setters change only memory, so files.saves stays 0, and the name keeps its CR LF
// exactly as given.
TEST_F(SportEventTest, HeaderSettersDoNotSave)
{
    auto event = MakeEvent();
    event->SetName("A\r\nB");
    event->SetPlace("Track");
    event->SetOrganizer("Club");
    event->SetRaceChief("Chief");
    event->SetMainArbiter("Judge");
    event->SetMainSecretary("Secretary");
    event->SetDates(45000.0, 45001.0);
    event->SetMarshal(-1, "M");
    EXPECT_EQ(files.saves, 0);
    EXPECT_EQ(event->GetName(), "A\r\nB");
    EXPECT_EQ(event->GetPlace(), "Track");
    EXPECT_EQ(event->GetOrganizer(), "Club");
    EXPECT_EQ(event->GetRaceChief(), "Chief");
    EXPECT_EQ(event->GetMainArbiter(), "Judge");
    EXPECT_EQ(event->GetMainSecretary(), "Secretary");
    EXPECT_EQ(event->GetStartDate(), 45000.0);
    EXPECT_EQ(event->GetEndDate(), 45001.0);
}

// SetMarshal with -1 appends; an index past the end pads with empty names up to it; an index
// inside the list replaces. Example: append "First" (count 1), then set index 3, giving count 4
// with indexes 1 and 2 empty. Out-of-range reads give an empty string.
TEST_F(SportEventTest, MarshalsArePaddedAndAppended)
{
    auto event = MakeEvent();
    event->SetMarshal(-1, "First");
    event->SetMarshal(3, "Fourth");
    ASSERT_EQ(event->GetMarshalCount(), 4);
    EXPECT_EQ(event->GetMarshal(0), "First");
    EXPECT_EQ(event->GetMarshal(1), "");
    EXPECT_EQ(event->GetMarshal(2), "");
    EXPECT_EQ(event->GetMarshal(3), "Fourth");
    event->SetMarshal(1, "Second");
    EXPECT_EQ(event->GetMarshal(1), "Second");
    event->SetMarshal(-1, "Fifth");
    EXPECT_EQ(event->GetMarshal(4), "Fifth");
    EXPECT_EQ(event->GetMarshal(-1), "");
    EXPECT_EQ(event->GetMarshal(5), "");
}

// Group ids start at 0 and are not reused: after deleting id 0 out of ids 0 and 1, the next group
// gets 2. Each AddGroup and each DeleteGroup saves once.
TEST_F(SportEventTest, GroupsTakeRisingIdsAndSave)
{
    auto event = MakeEvent();
    Dravik::TGroup* first = event->AddGroup("Practice");
    Dravik::TGroup* second = event->AddGroup("Race");
    EXPECT_EQ(first->GetId(), 0);
    EXPECT_EQ(second->GetId(), 1);
    EXPECT_EQ(first->GetEventFolder(), event->GetFolder());
    EXPECT_EQ(first->GetEvent(), event.get());
    EXPECT_EQ(files.saves, 2);
    EXPECT_EQ(event->GetGroupCount(), 2);
    EXPECT_EQ(event->GetGroup(1), second);
    // Indexes outside 0 to count-1 give nullptr rather than failing.
    EXPECT_EQ(event->GetGroup(2), nullptr);
    EXPECT_EQ(event->GetGroup(-1), nullptr);

    event->DeleteGroup(first);
    EXPECT_EQ(files.saves, 3);
    ASSERT_EQ(event->GetGroupCount(), 1);
    EXPECT_EQ(event->GetGroup(0), second);
    EXPECT_EQ(event->AddGroup("Final")->GetId(), 2);
}

// DeleteGroup ignores nullptr and groups of another event; neither the group list nor the save
// count changes.
TEST_F(SportEventTest, DeleteGroupTakesOnlyItsOwnGroups)
{
    auto event = MakeEvent();
    auto other = MakeEvent("E2");
    event->AddGroup("A");
    Dravik::TGroup* foreign = other->AddGroup("B");
    const int saves = files.saves;
    event->DeleteGroup(foreign);
    event->DeleteGroup(nullptr);
    EXPECT_EQ(event->GetGroupCount(), 1);
    EXPECT_EQ(files.saves, saves);
}

// The active run is cleared only when the deleted group holds it; deleting any other group keeps
// it.
TEST_F(SportEventTest, DeletingTheGroupOfTheActiveRunClearsIt)
{
    auto event = MakeEvent();
    Dravik::TGroup* keep = event->AddGroup("Keep");
    Dravik::TGroup* drop = event->AddGroup("Drop");
    TRun* kept = event->AddRun(keep, "kept");
    event->SetActiveRun(kept);
    event->DeleteGroup(drop);
    EXPECT_EQ(event->GetActiveRun(), kept);
    event->SetActiveRun(event->AddRun(keep, "second"));
    event->DeleteGroup(keep);
    EXPECT_EQ(event->GetActiveRun(), nullptr);
}

// Run ids start at 1 and rise per event. AddRun with no group returns nullptr without using an id,
// so the next run still gets 3, and adding runs writes nothing.
TEST_F(SportEventTest, AddRunCountsFromOneAndDoesNotSave)
{
    auto event = MakeEvent();
    Dravik::TGroup* group = event->AddGroup("G");
    const int saves = files.saves;
    EXPECT_EQ(event->AddRun(group, "a")->GetId(), 1);
    EXPECT_EQ(event->AddRun(group, "b")->GetId(), 2);
    EXPECT_EQ(event->AddRun(nullptr, "c"), nullptr);
    EXPECT_EQ(event->AddRun(group, "d")->GetId(), 3);
    EXPECT_EQ(files.saves, saves);
}

// A run's SaveEvent goes through its event and writes the full file once.
TEST_F(SportEventTest, RunsSaveTheirEventThroughTheEvent)
{
    auto event = MakeEvent();
    TRun* run = event->AddRun(event->AddGroup("G"), "a");
    const int saves = files.saves;
    run->SaveEvent();
    EXPECT_EQ(files.saves, saves + 1);
    EXPECT_FALSE(files.lastHeaderOnly);
}

// The lookup must reach the second run of the second group past an empty group and an empty run;
// id -1 counts like any seated id.
TEST_F(SportEventTest, CompetitorIsInRunsWhenAnyRunSeatsItsId)
{
    auto event = MakeEvent();
    event->AddGroup("Empty");
    Dravik::TGroup* group = event->AddGroup("G");
    event->AddRun(group, "first");
    TRun* second = event->AddRun(group, "second");
    second->SeatCompetitor(std::make_unique<TRunCompetitor>(-1));
    second->SeatCompetitor(std::make_unique<TRunCompetitor>(4));
    EXPECT_TRUE(event->IsCompetitorInRuns(4));
    EXPECT_TRUE(event->IsCompetitorInRuns(-1));
    EXPECT_FALSE(event->IsCompetitorInRuns(5));
}
