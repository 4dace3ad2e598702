// Results: qualifying-lap settings, result orders, class groups, places, position penalties and
// the printed gaps of class groups.
#include <algorithm>

#include "engine/ResultsOrdering.h"
#include "engine/TRun.h"

namespace {

using TCompare = bool (*)(const TRunCompetitor*, const TRunCompetitor*);

TCompare PlainComparator(TSortMode sortMode)
{
    switch (sortMode) {
    case TSortMode::BestLap: return CompareForSortMode0;
    case TSortMode::LapsAndTime: return CompareLastRows;
    case TSortMode::SumOfLapTimes: return CompareForSortMode2;
    case TSortMode::PointsDescending: return CompareByPointsDescending;
    case TSortMode::PointsAscending: return CompareByPointsAscending;
    default: return nullptr;
    }
}

TCompare PenalizedComparator(TSortMode sortMode)
{
    switch (sortMode) {
    case TSortMode::BestLap: return CompareForSortMode0Penalized;
    case TSortMode::LapsAndTime: return CompareLastRowsPenalized;
    case TSortMode::SumOfLapTimes: return CompareForSortMode2Penalized;
    case TSortMode::PointsDescending: return CompareByPointsDescending;
    case TSortMode::PointsAscending: return CompareByPointsAscending;
    default: return nullptr;
    }
}

// The results lists are the run's own list (owning) and lists of plain pointers into it.
TRunCompetitor* Plain(TRunCompetitor* c)
{
    return c;
}

TRunCompetitor* Plain(const std::unique_ptr<TRunCompetitor>& c)
{
    return c.get();
}

// Merge sorting never reads past the list, whatever the comparator holds equal.
template <typename List>
void SortBy(List& list, TCompare compare)
{
    if (compare)
        std::stable_sort(list.begin(), list.end(),
                         [compare](const auto& a, const auto& b) { return compare(Plain(a), Plain(b)); });
}

// Places and references before the position penalties move anyone; then the moves, in the order
// the penalties were given. A class group clamps a move to its ends; the whole list ignores a move
// that would leave it.
template <typename List>
void PlaceAndApplyPositionPenalties(List& list, bool clampToList)
{
    if (list.empty())
        return;
    std::vector<TRunCompetitor*> penalised;
    for (size_t k = 0; k < list.size(); ++k) {
        TRunCompetitor* c = Plain(list[k]);
        c->SetReference(Plain(list.front()));
        c->SetPlace(static_cast<int>(k + 1));
        if (c->GetPositionPenalty() != 0)
            penalised.push_back(c);
        else
            c->SetPositionPenaltyTarget(0);
    }
    std::stable_sort(penalised.begin(), penalised.end(), CompareByPositionPenaltyTarget);
    const int64_t n = static_cast<int64_t>(list.size());
    for (TRunCompetitor* p : penalised) {
        const int64_t k = std::find_if(list.begin(), list.end(), [p](const auto& c) { return Plain(c) == p; }) - list.begin();
        int64_t t = k + p->GetPositionPenalty();
        if (clampToList)
            t = std::clamp<int64_t>(t, 0, n - 1);
        else if (t < 0 || t >= n)
            continue;
        auto moved = std::move(list[static_cast<size_t>(k)]);
        list.erase(list.begin() + k);
        list.insert(list.begin() + t, std::move(moved));
    }
}

} // namespace

void TRun::ApplyQualLapsSettings()
{
    for (TRunCompetitor* competitor : Competitors())
        competitor->SetQualLaps(qualLapsMode_, qualLapsCount_, listedLaps_);
}

void TRun::CalculateResults()
{
    // The laps that count are chosen before the sort, so the sum of counted laps (sort mode 2) is
    // this calculation's, not the previous one's: a report made right after a run is read must not
    // show last calculation's places.
    for (TRunCompetitor* c : Competitors())
        c->SelectQualifyingLaps();
    SortBy(competitors_, PlainComparator(sortMode_));
    std::fill(std::begin(runBestSectors_), std::end(runBestSectors_), 0);
    SortBy(competitors_, PenalizedComparator(sortMode_));

    const TPointerView<TRunCompetitor> seated = Competitors();
    lapsOrder_.assign(seated.begin(), seated.end());
    SortBy(lapsOrder_, CompareLastRowsPenalized);
    bestLapOrder_.assign(seated.begin(), seated.end());
    SortBy(bestLapOrder_, CompareForSortMode0Penalized);

    classGroups_.clear();
    for (TRunCompetitor* c : Competitors()) {
        const int seen = std::clamp(c->sectorsSeen, 0, kSectorSlots);
        for (int j = 0; j < seen; ++j) {
            if (c->bestSectors[j] != 0 && (runBestSectors_[j] == 0 || runBestSectors_[j] > c->bestSectors[j]))
                runBestSectors_[j] = c->bestSectors[j];
        }

        TRunRegistryEntry entry;
        TClassResults* group = nullptr;
        if (event_ && event_->FindRegisteredById(c->GetRegistryId(), entry)) {
            auto it = std::find_if(classGroups_.begin(), classGroups_.end(),
                                   [&](const TClassResults& g) { return g.classId == entry.classId; });
            if (it != classGroups_.end())
                group = &*it;
            else
                group = &classGroups_.emplace_back(TClassResults{entry.classId, {}});
        } else {
            auto it = std::find_if(classGroups_.rbegin(), classGroups_.rend(),
                                   [](const TClassResults& g) { return g.classId == -1; });
            if (it != classGroups_.rend())
                group = &*it;
            else
                group = &classGroups_.emplace_back(TClassResults{-1, {}});
        }
        group->competitors.push_back(c);
    }

    if (splitClasses_) {
        for (TClassResults& group : classGroups_)
            PlaceAndApplyPositionPenalties(group.competitors, true);
    } else {
        PlaceAndApplyPositionPenalties(competitors_, false);
        for (size_t i = 0; i < competitors_.size(); ++i)
            competitors_[i]->position = static_cast<int32_t>(i + 1);
        // A class group lists its competitors as the results list shows them, after the position
        // penalties have moved them: class points follow the places the operator sees.
        for (TClassResults& group : classGroups_)
            std::sort(group.competitors.begin(), group.competitors.end(),
                      [](const TRunCompetitor* a, const TRunCompetitor* b) { return a->position < b->position; });
    }

    for (TRunCompetitor* c : Competitors())
        c->UpdatePositionChange();
}

bool TRun::HasPoints() const
{
    const TPointerView<TRunCompetitor> competitors = Competitors();
    return std::any_of(competitors.begin(), competitors.end(), [](const TRunCompetitor* c) { return c->GetPoints() != 0.0f; });
}

void TRun::ComputeClassGaps(std::vector<TRunCompetitor*> list)
{
    if (list.empty())
        return;
    const TRunCompetitor* first = list.front();
    auto wrap = [](int64_t v) { return static_cast<int32_t>(v); };
    for (TRunCompetitor* c : list) {
        if (sortMode_ == TSortMode::BestLap) {
            c->printedGap = c->GetBestLapTime() == 0
                                ? 0
                                : wrap(static_cast<int64_t>(c->GetBestLapTime()) + c->GetBestLapPenalty()
                                       - first->GetBestLapTime() - first->GetBestLapPenalty());
            continue;
        }
        const int64_t lapsC = static_cast<int64_t>(c->GetLaps()) + c->GetLapsPenalty();
        const int64_t lapsFirst = static_cast<int64_t>(first->GetLaps()) + first->GetLapsPenalty();
        if (lapsC != lapsFirst) {
            c->printedGap = wrap(lapsC - lapsFirst);
            continue;
        }
        const int64_t timeC = sortMode_ == TSortMode::SumOfLapTimes ? c->GetSumOfLapTimes() : c->GetTotalTime();
        const int64_t timeFirst = sortMode_ == TSortMode::SumOfLapTimes ? first->GetSumOfLapTimes() : first->GetTotalTime();
        c->printedGap = wrap(timeC + c->GetTimePenalty() - timeFirst - first->GetTimePenalty());
    }
}

void TRun::ComputeAllClassGaps()
{
    for (const TClassResults& group : classGroups_)
        ComputeClassGaps(group.competitors);
}

void TRun::ClearGaps()
{
    for (TRunCompetitor* c : Competitors())
        c->printedGap = 0;
}
