/*
 * Copies a run's header fields and its best-lap leader into the feed's plain records, turning the
 * run's CP1251 texts into UTF-16. Both functions read the run only while they build their result.
 */
#include "timing/ResultsFeedHeader.h"

#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"

namespace runwindow {

namespace {

UnicodeString Wide(const AnsiString& cp1251) { return platform::Cp1251ToUtf16(cp1251); }

} // namespace

TRunInfo RunInfoOf(const TRun& run)
{
    TRunInfo info;
    info.runName = Wide(run.GetGroupName() + "       " + run.GetName());
    info.flagState = run.GetFlagState();
    info.sortType = run.GetSortMode();
    // The elapsed time is narrowed to 32 bits for the feed.
    info.elapsedTime = static_cast<int32_t>(run.GetElapsedTime());
    info.timeToGo = run.GetRemainingTime();
    info.lapsToGo = run.GetLapsLeft();
    info.totalLaps = run.GetTotalLaps();
    info.currentLap = run.GetLeaderLap();
    info.finishType = run.GetFinishMode();
    return info;
}

TBestLap BestLapOf(const TRun& run)
{
    TBestLap best;
    const auto& order = run.GetBestLapOrder();
    // A null first entry is treated the same as an empty order.
    if (order.empty() || !order.front()) return best;
    const TRunCompetitor& leader = *order.front();
    best.time = leader.GetBestLapTime();
    best.name = Wide(leader.GetNumberText() + " - " + leader.GetName());
    return best;
}

} // namespace runwindow
