// The event's operations that reach into its runs: a registered competitor's presence in the runs,
// and the run ids with the hits files they name.
#include <algorithm>
#include <limits>
#include <set>

#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"

namespace {

// The lowest id from first up that is not taken; none when every one is.
std::optional<int32_t> LowestFreeId(const std::set<int32_t>& taken, int32_t first)
{
    for (int32_t id = first;; ++id) {
        if (!taken.count(id)) return id;
        if (id == std::numeric_limits<int32_t>::max()) return std::nullopt;
    }
}

} // namespace

std::optional<int32_t> TSportEvent::NextFreeRunId() const
{
    // An id is free when no run holds it and nothing in the folder is named like its hits file.
    std::set<int32_t> taken = TRun::HitsFileIds(folder_);
    for (const auto& group : groups_)
        for (int r = 0; r < group->GetRunsCount(); ++r) taken.insert(group->GetRun(r)->GetId());
    // Above the last one, as ids have always grown; once none is left there (a hits file of the
    // largest id came in with an archive), the lowest one from 1 up.
    TNextId next = lastRunId_ + 1;
    while (const std::optional<int32_t> id = TakeNextId(next))
        if (!taken.count(*id)) return id;
    return LowestFreeId(taken, 1);
}

void TSportEvent::GiveRepeatedIdsFreshOnes()
{
    std::set<int32_t> groupIds;   // every group id the file holds, then the fresh ones
    for (const auto& group : groups_) groupIds.insert(group->GetId());
    // A fresh id goes above every id read (and, for runs, every hits file); only when none is left
    // there, the lowest one nothing uses.
    std::set<int32_t> seenGroups, seenRuns;
    for (const auto& group : groups_) {
        if (!seenGroups.insert(group->GetId()).second) {
            std::optional<int32_t> fresh = TakeNextId(nextGroupId_);
            if (!fresh) fresh = LowestFreeId(groupIds, 0);
            if (fresh) {
                group->SetId(*fresh);
                groupIds.insert(*fresh);
                seenGroups.insert(*fresh);
            }
        }
        for (int r = 0; r < group->GetRunsCount(); ++r) {
            TRun* run = group->GetRun(r);
            if (seenRuns.insert(run->GetId()).second) continue;
            const std::optional<int32_t> fresh = NextFreeRunId();
            if (!fresh) continue;
            lastRunId_ = std::max<TNextId>(lastRunId_, *fresh);
            run->SetId(*fresh);
            seenRuns.insert(*fresh);
        }
    }
}

bool TSportEvent::IsCompetitorInRuns(int32_t id) const
{
    for (const auto& group : groups_) {
        for (int r = 0; r < group->GetRunsCount(); ++r) {
            const TRun* run = group->GetRun(r);
            for (int i = 0; i < run->GetCompetitorCount(); ++i)
                if (run->GetCompetitor(i)->GetRegistryId() == id) return true;
        }
    }
    return false;
}

TRun* TSportEvent::FindRunById(int32_t id) const
{
    for (const auto& group : groups_)
        for (int r = 0; r < group->GetRunsCount(); ++r)
            if (group->GetRun(r)->GetId() == id) return group->GetRun(r);
    return nullptr;
}

void TSportEvent::DeleteCompetitor(int index)
{
    TCompetitorInfo* competitor = GetCompetitor(index);
    if (!competitor) return;
    const int32_t id = competitor->GetId();
    // A run keeps a run competitor that has already taken a passing.
    for (const auto& group : groups_)
        for (int r = 0; r < group->GetRunsCount(); ++r) group->GetRun(r)->RemoveCompetitor(id);
    competitors_.erase(competitors_.begin() + index);
    Save(AnsiString(), false);
}

void TSportEvent::UpdateCompetitorInRuns(int32_t id)
{
    for (const auto& group : groups_) {
        for (int r = 0; r < group->GetRunsCount(); ++r) {
            TRun* run = group->GetRun(r);
            // A refresh may destroy the run competitor and append its successor: take the names
            // first, so the walk never reads a destroyed competitor or meets a successor again.
            std::vector<AnsiString> names;
            for (int i = 0; i < run->GetCompetitorCount(); ++i)
                if (run->GetCompetitor(i)->GetRegistryId() == id) names.push_back(run->GetCompetitor(i)->GetName());
            // Without a single record the run hands back a competitor it does not hold; the
            // result frees it.
            for (const AnsiString& name : names) run->AddCompetitor(id, name);
        }
    }
}
