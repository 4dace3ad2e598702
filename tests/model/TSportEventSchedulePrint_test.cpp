// The schedule page, recorded with fixed font metrics: every text and rule in place.
#include <gtest/gtest.h>

#include "engine/TRun.h"
#include "support/event_fixture.h"
#include "model/TGroup.h"
#include "platform/gui/CanvasTextLayout.h"
#include "platform/gui/TPrintPreview.h"

using testsupport::EventTest;

namespace {

// Prints the schedule into a preview and checks every recorded text and line on its single page.
// Units are hundredths of a millimetre, with 1500 kept from the paper's edges. The page has a
// title box, a heading, a rule, rows 1.5 lines apart, and a closing rule. Print() rebuilds the
// schedule first, so runs added through Run() appear. h comes from 10 pt being 10/72 inch, about
// 3.528 mm, which rounds to 353.
constexpr int h = 353;   // a line of 10 pt in hundredths of a millimetre, fixed metrics

class SchedulePageTest : public EventTest {
protected:
    TRun* Run(Dravik::TGroup* group, const std::string& name, int hour, int minute)
    {
        TRun* run = event->AddRun(group, name);
        run->SetDate(platform::EncodeDate(2024, 7, 5));
        run->SetTime(platform::EncodeTime(hour, minute, 0, 0));
        return run;
    }

    // Rebuilds the schedule, prints it, and expects the job to finish on one page, whose recorded
    // operations it returns.
    std::vector<TCanvasOp> Print()
    {
        event->RebuildSchedule();
        event->PrintSchedule(&preview);
        EXPECT_FALSE(preview.Printing());
        EXPECT_EQ(preview.PageCount(), 1);
        return preview.PageOps(1);
    }

    static std::vector<TCanvasOp> OfKind(const std::vector<TCanvasOp>& ops, TCanvasOpKind kind)
    {
        std::vector<TCanvasOp> found;
        for (const TCanvasOp& op : ops)
            if (op.Kind == kind) found.push_back(op);
        return found;
    }

    TPrintPreview preview;
};

TEST_F(SchedulePageTest, PortraitPageWithTitleHeadingRowsAndRules)
{
    // Landscape is set first so the test shows that printing turns the preview to portrait.
    preview.SetOrientation(TPrinterOrientation::poLandscape);
    event->SetName(platform::Ansi("Кубок\r\nосени"));
    Dravik::TGroup* a = event->AddGroup(platform::Ansi("Группа А"));
    Dravik::TGroup* b = event->AddGroup("B");
    Run(a, "A2", 10, 0);
    Run(b, platform::Ansi("Заезд B1"), 9, 0);
    const auto ops = Print();
    EXPECT_EQ(preview.Orientation(), TPrinterOrientation::poPortrait);
    EXPECT_TRUE(preview.ShowPrintableArea());

    const auto texts = OfKind(ops, TCanvasOpKind::TextRect);
    // Two texts for the title and heading, plus three cells for each of the two runs.
    ASSERT_EQ(texts.size(), 8u);
    // Title of two lines, bold, centred in a box two lines high.
    EXPECT_EQ(texts[0].Text, u"Кубок\r\nосени");
    // The box spans 1500 to 19500 across, and starts one line below the top margin.
    EXPECT_EQ(texts[0].Rect, (TRect{1500, 1500 + h, 19500, 1500 + 3 * h}));
    EXPECT_EQ(texts[0].Formats, tfCenter);
    EXPECT_EQ(texts[0].Font.Style, fsBold);
    EXPECT_EQ(texts[0].Brush.Style, TBrushStyle::bsClear);
    // Heading three lines below the title box.
    const int headingTop = 1500 + 3 * h + 3 * h;
    EXPECT_EQ(texts[1].Text, u"Расписание");
    EXPECT_EQ(texts[1].Rect, (TRect{1500, headingTop, 19500, headingTop + h}));

    // The rule sits 10 units under the heading: 3618 + 353 + 10 = 3981.
    const int rule = headingTop + h + 10;
    const auto lines = OfKind(ops, TCanvasOpKind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].From, (TPoint{1500, rule}));
    EXPECT_EQ(lines[0].To, (TPoint{19500, rule}));

    // Columns of 3600 counted from the paper's edge, rows 1.5 lines apart, regular face.
    const int y0 = rule + 2 * h;
    // y0 = 3981 + 706 = 4687; 1.5 lines is 529 after integer division, so y1 = 5216.
    const int y1 = y0 + h * 3 / 2;
    // Each cell starts 8 units into its 3600-wide column, so 3608 to 7200 for the time. Rows
    // follow start time, so 09:00 B1 comes before 10:00 A2 though it was added later.
    const struct {
        UnicodeString text;
        TRect rect;
    } cells[] = {{u"09:00", {3608, y0, 7200, y0 + h}},       {u"Заезд B1", {7208, y0, 10800, y0 + h}},
                 {u"B", {10808, y0, 14400, y0 + h}},          {u"10:00", {3608, y1, 7200, y1 + h}},
                 {u"A2", {7208, y1, 10800, y1 + h}},          {u"Группа А", {10808, y1, 14400, y1 + h}}};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i + 2].Text, cells[i].text);
        EXPECT_EQ(texts[i + 2].Rect, cells[i].rect);
        EXPECT_EQ(texts[i + 2].Formats, tfLeft | tfSingleLine | tfEndEllipsis);
        EXPECT_EQ(texts[i + 2].Font.Style, 0u);
        EXPECT_EQ(texts[i + 2].Font.Height, -h);
    }
    // The closing rule lies one line below the slot after the last row.
    EXPECT_EQ(lines[1].From, (TPoint{1500, y1 + h * 3 / 2 + h}));
}

TEST_F(SchedulePageTest, EmptyScheduleAndEmptyNameKeepTheirSpacing)
{
    event->SetName("");
    const auto ops = Print();
    const auto texts = OfKind(ops, TCanvasOpKind::TextRect);
    ASSERT_EQ(texts.size(), 2u);
    // An empty name gives a title box of zero height, and the heading moves up to two lines below
    // the top margin.
    EXPECT_EQ(texts[0].Rect.Height(), 0);                        // no title lines
    EXPECT_EQ(texts[1].Rect.Top, 1500 + 2 * h);                   // heading
    const auto lines = OfKind(ops, TCanvasOpKind::Line);
    ASSERT_EQ(lines.size(), 2u);
    // With no rows, the closing rule sits three lines under the first: the two-line gap plus one
    // line.
    EXPECT_EQ(lines[1].From.Y - lines[0].From.Y, 3 * h);
}

TEST_F(SchedulePageTest, ALongRunNameIsCutWithAnEllipsisAndRowsPastThePaperStayOnOnePage)
{
    Dravik::TGroup* a = event->AddGroup("A");
    // Forty letters are wider than the run column, and 61 runs reach past the paper's height.
    Run(a, std::string(40, 'W'), 8, 0);
    for (int i = 0; i < 60; ++i) Run(a, "R", 9, i % 60);
    Print();
    EXPECT_EQ(preview.PageCount(), 1);
    // A canvas with the preview's units and a 10 pt font lays the printed text out again to see
    // what the cell shows.
    TRecordingCanvas measure(TPrintPreview::UnitsPerInch);
    measure.Font.SetSize(10);
    TRect cell{7208, 0, 10800, h};
    // The drawn run cell shows what its 3592 units hold: the ellipsis ends it.
    const auto texts = OfKind(preview.PageOps(1), TCanvasOpKind::TextRect);
    const TTextLayout shown = LayoutText(measure.Metrics(), measure.Font, cell, texts[3].Text, texts[3].Formats);
    ASSERT_EQ(shown.Lines.size(), 1u);
    EXPECT_EQ(shown.Lines[0].Text.substr(shown.Lines[0].Text.size() - 3), u"...");
    EXPECT_LE(shown.Lines[0].Width, cell.Width());
}

TEST_F(SchedulePageTest, TheFrameFollowsThePaperWidth)
{
    // A3 is 29700 by 42000, with the whole sheet printable.
    preview.SetPaper({29700, 42000, {0, 0, 29700, 42000}});   // A3
    const auto lines = OfKind(Print(), TCanvasOpKind::Line);
    // The rule ends 1500 short of the right edge: 29700 - 1500.
    EXPECT_EQ(lines[0].To.X, 28200);
}

} // namespace
