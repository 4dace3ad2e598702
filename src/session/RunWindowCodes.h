#pragma once
// Setting and state codes the run window's intake and race control both read; the run's files fix the
// numbers.
#include <cstdint>

#include "platform/window_handle.h"

// Posted by the penalty editor to the run window after each change it applied.
#define WM_PENALTY_CHANGED (WM_USER + 6000)

namespace runwindow {

constexpr int kModeDisplay = 1;       // controller mode: passings go to the display
constexpr int kModeStartLights = 2;   // controller mode: start lights
constexpr int kStartByFirstParticipant = 1;
constexpr int kStartByLights = 2;
constexpr int kFinishByLaps = 1;
constexpr int kFinishByTime = 2;
// Board models the window treats apart: 99 keeps a passings and a standings table, shows the time of
// day and runs its own clock; 123 and 125 take the start signal; 125 shows the run time in a laps run.
constexpr int kModelWithClock = 99;
constexpr int kModelStartSignal = 123;
constexpr int kModelRunTimeInLaps = 125;

} // namespace runwindow
