// The event's schedule: one row per run of every group, by start.
#include <algorithm>

#include "engine/TRun.h"
#include "model/TGroup.h"
#include "model/TScheduleItem.h"
#include "model/TSportEvent.h"
#include "platform/linereading.h"
#include "platform/gui/TPrintPreview.h"

void TSportEvent::RebuildSchedule()
{
    // Rows hold raw run pointers, so the schedule must be rebuilt whenever runs are added, removed
    // or changed.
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
    // Rows are ordered by the numeric value of their start time. std::sort is not stable, so runs
    // with equal start times may appear in either order.
    std::sort(schedule_.begin(), schedule_.end(),
              [](const auto& a, const auto& b) { return a->GetStartTime().Val < b->GetStartTime().Val; });
}

const TScheduleItem* TSportEvent::GetScheduleItem(int index) const
{
    // A negative index becomes a very large unsigned value and fails the same bounds check.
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
    // Only the rebuilt rows are searched, so a run added since the last RebuildSchedule gives an
    // empty name.
    for (const auto& row : schedule_)
        if (row->GetRun() == run) return platform::Utf16ToCp1251(row->GetGroupName());
    return AnsiString();
}

void TSportEvent::PrintSchedule(TPrintPreview* preview) const
{
    if (!preview) return;
    preview->SetOrientation(TPrinterOrientation::poPortrait);
    preview->SetShowPrintableArea(true);
    TPrintDocumentScope document(*preview);
    TCanvas& canvas = *preview->Canvas();

    // The left, top and right margins are 1500 page units each.
    const int left = 1500;
    const int top = 1500;
    const int right = preview->PaperWidth() - 1500;

    canvas.Font.SetSize(10);
    canvas.Font.Style = fsBold;
    canvas.Brush.Style = TBrushStyle::bsClear;
    // h is the height of a blank line in bold 10-point type. Every vertical gap below is counted
    // in it.
    const int h = canvas.TextHeight(u" ");

    // The title box is as tall as name_ has lines. An empty name gives n = 0 and a box of no
    // height.
    const int n = static_cast<int>(platform::SplitTextLines(name_).size());
    const TRect title{left, top + h, right, top + h + n * h};
    canvas.TextRect(title, platform::Cp1251ToUtf16(name_), tfCenter);

    // The heading sits n + 1 lines below the title. With n = 2 and h = 50, the title spans top +
    // 50 to top + 150, and the heading starts 150 units lower.
    const int headingTop = title.Bottom + (n + 1) * h;
    canvas.TextRect(TRect{left, headingTop, right, headingTop + h}, u"Расписание", tfCenter);

    int y = headingTop + h + 10;
    canvas.MoveTo(left, y);
    canvas.LineTo(right, y);
    y += 2 * h;

    // The width between the margins is cut into fifths, g each. Time, run and group fill the
    // second to fourth fifths, counted from x = 0 rather than from left.
    const int g = (right - left) / 5;
    canvas.Font.SetSize(10);
    canvas.Font.Style = 0;
    const TTextFormat cell = tfLeft | tfSingleLine | tfEndEllipsis;
    for (const auto& row : schedule_) {
        canvas.TextRect(TRect{g + 8, y, 2 * g, y + h}, row->GetTimeText(), cell);
        canvas.TextRect(TRect{2 * g + 8, y, 3 * g, y + h}, row->GetRunName(), cell);
        canvas.TextRect(TRect{3 * g + 8, y, 4 * g, y + h}, row->GetGroupName(), cell);
        // Rows are one and a half lines apart.
        y = y + h * 3 / 2;
    }
    y += h;
    canvas.MoveTo(left, y);
    canvas.LineTo(right, y);
}
