// What the run window hands the JSON results feed: the header of a run, its best lap, and the rows a
// client asked for, read back by a real client and a real JSON parser.
#include "session/RunWindowFeed.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/clock.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "support/recording_window.h"
#include "support/results_client.h"
#include "support/temp_folder.h"

namespace {

using testsupport::kStartTime;
using Json = nlohmann::ordered_json;

// A run of the group "Heat A" of an event with two classes and three registered competitors.
class RunWindowFeed : public testing::Test {
protected:
    // Run 26, "Race 1", kept in the temporary folder and owned by the fake group; the group's
    // name, given below, becomes the first part of the header's run name.
    RunWindowFeed() : run(26, "Race 1", folder.Path(), &event, &group)
    {
        event.groupNames[&group] = "Heat A";
        event.classShortNames[5] = u"Мини";
        event.Register({1, 7, "Ivanov Ivan", "Kart", 5}, 4711);
        // Number 0 is the case whose number text comes out empty in the best lap's name; class 6
        // has no short name in the event, so its class column is empty.
        event.Register({2, 0, "Petrov Petr", "Kart", 6}, 4712);   // no number; class 6 is not in the event
        event.Register({3, 21, "Sidorov Semen", "Kart", -1}, 4713);
        run.GetLogCount();
    }
    // Hit times are offsets after the start hit at kStartTime, so a pair such as {10000, 4711},
    // {70000, 4711} gives transponder 4711 one lap of 60000 ms; the results are worked out before
    // anything is read.
    void Timed(std::initializer_list<testsupport::TimedHit> hits)
    {
        run.AddHit(kStartTime, 0, testsupport::kStartEvent, "", 1, 0, 0, 0);
        testsupport::FeedHits(run, hits);
        run.CalculateResults();
    }
    // Joins a row's values with "|", each alternative turned into UTF-8; an alternative not listed
    // here adds no text.
    static std::string Utf8(const Tresults& values)
    {
        std::string out;
        for (const platform::Variant& v : values) {
            if (!out.empty()) out += "|";
            if (const auto* i = std::get_if<int32_t>(&v)) out += std::to_string(*i);
            else if (const auto* u = std::get_if<uint32_t>(&v)) out += std::to_string(*u);
            else if (const auto* a = std::get_if<AnsiString>(&v)) out += platform::Cp1251ToUtf8(*a);
            else if (const auto* w = std::get_if<UnicodeString>(&v)) out += platform::Utf16ToUtf8(*w);
        }
        return out;
    }

    // Frozen 200 s after the start, which is the elapsed time the header reports.
    testsupport::ScopedClock clock{kStartTime + 200000};
    testsupport::TempFolder folder;
    testsupport::FakeRunEvent event;
    testsupport::FakeRunOwner group;
    TRun run;
};

TEST_F(RunWindowFeed, TheHeaderNamesGroupAndRunAndTellsTheRunsState)
{
    run.SetFinishMode(1);
    run.SetTotalLaps(10);
    run.SetSortMode(TSortMode::LapsAndTime);
    Timed({{10000, 4711}, {70000, 4711}});
    const TRunInfo info = runwindowfeed::RunInfo(run);
    EXPECT_EQ(info.eventName, u"");
    // The group name and the run name are joined by seven spaces; without a group the text starts
    // with those spaces.
    EXPECT_EQ(info.runName, u"Heat A       Race 1");
    EXPECT_EQ(info.sortType, 1);
    EXPECT_EQ(info.finishType, 1);
    EXPECT_EQ(info.totalLaps, 10);
    EXPECT_EQ(info.elapsedTime, 200000);
    EXPECT_EQ(info.currentLap, run.GetLeaderLap());
    EXPECT_EQ(info.lapsToGo, run.GetLapsLeft());

    TRun alone(27, "Race 2", folder.Path(), &event, nullptr);
    EXPECT_EQ(runwindowfeed::RunInfo(alone).runName, u"       Race 2") << "a run without a group";
    EXPECT_EQ(runwindowfeed::RunInfo(alone).currentLap, -1) << "no competitors";
}

TEST_F(RunWindowFeed, TheBestLapIsTheBestLapLeadersWithItsNumberText)
{
    EXPECT_EQ(runwindowfeed::BestLap(run).time, 0);
    EXPECT_EQ(runwindowfeed::BestLap(run).name, u"");
    // Petrov's lap is 70000 - 10000 = 60000 and Ivanov's is 75000 - 11000 = 64000, so Petrov, who
    // has no number, holds the best lap.
    Timed({{10000, 4712}, {70000, 4712}, {11000, 4711}, {75000, 4711}});
    const TBestLap best = runwindowfeed::BestLap(run);
    EXPECT_EQ(best.time, 60000);
    EXPECT_EQ(best.name, u" - Petrov Petr") << "a leader without a number";
}

TEST_F(RunWindowFeed, RowsLeaveOutUnregisteredTranspondersButMeasureTheNextGapToThem)
{
    run.SetSortMode(TSortMode::BestLap);
    // Best laps: unknown transponder 999 60 s, Ivanov 61 s, Sidorov 63 s; Petrov has none yet.
    Timed({{10000, 999}, {70000, 999}, {11000, 4711}, {72000, 4711}, {12000, 4713}, {75000, 4713}, {13000, 4712}});
    // Transponder 999 crossed first, so its competitor comes first in the run, with no registry
    // id.
    ASSERT_EQ(run.GetCompetitor(0)->GetRegistryId(), -1);
    const TResultsRows rows = runwindowfeed::Rows(run, {u"num", u"name", u"gap", u"short_class_name", u"pos"});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Utf8(rows[0].at(u"name")), "Ivanov Ivan");
    // Ivanov's 61000 against 999's 60000: the gap is measured to the left-out row, not to an empty
    // place.
    EXPECT_EQ(Utf8(rows[0].at(u"gap")), "1000") << "measured to the unregistered one ahead";
    EXPECT_EQ(Utf8(rows[0].at(u"short_class_name")), "Мини");
    EXPECT_EQ(Utf8(rows[1].at(u"name")), "Sidorov Semen");
    EXPECT_EQ(Utf8(rows[1].at(u"gap")), "2000");
    EXPECT_EQ(Utf8(rows[1].at(u"short_class_name")), "") << "a class the event does not hold";
    EXPECT_EQ(Utf8(rows[2].at(u"num")), "0");
    EXPECT_EQ(Utf8(rows[2].at(u"short_class_name")), "");
    // Competitor 1 is Ivanov, the second to cross.
    EXPECT_EQ(run.GetCompetitor(1)->GetGapToPrevious(), 1000) << "the gap stays with the competitor";
}

TEST_F(RunWindowFeed, AClientGetsTheHeaderAndTheRowsOfItsColumns)
{
    testsupport::RecordingWindow window;
    ResultsSender feed(window.Handle(), 0, 0, false);
    ASSERT_TRUE(feed.Pass());
    testsupport::ResultsFeedClient client(feed.ListeningPort());
    // The client's connection counts as activity; the next Pass sends the one frame read below.
    ASSERT_TRUE(feed.WaitActivity(testsupport::kSafetyTimeoutMs));
    ASSERT_TRUE(feed.Pass());
    ASSERT_EQ(client.ReadFrames(1).size(), 1u);
    // The column list the client asks for; only these columns come back in each row.
    ASSERT_TRUE(client.Send(R"(["pos","gap","name","best_lap_time"])"));
    ASSERT_TRUE(feed.WaitActivity(testsupport::kSafetyTimeoutMs));
    ASSERT_TRUE(feed.Pass());

    // Ivanov's best lap is 60000 and Sidorov's 61000, so Sidorov is second and 1000 ms behind.
    Timed({{10000, 4711}, {70000, 4711}, {11000, 4713}, {72000, 4713}});
    runwindowfeed::SendRunInfo(feed, run);
    runwindowfeed::SendResults(feed, run);
    // Both frames queued above go out in this one Pass.
    ASSERT_TRUE(feed.Pass());
    const auto frames = client.ReadFrames(2);
    ASSERT_EQ(frames.size(), 2u) << client.StreamError();
    EXPECT_EQ(Json::parse(frames[0].body)["runName"], "Heat A       Race 1");
    const Json update = Json::parse(frames[1].body);
    EXPECT_EQ(update["bestLapTime"], "60000");
    EXPECT_EQ(update["bestLapName"], "7 - Ivanov Ivan");
    ASSERT_EQ(update["results"].size(), 2u);
    const Json& second = update["results"][1];
    // ordered_json keeps keys in the order they arrived, so this text also fixes the key order on
    // the wire, which is alphabetical rather than the requested order.
    EXPECT_EQ(second.dump(),
              R"({"best_lap_time":{"0":"61000","1":"personalBest"},"gap":{"0":"1000"},"name":{"0":"Sidorov Semen"},"pos":{"0":"2"}})");
    EXPECT_EQ(update["results"][0]["best_lap_time"]["1"], "totalBest");
}

} // namespace
