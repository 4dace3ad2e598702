#pragma once
// What each board model does around a run, one row per model: the commands of the start, the stop,
// the start signal and the board's own timer, how it shows the run clock, a counter and the laps,
// and how it is cleared. The operations walk the boards and do what the row of each board says; a
// model without a row is a plain board, the defaults below. Results pages have their own table.
#include <cstdint>
#include <string>
#include <vector>

#include "plakora/ScoreboardCommands.h"

namespace plakora {

// One step of an operation on one board, done in the order of its list.
struct BoardStep {
    enum Kind : uint8_t {
        kQueue,          // queue text under key
        kQueueAtZero,    // the same, only when the timer starts at 0 seconds
        kQueueSeconds,   // queue ofSeconds(the timer's start seconds) under key
        kReset,          // ResetResults(1): clears every board, also those done earlier in the walk
        kPause,          // the pause some boards need between that clear and their timer command
        kClearLater,     // the next results page clears every board first
    };
    Kind kind = kQueue;
    std::string text{};
    int key = 0;
    std::string (*ofSeconds)(int seconds) = nullptr;
};
using BoardSteps = std::vector<BoardStep>;

inline constexpr int kTimerPauseMs = 100;

// How ShowRunTime shows the run time on a board.
struct RunClock {
    enum Kind : uint8_t {
        kNone,           // not at all
        kText,           // format(the seconds, lowered to limit) at x, y in font 16
        kBestLapOrTime,  // the run time or the leader's best lap, beside the time of day
        kOnPage,         // the seconds, lowered to limit, are drawn by the model's results page
    };
    Kind kind = kNone;
    int limit = 0;
    std::string (*format)(int seconds) = nullptr;
    int x = 0;
    int y = 0;
};

// How ShowRunTimeEx shows the run time and a number.
enum class RunClockEx : uint8_t {
    kNone,
    kRunClock,        // as ShowRunTime; the number is not shown
    kNumberAndClock,  // the number, then the clock on the same line
    kCaptioned,       // "RUN TIME" or "TIME TO GO" beside the minutes and seconds
};

// ShowCounter: the number right-aligned in width digits at x, y; width 0: no counter.
struct BoardCounter {
    int width = 0;
    int x = 0;
    int y = 0;
};

struct BoardModel {
    std::vector<int> models{};  // boards that behave alike share a row
    BoardSteps startRun = {{.kind = BoardStep::kQueue, .text = std::string(kMakeStart), .key = kKeyStart}};
    BoardSteps stopRun = {{.kind = BoardStep::kClearLater},
                          {.kind = BoardStep::kQueue, .text = std::string(kMakeStop), .key = kKeyStart}};
    BoardSteps signalStart = {{.kind = BoardStep::kReset}};
    BoardSteps startTimer = {{.kind = BoardStep::kReset}};
    RunClock runClock{};
    RunClockEx runClockEx = RunClockEx::kNone;
    BoardCounter counter{};
    bool lapsCaption = false;  // SetLaps writes the laps with a caption
    bool sideClears = false;   // a reset clears each side of the board on its own
    bool clear2 = true;        // ResetResults(2) clears it
};

// The row of a model; the plain board's row when the model has none.
const BoardModel& FindBoardModel(int model);

} // namespace plakora
