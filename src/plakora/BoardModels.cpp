/*
 * This file builds a fixed table of board models, keyed by model number. Each row gives the
 * datagram steps for starting and stopping a run and for starting the timer, plus how the run
 * clock is shown. The helpers above the table make steps and clock texts. FindBoardModel builds
 * the table once, returns the first row that lists the model, and falls back to a default row for
 * unknown numbers.
 */
#include "plakora/BoardModels.h"

#include <algorithm>

#include "platform/cformat.h"
#include "platform/strings.h"

namespace plakora {

namespace {

BoardStep Queue(std::string_view text, int key)
{
    return {.kind = BoardStep::kQueue, .text = std::string(text), .key = key};
}

BoardStep QueueAtZero(std::string_view text, int key)
{
    return {.kind = BoardStep::kQueueAtZero, .text = std::string(text), .key = key};
}

BoardStep QueueSeconds(std::string (*ofSeconds)(int), int key)
{
    // This step carries no text, only the function that turns a number of seconds into one.
    return {.kind = BoardStep::kQueueSeconds, .key = key, .ofSeconds = ofSeconds};
}

// The board's timer at x, y, started at 0 seconds.
std::string Timer(int mode, int flag2, int x, int y)
{
    return SetTimer(mode, 0, 0, flag2, x, y, "");
}

// The start of a run and of the board's timer in one datagram.
BoardStep StartWithTimer(int mode, int x, int y)
{
    return Queue(MakeStartWith(Timer(mode, 1, x, y)), kKeyStart);
}

// A timer that counts from the seconds given.
std::string CountdownTimer(int seconds)
{
    return SetTimer(3, seconds, 1, 0, 33, 0, "");
}

// Run clock texts.
std::string MinutesSeconds(int s)
{
    // For example, 125 seconds gives "02:05".
    return platform::Format("%02d:%02d", s / 60, s % 60);
}

std::string HoursMinutesSeconds(int s)
{
    // For example, 3725 seconds gives "01:02:05".
    return platform::Format("%02d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
}

std::string HoursUnpadded(int s)
{
    // For example, 3725 seconds gives "1:02:05", with the hours not padded.
    return platform::Format("%d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
}

// From one hour on the three parts; below it minutes and seconds behind the byte 0x03.
std::string HoursOrMinutes(int s)
{
    // For example, 3600 gives "01:00:00", while 3599 gives the prefix followed by "59:59".
    if (s >= 3600)
        return HoursMinutesSeconds(s);
    return platform::Format("  \x03" "%02d:%02d", s / 60, s % 60);
}

// 359999 seconds is 99:59:59, the most that two hour digits show.
constexpr int kHundredHours = 359999;
// 35999 seconds is 9:59:59, the most that one hour digit shows.
constexpr int kTenHours = 35999;

std::vector<BoardModel> MakeTable()
{
    // The reset and pause steps carry no text and no key.
    const BoardStep reset{.kind = BoardStep::kReset};
    const BoardStep waitAfterClear{.kind = BoardStep::kPause};
    // 0x01 is a board byte inside the caption's word.
    const std::string runTimeCaption = TextOut(47, 0, 0, "RUNTIM\x01" "E");
    // Boards whose run clock is set up alike by the start of a run and by the timer start.
    const BoardSteps clock108 = {reset, Queue(runTimeCaption, kKeyCaption), Queue(Timer(1, 0, 104, 0), kKeyClock)};
    const BoardSteps clock109 = {reset, Queue(Timer(1, 0, 104, 0), kKeyClock),
                                 Queue(kPauseTimer, kKeyTimer)};  // the timer waits for the start
    const BoardSteps clock113 = {reset, Queue(Timer(1, 0, 138, 3), kKeyClock)};
    // Stopping a run on several boards only pauses their timer.
    const BoardSteps pauseTimer = {Queue(kPauseTimer, kKeyTimer)};
    const BoardSteps makeStart = {Queue(kMakeStart, kKeyStart)};

    // Fields must follow the declaration order of BoardModel, because designated initializers
    // require it. Fields a row leaves out keep their defaults, and an explicit {} replaces those
    // defaults. If a model number appears in two rows, FindBoardModel takes the earlier one.
    return {
        {.models = {99},
         .startRun = {Queue(kMakeStart2, kKeyStart)},
         .runClock = {.kind = RunClock::kBestLapOrTime},
         .runClockEx = RunClockEx::kRunClock},
        {.models = {100},
         .startRun = {Queue(MakeStartWith(SetTimer(0, 0, 0, 1, 1, 71, platform::Ansi("ВРЕМЯ ЗАЕЗДА:"))), kKeyStart)},
         .stopRun = {Queue(kClear, kKeyClear), Queue(kMakeStop, kKeyStart)}},
        {.models = {104},
         .startTimer = {reset, waitAfterClear, Queue(Timer(0, 0, 84, 3), kKeyClock)},
         .runClock = {RunClock::kText, 5999, MinutesSeconds, 84, 3},
         .clear2 = false},
        {.models = {105, 112, 121}, .startRun = {reset}, .stopRun = {}},
        {.models = {106},
         .startRun = {reset, Queue(Timer(2, 0, 122, 0), kKeyStart)},
         .stopRun = pauseTimer,
         .startTimer = {reset, Queue(Timer(2, 0, 122, 0), kKeyClock)}},
        {.models = {108}, .startRun = clock108, .stopRun = pauseTimer, .startTimer = clock108},
        {.models = {109}, .startRun = clock109, .stopRun = pauseTimer, .startTimer = clock109},
        {.models = {111},
         .runClock = {RunClock::kText, kHundredHours, HoursMinutesSeconds, 126, 0},
         .runClockEx = RunClockEx::kRunClock},
        {.models = {113},
         .startRun = clock113,
         .stopRun = pauseTimer,
         .startTimer = clock113,
         .counter = {2, 105, 3}},
        {.models = {114}, .sideClears = true},
        {.models = {115},
         .startRun = {StartWithTimer(0, 194, 3)},
         .startTimer = {reset, Queue(Timer(0, 0, 194, 3), kKeyClock)}},
        {.models = {117, 135, 148}, .startRun = {}, .stopRun = {}},
        {.models = {118},
         .startRun = {Queue(kClear, kKeyClear)},
         .startTimer = {QueueSeconds(CountdownTimer, kKeyClock)}},
        {.models = {123, 129},
         .startRun = {StartWithTimer(2, 113, 3)},
         .signalStart = makeStart,
         .startTimer = {reset, Queue(Timer(2, 0, 113, 3), kKeyClock)},
         .runClock = {RunClock::kText, kHundredHours, HoursOrMinutes, 113, 3},
         .runClockEx = RunClockEx::kRunClock},
        {.models = {124}, .startTimer = {QueueAtZero(kMakeStart2, kKeyStart)}},
        {.models = {125},
         .startRun = {StartWithTimer(2, 209, 3)},
         .signalStart = makeStart,
         .startTimer = {reset, Queue(Timer(2, 0, 209, 3), kKeyStart)},
         .runClock = {RunClock::kText, kHundredHours, HoursMinutesSeconds, 209, 3}},
        {.models = {127}, .startRun = {StartWithTimer(2, 209, 3)}},
        {.models = {130},
         .signalStart = {Queue(kMakeAlarm, kKeyStart)},
         .startTimer = {QueueAtZero(kMakeStart2, kKeyStart)}},
        {.models = {133},
         .runClock = {.kind = RunClock::kOnPage, .limit = kHundredHours},
         .runClockEx = RunClockEx::kRunClock},
        {.models = {136},
         .startRun = {StartWithTimer(2, 177, 3)},
         .signalStart = makeStart,
         .startTimer = {reset, Queue(Timer(2, 0, 177, 3), kKeyClock)},
         .runClock = {RunClock::kText, kHundredHours, HoursOrMinutes, 177, 3},
         .runClockEx = RunClockEx::kRunClock},
        {.models = {137},
         .startRun = {StartWithTimer(2, 126, 0)},
         .signalStart = makeStart,
         .startTimer = {reset, Queue(Timer(2, 0, 126, 0), kKeyClock)},
         .runClock = {RunClock::kText, kTenHours, HoursUnpadded, 136, 0},
         .runClockEx = RunClockEx::kNumberAndClock},
        {.models = {138},
         .startRun = {reset, Queue(Timer(2, 1, 177, 3), kKeyStart)},
         .stopRun = pauseTimer,
         .startTimer = {reset, Queue(Timer(2, 1, 177, 3), kKeyStart)}},
        {.models = {139},
         .startRun = {reset},
         .stopRun = {},
         .runClock = {RunClock::kText, kTenHours, HoursUnpadded, 136, 0},
         .runClockEx = RunClockEx::kNumberAndClock,
         .counter = {3, 96, 0}},
        {.models = {141}, .runClockEx = RunClockEx::kCaptioned, .lapsCaption = true},
        {.models = {149}, .startRun = {}, .stopRun = {}, .signalStart = makeStart},
        {.models = {150}, .startRun = {}},
    };
}

} // namespace

const BoardModel& FindBoardModel(int model)
{
    // Both statics are built on the first call only. Since they live to the end of the program,
    // the returned reference never dangles.
    static const std::vector<BoardModel> table = MakeTable();
    static const BoardModel plainBoard;
    for (const BoardModel& row : table) {
        if (std::find(row.models.begin(), row.models.end(), model) != row.models.end())
            return row;
    }
    // Model numbers no row lists get a default-constructed BoardModel.
    return plainBoard;
}

} // namespace plakora
