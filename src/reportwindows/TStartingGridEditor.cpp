#include "reportwindows/TStartingGridEditor.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/ResultsOrdering.h"
#include "engine/TRun.h"
#include "platform/strings.h"
#include "platform/sysutils.h"

namespace {

// What building from results reads of a result, copied before anything changes: the target run
// may be a source run itself, and seating a competitor may free the one a result was read from.
struct TResult {
    int registryId;
    AnsiString name;
    int pilotId;
};

bool Contains(const std::vector<TRunCompetitor*>& list, const TRunCompetitor* c)
{
    return std::find(list.begin(), list.end(), c) != list.end();
}

// The results of the runs, each run's in the order its results list shows them (the results
// calculation's, position penalties applied), the runs merged by best lap: nobody passes one who
// is ahead of him in his own run, and one run alone gives exactly its list. On equal terms the
// earlier run goes first.
std::vector<TRunCompetitor*> ResultsAsListed(const std::vector<TRun*>& runs)
{
    std::vector<std::vector<TRunCompetitor*>> lists;
    size_t total = 0;
    for (TRun* run : runs) {
        lists.emplace_back(run->Competitors().begin(), run->Competitors().end());
        total += lists.back().size();
    }
    std::vector<size_t> next(lists.size(), 0);
    std::vector<TRunCompetitor*> merged;
    merged.reserve(total);
    while (merged.size() < total) {
        size_t best = lists.size();
        for (size_t r = 0; r < lists.size(); ++r) {
            if (next[r] == lists[r].size()) continue;
            if (best == lists.size() || CompareForSortMode0Penalized(lists[r][next[r]], lists[best][next[best]])) best = r;
        }
        merged.push_back(lists[best][next[best]++]);
    }
    return merged;
}

// Gives each entry the start position of the first result whose key is the entry's own (keyOf;
// none: the entry has no result), so the best of several results places it; entries without a
// result follow every entry placed, in their present order.
void PlaceByBestResult(const std::vector<TRunCompetitor*>& entries, const std::vector<int>& resultKeys,
                       const std::function<std::optional<int>(const TRunCompetitor&)>& keyOf)
{
    const int64_t resultCount = static_cast<int64_t>(resultKeys.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        TRunCompetitor* entry = entries[k];
        entry->SetStartPosition(static_cast<int>(resultCount + 1 + static_cast<int64_t>(k)));
        const std::optional<int> key = keyOf(*entry);
        if (!key) continue;
        const auto best = std::find(resultKeys.begin(), resultKeys.end(), *key);
        if (best != resultKeys.end()) entry->SetStartPosition(static_cast<int>(best - resultKeys.begin() + 1));
    }
}

} // namespace

bool CompareByStartPosition(const TRunCompetitor* a, const TRunCompetitor* b)
{
    return a->GetStartPosition() < b->GetStartPosition();
}

bool CompareByPoints(const TRunCompetitor* a, const TRunCompetitor* b)
{
    if (a->GetPoints() == 0.0f && b->GetPoints() == 0.0f) return a->position < b->position;
    return a->GetPoints() > b->GetPoints();
}

void TStartingGridEditor::Open(TRun* target, const std::vector<TRun*>& groupRuns)
{
    Forget();
    target_ = target;
    if (!target_) return;
    if (!target_->StartingGrid().empty())
        grid_ = target_->StartingGrid();
    else
        grid_.assign(target_->Competitors().begin(), target_->Competitors().end());
    for (TRun* run : groupRuns)
        if (run && Has(run->GetRunState(), TRunState::Finished)) sources_.push_back(run);
    KeepHeldEntries();
    Rebase();
}

void TStartingGridEditor::StoreGridOrder()
{
    if (!target_) return;
    KeepHeldEntries();
    target_->StartingGrid() = grid_;
}

void TStartingGridEditor::Close()
{
    StoreGridOrder();
    Forget();
}

void TStartingGridEditor::Forget()
{
    target_ = nullptr;
    sources_.clear();
    grid_.clear();
    base_.clear();
    applied_ = gvStraight;
}

void TStartingGridEditor::Rebase()
{
    base_.clear();
    for (TRunCompetitor* c : grid_) base_.push_back({c, c ? c->GetStartPosition() : 0});
    applied_ = gvStraight;
}

void TStartingGridEditor::RestoreBase()
{
    grid_.clear();
    for (const TBaseEntry& entry : base_) {
        if (entry.competitor && !TargetHolds(entry.competitor)) continue;
        if (entry.competitor) entry.competitor->SetStartPosition(entry.startPosition);
        grid_.push_back(entry.competitor);
    }
    KeepHeldEntries();
}

bool TStartingGridEditor::TargetHolds(const TRunCompetitor* competitor) const
{
    if (!target_) return false;
    const auto all = target_->Competitors();
    return std::find(all.begin(), all.end(), competitor) != all.end();
}

bool TStartingGridEditor::KeepHeldEntries()
{
    const size_t before = grid_.size();
    if (!target_) {
        grid_.clear();
        return before != 0;
    }
    // Each competitor of the run once, at its first place; empty places stay.
    std::vector<TRunCompetitor*> kept;
    kept.reserve(grid_.size());
    for (TRunCompetitor* c : grid_)
        if (!c || (TargetHolds(c) && !Contains(kept, c))) kept.push_back(c);
    grid_ = std::move(kept);
    return grid_.size() != before;
}

void TStartingGridEditor::NumberInGridOrder()
{
    int position = 0;
    for (TRunCompetitor* c : grid_)
        if (c) c->SetStartPosition(++position);
}

int TStartingGridEditor::MoveUp(int row)
{
    if (!target_) return -1;
    KeepHeldEntries();
    if (row < 1 || row >= static_cast<int>(grid_.size())) return -1;
    std::swap(grid_[static_cast<size_t>(row)], grid_[static_cast<size_t>(row - 1)]);
    NumberInGridOrder();
    target_->SortCompetitorsByStartPosition();
    Rebase();
    return row - 1;
}

int TStartingGridEditor::MoveDown(int row)
{
    if (!target_) return -1;
    KeepHeldEntries();
    if (row < 0 || row >= static_cast<int>(grid_.size()) - 1) return -1;
    std::swap(grid_[static_cast<size_t>(row)], grid_[static_cast<size_t>(row + 1)]);
    NumberInGridOrder();
    target_->SortCompetitorsByStartPosition();
    Rebase();
    return row + 1;
}

// The variants keep empty places on their rows, so an empty place goes into the base on the same row
// and the variant shown stays applied.
void TStartingGridEditor::InsertEmpty(int row)
{
    KeepHeldEntries();
    if (row < 0 || row >= static_cast<int>(grid_.size())) {
        grid_.push_back(nullptr);
        base_.push_back({nullptr, 0});
    } else {
        grid_.insert(grid_.begin() + row, nullptr);
        base_.insert(base_.begin() + std::min<std::ptrdiff_t>(row, std::ssize(base_)), {nullptr, 0});
    }
}

bool TStartingGridEditor::DeleteEmpty(int row)
{
    KeepHeldEntries();
    if (row < 0 || row >= static_cast<int>(grid_.size()) || grid_[static_cast<size_t>(row)]) return false;
    // The variants keep the empty places in their order: the k-th of the grid is the k-th of the base.
    const std::ptrdiff_t k = std::count(grid_.begin(), grid_.begin() + row, nullptr);
    grid_.erase(grid_.begin() + row);
    std::ptrdiff_t seen = 0;
    for (auto it = base_.begin(); it != base_.end(); ++it) {
        if (it->competitor || seen++ != k) continue;
        base_.erase(it);
        break;
    }
    return true;
}

void TStartingGridEditor::ResetNames()
{
    KeepHeldEntries();
    for (TRunCompetitor* c : grid_) {
        if (!c) continue;
        c->freeCompetitorId = -1;
        c->SetName(AnsiString());
    }
}

void TStartingGridEditor::SortKeepingEmptyRows()
{
    std::vector<size_t> emptyRows;
    std::vector<TRunCompetitor*> entries;
    for (size_t i = 0; i < grid_.size(); ++i) {
        if (grid_[i])
            entries.push_back(grid_[i]);
        else
            emptyRows.push_back(i);
    }
    target_->SortCompetitorsByStartPosition();
    std::stable_sort(entries.begin(), entries.end(), CompareByStartPosition);
    grid_ = std::move(entries);
    for (size_t row : emptyRows) grid_.insert(grid_.begin() + static_cast<std::ptrdiff_t>(std::min(row, grid_.size())), nullptr);
}

bool TStartingGridEditor::ApplyVariant(int variant, std::string_view nText)
{
    if (!target_) return false;
    KeepHeldEntries();
    int32_t n = 0;
    if (variant == gvReverseFirstN && !platform::TryStrToInt(nText, n)) return false;
    if (variant != gvReversed && variant != gvReverseFirstN) {
        // "Прямая": the base again, when a variant had changed it.
        if (applied_ != gvStraight) {
            RestoreBase();
            target_->SortCompetitorsByStartPosition();
        }
        applied_ = gvStraight;
        return true;
    }
    RestoreBase();
    applied_ = variant;
    std::vector<TRunCompetitor*> entries;
    for (TRunCompetitor* c : grid_)
        if (c) entries.push_back(c);
    const int count = static_cast<int>(entries.size());
    const int reversed = variant == gvReversed ? count : std::min(n, count);
    for (int j = 0; j < reversed; ++j) entries[static_cast<size_t>(j)]->SetStartPosition(reversed - j);
    SortKeepingEmptyRows();
    return true;
}

bool TStartingGridEditor::IsRegistered(const TRunCompetitor& competitor)
{
    // The entry's own id says so, not the registry: a registry that cannot be read (or has lost the
    // record) must not make a registered competitor's name free for another's transponder.
    return competitor.GetRegistryId() >= 0;
}

bool TStartingGridEditor::OrdersByOwnResults(const std::vector<TRun*>& runs) const
{
    for (const TRun* run : runs)
        for (const TRunCompetitor* c : run->Competitors())
            if (c->freeCompetitorId >= 0) return false;
    return std::any_of(grid_.begin(), grid_.end(), [](const TRunCompetitor* c) { return c && IsRegistered(*c); });
}

TStartingGridEditor::TFill TStartingGridEditor::FillState() const
{
    TFill state = TFill::Empty;
    for (const TRunCompetitor* c : grid_) {
        if (!c) continue;
        const bool pilot = c->freeCompetitorId >= 0;
        if (state == TFill::Empty)
            state = pilot ? TFill::Filled : TFill::Unfilled;
        else if ((state == TFill::Filled) != pilot)
            return TFill::Partial;
    }
    return state;
}

bool TStartingGridEditor::ReadFirstPlace(std::string_view text, int resultCount, int& place)
{
    int32_t value = 0;
    if (!platform::TryStrToInt(text, value) || value < 1 || value > resultCount) return false;
    place = value;
    return true;
}

TStartingGridEditor::TUseResults TStartingGridEditor::UseResults(
    const std::vector<TRun*>& selected, int variant, std::string_view nText,
    const std::function<std::optional<int>(int resultCount)>& askFirstPlace)
{
    // The selected runs among the source runs as they are now, in list order.
    const auto chosenRuns = [&] {
        std::vector<TRun*> runs;
        for (TRun* run : sources_)
            if (std::find(selected.begin(), selected.end(), run) != selected.end()) runs.push_back(run);
        return runs;
    };
    if (!target_) return TUseResults::NoTarget;
    // A run read from the event file has no laps and no results until its hits are replayed (after
    // a restart, a run nobody has shown yet): each chosen run is loaded before its results are read.
    for (TRun* run : chosenRuns()) run->GetLogCount();
    KeepHeldEntries();
    TFill fill = FillState();
    if (fill == TFill::Partial) return TUseResults::Partial;

    int firstPlace = 1;
    if (fill == TFill::Unfilled && !OrdersByOwnResults(chosenRuns()) && askFirstPlace) {
        int count = 0;
        for (TRun* run : chosenRuns()) count += run->GetCompetitorCount();
        if (count > 0) {
            if (const std::optional<int> answer = askFirstPlace(count)) firstPlace = *answer;
            // Anything may have gone while the operator answered.
            if (!target_) return TUseResults::NoTarget;
            KeepHeldEntries();
            fill = FillState();
            if (fill == TFill::Partial) return TUseResults::Partial;
        }
    }

    const std::vector<TRun*> runs = chosenRuns();
    const bool byOwnResults = fill == TFill::Unfilled && OrdersByOwnResults(runs);
    // The last chosen run decides; with none chosen, the best-lap order.
    const bool race = !runs.empty() && runs.back()->GetRunMode() == TRunMode::Race;
    std::vector<TRunCompetitor*> pooled;
    if (race) {
        for (TRun* run : runs) pooled.insert(pooled.end(), run->Competitors().begin(), run->Competitors().end());
        std::stable_sort(pooled.begin(), pooled.end(), CompareByPoints);
    } else {
        pooled = ResultsAsListed(runs);
    }
    std::vector<TResult> results;
    results.reserve(pooled.size());
    for (const TRunCompetitor* c : pooled) results.push_back({c->GetRegistryId(), c->GetName(), c->freeCompetitorId});
    pooled.clear();
    const int64_t resultCount = static_cast<int64_t>(results.size());

    // The empty places wait aside, to come back to the rows they held.
    std::vector<size_t> emptyRows;
    for (size_t i = 0; i < grid_.size(); ++i)
        if (!grid_[i]) emptyRows.push_back(i);
    std::erase(grid_, nullptr);

    switch (fill) {
    case TFill::Empty: {
        // Seated in results order, each registry id by its first result only: a competitor the run
        // frees or does not seat (no registry record) never enters the grid.
        std::vector<int> seatedIds;
        for (const TResult& result : results) {
            if (std::find(seatedIds.begin(), seatedIds.end(), result.registryId) != seatedIds.end()) continue;
            seatedIds.push_back(result.registryId);
            TAddedCompetitor added = target_->AddCompetitor(result.registryId, result.name);
            if (added.IsPlaced() && !Contains(grid_, added.Get())) grid_.push_back(added.Get());
        }
        break;
    }
    case TFill::Unfilled: {
        if (byOwnResults) {
            // Registered competitors keep their names: each is placed by its own best result.
            std::vector<int> ids;
            for (const TResult& result : results) ids.push_back(result.registryId);
            PlaceByBestResult(grid_, ids, [](const TRunCompetitor& entry) {
                return IsRegistered(entry) ? std::optional<int>(entry.GetRegistryId()) : std::nullopt;
            });
            break;
        }
        const int64_t offset = firstPlace - 1;
        for (size_t k = 0; k < grid_.size(); ++k) {
            const int64_t from = static_cast<int64_t>(k) + offset;
            if (from >= 0 && from < resultCount) {
                const TResult& result = results[static_cast<size_t>(from)];
                grid_[k]->freeCompetitorId = result.pilotId;
                grid_[k]->SetName(result.name);
            }
            grid_[k]->SetStartPosition(static_cast<int>(k + 1));
        }
        break;
    }
    case TFill::Filled: {
        // A pilot is placed by the best of his results.
        std::vector<int> pilots;
        for (const TResult& result : results) pilots.push_back(result.pilotId);
        PlaceByBestResult(grid_, pilots, [](const TRunCompetitor& entry) { return std::optional<int>(entry.freeCompetitorId); });
        break;
    }
    case TFill::Partial:
        break;
    }

    // Put the empty places back, so that the sort below keeps them on their rows.
    for (size_t row : emptyRows) grid_.insert(grid_.begin() + static_cast<std::ptrdiff_t>(std::min(row, grid_.size())), nullptr);
    KeepHeldEntries();
    SortKeepingEmptyRows();
    Rebase();
    ApplyVariant(variant, nText);
    return TUseResults::Done;
}

void TStartingGridEditor::RunAboutToGo(TRun& run)
{
    bool gone = std::erase(sources_, &run) > 0;
    if (&run == target_) {
        Forget();
        gone = true;
    }
    if (gone && changed) changed();
}

void TStartingGridEditor::CompetitorAboutToGo(TRunCompetitor& competitor)
{
    std::erase_if(base_, [&competitor](const TBaseEntry& entry) { return entry.competitor == &competitor; });
    if (std::erase(grid_, &competitor) > 0 && changed) changed();
}

void TStartingGridEditor::EventAboutToClose(TRunEventServices&)
{
    Forget();
    if (changed) changed();
}
