// The event's operations that reach into its runs: a registered competitor's presence in the runs,
// and the run ids with the hits files they name.
#include <limits>
#include <set>

#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/paths.h"

namespace {

// The lowest id from 0 up that is not used and not taken otherwise; none when every one is.
template <typename Taken>
std::optional<int32_t> LowestFreeId(const std::set<int32_t>& used, Taken taken)
{
    for (int32_t id = 0;; ++id) {
        if (!used.count(id) && !taken(id)) return id;
        if (id == std::numeric_limits<int32_t>::max()) return std::nullopt;
    }
}

} // namespace

bool TSportEvent::HasHitsFile(int32_t id) const
{
    const AnsiString path = TRun::HitsFileName(folder_, id);
    return platform::FileExists(path) || platform::DirectoryExists(path);
}

std::optional<int32_t> TSportEvent::NextFreeRunId() const
{
    TNextId next = lastRunId_ + 1;
    while (const std::optional<int32_t> id = TakeNextId(next))
        if (!HasHitsFile(*id)) return id;
    return std::nullopt;
}

void TSportEvent::GiveRepeatedIdsFreshOnes()
{
    std::set<int32_t> groupIds, runIds;   // every id the file holds, then the fresh ones
    for (const auto& group : groups_) {
        groupIds.insert(group->GetId());
        for (int r = 0; r < group->GetRunsCount(); ++r) runIds.insert(group->GetRun(r)->GetId());
    }
    // A fresh id goes above every id read and every hits file; only when none is left there, the
    // lowest one nothing uses.
    std::set<int32_t> seenGroups, seenRuns;
    for (const auto& group : groups_) {
        if (!seenGroups.insert(group->GetId()).second) {
            std::optional<int32_t> fresh = TakeNextId(nextGroupId_);
            if (!fresh) fresh = LowestFreeId(groupIds, [](int32_t) { return false; });
            if (fresh) {
                group->SetId(*fresh);
                groupIds.insert(*fresh);
                seenGroups.insert(*fresh);
            }
        }
        for (int r = 0; r < group->GetRunsCount(); ++r) {
            TRun* run = group->GetRun(r);
            if (seenRuns.insert(run->GetId()).second) continue;
            std::optional<int32_t> fresh = NextFreeRunId();
            if (fresh)
                lastRunId_ = *fresh;
            else
                fresh = LowestFreeId(runIds, [this](int32_t id) { return HasHitsFile(id); });
            if (!fresh) continue;
            run->SetId(*fresh);
            runIds.insert(*fresh);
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
