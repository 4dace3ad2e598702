// The run window's outputs on controllers the test holds: the light and display commands with their
// bytes, the scoreboard rows of each board model, laps, page modes and the time of day.
#include "session/TRunWindowOutputs.h"

#include <gtest/gtest.h>

#include "support/fake_controller.h"
#include "support/recording_scoreboard.h"
#include "session_fixture.h"
#include "support/clock.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "session/TRunSession.h"

namespace {

using testsupport::kStartTime;
using Calls = std::vector<std::string>;

// Each test starts with three competitors registered under transponders 4711, 4712 and 4713, run
// 26 shown, and the fake retranslator and recording scoreboard attached, so it can read back every
// command and board call its action causes.
class RunWindowOutputs : public SessionFixture {
protected:
    // logic is a member of the SessionFixture base, which is built before this initializer, so
    // outputs can bind to the session's own outputs object here.
    RunWindowOutputs() : outputs(logic.Outputs())
    {
        // The transponder passed after the fields is what the timed hits name: 4711 is number 7,
        // 4712 is number 12, 4713 is number 21.
        event.Register({1, 7, "Ivanov Ivan", "Kart", -1}, 4711);
        // The name goes in through platform::Ansi; the model-112 test expects it back in the
        // board's result text.
        event.Register({2, 12, platform::Ansi("Петров Пётр"), "Kart", -1}, 4712);
        event.Register({3, 21, "Sidorov Semen", "Kart", -1}, 4713);
        run.Show();
        // Both controllers stay attached for every test unless a test passes nullptr, as the test
        // without controllers does.
        logic.Libraries().UseRetranslator(&retranslator);
        logic.Libraries().UseScoreboard(&board);
    }
    // The cases use mode 0 before any mode message, mode 1 as display mode and mode 2 for the
    // start lights, going by the test names.
    void Mode(int mode) { logic.OnTimingMessage(xeControllerMode, mode); }
    // The shown run, started, with passings at ms after the start.
    void Timed(std::initializer_list<testsupport::TimedHit> hits)
    {
        // The start event comes first so each hit's ms counts from kStartTime, and results are
        // calculated before the run is handed to the window.
        run.Event(kStartTime, testsupport::kStartEvent);
        testsupport::FeedHits(*run.run, hits);
        run.run->CalculateResults();
        logic.ShowRun(run.run.get());
    }
    // The calls of one scoreboard update, the reset of the library's tables first.
    Calls Update()
    {
        // Clearing first drops the calls of earlier actions, so the list returned holds just this
        // one update.
        board.calls.clear();
        logic.UpdateScoreboard();
        return board.calls;
    }

    RecordingScoreboard board;
    TRunWindowOutputs& outputs;
};

// One light-button press in a given controller mode, with the single retranslator command and
// value it must produce.
struct LightsCase {
    const char* name;
    int controllerMode;
    // A plain function: the sanitized build reports a call through a member-function pointer here as a
    // misaligned access.
    void (*button)(TRunWindowOutputs&);
    TRetranslatorCommand command;
    uint64_t value;
};

class LightButtons : public RunWindowOutputs, public testing::WithParamInterface<LightsCase> {};

TEST_P(LightButtons, SendTheirCommandToTheLights)
{
    const LightsCase& c = GetParam();
    Mode(c.controllerMode);
    c.button(outputs);
    // ASSERT_EQ ends the case before indexing when zero or several commands went out.
    ASSERT_EQ(retranslator.commands.size(), 1u);
    EXPECT_EQ(retranslator.commands[0].first, c.command);
    EXPECT_EQ(retranslator.commands[0].second, c.value);
    // The light buttons never reach the scoreboard.
    EXPECT_TRUE(board.calls.empty());
}

// The name lambda turns each name field into the gtest instance name. Value 31 sets the five low
// bits, one per lamp. A start outside mode 2 falls back to rcSetLamps with 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LightButtons,
    testing::Values(LightsCase{"StartWithStartLights", 2, [](TRunWindowOutputs& o) { o.bStartLightsClick(); }, rcStartSequence,
                               0xE09F8F87838180FEull},
                    LightsCase{"StartInDisplayModeSwitchesTheLampsOff", 1, [](TRunWindowOutputs& o) { o.bStartLightsClick(); }, rcSetLamps, 0},
                    LightsCase{"StartBeforeAnyModeSwitchesTheLampsOff", 0, [](TRunWindowOutputs& o) { o.bStartLightsClick(); }, rcSetLamps, 0},
                    LightsCase{"StopLightsAllFiveLamps", 2, [](TRunWindowOutputs& o) { o.bStopLightsClick(); }, rcSetLamps, 31},
                    LightsCase{"LightsOff", 2, [](TRunWindowOutputs& o) { o.bLightsOffClick(); }, rcLightsOff, 0}),
    [](const testing::TestParamInfo<LightsCase>& info) { return std::string(info.param.name); });

TEST_F(RunWindowOutputs, TheStartSequenceGoesOutAsItsEightBytesInMemoryOrder)
{
    Mode(2);
    outputs.bStartLightsClick();
    ASSERT_EQ(retranslator.commands.size(), 1u);
    // Bytes splits the value low byte first, so 0xE09F8F87838180FE goes out as FE first and E0
    // last.
    EXPECT_EQ(Bytes(retranslator.commands[0].second), std::string("\xFE\x80\x81\x83\x87\x8F\x9F\xE0", 8));
}

TEST_F(RunWindowOutputs, BrightnessAndTheBoardButtons)
{
    outputs.tbLightsBrightnessChange(9);
    outputs.tbScoreboardBrightnessChange(5);
    outputs.Button1Click();
    outputs.ScoreboardStartSequence();
    outputs.ScoreboardStop();
    // Only the light brightness reaches the retranslator. The board brightness, Button1 as
    // ResetResults(1), the start signal and the stop all reach the scoreboard, in call order.
    ASSERT_EQ(retranslator.commands.size(), 1u);
    EXPECT_EQ(retranslator.commands[0], std::make_pair(rcBrightness, uint64_t{9}));
    EXPECT_EQ(board.calls, (Calls{"SetBrightness(5)", "ResetResults(1)", "SignalStart()", "StopRun()"}));

    Timed({{10000, 4711}});
    board.calls.clear();
    logic.Button2Click();
    // ASSERT_GE, not an exact count, because the result rows follow the two resets.
    ASSERT_GE(board.calls.size(), 2u);
    EXPECT_EQ(board.calls[0], "ResetResults(1)") << "the boards are cleared, then the results go out again";
    EXPECT_EQ(board.calls[1], "ResetResults(0)");
}

TEST_F(RunWindowOutputs, WithoutControllersNothingIsSentAndNothingBreaks)
{
    // With both controllers null, every action below must run without a call reaching either fake.
    logic.Libraries().UseRetranslator(nullptr);
    logic.Libraries().UseScoreboard(nullptr);
    Timed({{10000, 4711}});
    outputs.bStartLightsClick();
    logic.Button2Click();
    logic.UpdateScoreboard();
    outputs.ShowTimeOfDay();
    EXPECT_TRUE(retranslator.commands.empty());
    EXPECT_TRUE(board.calls.empty());
}

TEST_F(RunWindowOutputs, Model99PracticeShowsTheNewestPassingsAndTheStandings)
{
    run.run->SetRunMode(TRunMode::Practice);
    run.run->SetTotalLaps(10);
    // 4711 (number 7) passes at 10000 and 72345, a lap of 62345. 4712 (number 12) passes at 11000
    // and 75000, a lap of 64000. The last hit, at 140000, is deleted.
    Timed({{10000, 4711}, {11000, 4712}, {72345, 4711}, {75000, 4712}, {140000, 4711}});
    // A deleted passing stays in the log but never reaches a board.
    run.run->DeleteShownHit(run.run->GetLogCount() - 1);
    run.run->CalculateResults();
    ASSERT_TRUE(run.run->GetLogHit(run.run->GetLogCount() - 1)->Has(hfDeleted));
    const TRunCompetitor* first = run.run->GetCompetitor(0);
    const TRunCompetitor* second = run.run->GetCompetitor(1);
    ASSERT_EQ(first->GetNumber(), 7);
    // Each expected standings row is built from the competitor's own getters, with the gap taken
    // against the best lap, so the test does not redo the lap arithmetic.
    const auto standing = [](int position, const TRunCompetitor* c) {
        return "SetResult(1," + std::to_string(position) + "," + std::to_string(c->GetNumber()) + "," +
               std::to_string(c->GetBestLapTime()) + "," + std::to_string(c->GetLastLapTime()) + "," +
               std::to_string(c->GetLaps()) + "," + std::to_string(c->GetTotalTime()) + "," +
               std::to_string(c->GetGapToReference(TSortMode::BestLap)) + ")";
    };
    // Table 0 lists the passings newest first, 12's lap, then 7's lap, then the two opening
    // passings with zero values, interleaved with the two standings rows of table 1. SetLaps(2,10)
    // is the leader's current lap out of 10.
    EXPECT_EQ(Update(), (Calls{"ResetResults(0)",
                               "SetResult(0,1,12,64000,0,1,0,0)", standing(1, first),
                               "SetResult(0,2,7,62345,0,1,0,0)", standing(2, second),
                               "SetResult(0,3,12,0,0,0,0,0)",
                               "SetResult(0,4,7,0,0,0,0,0)",
                               "SetLaps(2,10)", "ShowResults(0,2)"}))
        << "the leader is on its second lap";
}

TEST_F(RunWindowOutputs, Model99PracticeSendsEveryKeptPassingTheLibraryKeepsTheFirstHundred)
{
    run.run->SetRunMode(TRunMode::Practice);
    std::vector<testsupport::TimedHit> hits;
    // 75 rounds of two passings 40000 ms apart give 150 hits, every one kept: 150 rows in table 0,
    // the last at position 150, while table 1 has only the two competitors.
    for (int i = 0; i < 75; ++i) {
        hits.push_back({10000 + i * 40000, 4711});
        hits.push_back({11000 + i * 40000, 4712});
    }
    run.Event(kStartTime, testsupport::kStartEvent);
    testsupport::FeedHits(*run.run, hits);
    run.run->CalculateResults();
    logic.ShowRun(run.run.get());
    Update();
    EXPECT_EQ(board.Calls("SetResult(0,").size(), 150u);
    EXPECT_EQ(board.Calls("SetResult(0,150,").size(), 1u);
    EXPECT_EQ(board.Calls("SetResult(1,").size(), 2u) << "standings only as far as there are competitors";
}

TEST_F(RunWindowOutputs, Model99QualificationAndRaceLeaveTheRowOfACompetitorWithoutAStateEmpty)
{
    event.Register({4, 33, "Kuznetsov", "Kart", -1}, 4714);
    Timed({{10000, 4711}, {11000, 4712}, {12000, 4713}, {13000, 4714}});
    // With four competitors each passing once, clearing the third one's state leaves positions 1,
    // 2 and 4.
    run.run->GetCompetitor(2)->SetState(0);   // the third in result order has no passing counted
    const struct {
        int runMode;
        int page;
    } modes[] = {{1, 3}, {2, 4}};
    for (const auto& mode : modes) {
        run.run->SetRunMode(TRunMode{mode.runMode});
        Update();
        std::vector<std::string> positions;
        // "SetResult(0," is 12 characters long, so index 12 is the position digit. This works only
        // while positions stay single digits.
        for (const std::string& call : board.Calls("SetResult(0,")) positions.push_back(call.substr(12, 1));
        EXPECT_EQ(positions, (std::vector<std::string>{"1", "2", "4"})) << "run mode " << mode.runMode;
        EXPECT_EQ(board.Calls("SetResult(1,").size(), 3u) << "the standings table gets the same rows";
        // Qualification (run mode 1) ends on page 3 and race (run mode 2) on page 4. Run mode 3
        // sends no rows at all.
        EXPECT_EQ(board.calls.back(), "ShowResults(0," + std::to_string(mode.page) + ")");
    }
    run.run->SetRunMode(TRunMode{3});
    Update();
    EXPECT_TRUE(board.Calls("SetResult(").empty()) << "another run mode: no rows";
}

TEST_F(RunWindowOutputs, OtherModelsGetResultTextsWithTheNameOfCompetitorsWithAState)
{
    board.model = 112;
    run.run->SetRunMode(TRunMode::Race);
    run.run->SetFinishMode(1);
    run.run->SetTotalLaps(5);
    run.run->SetSortMode(TSortMode::LapsAndTime);
    // Competitor 3 is in the line-up with no passing and so no state. Only 7 and 12 get rows, in
    // tables 0 and 1, four rows in all.
    run.run->AddCompetitor(3, "Sidorov Semen");   // in the line-up, no passing yet
    Timed({{10000, 4712}, {70000, 4712}, {11000, 4711}});
    const TRunCompetitor* leader = run.run->GetCompetitor(0);
    ASSERT_EQ(leader->GetNumber(), 12);
    Update();
    const Calls rows = board.Calls("SetResultText(");
    ASSERT_EQ(rows.size(), 4u) << "two competitors with a state, two tables each";
    // 4712 passes at 10000 and 70000, so its best and last laps are both 60000 over one lap, and
    // the row ends with the name.
    EXPECT_EQ(rows[0], "SetResultText(0,1,12,60000,60000,1," + std::to_string(leader->GetTotalTime()) + ",0,0,\"Петров Пётр\")");
    // "SetResultText(" is 14 characters long, so index 14 is the table number. Swapping it for 1
    // must give the second row.
    EXPECT_EQ(rows[1], rows[0].substr(0, 14) + "1" + rows[0].substr(15)) << "table 1 holds the same row";
    EXPECT_TRUE(board.Calls("SetResult(").empty());
    EXPECT_EQ(board.Calls("SetLaps("), Calls{"SetLaps(2,5)"}) << "the leader is on its second lap";
    EXPECT_EQ(board.calls.back(), "ShowResults(0,2)") << "a race finished by laps";
}

TEST_F(RunWindowOutputs, TheActiveRunGoesOutRatherThanTheShownOne)
{
    testsupport::RunInFolder other(27, &event);
    other.Show();
    Timed({{10000, 4711}});
    // The active run, run 27, has no passings, so the board follows it and not the shown run with
    // its hit.
    logic.SetActiveRun(other.run.get());
    Update();
    EXPECT_TRUE(board.Calls("SetResult(").empty()) << "the active run has no passings";
    EXPECT_EQ(board.Calls("SetLaps("), Calls{"SetLaps(0,0)"}) << "no leader: its lap is held at 0";
}

struct PageCase {
    const char* name;
    int model;
    int runMode;
    int finishMode;
    int sortMode;
    int page;
};

class PageModes : public RunWindowOutputs, public testing::WithParamInterface<PageCase> {};

// ShowRun runs again after the modes change so the window works from the new settings, and the
// page is the update's last call.
TEST_P(PageModes, FollowTheRunAndTheBoardModel)
{
    const PageCase& c = GetParam();
    board.model = c.model;
    run.run->SetRunMode(TRunMode{c.runMode});
    run.run->SetFinishMode(c.finishMode);
    run.run->SetSortMode(TSortMode{c.sortMode});
    logic.ShowRun(run.run.get());
    EXPECT_EQ(Update().back(), "ShowResults(0," + std::to_string(c.page) + ")");
}

// Model 112 races finished by laps go to page 2, and races by time to page 0, or to page 1 when
// sorted by laps. Practice sorted by laps and time goes to 1, and model 125 by best lap to 0.
// Model 99 uses 2, 3 and 4 for practice, qualification and race, and sort mode 1 gives page 1 in
// any other run mode.
INSTANTIATE_TEST_SUITE_P(Cases, PageModes,
                         testing::Values(PageCase{"RaceByLaps", 112, 2, 1, 0, 2}, PageCase{"RaceByTime", 112, 2, 2, 0, 0},
                                         PageCase{"RaceByTimeSortedByLaps", 112, 2, 2, 1, 1},
                                         PageCase{"PracticeSortedByLapsAndTime", 112, 0, 0, 1, 1},
                                         PageCase{"PracticeByBestLap", 125, 0, 0, 0, 0},
                                         PageCase{"Model99Practice", 99, 0, 0, 1, 2},
                                         PageCase{"Model99Qualification", 99, 1, 0, 0, 3},
                                         PageCase{"Model99Race", 99, 2, 1, 1, 4},
                                         PageCase{"Model99OtherRunModeSortedByLaps", 99, 3, 0, 1, 1}),
                         [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST_F(RunWindowOutputs, TimeOfDayOnAModel99BoardAndOnTheDisplay)
{
    Mode(1);
    outputs.ShowTimeOfDay();
    // The board text comes from the fixture's clock, which stands at kStartTime.
    EXPECT_EQ(board.calls, Calls{"ShowText(0,0,1,\"              \t22:13:20\")"});
    ASSERT_EQ(retranslator.commands.size(), 1u);
    EXPECT_EQ(retranslator.commands[0].first, rcShowText);
    // Hours and minutes fill the first five bytes and the rest are zero, compared low byte first.
    EXPECT_EQ(Bytes(retranslator.commands[0].second), std::string("22:13\0\0\0", 8));
}

TEST_F(RunWindowOutputs, TimeOfDayOnlyWhereItHasAPlace)
{
    board.model = 112;
    // Model 112 in mode 2 shows the time of day on neither controller.
    Mode(2);
    outputs.ShowTimeOfDay();
    EXPECT_TRUE(board.calls.empty()) << "only a model-99 board shows the time of day";
    EXPECT_TRUE(retranslator.commands.empty()) << "the lights show it only in display mode";
}

struct StartCase {
    const char* name;
    int model;
    int startMode;
    Calls calls;
};

class StartOnTheBoards : public RunWindowOutputs, public testing::WithParamInterface<StartCase> {};

// Start mode 2 counts as start lights, going by the case names. Model 99 gets StartRun, models 123
// and 125 get SignalStart, and model 112, or start mode 0, gets no call.
TEST_P(StartOnTheBoards, TheGreenFlagStartsTheBoardsOfItsModelWithStartLights)
{
    const StartCase& c = GetParam();
    board.model = c.model;
    run.run->SetStartMode(c.startMode);
    logic.ShowRun(run.run.get());
    logic.sbGreenFlagClick();
    EXPECT_EQ(board.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartOnTheBoards,
                         testing::Values(StartCase{"Model99", 99, 2, {"StartRun()"}},
                                         StartCase{"Model123", 123, 2, {"SignalStart()"}},
                                         StartCase{"Model125", 125, 2, {"SignalStart()"}},
                                         StartCase{"OtherModel", 112, 2, {}},
                                         StartCase{"WithoutStartLights", 123, 0, {}}),
                         [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

} // namespace

