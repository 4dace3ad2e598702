// The event's operations that reach into its runs: a registered competitor's presence in the runs,
// and the run ids with the hits files they name.
#include <algorithm>
#include <limits>
#include <set>

#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "model/TCompetitorInfo.h"
#include "model/TComplexProtocol.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"

std::optional<int32_t> TSportEvent::NextFreeRunId() const
{
    // An id is free when no run holds it, nothing in the folder is named like its hits file, and no
    // protocol still names it (a run deleted since: the protocol would take the new run for it).
    std::set<int32_t> taken = TRun::HitsFileIds(folder_);
    for (const auto& group : groups_)
        for (int r = 0; r < group->GetRunsCount(); ++r) taken.insert(group->GetRun(r)->GetId());
    for (const auto& protocol : protocols_)
        for (const auto& source : protocol->sources) taken.insert(source->runId);
    return NewRecordId(lastRunId_ + 1, int32_t{1}, taken);
}

std::set<int32_t> TSportEvent::RegistryIdsOfRunEntries() const
{
    std::set<int32_t> ids;
    for (const auto& group : groups_)
        for (int r = 0; r < group->GetRunsCount(); ++r)
            for (const TRunCompetitor* entry : group->GetRun(r)->Competitors()) ids.insert(entry->GetRegistryId());
    return ids;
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
            if (const std::optional<int32_t> fresh = TakeNewRecordId(nextGroupId_, 0, groupIds)) {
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
