/*
 * Comparators for sorting a run's competitors. Each builds keys from the competitor, ranks a
 * present time ahead of an absent one and smaller times first. The penalized forms add the
 * competitor's penalties to its keys before comparing. The sums are taken in 64 bits, so two
 * 32-bit values cannot overflow. Remaining ties go to CompareTieBreak, whose order follows the
 * program-wide TieBreakColumnKey.
 */
#include "engine/ResultsOrdering.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"

namespace {

// A time key that may be absent: a competitor without the time ranks behind every one with it,
// whatever penalty it carries (a penalty alone is not a time).
struct TOptionalTime {
    bool present;
    int64_t value;
};

// A zero best lap means no lap was timed; the best-lap penalty is added only in the penalized
// order.
TOptionalTime BestLapKey(const TRunCompetitor* c, bool penalized)
{
    if (c->GetBestLapTime() == 0)
        return {false, 0};
    const int64_t x = static_cast<int64_t>(c->GetBestLapTime()) + (penalized ? c->GetBestLapPenalty() : 0);
    if (x == 0)
        return {false, 0};   // a penalty that cancels the lap leaves no time either
    return {true, x};
}

TOptionalTime SumKey(const TRunCompetitor* c, bool penalized)
{
    const int32_t sum = c->GetSumOfLapTimes();
    if (sum == 0)
        return {false, 0};
    const int64_t x = static_cast<int64_t>(sum) + (penalized ? c->GetTimePenalty() : 0);
    if (x == 0)
        return {false, 0};
    return {true, x};
}

// The key is the last row's lastCountedPassing, shifted by the time penalty when penalized; zero
// means the row has no counted passing.
TOptionalTime LastPassingKey(const TRunCompetitor* c, const TRHC& row, bool penalized)
{
    if (row.lastCountedPassing == 0)
        return {false, 0};
    const int64_t x = row.lastCountedPassing + (penalized ? static_cast<int64_t>(c->GetTimePenalty()) : 0);
    if (x == 0)
        return {false, 0};
    return {true, x};
}

int64_t Laps(const TRunCompetitor* c, int32_t laps, bool penalized)
{
    return static_cast<int64_t>(laps) + (penalized ? c->GetLapsPenalty() : 0);
}

// Orders by the last result row. A competitor without one goes behind one with it; then more laps
// first, then a row with a lap start ahead of one without, then the higher sector position, then
// the earlier last passing, then the tie-break. With two competitors on 12 laps at sector
// positions 2 and 1, the one at 2 comes first.
bool LastRows(const TRunCompetitor* a, const TRunCompetitor* b, bool penalized)
{
    const TRHC* ra = a->LastRow();
    const TRHC* rb = b->LastRow();
    if (!ra || !rb) {
        if (ra != rb)
            return ra != nullptr;
        return CompareTieBreak(a, b);
    }
    const int64_t la = Laps(a, ra->laps, penalized), lb = Laps(b, rb->laps, penalized);
    if (la != lb)
        return la > lb;
    if ((ra->lapStart != 0) != (rb->lapStart != 0))
        return ra->lapStart != 0;
    if (ra->sectorPosition != rb->sectorPosition)
        return ra->sectorPosition > rb->sectorPosition;
    const TOptionalTime ta = LastPassingKey(a, *ra, penalized), tb = LastPassingKey(b, *rb, penalized);
    if (ta.present != tb.present)
        return ta.present;
    if (ta.value != tb.value)
        return ta.value < tb.value;
    return CompareTieBreak(a, b);
}

// Best lap first: 31200 before 31450, and any time before none. Equal times go by start position
// alone, and when neither has a time the last rows decide.
bool SortMode0(const TRunCompetitor* a, const TRunCompetitor* b, bool penalized)
{
    const TOptionalTime xa = BestLapKey(a, penalized), xb = BestLapKey(b, penalized);
    if (!xa.present && !xb.present)
        return LastRows(a, b, penalized);
    if (xa.present != xb.present)
        return xa.present;
    if (xa.value == xb.value)
        return a->GetStartPosition() < b->GetStartPosition();
    return xa.value < xb.value;
}

// More laps first, penalty laps included when penalized, then the smaller sum of lap times, then
// the tie-break.
bool SortMode2(const TRunCompetitor* a, const TRunCompetitor* b, bool penalized)
{
    const int64_t la = Laps(a, a->GetLaps(), penalized), lb = Laps(b, b->GetLaps(), penalized);
    if (la != lb)
        return la > lb;
    const TOptionalTime sa = SumKey(a, penalized), sb = SumKey(b, penalized);
    if (sa.present != sb.present)
        return sa.present;
    if (sa.value == sb.value)
        return CompareTieBreak(a, b);
    return sa.value < sb.value;
}

} // namespace

bool CompareForSortMode0(const TRunCompetitor* a, const TRunCompetitor* b) { return SortMode0(a, b, false); }
bool CompareForSortMode0Penalized(const TRunCompetitor* a, const TRunCompetitor* b) { return SortMode0(a, b, true); }
bool CompareLastRows(const TRunCompetitor* a, const TRunCompetitor* b) { return LastRows(a, b, false); }
bool CompareLastRowsPenalized(const TRunCompetitor* a, const TRunCompetitor* b) { return LastRows(a, b, true); }
bool CompareForSortMode2(const TRunCompetitor* a, const TRunCompetitor* b) { return SortMode2(a, b, false); }
bool CompareForSortMode2Penalized(const TRunCompetitor* a, const TRunCompetitor* b) { return SortMode2(a, b, true); }

bool CompareByPointsDescending(const TRunCompetitor* a, const TRunCompetitor* b)
{
    if (a->GetPoints() == b->GetPoints())
        return CompareTieBreak(a, b);
    return a->GetPoints() > b->GetPoints();
}

bool CompareByPointsAscending(const TRunCompetitor* a, const TRunCompetitor* b)
{
    if (a->GetPoints() == b->GetPoints())
        return CompareTieBreak(a, b);
    return a->GetPoints() < b->GetPoints();
}

bool CompareTieBreak(const TRunCompetitor* a, const TRunCompetitor* b)
{
    // Keys other than 0, 1 and 3 return false both ways, so the pair counts as equal.
    switch (TieBreakColumnKey()) {
    case 0:
        if (a->GetStartPosition() != b->GetStartPosition())
            return a->GetStartPosition() < b->GetStartPosition();
        return a->GetNumber() < b->GetNumber();
    case 1: {
        // Competitors without a number (0 or less) go last, all as one key.
        auto key = [](int number) { return number > 0 ? static_cast<int64_t>(number) : std::numeric_limits<int64_t>::max(); };
        // Numbers 5, 0 and 12 sort as 5, 12, 0; two competitors without numbers fall to start
        // position.
        const int64_t ka = key(a->GetNumber()), kb = key(b->GetNumber());
        if (ka != kb)
            return ka < kb;
        return a->GetStartPosition() < b->GetStartPosition();
    }
    case 3: {
        const std::string_view na = a->GetName(), nb = b->GetName();
        // An empty name goes last and two empty names tie; "AB" comes before "ABC".
        if (na.empty())
            return false;
        if (nb.empty())
            return true;
        // Byte by byte as unsigned codes: code page order, a prefix first.
        const size_t n = std::min(na.size(), nb.size());
        for (size_t i = 0; i < n; ++i) {
            const auto ca = static_cast<unsigned char>(na[i]), cb = static_cast<unsigned char>(nb[i]);
            if (ca != cb)
                return ca < cb;
        }
        return na.size() < nb.size();
    }
    default:
        return false;
    }
}

bool CompareByPositionPenaltyTarget(const TRunCompetitor* a, const TRunCompetitor* b)
{
    return a->GetPositionPenaltyTarget() < b->GetPositionPenaltyTarget();
}
