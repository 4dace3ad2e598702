/*
 * Turns a TRun into the plain values of the results feed: the header (RunInfo), the best lap
 * (BestLap) and one row per competitor with the columns asked for (Rows). Names are converted from
 * code page 1251 to UTF-16 on the way. SendResults hands Rows to the sender as a callback, so the
 * sender can build rows for each column list it needs.
 */
#include "session/RunWindowFeed.h"

#include "platform/strings.h"

namespace runwindowfeed {

TRunInfo RunInfo(const TRun& run)
{
    TRunInfo info;
    // The group name and the run name are joined by seven spaces.
    info.runName = platform::Cp1251ToUtf16(run.GetGroupName() + "       " + run.GetName());
    info.flagState = run.GetFlagState();
    info.sortType = static_cast<int32_t>(run.GetSortMode());
    info.elapsedTime = static_cast<int32_t>(run.GetElapsedTime());
    info.timeToGo = run.GetRemainingTime();
    info.lapsToGo = run.GetLapsLeft();
    info.totalLaps = run.GetTotalLaps();
    info.currentLap = run.GetLeaderLap();
    info.finishType = run.GetFinishMode();
    return info;
}

TBestLap BestLap(const TRun& run)
{
    TBestLap best;
    const std::vector<TRunCompetitor*>& order = run.GetBestLapOrder();
    // An empty best-lap order or a null first entry returns the default TBestLap unchanged.
    if (order.empty() || !order.front()) return best;
    const TRunCompetitor& leader = *order.front();
    best.time = leader.GetBestLapTime();
    best.name = platform::Cp1251ToUtf16(leader.GetNumberText() + " - " + leader.GetName());
    return best;
}

TResultsRows Rows(TRun& run, const std::vector<UnicodeString>& columnNames)
{
    TResultsRows rows;
    const std::vector<TRunCompetitor*>& bestOrder = run.GetBestLapOrder();
    const TRunCompetitor* bestLapHolder = bestOrder.empty() ? nullptr : bestOrder.front();
    int32_t bestSectors[kSectorSlots] = {};
    // The run's best sector of each slot is read once and passed to every row.
    for (int slot = 0; slot < kSectorSlots; ++slot) bestSectors[slot] = run.GetRunBestSector(slot);
    std::vector<AnsiString> keys;
    keys.reserve(columnNames.size());
    // The column names are converted once; keys[k] always pairs with columnNames[k].
    for (const UnicodeString& name : columnNames) keys.push_back(platform::Utf16ToCp1251(name));

    const TSortMode sortMode = run.GetSortMode();
    const TRunEventServices* event = run.GetEvent();
    TRunCompetitor* previous = nullptr;
    for (int i = 0; i < run.GetCompetitorCount(); ++i) {
        TRunCompetitor* c = run.GetCompetitor(i);
        if (!c) continue;
        // `previous` moves on before the registry check. For A, B (id -1), C: B gets no row, but
        // C's gap is still measured to B. Null entries do not move it.
        TRunCompetitor* ahead = previous;
        previous = c;
        if (c->GetRegistryId() < 0) continue;
        // The first competitor has nobody ahead and gets a gap of 0.
        c->SetGapToPrevious(ahead ? c->GetGap(sortMode, ahead) : 0);

        UnicodeString shortName;
        bool hasClass = false;
        TRunRegistryEntry entry;
        // A class short name is passed only when both the registry entry and its class are found;
        // otherwise the row gets nullptr.
        if (event && event->FindRegisteredById(c->GetRegistryId(), entry))
            hasClass = event->FindClassShortName(entry.classId, shortName);

        TResultsItem row;
        for (size_t k = 0; k < keys.size(); ++k)
            row[columnNames[k]] =
                c->BuildFeedRow(keys[k], sortMode, bestSectors, bestLapHolder, hasClass ? &shortName : nullptr);
        rows.push_back(std::move(row));
    }
    return rows;
}

void SendRunInfo(ResultsSender& feed, const TRun& run)
{
    feed.SetRunInfo(RunInfo(run), BestLap(run));
}

void SendResults(ResultsSender& feed, TRun& run)
{
    // Rows is not called here; the sender calls it with each column list it needs.
    feed.SetResults(BestLap(run), [&run](const std::vector<UnicodeString>& names) { return Rows(run, names); });
}

} // namespace runwindowfeed
