// What the run window, the feeds, the boards and the reports ask a run about its clock and
// progress, and the points of its class groups.
#include <algorithm>

#include "engine/TRun.h"
#include "platform/clock.h"

int TRun::GetLeaderLap() const
{
    return lapsOrder_.empty() ? -1 : lapsOrder_.front()->GetLinePassings();
}

int TRun::GetLapsLeft() const
{
    if (Has(runState_, TRunState::Finished))
        return 0;
    if (GetFlagState() == 4)
        return totalLaps_;
    const int64_t leaderLap = GetLeaderLap();
    int64_t left = static_cast<int64_t>(totalLaps_) - leaderLap + (leaderLap > 0 ? 1 : 0);
    if (left < 0)
        left = 0;
    if (left > totalLaps_)
        left = totalLaps_;
    return static_cast<int>(left);
}

uint64_t TRun::GetStartHitTime() const
{
    // The latest hit with a start or a warm-up; no start counts that comes before the latest
    // warm-up, and a hit with both is a warm-up.
    const TRunHit* mark = LatestMark(startMark_);
    return mark && !mark->Has(hfWarmUp) ? mark->time : 0;
}

uint64_t TRun::GetFinishHitTime() const
{
    const TRunHit* mark = LatestMark(finishMark_);
    return mark ? static_cast<uint64_t>(mark->time) : 0;
}

uint32_t TRun::GetElapsedTime() const
{
    const uint64_t start = GetStartHitTime();
    if (waitingForFirstPassing_ || start == 0)
        return 0;
    // Whole seconds of the PC clock: the run clock moves once a second.
    const uint64_t now = static_cast<uint64_t>(platform::SystemClock().UnixSeconds()) * 1000u;
    if (now < start)
        return 0;
    return static_cast<uint32_t>(now) - static_cast<uint32_t>(start);
}

int TRun::GetRemainingTime() const
{
    if (Has(runState_, TRunState::Finished))
        return 0;
    // The elapsed time is compared as a signed number, as it always has been.
    const int32_t elapsed = static_cast<int32_t>(GetElapsedTime());
    return elapsed < totalTime_ ? static_cast<int>(static_cast<int64_t>(totalTime_) - elapsed) : 0;
}

int TRun::GetClassResultsId(int index) const
{
    if (static_cast<unsigned>(index) >= classGroups_.size())
        return -1;
    return classGroups_[static_cast<unsigned>(index)].classId;
}

namespace {

// Sets the points of a class's group back to zero; the group, or null when the run has none for it.
TClassResults* ClearGroupPoints(std::vector<TClassResults>& groups, int classId)
{
    auto group = std::find_if(groups.begin(), groups.end(),
                              [classId](const TClassResults& g) { return g.classId == classId; });
    if (group == groups.end())
        return nullptr;
    for (TRunCompetitor* competitor : group->competitors)
        competitor->SetPoints(0.0f);
    return &*group;
}

} // namespace

void TRun::ClearClassPoints(int classId)
{
    ClearGroupPoints(classGroups_, classId);
}

void TRun::AssignClassPoints(int classId)
{
    TClassResults* group = ClearGroupPoints(classGroups_, classId);
    if (!group)
        return;
    int32_t scheme = -1;
    if (!event_ || !event_->FindClassPointsScheme(classId, scheme))
        return;
    for (size_t k = 0; k < group->competitors.size(); ++k)
        group->competitors[k]->SetPoints(event_->GetSchemePoints(scheme, static_cast<int>(k)));
}
