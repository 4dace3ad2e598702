#include "model/TGroup.h"

#include <algorithm>

#include "engine/TRun.h"
#include "model/TSportEvent.h"

namespace Dravik {

TGroup::TGroup(int32_t id, const AnsiString& name, const AnsiString& eventFolder, TSportEvent* event)
    : id_(id), name_(name), eventFolder_(eventFolder), event_(event)
{
}

TGroup::~TGroup()
{
    activeRun_ = nullptr;
    for (TRun* run : runs_) delete run;
}

TRun* TGroup::AddRun(int32_t id, const AnsiString& name)
{
    auto* run = new TRun(id, name, eventFolder_, event_, this);
    runs_.push_back(run);
    return run;
}

void TGroup::DeleteRun(TRun* run)
{
    auto it = std::find(runs_.begin(), runs_.end(), run);
    if (it == runs_.end()) return;
    // Nothing may keep pointing at the deleted run.
    if (activeRun_ == run) activeRun_ = nullptr;
    if (event_ && event_->GetActiveRun() == run) event_->SetActiveRun(nullptr);
    if (event_) event_->ForgetRun(run);
    runs_.erase(it);
    delete run;
}

bool TGroup::HasRun(const TRun* run) const
{
    return std::find(runs_.begin(), runs_.end(), run) != runs_.end();
}

int32_t TGroup::GetMaxRunId() const
{
    int32_t maxId = 0;
    for (const TRun* run : runs_) maxId = std::max<int32_t>(maxId, run->GetId());
    return maxId;
}

void TGroup::SortRunsByStart()
{
    std::sort(runs_.begin(), runs_.end(), [](const TRun* a, const TRun* b) { return a->GetDateTime().Val < b->GetDateTime().Val; });
}

} // namespace Dravik
