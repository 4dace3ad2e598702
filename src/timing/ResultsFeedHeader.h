#pragma once
// The JSON results feed's header and best lap taken from a run, as plain values the feed copies
// under its own lock. GUI thread only (they read the run).
#include "feeds/ResultsJson.h"

class TRun;

namespace runwindow {

// The REFRESH header: the group name, seven blanks and the run name; flag state, sort mode, clock
// and progress of the run.
TRunInfo RunInfoOf(const TRun& run);
// The best-lap leader's best lap and "number - name"; 0 and empty with nobody in the best-lap order.
TBestLap BestLapOf(const TRun& run);

} // namespace runwindow
