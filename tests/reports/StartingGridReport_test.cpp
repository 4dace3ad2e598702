// The starting grid report on the recording canvas: where each place's box goes in both variants
// with the pole on either side, what a box holds, and the pages.
#include "reports/StartingGridReport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "report_fixture.h"
#include "support/engine_run.h"

using namespace reporttest;

namespace {

// A4 portrait with 1500 margins: W = 18000, B = 4500, H = 2250, pen 90. The header is one 10 pt line
// (353), so the first place stands at y = 1853; the footer text at 28000 ends the data area there.
constexpr int kTop = 1853;
constexpr int kB = 4500;
constexpr int kH = 2250;

const char* const kTemplate =
    "<report>"
    "<header font=\"10\"><text value=\"Стартовая решётка\"/></header>"
    "<footer font=\"8\"><text ypos=\"28000\" value=\"Подпись\"/></footer>"
    "</report>";

class StartingGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Write("grid.xml", kTemplate);
        r.run->SetReportTemplate("grid.xml");
    }

    // A grid of n places; every place holds a competitor numbered 10 + its index, except those listed
    // as empty.
    void Fill(int n, std::vector<int> empty = {})
    {
        for (int i = 0; i < n; ++i) {
            if (std::find(empty.begin(), empty.end(), i) != empty.end()) {
                r.run->StartingGrid().push_back(nullptr);
                continue;
            }
            competitors.push_back(std::make_unique<TRunCompetitor>(i));
            competitors.back()->SetNumber(10 + i);
            competitors.back()->SetName(platform::Ansi("Пилот ") + std::to_string(i + 1));
            r.run->StartingGrid().push_back(competitors.back().get());
        }
    }

    void Print() { reports::PrintStartingGrid(*r.run, &preview); }

    // Where each place's box was drawn: the middle point of its polyline's line (x, y + H/2), with
    // its page.
    struct Box {
        int page;
        int x;
        int y;
        bool operator==(const Box&) const = default;
    };
    std::vector<Box> Boxes() const
    {
        std::vector<Box> boxes;
        for (int page = 1; page <= preview.PageCount(); ++page)
            for (const TCanvasOp& op : OfKind(preview.PageOps(page), TCanvasOpKind::Polyline))
                boxes.push_back({page, op.Points[1].X, op.Points[1].Y - kH / 2});
        return boxes;
    }

    testsupport::ScopedClock clock;
    TemplateFolder folder;
    testsupport::RunInFolder r;
    std::vector<std::unique_ptr<TRunCompetitor>> competitors;
    TPrintPreview preview;
};

struct LayoutCase {
    const char* name;
    int variant;
    int poleLeft;
    int places;
    std::vector<int> boxes;   // x, y of the first places in turn
};

class GridLayout : public StartingGridTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(GridLayout, PlacesBoxesByVariantAndPoleSide)
{
    const LayoutCase& c = GetParam();
    r.run->gridVariant = c.variant;
    r.run->poleOnLeft = c.poleLeft;
    Fill(c.places);
    Print();
    ASSERT_EQ(preview.PageCount(), 1);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), static_cast<size_t>(c.places));
    for (size_t i = 0; i * 2 < c.boxes.size(); ++i) {
        SCOPED_TRACE("place " + std::to_string(i + 1));
        EXPECT_EQ(boxes[i], (Box{1, c.boxes[2 * i], c.boxes[2 * i + 1]}));
    }
}

// Two per row: the halves are 9000 wide, the box inset 2250 in its half.
// Rows of three and two: columns 6000 wide, offset B/4 = 1125 in a row of three, 3000 + 1125 in a pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridLayout,
    ::testing::Values(
        LayoutCase{"TwoPerRowPoleLeft", 0, 1, 4,
                   {3750, kTop, 12750, kTop + kH / 2, 3750, kTop + kH, 12750, kTop + 3 * kH / 2}},
        LayoutCase{"TwoPerRowPoleRight", 0, 0, 4,
                   {12750, kTop, 3750, kTop + kH / 2, 12750, kTop + kH, 3750, kTop + 3 * kH / 2}},
        LayoutCase{"ThreeTwoPoleLeft", 1, 1, 6,
                   {2625, kTop, 8625, kTop, 14625, kTop, 5625, kTop + kH, 11625, kTop + kH, 2625, kTop + 2 * kH}},
        LayoutCase{"ThreeTwoPoleRight", 1, 0, 6,
                   {14625, kTop, 8625, kTop, 2625, kTop, 11625, kTop + kH, 5625, kTop + kH, 14625, kTop + 2 * kH}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PagingCase {
    const char* name;
    int variant;
    int places;
    int pages;
    int firstOnSecondPage;   // 0: none
    int secondPageX;
};

class GridPaging : public StartingGridTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(GridPaging, OverflowsOntoANewPageWithHeaderAndFooter)
{
    const PagingCase& c = GetParam();
    r.run->gridVariant = c.variant;
    Fill(c.places);
    Print();
    ASSERT_EQ(preview.PageCount(), c.pages);
    for (int page = 1; page <= c.pages; ++page) {
        const auto texts = Texts(preview.PageOps(page));
        EXPECT_EQ(CountText(texts, "Стартовая решётка"), 1) << page;
        EXPECT_EQ(CountText(texts, "Подпись"), 1) << page;
    }
    if (!c.firstOnSecondPage) return;
    const auto second = Texts(preview.PageOps(2));
    const DrawnText number = FindText(second, std::to_string(c.firstOnSecondPage));   // the place number goes on
    EXPECT_EQ(number.rect.Top, kTop);
    EXPECT_EQ(number.rect.Left, c.secondPageX);
    EXPECT_EQ(Boxes()[static_cast<size_t>(c.firstOnSecondPage - 1)], (Box{2, c.secondPageX, kTop}));
}

// Two per row: a place every 1125; full once the cursor + H reaches 28000, after place 22.
// Rows of three and two: a row every 2250; full after place 30, which ends row 12.
INSTANTIATE_TEST_SUITE_P(Cases, GridPaging,
                         ::testing::Values(PagingCase{"TwoPerRowFillsExactlyWithNoEmptyPage", 0, 22, 1, 0, 0},
                                           PagingCase{"TwoPerRowOverflows", 0, 23, 2, 23, 3750},
                                           PagingCase{"ThreeTwoFillsExactlyWithNoEmptyPage", 1, 30, 1, 0, 0},
                                           PagingCase{"ThreeTwoOverflows", 1, 31, 2, 31, 2625},
                                           PagingCase{"NoPlacesGiveHeaderAndFooterOnly", 0, 0, 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartingGridTest, ABoxHoldsTheNumberThePlaceAndTheCutName)
{
    Fill(2, {1});
    competitors[0]->SetName(platform::Ansi("Очень длинное имя пилота, которое не помещается"));
    Print();
    const auto& ops = preview.PageOps(1);
    const auto lines = OfKind(ops, TCanvasOpKind::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Pen.Width, 90);
    EXPECT_EQ(lines[0].Points, (std::vector<TPoint>{{3750, kTop + 1125 + 281}, {3750, kTop + 1125},
                                                     {3750 + kB, kTop + 1125}, {3750 + kB, kTop + 1125 + 281}}));
    const auto texts = Texts(ops);
    const TRect top{3750, kTop, 3750 + kB, kTop + kH / 2};
    const DrawnText number = FindText(texts, "10");
    EXPECT_EQ(number.rect, top);
    EXPECT_EQ(number.formats, tfBottom | tfCenter | tfSingleLine);
    const DrawnText place = FindText(texts, "1");
    EXPECT_EQ(place.rect, top);
    EXPECT_EQ(place.formats, tfBottom | tfLeft | tfSingleLine);
    const DrawnText name = FindText(texts, "Очень длинное имя пилота, которое не помещается");
    EXPECT_EQ(name.rect, (TRect{3750 + 180, kTop + 1125 + 180, 3750 + kB - 180, kTop + kH}));
    EXPECT_EQ(name.formats, tfTop | tfCenter | tfSingleLine | tfEndEllipsis);
    std::vector<int> heights;
    for (const TCanvasOp& op : OfKind(ops, TCanvasOpKind::TextRect))
        if (op.Rect.Left >= 3750) heights.push_back(op.Font.Height);
    EXPECT_EQ(heights, (std::vector<int>{1125, 562, 375, 562}));   // number, place, name; place 2 empty
    EXPECT_EQ(CountText(texts, "2"), 1);   // the empty place shows its number only
    for (const TCanvasOp& op : OfKind(ops, TCanvasOpKind::TextRect)) EXPECT_EQ(op.Font.Name, u"Tahoma");
}

TEST_F(StartingGridTest, ThePrintableWidthSetsTheBoxSizes)
{
    // 240 mm between the margins: boxes 60 x 30 mm, pen 1.2 mm, place number 7.5 mm, name 5 mm high
    // in 55.2 mm.
    folder.Write("wide.xml", "<report leftMargin=\"1000\" rightMargin=\"4700\" orientation=\"LANDSCAPE\"/>");
    r.run->SetReportTemplate("wide.xml");
    Fill(1);
    Print();
    EXPECT_EQ(preview.Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_TRUE(preview.ShowPrintableArea());
    const auto& ops = preview.PageOps(1);
    const auto line = OfKind(ops, TCanvasOpKind::Polyline).at(0);
    EXPECT_EQ(line.Points[2].X - line.Points[1].X, 6000);
    EXPECT_EQ(line.Pen.Width, 120);
    const auto texts = OfKind(ops, TCanvasOpKind::TextRect);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].Rect.Height(), 1500);
    EXPECT_EQ(texts[1].Font.Height, 750);
    EXPECT_EQ(texts[2].Font.Height, 500);
    EXPECT_EQ(texts[2].Rect.Width(), 5520);
}

TEST_F(StartingGridTest, ATemplateThatCannotBeUsedLeavesThePreviewAsItWas)
{
    Fill(3);
    Print();
    ASSERT_EQ(preview.PageCount(), 1);
    for (const char* name : {"missing.xml", "root.xml"}) {
        folder.Write("root.xml", "<Report/>");
        r.run->SetReportTemplate(name);
        Print();
        EXPECT_EQ(preview.PageCount(), 1) << name;
        EXPECT_EQ(OfKind(preview.PageOps(1), TCanvasOpKind::Polyline).size(), 3u) << name;
    }
}

TEST_F(StartingGridTest, AHeaderWithoutFontStopsWithAConversionErrorAndEndsTheDocument)
{
    folder.Write("bad.xml", "<report><header><text value=\"x\"/></header></report>");
    r.run->SetReportTemplate("bad.xml");
    Fill(1);
    EXPECT_THROW(Print(), EConvertError);
    EXPECT_FALSE(preview.Printing());
}

} // namespace
