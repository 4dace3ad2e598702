/*
 * Checks the commands each board model queues for run control (StartRun, StopRun, SignalStart,
 * StartTimer) and for the clock, counter and laps (ShowRunTime, ShowRunTimeEx, ShowCounter,
 * SetLaps). RunCase tables pair one model with the whole expected queue of (key, text) pairs.
 * RowCase tables run one action on a list of models, each with its own OneBoard controller, and
 * also check the pending clear count. The fixtures set the clock to 12:34:56 and make the sleeper
 * a no-op. The closing tests cover boards affecting each other: a clear wipes earlier commands,
 * StopRun's pending clear is spent by the next page, and StartRun or StartTimer cancels it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plakora/TDynplakora.h"
#include "platform/strings.h"
#include "support/board_fixture.h"

using plakora::TDynplakora;
using testsupport::BlankLines;
using testsupport::Queued;

namespace {

// Key 0 carries this text in every case where a board is reset.
const std::string kClear = "SCOREBOARD:CLEAR";
// This string appears in the model-99 run clock because SetUp puts the fixture clock at this time.
const std::string kTime = "12:34:56";  // the time of day of the fixture's clock

// One model, one action on the controller and the board's complete queue afterwards; an empty list
// means the model ignores the action.
struct RunCase {
    const char* name;
    int model;
    void (*act)(TDynplakora&);
    Queued expected;  // the board's queue afterwards
};

// One board of the case's model; the time of day is 12:34:56.
class RunCommand : public testsupport::BoardFixture, public ::testing::TestWithParam<RunCase> {
protected:
    void SetUp() override
    {
        // 12*3600 + 34*60 + 56 = 45296 s, so now_ms is 45296000, which the model-99 clock renders
        // as kTime.
        clock.now_ms = (12 * 3600 + 34 * 60 + 56) * 1000LL;
        // The sleeper is replaced so that StartTimer's wait (100 ms on model 104, see
        // Model104TimerWaitsAfterTheClear) costs no real time.
        controller.SetSleeper([](int) {});
    }
};

TEST_P(RunCommand, QueuesTheCommandsOfTheBoardModel)
{
    // The board is added after SetUp, so the clock and sleeper are in place before any command is
    // built.
    AddBoard(1, GetParam().model);
    GetParam().act(controller);
    EXPECT_EQ(QueueOf(0), GetParam().expected);
}

// StartRun108 and the StartTimer108 row both expect this same caption under key 2.
const std::string kRunTimeCaption = "SCOREBOARD:TEXTOUT,0,47,0,0,RUNTIM\x01" "E";

// Models 0 and 160 show the fallback: a bare MAKESTART. Model 125 joins MAKESTART and SETTIMER
// into one text under key 5. ShowRunTime caps at 99:59 (7000 s), 99:59:59 (400000 s) or 9:59:59
// (40000 s) depending on the model.
INSTANTIATE_TEST_SUITE_P(
    Boards, RunCommand,
    ::testing::Values(
        // Start of a run.
        RunCase{"StartRun99", 99, [](TDynplakora& c) { c.StartRun(); }, {{5, "SCOREBOARD:MAKESTART2"}}},
        RunCase{"StartRun100", 100, [](TDynplakora& c) { c.StartRun(); },
                {{5, "SCOREBOARD:MAKESTART:SCOREBOARD:SETTIMER,0,0,0,1,1,71," + platform::Ansi("ВРЕМЯ ЗАЕЗДА:")}}},
        RunCase{"StartRun105", 105, [](TDynplakora& c) { c.StartRun(); }, {{0, kClear}}},
        RunCase{"StartRun106", 106, [](TDynplakora& c) { c.StartRun(); },
                {{0, kClear}, {5, "SCOREBOARD:SETTIMER,2,0,0,0,122,0,"}}},
        RunCase{"StartRun108", 108, [](TDynplakora& c) { c.StartRun(); },
                {{0, kClear}, {2, kRunTimeCaption}, {3, "SCOREBOARD:SETTIMER,1,0,0,0,104,0,"}}},
        RunCase{"StartRun109", 109, [](TDynplakora& c) { c.StartRun(); },
                {{0, kClear}, {3, "SCOREBOARD:SETTIMER,1,0,0,0,104,0,"}, {4, "SCOREBOARD:PAUSETIMER"}}},
        RunCase{"StartRun113", 113, [](TDynplakora& c) { c.StartRun(); },
                {{0, kClear}, {3, "SCOREBOARD:SETTIMER,1,0,0,0,138,3,"}}},
        RunCase{"StartRun115", 115, [](TDynplakora& c) { c.StartRun(); },
                {{5, "SCOREBOARD:MAKESTART:SCOREBOARD:SETTIMER,0,0,0,1,194,3,"}}},
        RunCase{"StartRun118", 118, [](TDynplakora& c) { c.StartRun(); }, {{0, kClear}}},
        RunCase{"StartRun129", 129, [](TDynplakora& c) { c.StartRun(); },
                {{5, "SCOREBOARD:MAKESTART:SCOREBOARD:SETTIMER,2,0,0,1,113,3,"}}},
        RunCase{"StartRun125IsOneCombinedDatagram", 125, [](TDynplakora& c) { c.StartRun(); },
                {{5, "SCOREBOARD:MAKESTART:SCOREBOARD:SETTIMER,2,0,0,1,209,3,"}}},
        RunCase{"StartRun136", 136, [](TDynplakora& c) { c.StartRun(); },
                {{5, "SCOREBOARD:MAKESTART:SCOREBOARD:SETTIMER,2,0,0,1,177,3,"}}},
        RunCase{"StartRun137", 137, [](TDynplakora& c) { c.StartRun(); },
                {{5, "SCOREBOARD:MAKESTART:SCOREBOARD:SETTIMER,2,0,0,1,126,0,"}}},
        RunCase{"StartRun138", 138, [](TDynplakora& c) { c.StartRun(); },
                {{0, kClear}, {5, "SCOREBOARD:SETTIMER,2,0,0,1,177,3,"}}},
        RunCase{"StartRun149GetsNothing", 149, [](TDynplakora& c) { c.StartRun(); }, {}},
        RunCase{"StartRunOfAnUnannouncedBoard", 0, [](TDynplakora& c) { c.StartRun(); },
                {{5, "SCOREBOARD:MAKESTART"}}},
        RunCase{"StartRunOfAnUnknownModel", 160, [](TDynplakora& c) { c.StartRun(); },
                {{5, "SCOREBOARD:MAKESTART"}}},
        // Stop.
        RunCase{"StopRun99", 99, [](TDynplakora& c) { c.StopRun(); }, {{5, "SCOREBOARD:MAKESTOP"}}},
        RunCase{"StopRun100", 100, [](TDynplakora& c) { c.StopRun(); }, {{0, kClear}, {5, "SCOREBOARD:MAKESTOP"}}},
        RunCase{"StopRun108", 108, [](TDynplakora& c) { c.StopRun(); }, {{4, "SCOREBOARD:PAUSETIMER"}}},
        RunCase{"StopRun112GetsNothing", 112, [](TDynplakora& c) { c.StopRun(); }, {}},
        // Start signal.
        RunCase{"SignalStart125", 125, [](TDynplakora& c) { c.SignalStart(); }, {{5, "SCOREBOARD:MAKESTART"}}},
        RunCase{"SignalStart130", 130, [](TDynplakora& c) { c.SignalStart(); }, {{5, "SCOREBOARD:MAKEALARM"}}},
        RunCase{"SignalStart99Resets", 99, [](TDynplakora& c) { c.SignalStart(); }, {{0, kClear}}},
        // The board's own timer.
        RunCase{"StartTimer104", 104, [](TDynplakora& c) { c.StartTimer(0); },
                {{0, kClear}, {3, "SCOREBOARD:SETTIMER,0,0,0,0,84,3,"}}},
        RunCase{"StartTimer115", 115, [](TDynplakora& c) { c.StartTimer(0); },
                {{0, kClear}, {3, "SCOREBOARD:SETTIMER,0,0,0,0,194,3,"}}},
        RunCase{"StartTimer118CountsFromTheSeconds", 118, [](TDynplakora& c) { c.StartTimer(45); },
                {{3, "SCOREBOARD:SETTIMER,3,45,1,0,33,0,"}}},
        RunCase{"StartTimer124At0", 124, [](TDynplakora& c) { c.StartTimer(0); }, {{5, "SCOREBOARD:MAKESTART2"}}},
        RunCase{"StartTimer124At30GetsNothing", 124, [](TDynplakora& c) { c.StartTimer(30); }, {}},
        RunCase{"StartTimer125", 125, [](TDynplakora& c) { c.StartTimer(0); },
                {{0, kClear}, {5, "SCOREBOARD:SETTIMER,2,0,0,0,209,3,"}}},
        RunCase{"StartTimer99Resets", 99, [](TDynplakora& c) { c.StartTimer(0); }, {{0, kClear}}},
        // The run clock.
        RunCase{"ShowRunTime99", 99, [](TDynplakora& c) { c.ShowRunTime(754); },
                {{3, "SCOREBOARD:TEXTOUT,0,0,0,9," + platform::Ansi("ВРЕМЯ:") + "  12:34   " + kTime + " "}}},
        RunCase{"ShowRunTime99Caps", 99, [](TDynplakora& c) { c.ShowRunTime(7000); },
                {{3, "SCOREBOARD:TEXTOUT,0,0,0,9," + platform::Ansi("ВРЕМЯ:") + "  99:59   " + kTime + " "}}},
        RunCase{"ShowRunTime99RaisesBelowZero", 99, [](TDynplakora& c) { c.ShowRunTime(-5); },
                {{3, "SCOREBOARD:TEXTOUT,0,0,0,9," + platform::Ansi("ВРЕМЯ:") + "  00:00   " + kTime + " "}}},
        RunCase{"ShowRunTime99MinusOneShowsTheLeadersBestLap", 99,
                [](TDynplakora& c) {
                    // The leader of table B has a best lap of 83456 ms, shown by the next call as
                    // "1:23.456".
                    c.SetResult(1, 1, 7, 83456, 84000, 10, 0, 0);
                    // Seconds of -1 switch model 99 to the "BEST:" line, where -5 is simply raised
                    // to "00:00".
                    c.ShowRunTime(-1);
                },
                {{3, "SCOREBOARD:TEXTOUT,0,0,0,9,BEST: 1:23.456  \t" + kTime}}},
        RunCase{"ShowRunTime104Caps", 104, [](TDynplakora& c) { c.ShowRunTime(7000); },
                {{3, "SCOREBOARD:TEXTOUT,0,84,3,16,99:59"}}},
        RunCase{"ShowRunTime111Caps", 111, [](TDynplakora& c) { c.ShowRunTime(400000); },
                {{3, "SCOREBOARD:TEXTOUT,0,126,0,16,99:59:59"}}},
        RunCase{"ShowRunTime123Hours", 123, [](TDynplakora& c) { c.ShowRunTime(3725); },
                {{3, "SCOREBOARD:TEXTOUT,0,113,3,16,01:02:05"}}},
        RunCase{"ShowRunTime123Minutes", 123, [](TDynplakora& c) { c.ShowRunTime(125); },
                {{3, "SCOREBOARD:TEXTOUT,0,113,3,16,  \x03" "02:05"}}},
        RunCase{"ShowRunTime125", 125, [](TDynplakora& c) { c.ShowRunTime(125); },
                {{3, "SCOREBOARD:TEXTOUT,0,209,3,16,00:02:05"}}},
        RunCase{"ShowRunTime136", 136, [](TDynplakora& c) { c.ShowRunTime(125); },
                {{3, "SCOREBOARD:TEXTOUT,0,177,3,16,  \x03" "02:05"}}},
        RunCase{"ShowRunTime137CapsAtTenHours", 137, [](TDynplakora& c) { c.ShowRunTime(40000); },
                {{3, "SCOREBOARD:TEXTOUT,0,136,0,16,9:59:59"}}},
        RunCase{"ShowRunTime133DrawsThePage", 133, [](TDynplakora& c) { c.ShowRunTime(3723); },
                {{1, "SCOREBOARD:TEXTOUT,0,0,3,16,\x80\xF1" "01:02:03\r\n" + BlankLines(42, 10)}}},
        RunCase{"ShowRunTime100GetsNothing", 100, [](TDynplakora& c) { c.ShowRunTime(60); }, {}},
        RunCase{"ShowRunTimeEx139", 139, [](TDynplakora& c) { c.ShowRunTimeEx(3725, 7); },
                {{3, "SCOREBOARD:TEXTOUT,0,96,0,16,  7  \x80\x88" "1:02:05"}}},
        RunCase{"ShowRunTimeEx123IsTheRunClock", 123, [](TDynplakora& c) { c.ShowRunTimeEx(3725, 7); },
                {{3, "SCOREBOARD:TEXTOUT,0,113,3,16,01:02:05"}}},
        RunCase{"ShowRunTimeEx141RunTime", 141, [](TDynplakora& c) { c.ShowRunTimeEx(90, 0); },
                {{4, "SCOREBOARD:TEXTOUT:FONT,0,0,0,18,11,RUN  \r\nTIME  "},
                 {3, "SCOREBOARD:TEXTOUT:FONT,0,62,0,0,9,  1:30"}}},
        RunCase{"ShowRunTimeEx141TimeToGoCaps", 141, [](TDynplakora& c) { c.ShowRunTimeEx(70000, 2); },
                {{4, "SCOREBOARD:TEXTOUT:FONT,0,0,0,18,11,TIME\r\nTO GO"},
                 {3, "SCOREBOARD:TEXTOUT:FONT,0,62,0,0,9,1000:00"}}},
        RunCase{"ShowRunTimeEx104GetsNothing", 104, [](TDynplakora& c) { c.ShowRunTimeEx(60, 1); }, {}},
        // Counter and laps.
        RunCase{"ShowCounter113", 113, [](TDynplakora& c) { c.ShowCounter(7); },
                {{8, "SCOREBOARD:TEXTOUT2,0,105,3,0, 7"}}},
        RunCase{"ShowCounter139", 139, [](TDynplakora& c) { c.ShowCounter(7); },
                {{8, "SCOREBOARD:TEXTOUT2,0,96,0,0,  7"}}},
        RunCase{"SetLaps141DoneAboveTotal", 141, [](TDynplakora& c) { c.SetLaps(12, 10); },
                {{4, "SCOREBOARD:TEXTOUT:FONT,0,0,0,18,11,LAP"}, {3, "SCOREBOARD:TEXTOUT:FONT,0,55,0,0,9, 10/10"}}},
        RunCase{"SetLaps141FewLaps", 141, [](TDynplakora& c) { c.SetLaps(2, 5); },
                {{4, "SCOREBOARD:TEXTOUT:FONT,0,0,0,18,11,LAP"}, {3, "SCOREBOARD:TEXTOUT:FONT,0,74,0,0,9,  2/5"}}},
        RunCase{"SetLaps141ManyLaps", 141, [](TDynplakora& c) { c.SetLaps(2, 150); },
                {{4, "SCOREBOARD:TEXTOUT:FONT,0,0,0,18,11,LAP"}, {3, "SCOREBOARD:TEXTOUT:FONT,0,36,0,0,9,  2/150"}}},
        RunCase{"SetLaps141LapsToGo", 141, [](TDynplakora& c) { c.SetLaps(3, -1); },
                {{4, "SCOREBOARD:TEXTOUT:FONT,0,0,0,18,11,LAPS  \r\nTO GO"},
                 {3, "SCOREBOARD:TEXTOUT:FONT,0,68,0,0,9,    3"}}},
        RunCase{"SetLaps99GetsNothing", 99, [](TDynplakora& c) { c.SetLaps(3, 10); }, {}}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// Every model of a row gets the same commands and leaves the same pending clear.
struct RowCase {
    // Used in SCOPED_TRACE-free form only as a label; the models list is walked one by one by the
    // test.
    const char* name;
    // Every model listed must queue exactly the expected commands, each on its own controller.
    std::vector<int> models;
    void (*act)(TDynplakora&);
    Queued expected;
    // Stays 0 unless set. Only StopRunOtherModels sets it, to 1: the models whose stop is a lone
    // MAKESTOP leave a clear waiting. Model 100 clears itself and leaves 0.
    int clearPending = 0;
};

// A controller with one board of a model, the time of day 12:34:56.
struct OneBoard : testsupport::BoardFixture {
    // Each model of a row needs a fresh controller, so the fixture's setup is repeated here rather
    // than in a gtest SetUp.
    explicit OneBoard(int model)
    {
        clock.now_ms = (12 * 3600 + 34 * 60 + 56) * 1000LL;
        controller.SetSleeper([](int) {});
        AddBoard(1, model);
    }
    // Runs the action once and returns the queue of the only board, index 0.
    Queued After(void (*act)(TDynplakora&))
    {
        act(controller);
        return QueueOf(0);
    }
    // This is the count that StopRun raises and the next ShowResults, StartRun or StartTimer
    // lowers.
    int ClearPending() const { return controller.GetClearPending(); }
};

// There is no BoardFixture here, since each model in the loop builds its own OneBoard.
class RunCommandRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(RunCommandRow, EveryModelOfTheRowQueuesTheSame)
{
    for (int model : GetParam().models) {
        // Labels any failure with the model, because one test covers the whole list.
        SCOPED_TRACE(model);
        OneBoard board(model);
        // The board lives only for this iteration, so no commands carry over from the previous
        // model.
        EXPECT_EQ(board.After(GetParam().act), GetParam().expected);
        EXPECT_EQ(board.ClearPending(), GetParam().clearPending);
    }
}

// Named actions are shared by several rows, and each converts to the act pointer.
void Start(TDynplakora& c) { c.StartRun(); }
void Stop(TDynplakora& c) { c.StopRun(); }
void Signal(TDynplakora& c) { c.SignalStart(); }
void TimerAt0(TDynplakora& c) { c.StartTimer(0); }
// At 30 seconds models 124 and 130 queue nothing, while at 0 they queue MAKESTART2.
void TimerAt30(TDynplakora& c) { c.StartTimer(30); }

// Each row lists models that behave alike. For example, StopRun pauses the timer on 106, 108, 109,
// 113 and 138 and leaves no pending clear.
INSTANTIATE_TEST_SUITE_P(
    Rows, RunCommandRow,
    ::testing::Values(
        RowCase{"StartRunResets", {105, 112, 121, 139}, Start, {{0, kClear}}},
        RowCase{"StartRun123And129", {123, 129}, Start,
                {{5, "SCOREBOARD:MAKESTART:SCOREBOARD:SETTIMER,2,0,0,1,113,3,"}}},
        RowCase{"StartRun125And127", {125, 127}, Start,
                {{5, "SCOREBOARD:MAKESTART:SCOREBOARD:SETTIMER,2,0,0,1,209,3,"}}},
        RowCase{"StartRunNothing", {117, 135, 148, 149, 150}, Start, {}},
        RowCase{"StartRunOtherModels", {0, 98, 101, 104, 111, 114, 124, 130, 133, 141, 151, 153}, Start,
                {{5, "SCOREBOARD:MAKESTART"}}},
        RowCase{"StopRunPausesTheTimer", {106, 108, 109, 113, 138}, Stop, {{4, "SCOREBOARD:PAUSETIMER"}}},
        RowCase{"StopRun100ClearsItself", {100}, Stop, {{0, kClear}, {5, "SCOREBOARD:MAKESTOP"}}},
        RowCase{"StopRunNothing", {105, 112, 117, 121, 135, 139, 148, 149}, Stop, {}},
        RowCase{"StopRunOtherModels", {0, 99, 104, 118, 123, 125, 127, 129, 136, 137, 141, 150, 153}, Stop,
                {{5, "SCOREBOARD:MAKESTOP"}}, 1},
        RowCase{"SignalStartMakesStart", {123, 125, 129, 136, 137, 149}, Signal, {{5, "SCOREBOARD:MAKESTART"}}},
        RowCase{"SignalStart130", {130}, Signal, {{5, "SCOREBOARD:MAKEALARM"}}},
        RowCase{"SignalStartOtherModels", {0, 99, 100, 124, 127, 138, 139, 141, 160}, Signal, {{0, kClear}}},
        RowCase{"StartTimerResets", {0, 99, 100, 105, 112, 117, 127, 139, 141, 160}, TimerAt0, {{0, kClear}}},
        RowCase{"StartTimer106", {106}, TimerAt0, {{0, kClear}, {3, "SCOREBOARD:SETTIMER,2,0,0,0,122,0,"}}},
        RowCase{"StartTimer108", {108}, TimerAt0,
                {{0, kClear}, {2, kRunTimeCaption}, {3, "SCOREBOARD:SETTIMER,1,0,0,0,104,0,"}}},
        RowCase{"StartTimer109", {109}, TimerAt0,
                {{0, kClear}, {3, "SCOREBOARD:SETTIMER,1,0,0,0,104,0,"}, {4, "SCOREBOARD:PAUSETIMER"}}},
        RowCase{"StartTimer113", {113}, TimerAt0, {{0, kClear}, {3, "SCOREBOARD:SETTIMER,1,0,0,0,138,3,"}}},
        RowCase{"StartTimer123And129", {123, 129}, TimerAt0,
                {{0, kClear}, {3, "SCOREBOARD:SETTIMER,2,0,0,0,113,3,"}}},
        RowCase{"StartTimer124And130At0", {124, 130}, TimerAt0, {{5, "SCOREBOARD:MAKESTART2"}}},
        RowCase{"StartTimer124And130At30", {124, 130}, TimerAt30, {}},
        RowCase{"StartTimer136", {136}, TimerAt0, {{0, kClear}, {3, "SCOREBOARD:SETTIMER,2,0,0,0,177,3,"}}},
        RowCase{"StartTimer137", {137}, TimerAt0, {{0, kClear}, {3, "SCOREBOARD:SETTIMER,2,0,0,0,126,0,"}}},
        RowCase{"StartTimer138", {138}, TimerAt0, {{0, kClear}, {5, "SCOREBOARD:SETTIMER,2,0,0,1,177,3,"}}},
        RowCase{"ShowRunTime123And129Hours", {123, 129}, [](TDynplakora& c) { c.ShowRunTime(3725); },
                {{3, "SCOREBOARD:TEXTOUT,0,113,3,16,01:02:05"}}},
        RowCase{"ShowRunTime123And129Minutes", {123, 129}, [](TDynplakora& c) { c.ShowRunTime(125); },
                {{3, "SCOREBOARD:TEXTOUT,0,113,3,16,  \x03" "02:05"}}},
        RowCase{"ShowRunTime123And129Caps", {123, 129}, [](TDynplakora& c) { c.ShowRunTime(400000); },
                {{3, "SCOREBOARD:TEXTOUT,0,113,3,16,99:59:59"}}},
        RowCase{"ShowRunTime125Caps", {125}, [](TDynplakora& c) { c.ShowRunTime(400000); },
                {{3, "SCOREBOARD:TEXTOUT,0,209,3,16,99:59:59"}}},
        RowCase{"ShowRunTime136Hours", {136}, [](TDynplakora& c) { c.ShowRunTime(3725); },
                {{3, "SCOREBOARD:TEXTOUT,0,177,3,16,01:02:05"}}},
        RowCase{"ShowRunTime137And139", {137, 139}, [](TDynplakora& c) { c.ShowRunTime(3725); },
                {{3, "SCOREBOARD:TEXTOUT,0,136,0,16,1:02:05"}}},
        RowCase{"ShowRunTime104BelowZeroIsNotRaised", {104}, [](TDynplakora& c) { c.ShowRunTime(-5); },
                {{3, "SCOREBOARD:TEXTOUT,0,84,3,16,00:-5"}}},
        RowCase{"ShowRunTime111BelowZeroIsNotRaised", {111}, [](TDynplakora& c) { c.ShowRunTime(-5); },
                {{3, "SCOREBOARD:TEXTOUT,0,126,0,16,00:00:-5"}}},
        RowCase{"ShowRunTimeOtherModels", {0, 100, 105, 113, 118, 124, 127, 138, 141, 160},
                [](TDynplakora& c) { c.ShowRunTime(60); }, {}},
        RowCase{"ShowRunTimeExIsTheRunClock99", {99}, [](TDynplakora& c) { c.ShowRunTimeEx(754, 3); },
                {{3, "SCOREBOARD:TEXTOUT,0,0,0,9," + platform::Ansi("ВРЕМЯ:") + "  12:34   " + kTime + " "}}},
        RowCase{"ShowRunTimeExIsTheRunClock111", {111}, [](TDynplakora& c) { c.ShowRunTimeEx(3725, 3); },
                {{3, "SCOREBOARD:TEXTOUT,0,126,0,16,01:02:05"}}},
        RowCase{"ShowRunTimeExIsTheRunClock129", {129}, [](TDynplakora& c) { c.ShowRunTimeEx(125, 3); },
                {{3, "SCOREBOARD:TEXTOUT,0,113,3,16,  \x03" "02:05"}}},
        RowCase{"ShowRunTimeExIsTheRunClock133", {133}, [](TDynplakora& c) { c.ShowRunTimeEx(3723, 3); },
                {{1, "SCOREBOARD:TEXTOUT,0,0,3,16,\x80\xF1" "01:02:03\r\n" + testsupport::BlankLines(42, 10)}}},
        RowCase{"ShowRunTimeExIsTheRunClock136", {136}, [](TDynplakora& c) { c.ShowRunTimeEx(3725, 3); },
                {{3, "SCOREBOARD:TEXTOUT,0,177,3,16,01:02:05"}}},
        RowCase{"ShowRunTimeEx137And139Caps", {137, 139}, [](TDynplakora& c) { c.ShowRunTimeEx(40000, 12); },
                {{3, "SCOREBOARD:TEXTOUT,0,96,0,16, 12  \x80\x88" "9:59:59"}}},
        RowCase{"ShowRunTimeExOtherModels", {0, 100, 104, 113, 125, 160},
                [](TDynplakora& c) { c.ShowRunTimeEx(60, 1); }, {}},
        RowCase{"ShowCounterOtherModels", {0, 99, 137, 141, 160}, [](TDynplakora& c) { c.ShowCounter(7); }, {}},
        RowCase{"SetLapsOtherModels", {0, 113, 137, 139, 160}, [](TDynplakora& c) { c.SetLaps(3, 10); }, {}}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// This fixture serves the tests that need two boards or a sequence of calls.
class RunCommands : public testsupport::BoardFixture, public ::testing::Test {};

TEST_F(RunCommands, ResetForALaterBoardWipesWhatEarlierBoardsGot)
{
    // Alone, this board would answer StartRun with MAKESTART2 under key 5.
    AddBoard(1, 99);
    // Model 105 answers StartRun with a clear.
    AddBoard(2, 105);
    // The clear from the later board lands on every board and wipes the MAKESTART2 that board 0
    // already held.
    controller.StartRun();
    EXPECT_EQ(QueueOf(0), (Queued{{0, kClear}}));  // its MAKESTART2 went with the clear
    EXPECT_EQ(QueueOf(1), (Queued{{0, kClear}}));
}

TEST_F(RunCommands, StopLetsTheNextPageClearEveryBoardOnce)
{
    AddBoard(1, 99);
    // Model 112 has no stop of its own, so only board 0 queues MAKESTOP; the pending clear is what
    // later reaches board 1.
    AddBoard(2, 112);  // no stop of its own, cleared all the same
    // Board 0 queues MAKESTOP, and the controller notes one pending clear.
    controller.StopRun();
    EXPECT_EQ(controller.GetClearPending(), 1);
    // This page spends the pending clear: every board gets the clear ahead of its page, and the
    // clear drops the waiting MAKESTOP.
    controller.ShowResults(0, 0);
    EXPECT_EQ(controller.GetClearPending(), 0);
    for (size_t board : {0u, 1u}) {
        const Queued queue = QueueOf(board);
        ASSERT_EQ(queue.size(), 2u);
        EXPECT_EQ(queue[0], (std::pair<int, std::string>{0, kClear}));  // the waiting stop is gone
        EXPECT_EQ(queue[1].first, 1);
    }
    // With the pending count back at 0, the second page only replaces the one under key 1, so the
    // queue stays at two entries.
    controller.ShowResults(0, 0);
    EXPECT_EQ(QueueOf(0).size(), 2u);  // no second clear
}

TEST_F(RunCommands, StartRunAndStartTimerCancelAPendingClear)
{
    AddBoard(1, 99);
    controller.StopRun();
    // StartRun after StopRun brings the pending count back to 0 before any page could spend it.
    controller.StartRun();
    EXPECT_EQ(controller.GetClearPending(), 0);
    controller.StopRun();
    // StartTimer with any seconds, here 10, cancels the pending clear the same way.
    controller.StartTimer(10);
    EXPECT_EQ(controller.GetClearPending(), 0);
}

TEST_F(RunCommands, Model104TimerWaitsAfterTheClear)
{
    AddBoard(1, 104);
    std::vector<Queued> seenWhenWaiting;
    // The sleeper records the queue at the moment of the wait, so the test sees what was queued
    // before and after it.
    controller.SetSleeper([&](int ms) {
        EXPECT_EQ(ms, 100);
        seenWhenWaiting.push_back(QueueOf(0));
    });
    // Model 104 clears, waits 100 ms, then sets its timer.
    controller.StartTimer(0);
    ASSERT_EQ(seenWhenWaiting.size(), 1u);
    // At the wait only the clear is queued; the SETTIMER comes after the pause, making two entries
    // in the end.
    EXPECT_EQ(seenWhenWaiting[0], (Queued{{0, kClear}}));
    EXPECT_EQ(QueueOf(0).size(), 2u);
}

TEST_F(RunCommands, Model133KeepsTheRunTimeUntilAReset)
{
    AddBoard(1, 133);
    controller.ShowRunTime(400000);
    // 400000 s is kept as 359999, which is 99*3600 + 59*60 + 59, the 99:59:59 that model 133
    // draws.
    EXPECT_EQ(controller.GetRunSeconds(), 359999);
    // ResetResults sets the kept run time back to 0.
    controller.ResetResults(1);
    EXPECT_EQ(controller.GetRunSeconds(), 0);
}

TEST_F(RunCommands, ClockTextsReplaceEachOtherUnderOneKey)
{
    AddBoard(1, 123);
    controller.ShowRunTime(1);
    controller.ShowRunTime(2);
    // Both clock texts use key 3, so the second replaces the first instead of being queued behind
    // it: 2 s is drawn "00:02".
    EXPECT_EQ(QueueOf(0), (Queued{{3, "SCOREBOARD:TEXTOUT,0,113,3,16,  \x03" "00:02"}}));
}

} // namespace
