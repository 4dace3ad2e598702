// The event's schedule: one row per run of every group, by start.
#include <algorithm>

#include "engine/TRun.h"
#include "model/TGroup.h"
#include "model/TScheduleItem.h"
#include "model/TSportEvent.h"

void TSportEvent::RebuildSchedule()
{
    schedule_.clear();
    for (const auto& group : groups_) {
        const UnicodeString groupName = platform::Cp1251ToUtf16(group->GetName());
        for (int r = 0; r < group->GetRunsCount(); ++r) {
            TRun* run = group->GetRun(r);
            auto row = std::make_unique<TScheduleItem>(run->GetDateTime(), platform::Cp1251ToUtf16(run->GetName()), groupName);
            row->SetRun(run);
            schedule_.push_back(std::move(row));
        }
    }
    std::sort(schedule_.begin(), schedule_.end(),
              [](const auto& a, const auto& b) { return a->GetStartTime().Val < b->GetStartTime().Val; });
}

const TScheduleItem* TSportEvent::GetScheduleItem(int index) const
{
    if (static_cast<unsigned>(index) >= schedule_.size()) return nullptr;
    return schedule_[static_cast<unsigned>(index)].get();
}

TRun* TSportEvent::GetScheduleRun(int index) const
{
    const TScheduleItem* row = GetScheduleItem(index);
    return row ? row->GetRun() : nullptr;
}

AnsiString TSportEvent::GetScheduleTimeText(int index) const
{
    const TScheduleItem* row = GetScheduleItem(index);
    return row ? platform::Utf16ToCp1251(row->GetTimeText()) : AnsiString();
}

AnsiString TSportEvent::GetScheduleRunName(int index) const
{
    const TScheduleItem* row = GetScheduleItem(index);
    return row ? platform::Utf16ToCp1251(row->GetRunName()) : AnsiString();
}

AnsiString TSportEvent::GetScheduleGroupName(int index) const
{
    const TScheduleItem* row = GetScheduleItem(index);
    return row ? platform::Utf16ToCp1251(row->GetGroupName()) : AnsiString();
}

AnsiString TSportEvent::GetRunGroupName(const TRun* run) const
{
    for (const auto& row : schedule_)
        if (row->GetRun() == run) return platform::Utf16ToCp1251(row->GetGroupName());
    return AnsiString();
}
