// The protocol computation: lines built from each source run, merged per competitor, ordered,
// grouped by class, given gaps and moved by position penalties.
#include <algorithm>
#include <cstdint>

#include "engine/TRun.h"
#include "model/TCompetitorInfo.h"
#include "model/TComplexProtocol.h"
#include "model/TSportEvent.h"

namespace {

// Sums of times and penalties wrap as 32-bit values instead of overflowing.
int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int64_t Sum(int32_t a, int32_t b) { return static_cast<int64_t>(a) + b; }

int64_t LapCount(const TPC& l) { return LapCountKey(l); }

// A non-zero key goes before a zero key; two zero keys are equal; else the smaller first.
bool SmallerNonZero(int64_t a, int64_t b)
{
    if (a == 0 || b == 0) return a != 0 && b == 0;
    return a < b;
}

bool LapQualifies(const TRunCompetitor& c, int32_t lapNumber)
{
    switch (c.qualMode) {
    case 0: return true;
    case 1: return lapNumber <= c.qualCount;
    case 2: return lapNumber > c.qualCount;
    case 3: return std::find(c.qualListedLaps.begin(), c.qualListedLaps.end(), lapNumber) != c.qualListedLaps.end();
    default: return false;
    }
}

void SortLaps(std::vector<TLapItem>& laps) { std::stable_sort(laps.begin(), laps.end(), CompareLaps); }

// Moves the element at from to index to, the others keeping their order.
template <typename T>
void MoveElement(std::vector<T>& list, size_t from, size_t to)
{
    if (to > from)
        std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + to + 1);
    else if (to < from)
        std::rotate(list.begin() + to, list.begin() + from, list.begin() + from + 1);
}

} // namespace

int64_t BestLapKey(const TPC& l) { return Sum(l.bestLap, l.bestLapPenalty); }
int64_t LapSumKey(const TPC& l) { return Sum(l.lapTimeSum, l.timePenalty); }
int64_t TotalTimeKey(const TPC& l) { return Sum(l.totalTime, l.timePenalty); }
int64_t LapCountKey(const TPC& l) { return static_cast<int64_t>(l.allLaps.size()) + l.lapsPenalty; }

bool CompareLaps(const TLapItem& a, const TLapItem& b)
{
    if (!a.excluded != !b.excluded) return !a.excluded;
    return a.time < b.time;
}

bool ComparePCPriority(const TPC* a, const TPC* b)
{
    return a->positionPenaltyTarget < b->positionPenaltyTarget;
}

bool TPCComparer::operator()(const TPC* a, const TPC* b) const
{
    switch (mode) {
    case TSortMode::BestLap: return SmallerNonZero(BestLapKey(*a), BestLapKey(*b));
    case TSortMode::LapsAndTime: {
        const int64_t la = LapCount(*a);
        const int64_t lb = LapCount(*b);
        if ((la == 0) != (lb == 0)) return la != 0;
        if (la != lb) return la > lb;
        return TotalTimeKey(*a) < TotalTimeKey(*b);
    }
    case TSortMode::SumOfLapTimes: return SmallerNonZero(LapSumKey(*a), LapSumKey(*b));
    case TSortMode::PointsDescending: return a->points > b->points;
    case TSortMode::PointsAscending: return a->points < b->points;
    default: return false;
    }
}

void TPC::Add(const TPC* source)
{
    if (!source) return;
    name = source->name;
    numberText = source->numberText;
    model = source->model;
    totalTime = WrapAdd(totalTime, source->totalTime);
    timePenalty = WrapAdd(timePenalty, source->timePenalty);
    lapsPenalty = WrapAdd(lapsPenalty, source->lapsPenalty);
    positionPenalty = WrapAdd(positionPenalty, source->positionPenalty);
    points += source->points;
    lapTimeSum = WrapAdd(lapTimeSum, source->lapTimeSum);
    if (finishOrder == 0 || (source->finishOrder != 0 && source->finishOrder < finishOrder))
        finishOrder = source->finishOrder;
    positionPenaltyTarget = std::max(positionPenaltyTarget, source->positionPenaltyTarget);

    // The later source's laps come first.
    allLaps.insert(allLaps.begin(), source->allLaps.begin(), source->allLaps.end());
    sortedLaps = allLaps;
    SortLaps(sortedLaps);
    countedLaps.insert(countedLaps.begin(), source->countedLaps.begin(), source->countedLaps.end());
    SortLaps(countedLaps);

    // A sector time of 0 is no time: it never replaces a real best sector.
    const size_t shared = std::min(bestSectors.size(), source->bestSectors.size());
    for (size_t s = 0; s < shared; ++s) {
        const int32_t t = source->bestSectors[s];
        if (t != 0 && (bestSectors[s] == 0 || t < bestSectors[s])) bestSectors[s] = t;
    }
    if (source->bestSectors.size() > shared)
        bestSectors.insert(bestSectors.end(), source->bestSectors.begin() + shared, source->bestSectors.end());

    if (bestLap == 0 || (source->bestLap != 0 && BestLapKey(*source) < BestLapKey(*this))) {
        bestLap = source->bestLap;
        bestLapPenalty = source->bestLapPenalty;
        bestLapNumber = source->bestLapNumber;
    }
}

TPC* TComplexProtocolItem::FindLine(int32_t id) const
{
    for (const auto& line : lines)
        if (line->id == id) return line.get();
    return nullptr;
}

void TComplexProtocolItem::Build(TRun* run, const TSportEvent* event)
{
    Clear();
    maxSectorCount = 0;
    if (!run) return;
    runName = run->GetName();
    run->GetLogCount();   // loads and calculates the run on its first use

    const int32_t runSectors = run->GetSectorCount();
    const bool inverted = run->GetInvertDirection() != 0;
    for (TRunCompetitor* c : run->Competitors()) {
        // A free competitor's id is its key, in look-ups too, as the registry id is for the others.
        const int32_t key = c->freeCompetitorId >= 0 ? c->freeCompetitorId : c->GetRegistryId();
        TPC* line = FindLine(key);
        if (!line) {
            auto made = std::make_unique<TPC>();
            made->id = key;
            made->registryId = c->GetRegistryId();
            made->name = c->GetName();
            made->model = c->GetModel();
            made->numberText = c->GetNumberText();
            made->positionPenaltyTarget = c->GetPositionPenaltyTarget();
            const TCompetitorInfo* info = event ? event->FindCompetitorById(key) : nullptr;
            made->classId = info ? info->GetClassId() : -1;
            line = made.get();
            lines.push_back(std::move(made));
        }
        line->allLaps.clear();
        line->countedLaps.clear();
        line->lapTimeSum = 0;

        for (int i = 0; i < c->GetLaps(); ++i) {
            const TRunHit* hit = c->GetLapHit(i);
            if (!hit) continue;
            TLapItem lap;
            lap.time = hit->lapTime;
            lap.bestLapPenalty = c->GetBestLapPenalty();
            lap.lapNumber = hit->lapNumber;
            lap.excluded = hit->Has(hfExcluded) ? 1 : 0;
            const int sectorCount = std::clamp(hit->sectorCount, 0, kSectorSlots);
            for (int k = 0; k < sectorCount; ++k) {
                // Against the direction the loops come in reverse order; the finish line stays last.
                const int slot = inverted && k < runSectors - 1 ? runSectors - 2 - k : k;
                if (slot < 0 || slot >= kSectorSlots) continue;
                const int32_t t = hit->sectorTimes[slot];
                lap.sectors.push_back(t);
                if (line->bestSectors.size() < static_cast<size_t>(slot) + 1)
                    line->bestSectors.resize(static_cast<size_t>(slot) + 1, 0);
                int32_t& best = line->bestSectors[static_cast<size_t>(slot)];
                // A sector time of 0 is no time: it never replaces a real best sector.
                if (!lap.excluded && t != 0 && (best == 0 || t < best)) best = t;
            }
            maxSectorCount = std::max(maxSectorCount, sectorCount);
            line->lapTimeSum = WrapAdd(line->lapTimeSum, lap.time);
            const bool counts = LapQualifies(*c, lap.lapNumber);
            line->allLaps.push_back(lap);
            if (counts) line->countedLaps.push_back(std::move(lap));
        }
        line->sortedLaps = line->allLaps;
        SortLaps(line->sortedLaps);
        SortLaps(line->countedLaps);
        if (!line->countedLaps.empty()) {
            const TLapItem& best = line->countedLaps.front();
            line->bestLap = best.time;
            line->bestLapPenalty = best.bestLapPenalty;
            line->bestLapNumber = best.lapNumber;
        }
        line->lapsPenalty = c->GetLapsPenalty();
        line->totalTime = c->GetTotalTime();
        line->timePenalty = c->GetTimePenalty();
        line->points = c->GetPoints();
        line->positionPenalty = c->GetPositionPenalty();
        const auto& order = run->GetLapsOrder();
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i]->GetRegistryId() == line->id) {
                line->finishOrder = static_cast<int32_t>(i) + 1;
                break;
            }
        }
    }
}

void TComplexProtocol::MergeCompetitor(const TPC& source)
{
    TPC* line = nullptr;
    for (const auto& l : lines)
        if (l->id == source.id) {
            line = l.get();
            break;
        }
    const bool created = line == nullptr;
    if (created) {
        auto made = std::make_unique<TPC>();
        made->id = source.id;
        made->registryId = source.registryId;
        made->classId = source.classId;
        line = made.get();
        lines.push_back(std::move(made));
    }
    line->Add(&source);
    if (!created) return;
    for (const auto& group : classGroups)
        if (group->classId == line->classId) {
            group->lines.push_back(line);
            return;
        }
    auto group = std::make_unique<TProtocolClassResults>();
    group->classId = line->classId;
    group->lines.push_back(line);
    classGroups.push_back(std::move(group));
}

void TComplexProtocol::ComputeGaps(std::vector<TPC*> list) const
{
    if (list.empty()) return;
    const TPC& f = *list.front();
    for (TPC* l : list) {
        int64_t gap = 0;
        if (sortMode_ == TSortMode::BestLap) {
            gap = BestLapKey(*l) - BestLapKey(f);
        } else if (sortMode_ == TSortMode::SumOfLapTimes) {
            gap = LapSumKey(*l) - LapSumKey(f);
        } else {
            // Laps behind as a negative count, else the time behind. A gap keeps positive numbers
            // for time and negative ones for laps, so it cannot say "ahead": a line ahead of the
            // first on laps or time (the order by points allows it) gets no gap rather than one
            // that would read as a time or as laps behind.
            const int64_t laps = LapCount(*l);
            const int64_t firstLaps = LapCount(f);
            const int64_t time = TotalTimeKey(*l) - TotalTimeKey(f);
            gap = laps < firstLaps ? laps - firstLaps : laps > firstLaps || time < 0 ? 0 : time;
        }
        l->gap = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(gap)));
    }
}

void TComplexProtocol::ShiftPositions()
{
    // Class points are given by the places after a run's position penalties, so points already
    // carry them: an order by points that moved the lines again would count each penalty twice.
    if (sortMode_ == TSortMode::PointsDescending || sortMode_ == TSortMode::PointsAscending) return;
    std::vector<TPC*> penalised;
    for (const auto& l : lines)
        if (l->positionPenalty != 0) penalised.push_back(l.get());
    std::stable_sort(penalised.begin(), penalised.end(), ComparePCPriority);
    for (TPC* line : penalised) {
        const auto at = std::find_if(lines.begin(), lines.end(), [line](const auto& l) { return l.get() == line; });
        const int64_t p = at - lines.begin();
        const int64_t n = p + line->positionPenalty;
        if (n >= 0 && n < static_cast<int64_t>(lines.size()))
            MoveElement(lines, static_cast<size_t>(p), static_cast<size_t>(n));
    }
}

void TComplexProtocol::Compute()
{
    maxSectorCount = 0;
    classGroups.clear();   // they point into the lines: first
    lines.clear();
    for (const auto& item : sources) {
        item->Build(event_ ? event_->FindRunById(item->runId) : nullptr, event_);
        maxSectorCount = std::max(maxSectorCount, item->maxSectorCount);
        for (const auto& line : item->lines) MergeCompetitor(*line);
    }
    const TPCComparer comparer{sortMode_};
    const auto byComparer = [&comparer](const auto& a, const auto& b) { return comparer(a.get(), b.get()); };
    if (!lines.empty()) {
        std::stable_sort(lines.begin(), lines.end(), byComparer);
        std::vector<TPC*> all;
        for (const auto& l : lines) all.push_back(l.get());
        ComputeGaps(all);
    }
    if (splitClasses_) {
        for (const auto& group : classGroups) {
            std::stable_sort(group->lines.begin(), group->lines.end(), comparer);
            ComputeGaps(group->lines);
        }
    }
    ShiftPositions();
}
