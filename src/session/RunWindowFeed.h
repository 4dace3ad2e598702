#pragma once
// What the run window hands the JSON results feed: the active run's header, its best lap and the
// result rows of the columns each client asked for. Plain values taken from the run on the GUI thread.
#include <vector>

#include "engine/TRun.h"
#include "feeds/ResultsJson.h"
#include "feeds/tresultssender.h"

namespace runwindowfeed {

TRunInfo RunInfo(const TRun& run);
// The first of the run's best-lap order: its best lap and "number - name"; 0 and empty without one.
TBestLap BestLap(const TRun& run);
// One row per competitor in results order, each with the columns named. Competitors without a
// registry record (negative ids) have no row, but the next one's gap is still measured to them;
// every other competitor keeps its gap to the one before it (the "gap" column reads it back).
TResultsRows Rows(TRun& run, const std::vector<UnicodeString>& columnNames);

// The header and the best lap: a REFRESH to every client.
void SendRunInfo(ResultsSender& feed, const TRun& run);
// The best lap and every client's rows: an UPDATE to every client.
void SendResults(ResultsSender& feed, TRun& run);

} // namespace runwindowfeed
