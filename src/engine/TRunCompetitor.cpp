#include "engine/TRunCompetitor.h"

#include <algorithm>
#include <ctime>

#include "engine/PointsToStr.h"
#include "platform/cformat.h"
#include "platform/clock.h"

namespace {

// Lap, sector and total times are differences of the low 32 bits of the 64-bit times.
int32_t TimeDiff(uint64_t later, uint64_t earlier)
{
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

void SetRaceState(TRunHit* hit, uint32_t state)
{
    hit->flags = (hit->flags & ~hfStateMask) | state;
}

constexpr int32_t kMaxLoopSectors = 3;

// A start command that a rebuild takes as the start of a competitor without one (see RebuildRow).
bool StartsCompetitor(const TRunHit* hit)
{
    return hit->Has(hfStartCmd) && !hit->Has(hfPassing | hfDeleted | hfWarmUpCmd);
}

} // namespace

bool CompareRowsByHitTime(const TRHC& a, const TRHC& b)
{
    return a.hit->time < b.hit->time;
}

void SortRowsByHitTime(std::vector<TRHC>& rows, size_t first)
{
    if (rows.size() < first + 2)
        return;
    const auto begin = rows.begin() + static_cast<std::ptrdiff_t>(first);
    const auto last = rows.end() - 1;
    if (!std::is_sorted(begin, last, CompareRowsByHitTime)) {
        std::stable_sort(begin, rows.end(), CompareRowsByHitTime);
        return;
    }
    // After every row of its time or earlier, as the stable sort leaves it.
    const auto place = std::upper_bound(begin, last, *last, CompareRowsByHitTime);
    if (place != last)
        std::rotate(place, last, rows.end());
}

bool CompareLapHitsByTime(const TRunHit* a, const TRunHit* b)
{
    if (!a)
        return false;
    if (!b)
        return true;
    if ((a->lapTime == 0) != (b->lapTime == 0))
        return b->lapTime == 0;
    return a->lapTime < b->lapTime;
}

uint64_t UnixTimeMs()
{
    const platform::Clock& clock = platform::SystemClock();
    const int64_t ms = clock.UnixTimeMs();
    std::tm local{};
    if (!clock.LocalTime(ms / 1000, local))
        return static_cast<uint64_t>(ms);
    return static_cast<uint64_t>(static_cast<int64_t>(timegm(&local)) * 1000 + ms % 1000);
}

TRunCompetitor::TRunCompetitor(int registryId) : registryId_(registryId) {}

void TRunCompetitor::AddHit(TRunHit* hit, int /*minLapTime*/, int zeroLap)
{
    if (!hit)
        return;
    if ((hit->loop & 0xF0) == 0x70)
        hit->flags |= hfIgnored;

    // Locate the hit among the rows.
    const bool byTime = hit->Has(hfPassing) && !hit->Has(hfManual);
    long s = 0;
    long oldIndex = -1;
    for (long i = static_cast<long>(rows.size()) - 1; i >= 0; --i) {
        const TRHC& row = rows[static_cast<size_t>(i)];
        if (byTime && hit->time > row.hit->time) {
            s = i;
            break;
        }
        if (row.hit == hit) {
            oldIndex = i;
            s = -1;
            for (long e = i; e >= 0; --e) {
                if (rows[static_cast<size_t>(e)].hit->time < hit->time) {
                    s = e;
                    break;
                }
            }
            break;
        }
    }
    if (oldIndex < 0)
        rows.push_back(TRHC::Fresh(hit));
    SortRowsByHitTime(rows, static_cast<size_t>(std::max(s, 0L)));

    size_t k = rows.size();
    while (k-- > 0) {
        if (rows[k].hit == hit)
            break;
    }
    // A hit moved later in time leaves rows behind it that were built with it in front of them.
    if (oldIndex >= 0 && static_cast<size_t>(oldIndex) < k)
        k = static_cast<size_t>(oldIndex);
    // A start at or after k emptied the lap-hit list of the laps before it. When the rows before k
    // have no start and no start at or after k will empty the list again (it was withdrawn), only a
    // rebuild from the first row finds those laps again. Otherwise the rebuild begins at the hit's
    // own row, and the rows before it keep what they were built with (a late passing before the
    // start must not re-split earlier laps with a sector count learnt since).
    if (k > 0 && rows[k - 1].start == 0) {
        const auto later = rows.begin() + static_cast<std::ptrdiff_t>(k);
        if (std::any_of(later, rows.end(), [](const TRHC& row) { return row.start != 0; })
            && std::none_of(later, rows.end(), [](const TRHC& row) { return StartsCompetitor(row.hit); }))
            k = 0;
    }

    // The lap-hit list is cut back to what the rows before k completed, so it never names a hit
    // that no longer completes that lap (such a hit may be deleted later).
    const size_t entriesBefore = lapHits.size();
    const int32_t keptLaps = k > 0 ? std::max(rows[k - 1].linePassings - 1, 0) : 0;
    if (lapHits.size() > static_cast<size_t>(keptLaps))
        lapHits.resize(static_cast<size_t>(keptLaps));
    // Nor does it end in empty entries (laps that did not count), as a list built afresh never does.
    while (!lapHits.empty() && !lapHits.back())
        lapHits.pop_back();
    const size_t keptEntries = lapHits.size();

    // The rebuild writes the total time only at passings that count; start from what the rows
    // before k give, so a withdrawn passing or start does not leave its total behind.
    totalTime_ = 0;
    for (size_t j = k; j-- > 0 && rows[j].start != 0;) {
        const TRunHit* held = rows[j].hit;
        if (held->Has(hfPassing) && !held->Has(hfDeleted | hfIgnored | hfPitIn | hfPitOut | hfAfterFinish | hfExcluded)) {
            totalTime_ = TimeDiff(held->time, static_cast<uint64_t>(rows[j].start));
            break;
        }
    }

    for (size_t j = k; j < rows.size(); ++j)
        RebuildRow(j, zeroLap);
    NoteLapHitsAfterRebuild(k, keptEntries, entriesBefore);

    const TRHC& last = rows.back();
    // The rebuilt rows may fall back on a sector passing before k (the newer one was deleted or
    // ignored); it is the current one again.
    if (last.currentSectorRow >= 0 && static_cast<size_t>(last.currentSectorRow) < rows.size())
        rows[static_cast<size_t>(last.currentSectorRow)].hit->flags |= hfCurrentSector;
    state_ = last.state;
    linePassings_ = last.linePassings;
    bestLapTime_ = last.bestLap;
    bestLapNumber_ = last.bestLapNumber;
    laps_ = last.laps;
    sectorsSeen = last.sectorsSeen;
    std::copy(last.bestSectors, last.bestSectors + std::clamp(last.sectorsSeen, 0, kSectorSlots), bestSectors);
    largestSlotCount = std::max(largestSlotCount, last.slotCount);
    sectorCount = std::max(sectorCount, last.sectorsSeen);
}

void TRunCompetitor::NoteLapHitsAfterRebuild(size_t firstRebuilt, size_t keptEntries, size_t entriesBefore)
{
    sumValid_ = false;
    // Live intake rebuilds only the newest row: the laps held so far keep their times and the new
    // lap, if any, is appended. Anything else makes the selection start afresh.
    bool appendedOnly = firstRebuilt + 1 == rows.size() && keptEntries == entriesBefore && lapHits.size() >= keptEntries;
    if (appendedOnly) {
        const TRunHit* hit = rows.back().hit;
        const size_t entry = static_cast<size_t>(std::max(hit->lapNumber, 1) - 1);
        if (hit->lapNumber > 0 && entry < keptEntries && lapHits[entry] == hit)
            appendedOnly = false;
    }
    if (!appendedOnly || lapListsState_ == TLapListsState::Stale) {
        lapListsState_ = TLapListsState::Stale;
        appendedLapHits_.clear();
        return;
    }
    for (size_t i = keptEntries; i < lapHits.size(); ++i) {
        appendedLapHits_.push_back(lapHits[i]);
        lapListsState_ = TLapListsState::Appended;
    }
}

void TRunCompetitor::MarkLapsChanged()
{
    lapListsState_ = TLapListsState::Stale;
    appendedLapHits_.clear();
    sumValid_ = false;
}

bool TRunCompetitor::LapQualifies(int lapNumber) const
{
    switch (qualMode) {
    case 0:
        return true;
    case 1:
        return lapNumber <= qualCount;
    case 2:
        return lapNumber > qualCount;
    case 3:
        return std::find(qualListedLaps.begin(), qualListedLaps.end(), lapNumber) != qualListedLaps.end();
    default:
        return false;
    }
}

void TRunCompetitor::RebuildRow(size_t j, int zeroLap)
{
    TRHC& row = rows[j];
    TRunHit* hit = row.hit;
    if (j == 0) {
        row = TRHC::Fresh(hit);
    } else {
        row = rows[j - 1];
        row.hit = hit;
        SetRaceState(hit, rows[j - 1].hit->flags & hfStateMask);
    }
    hit->flags &= ~(hfCurrentSector | hfUnused2000);

    if (!hit->Has(hfPassing)) {
        hit->competitor = nullptr;
        if (hit->Has(hfDeleted))
            return;
        if (hit->Has(hfWarmUpCmd)) {
            SetRaceState(hit, hfWarmUp);
            row.finishCountdown = -1;
            row.previousPassing = 0;
            row.lapStart = 0;
            row.pitIn = 0;
            row.lastCountedPassing = 0;
            row.lastLineOrSectorPassing = 0;
        } else if (hit->Has(hfStartCmd)) {
            SetRaceState(hit, hfGreen);
            if (row.start == 0) {
                row = TRHC::Fresh(hit);
                hit->SetLeaderLap(0);
                const int64_t t = static_cast<int64_t>(hit->time);
                row.start = t;
                const int64_t from = zeroLap ? t : 0;
                row.previousPassing = from;
                row.lapStart = from;
                row.lastCountedPassing = from;
                row.lastLineOrSectorPassing = from;
                hit->flags &= ~hfRepeatedStart;
                // The laps before this start no longer count.
                lapHits.clear();
            } else {
                hit->flags |= hfRepeatedStart;
            }
            row.finishCountdown = -1;
        } else if (hit->Has(hfYellowCmd)) {
            SetRaceState(hit, hfYellow);
        } else if (hit->Has(hfRedCmd)) {
            SetRaceState(hit, hfRed);
        } else if (hit->Has(hfFinishCmd)) {
            hit->flags |= hfFinished;
            row.finishCountdown = 1;
        }
        return;
    }

    // A passing.
    hit->competitor = this;
    hit->SetNumber(number_);
    hit->SetRegistryId(registryId_);
    if (hit->GetText().empty())
        hit->SetText(name_);
    const int code = LoopCode(static_cast<uint32_t>(hit->loop));
    if (hit->loop & kLoopToggleBit)
        hit->flags |= hfPitToggle;
    if (code == lcSector1 || code == lcSector2 || code == lcSector3 || code == lcSectorByOrder)
        hit->flags |= hfSector;
    else if (code == lcPitIn)
        hit->flags |= hfPitIn;
    else if (code == lcPitOut)
        hit->flags |= hfPitOut;

    if (hit->Has(hfIgnored | hfDeleted)) {
        hit->lapNumber = 0;
        return;
    }

    const int64_t t = static_cast<int64_t>(hit->time);
    // Without an earlier passing there is no lap time; one left from an earlier rebuild would name
    // a passing that has since been deleted or moved.
    hit->lapTime = 0;
    if (row.previousPassing != 0)
        hit->lapTime = TimeDiff(hit->time, static_cast<uint64_t>(row.previousPassing));
    if (hit->Has(hfSector) && row.lastLineOrSectorPassing != 0)
        hit->lapTime = TimeDiff(hit->time, static_cast<uint64_t>(row.lastLineOrSectorPassing));
    if (!hit->Has(hfPitIn | hfPitOut))
        row.lastLineOrSectorPassing = t;
    if (row.finishCountdown == 0)
        hit->flags |= hfAfterFinish;
    else
        hit->flags &= ~hfAfterFinish;
    if (!hit->Has(hfAfterFinish | hfPitIn | hfPitOut))
        row.lastCountedPassing = t;
    row.previousPassing = t;
    if (hit->Has(hfPitIn) && hit->Has(hfPitToggle))
        PitToggle(j, row, hit);

    if (hit->Has(hfPitIn)) {
        row.pitIn = t;
        return;
    }
    if (hit->Has(hfPitOut)) {
        if (row.pitIn == 0)
            hit->lapTime = 0;
        return;
    }

    if (!hit->Has(hfSector)) {
        // A line passing.
        if (row.start != 0 && !hit->Has(hfAfterFinish | hfExcluded))
            totalTime_ = TimeDiff(hit->time, static_cast<uint64_t>(row.start));
        if (hit->lapTime != 0 && row.sectorInLap != 0) {
            SectorRoutine(row, hit, sectorCount);
            hit->sectorCount = row.slotCount;
            for (int i = 0; i < kSectorSlots; ++i)
                hit->sectorTimes[i] = row.slots[i].time;
        }
        hit->lapNumber = row.linePassings;
        row.linePassings += 1;
        if (row.lapStart == 0) {
            hit->lapTime = 0;
        } else {
            if (!hit->Has(hfWarmUp | hfAfterFinish)) {
                row.laps += 1;
                if (hit->lapNumber > 0) {
                    const size_t n = static_cast<size_t>(hit->lapNumber);
                    if (lapHits.size() < n)
                        lapHits.resize(n, nullptr);
                    lapHits[n - 1] = hit;
                }
            }
            hit->lapTime = TimeDiff(hit->time, static_cast<uint64_t>(row.lapStart));
            if (!hit->Has(hfExcluded | hfAfterFinish | hfWarmUp) && (row.bestLap == 0 || row.bestLap > hit->lapTime)
                && LapQualifies(hit->lapNumber)) {
                row.bestLap = hit->lapTime;
                row.bestLapNumber = hit->lapNumber;
            }
            if (row.finishCountdown > 0)
                row.finishCountdown -= 1;
        }
        row.lapStart = t;
        row.sectorInLap = 0;
        row.sectorPosition = 0;
        if (row.currentSectorRow >= 0 && static_cast<size_t>(row.currentSectorRow) < rows.size())
            rows[static_cast<size_t>(row.currentSectorRow)].hit->flags &= ~hfCurrentSector;
        hit->flags &= ~hfCurrentSector;
        row.currentSectorRow = -1;
        if (row.state == 0)
            row.state = 2;
        if (hit->Has(hfFinished))
            row.state = 1;
        return;
    }

    // A sector passing.
    int r = SectorRoutine(row, hit, hit->Has(hfPitToggle) ? -1 : code);
    sectorCount = std::max(sectorCount, r + 2);
    hit->sectorCount = row.slotCount;
    for (int i = 0; i < kSectorSlots; ++i)
        hit->sectorTimes[i] = row.slots[i].time;
    if (r == -1)
        r = row.slotCount - 1;
    CheckDirection(row);
    hit->sectorIndex = r;
    hit->lapInProgress = row.linePassings;
    row.sectorInLap = r + 1;
    if (row.currentSectorRow >= 0 && static_cast<size_t>(row.currentSectorRow) < rows.size())
        rows[static_cast<size_t>(row.currentSectorRow)].hit->flags &= ~hfCurrentSector;
    hit->flags |= hfCurrentSector;
    row.currentSectorRow = static_cast<int32_t>(j);
    if (row.state == 0)
        row.state = 2;
    if (row.start != 0 && !hit->Has(hfAfterFinish | hfExcluded))
        totalTime_ = TimeDiff(hit->time, static_cast<uint64_t>(row.start));
    if (!hit->Has(hfAfterFinish | hfDeleted))
        row.sectorPosition = directionInverted ? sectorCount - row.sectorInLap : row.sectorInLap;
}

int TRunCompetitor::SectorRoutine(TRHC& row, TRunHit* hit, int requested)
{
    if (row.slotCount >= kMaxLoopSectors && row.sectorInLap != 0)
        return -1;
    if (row.sectorInLap == 0) {
        for (TSectorSlot& slot : row.slots)
            slot = TSectorSlot{};
        row.slotCount = 0;
    }
    int n = requested;
    if ((n == 0 && row.slotCount > 0) || n < 0)
        n = row.slotCount + 1;
    if (n > kMaxLoopSectors)
        return 0;
    if (n == 0)
        return -1;
    row.slotCount = std::max(row.slotCount, n);
    TSectorSlot& slot = row.slots[n - 1];
    if (slot.passingTime == 0) {
        slot.time = hit->lapTime;
        slot.number = n;
        slot.passingTime = static_cast<int64_t>(hit->time);
        slot.filled = 1;
    }
    if (!hit->Has(hfAfterFinish | hfExcluded)) {
        row.sectorsSeen = std::max(row.sectorsSeen, n);
        if (row.bestSectors[n - 1] == 0 || row.bestSectors[n - 1] > hit->lapTime)
            row.bestSectors[n - 1] = hit->lapTime;
    }
    return n - 1;
}

void TRunCompetitor::CheckDirection(const TRHC& row)
{
    for (int i = 0; i + 1 < row.slotCount; ++i) {
        const int64_t a = row.slots[i].passingTime;
        const int64_t b = row.slots[i + 1].passingTime;
        if (a > b)
            directionInverted = 1;
        else if (a < b && a != 0)
            directionInverted = 0;
    }
}

void TRunCompetitor::PitToggle(size_t j, TRHC& row, TRunHit* hit)
{
    for (size_t i = j; i-- > 0;) {
        const TRunHit* earlier = rows[i].hit;
        if (earlier->Has(hfDeleted | hfIgnored))
            continue;
        if (earlier->Has(hfPitIn)) {
            hit->flags = (hit->flags & ~hfPitIn) | hfPitOut;
            return;
        }
        if (earlier->Has(hfPitOut))
            return;
    }
    // A competitor that has not crossed the line since the start leaves the pit lane.
    if (row.lapStart == 0)
        hit->flags = (hit->flags & ~hfPitIn) | hfPitOut;
}

void TRunCompetitor::RemoveHitRow(TRunHit* hit)
{
    auto it = std::find_if(rows.begin(), rows.end(), [hit](const TRHC& row) { return row.hit == hit; });
    if (it == rows.end())
        return;
    const int32_t removed = static_cast<int32_t>(it - rows.begin());
    rows.erase(it);
    MarkLapsChanged();
    // Rows name their current sector row by index; keep those indexes pointing at the same rows.
    for (TRHC& row : rows) {
        if (row.currentSectorRow == removed)
            row.currentSectorRow = -1;
        else if (row.currentSectorRow > removed)
            row.currentSectorRow -= 1;
    }
}

void TRunCompetitor::ResetResults()
{
    ResetTiming();
    points_ = 0.0f;
    timePenalty_ = 0;
    lapsPenalty_ = 0;
    positionPenalty_ = 0;
    bestLapPenalty_ = 0;
}

void TRunCompetitor::ResetTiming()
{
    lastPlaceChange = 0;
    state_ = 0;
    reference_ = nullptr;
    totalTime_ = 0;
    bestLapTime_ = 0;
    laps_ = 0;
    largestSlotCount = 0;
    sectorsSeen = 0;
    std::fill(std::begin(bestSectors), std::end(bestSectors), 0);
    place_ = 0;
    previousPlace = 0;
    positionChange = 0;
    rows.clear();
    lapsByTime.clear();
    lapHits.clear();
    // The qualifying-lap list would otherwise name hits that a cleared run has deleted.
    qualLaps.clear();
    MarkLapsChanged();
}

void TRunCompetitor::ForgetHits()
{
    rows.clear();
    lapsByTime.clear();
    lapHits.clear();
    qualLaps.clear();
    MarkLapsChanged();
}

void TRunCompetitor::BeginReplay()
{
    largestSlotCountBeforeReplay_ = largestSlotCount;
    ForgetHits();
}

void TRunCompetitor::EndReplay()
{
    largestSlotCount = largestSlotCountBeforeReplay_;
    if (!rows.empty())
        largestSlotCount = std::max(largestSlotCount, rows.back().slotCount);
}

void TRunCompetitor::ForgetHit(const TRunHit* hit)
{
    if (!hit)
        return;
    bool changed = false;
    for (size_t i = rows.size(); i-- > 0;) {
        if (rows[i].hit == hit) {
            RemoveHitRow(rows[i].hit);
            changed = true;
        }
    }
    for (TRunHit*& entry : lapHits) {
        if (entry == hit) {
            entry = nullptr;
            changed = true;
        }
    }
    for (std::vector<TRunHit*>* list : {&lapsByTime, &qualLaps, &appendedLapHits_}) {
        const size_t before = list->size();
        std::erase(*list, hit);
        changed = changed || list->size() != before;
    }
    if (changed)
        MarkLapsChanged();
}

void TRunCompetitor::SetQualLaps(int mode, int count, std::vector<int32_t> listedLaps)
{
    qualMode = mode;
    qualCount = count;
    qualListedLaps = std::move(listedLaps);
    MarkLapsChanged();
}

TRunHit* TRunCompetitor::GetLapHit(int n) const
{
    return static_cast<unsigned>(n) < lapHits.size() ? lapHits[static_cast<unsigned>(n)] : nullptr;
}

TRunHit* TRunCompetitor::GetQualLapHit(int n) const
{
    return static_cast<unsigned>(n) < qualLaps.size() ? qualLaps[static_cast<unsigned>(n)] : nullptr;
}

uint64_t TRunCompetitor::GetLapHitTime(int lap) const
{
    for (size_t i = rows.size(); i-- > 0;) {
        if (rows[i].hit->lapNumber == lap)
            return rows[i].hit->time;
    }
    return 0;
}

TRunHit* TRunCompetitor::FindLapHit(int lap) const
{
    for (size_t i = rows.size(); i-- > 0;) {
        TRunHit* hit = rows[i].hit;
        if (hit->Has(hfPassing) && !hit->Has(hfSector) && hit->lapNumber == lap)
            return hit;
    }
    return nullptr;
}

TRunHit* TRunCompetitor::FindNthValidPassing(int n) const
{
    int seen = 0;
    for (const TRHC& row : rows) {
        TRunHit* hit = row.hit;
        if (hit->Has(hfPassing) && !hit->Has(hfAfterFinish | hfDeleted | hfIgnored | hfExcluded) && hit->lapNumber > 0
            && ++seen == n)
            return hit;
    }
    return nullptr;
}

TRunHit* TRunCompetitor::FindLastPassingUpToLap(int lap) const
{
    for (size_t i = rows.size(); i-- > 0;) {
        TRunHit* hit = rows[i].hit;
        if (!hit->Has(hfPassing) || hit->Has(hfAfterFinish))
            continue;
        if (hit->Has(hfSector) || hit->lapNumber <= lap)
            return hit;
    }
    return nullptr;
}

int TRunCompetitor::GetLastLapTime() const
{
    const TRunHit* hit = FindLapHit(laps_);
    return hit ? hit->lapTime : 0;
}

int TRunCompetitor::GetSumOfLapTimes() const
{
    // An empty entry (a lap whose completing hit is missing) adds nothing; the sum wraps as 32 bits.
    // Kept until the list or a lap time can have changed: the result orders ask for it many times.
    if (!sumValid_) {
        uint32_t sum = 0;
        for (const TRunHit* hit : lapsByTime) {
            if (hit)
                sum += static_cast<uint32_t>(hit->lapTime);
        }
        sumOfLapTimes_ = static_cast<int32_t>(sum);
        sumValid_ = true;
    }
    return sumOfLapTimes_;
}

AnsiString TRunCompetitor::GetPointsText() const
{
    return points_ == 0.0f ? AnsiString() : PointsToStr(points_);
}

AnsiString TRunCompetitor::GetPitStopsText() const
{
    return pitStops > 0 ? platform::Format("%d", pitStops) : AnsiString();
}

AnsiString TRunCompetitor::FormatHms(int ms) const
{
    return platform::Format("%02d:%02d:%02d.%03d", ms / 3600000, (ms % 3600000) / 60000, (ms % 60000) / 1000,
                            ms % 1000);
}

void TRunCompetitor::UpdatePositionChange()
{
    const uint64_t now = UnixTimeMs();
    if (now - lastPlaceChange > 2500u || place_ != previousPlace) {
        if (newPassing && previousPlace != 0)
            positionChange = place_ - previousPlace;
        if (place_ != previousPlace && previousPlace != 0) {
            positionChange = place_ - previousPlace;
            lastPlaceChange = now;
        }
    }
    previousPlace = place_;
    newPassing = 0;
}
