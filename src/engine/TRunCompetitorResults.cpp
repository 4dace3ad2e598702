// A run competitor's counted laps, gaps and result texts.
#include <algorithm>
#include <iterator>

#include "engine/TRunCompetitor.h"
#include "platform/cformat.h"

namespace {

// Keeps the low 32 bits of a 64-bit difference, as conversion to int32_t does modulo 2^32; callers
// do their sums in int64_t first so that only this last step can wrap.
int32_t Wrap(int64_t v)
{
    return static_cast<int32_t>(v);
}

} // namespace

// Rebuilds lapsByTime and qualLaps only as far as lapListsState_ requires, then marks them current
// and drops the cached sum of lap times so that it is summed again from the new selection.
void TRunCompetitor::SelectQualifyingLaps()
{
    // An empty entry has no lap number, so no rule but "all laps" can count it.
    auto counts = [this](const TRunHit* hit) { return qualMode == 0 || (hit && LapQualifies(hit->lapNumber)); };
    switch (lapListsState_) {
    case TLapListsState::Current:
        return;
    case TLapListsState::Appended:
        // Live intake: put the new laps into place instead of sorting every lap of the run again.
        for (TRunHit* hit : appendedLapHits_) {
            // upper_bound puts a new hit after any equal ones, the same order stable_sort gives in
            // the Stale branch, so both ways of building the lists agree.
            lapsByTime.insert(std::upper_bound(lapsByTime.begin(), lapsByTime.end(), hit, CompareLapHitsByTime), hit);
            if (counts(hit))
                qualLaps.insert(std::upper_bound(qualLaps.begin(), qualLaps.end(), hit, CompareLapHitsByTime), hit);
        }
        break;
    case TLapListsState::Stale:
        // Null entries in lapHits are copied too; CompareLapHitsByTime sorts them to the end.
        lapsByTime = lapHits;
        if (lapsByTime.size() >= 2)
            std::stable_sort(lapsByTime.begin(), lapsByTime.end(), CompareLapHitsByTime);
        qualLaps.clear();
        std::copy_if(lapsByTime.begin(), lapsByTime.end(), std::back_inserter(qualLaps), counts);
        break;
    }
    appendedLapHits_.clear();
    lapListsState_ = TLapListsState::Current;
    sumValid_ = false;
}

// A nonzero printedGap wins over everything. The result mixes units by sign and size: a lap
// difference stays a small count, a sector difference is multiplied by 100000, and an
// equal-position gap is in ms. For example, 10 laps against 12 gives -2, and sector 1 against
// sector 3 on the same lap gives -200000; GetGapText tells these apart.
int TRunCompetitor::GetGap(TSortMode mode, const TRunCompetitor* other) const
{
    if (printedGap != 0)
        return printedGap;
    if (!other)
        return 0;
    if (mode == TSortMode::BestLap) {
        if (bestLapTime_ == 0)
            return 0;
        return Wrap(static_cast<int64_t>(bestLapTime_) + bestLapPenalty_ - other->bestLapTime_ - other->bestLapPenalty_);
    }
    if (mode == TSortMode::SumOfLapTimes) {
        const int32_t sum = GetSumOfLapTimes();
        if (sum <= 0)
            return 0;
        const int64_t lapsC = static_cast<int64_t>(laps_) + lapsPenalty_;
        const int64_t lapsO = static_cast<int64_t>(other->laps_) + other->lapsPenalty_;
        // A competitor with fewer counted laps (penalties included) gets a negative lap count,
        // whatever the times are.
        if (lapsC != lapsO)
            return Wrap(lapsC - lapsO);
        return Wrap(static_cast<int64_t>(sum) + timePenalty_ - other->GetSumOfLapTimes() - other->timePenalty_);
    }
    const TRHC* rc = LastRow();
    const TRHC* ro = other->LastRow();
    if (!rc || !ro)
        return 0;
    const int64_t lapsC = static_cast<int64_t>(rc->laps) + lapsPenalty_;
    const int64_t lapsO = static_cast<int64_t>(ro->laps) + other->lapsPenalty_;
    if (lapsC != lapsO)
        return Wrap(lapsC - lapsO);
    // When this competitor's last row has a lapStart of 0 and the other's does not, its
    // sectorPosition is compared with the other's sectorsSeen instead of the other's
    // sectorPosition.
    if (rc->lapStart == 0 && ro->lapStart != 0)
        return Wrap((static_cast<int64_t>(rc->sectorPosition) - ro->sectorsSeen) * 100000);
    if (rc->sectorPosition != ro->sectorPosition)
        return Wrap((static_cast<int64_t>(rc->sectorPosition) - ro->sectorPosition) * 100000);
    const int64_t tc = rc->lastCountedPassing + timePenalty_;
    const int64_t to = ro->lastCountedPassing + other->timePenalty_;
    // Without a counted passing this competitor has no time gap, so the result is 0 rather than a
    // large negative value.
    if (tc == 0)
        return 0;
    return Wrap(tc - to);
}

// Unlike GetGap, this has no sum-of-lap-times case, and its best-lap case ignores both penalties.
// A sector mismatch gives 0, and a time gap is reported only when this competitor is behind.
int TRunCompetitor::GetGapToReference(TSortMode mode) const
{
    if (printedGap != 0)
        return printedGap;
    const TRunCompetitor* r = reference_;
    if (!r)
        return 0;
    if (mode == TSortMode::BestLap) {
        if (bestLapTime_ == 0)
            return 0;
        return Wrap(static_cast<int64_t>(bestLapTime_) - r->bestLapTime_);
    }
    const TRHC* rc = LastRow();
    const TRHC* rr = r->LastRow();
    if (!rc || !rr)
        return 0;
    const int64_t lapsC = static_cast<int64_t>(rc->laps) + lapsPenalty_;
    const int64_t lapsR = static_cast<int64_t>(rr->laps) + r->lapsPenalty_;
    if (lapsC != lapsR)
        return Wrap(lapsC - lapsR);
    if (rc->sectorPosition != rr->sectorPosition)
        return 0;
    const int64_t tc = rc->lastCountedPassing + timePenalty_;
    const int64_t tr = rr->lastCountedPassing + r->timePenalty_;
    return tc != 0 && tc > tr ? Wrap(tc - tr) : 0;
}

AnsiString TRunCompetitor::GetGapText(TSortMode mode, bool usePrintedGap) const
{
    // Worked cases: -2 becomes "+2" with the lap suffix; -200000 becomes "+2" with the other
    // suffix; 4500 becomes "+4.500"; 75250 becomes "+1:15.250".
    const int64_t v = usePrintedGap ? printedGap : GetGap(mode, reference_);
    if (v <= -100000)
        return platform::Format("+%d", static_cast<int>(-v / 100000)) + platform::Ansi(" сек.");
    if (v < 0)
        return platform::Format("+%d", static_cast<int>(-v)) + platform::Ansi(" кр.");
    if (v == 0)
        return {};
    if (v < 60000)
        return platform::Format("+%d.%03d", static_cast<int>(v / 1000), static_cast<int>(v % 1000));
    return platform::Format("+%d:%02d.%03d", static_cast<int>(v / 60000), static_cast<int>(v % 60000 / 1000),
                            static_cast<int>(v % 1000));
}

AnsiString TRunCompetitor::GetNumberText() const
{
    return number_ != 0 ? platform::Format("%d", number_) : AnsiString();
}

AnsiString TRunCompetitor::GetLapsText() const
{
    AnsiString text = laps_ != 0 ? platform::Format("%d", laps_) : AnsiString();
    // The penalty is shown even when the competitor has no laps, so 0 laps with a penalty of -1
    // gives just "(-1)".
    if (lapsPenalty_ != 0)
        text += platform::Format("(%+d)", lapsPenalty_);
    return text;
}

AnsiString TRunCompetitor::GetBestLapText() const
{
    return GetTimeText(0);
}

AnsiString TRunCompetitor::GetQualLapTimeText(int n) const
{
    const TRunHit* hit = GetQualLapHit(n);
    return hit ? FormatLapTime(static_cast<uint32_t>(hit->lapTime)) : AnsiString();
}

AnsiString TRunCompetitor::GetTimeText(int mode) const
{
    int64_t t = 0;
    int32_t penalty = 0;
    // A negative mode carries the time itself: -83456 formats 83456 ms. Mode 0 is the best lap, 2
    // is the sum of lap times, and any other value is the total time.
    if (mode < 0) {
        t = -static_cast<int64_t>(mode);
    } else if (mode == 0) {
        t = bestLapTime_;
        penalty = bestLapPenalty_;
    } else if (mode == 2) {
        t = GetSumOfLapTimes();
        penalty = timePenalty_;
    } else {
        t = totalTime_;
        penalty = timePenalty_;
    }
    if (t == 0)
        return {};
    // The same three forms as a lap time.
    AnsiString text = FormatLapTime(static_cast<uint32_t>(t));
    if (penalty != 0)
        text += platform::Format("(%+.3f)", penalty / 1000.0);
    return text;
}
