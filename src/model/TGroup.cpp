/*
 * Keeps the group's runs: each new run is made with the group's event folder and event and the
 * group as owner, and the group frees it when it is deleted. Deleting tells the event and clears
 * every active-run pointer to the run before freeing it.
 */
#include "model/TGroup.h"

#include <algorithm>

#include "engine/TRun.h"
#include "model/TSportEvent.h"

namespace Dravik {

TGroup::TGroup(int32_t id, const AnsiString& name, const AnsiString& eventFolder, TSportEvent* event)
    : id_(id), name_(name), eventFolder_(eventFolder), event_(event)
{
}

TGroup::~TGroup() = default;

TRun* TGroup::AddRun(int32_t id, const AnsiString& name)
{
    runs_.push_back(std::make_unique<TRun>(id, name, eventFolder_, event_, this));
    return runs_.back().get();
}

void TGroup::DeleteRun(TRun* run)
{
    auto it = std::find_if(runs_.begin(), runs_.end(), [run](const auto& held) { return held.get() == run; });
    // A run that belongs to no run of this group is left alone, and the event hears nothing.
    if (it == runs_.end()) return;
    // Nothing may keep pointing at the deleted run: its holders hear of it first.
    if (event_) event_->AnnounceRunAboutToGo(*run);
    if (activeRun_ == run) activeRun_ = nullptr;
    if (event_ && event_->GetActiveRun() == run) event_->SetActiveRun(nullptr);
    if (event_) event_->ForgetRun(run);
    // Erased last, because the steps above still read the run.
    runs_.erase(it); // frees the run
}

bool TGroup::HasRun(const TRun* run) const
{
    return std::any_of(runs_.begin(), runs_.end(), [run](const auto& held) { return held.get() == run; });
}

int32_t TGroup::GetMaxRunId() const
{
    int32_t maxId = 0;
    // Starts at 0, so an empty group, or one with only negative ids, gives 0.
    for (const auto& run : runs_) maxId = std::max<int32_t>(maxId, run->GetId());
    return maxId;
}

void TGroup::SortRunsByStart()
{
    std::sort(runs_.begin(), runs_.end(), [](const auto& a, const auto& b) { return a->GetDateTime().Val < b->GetDateTime().Val; });
}

} // namespace Dravik
