/*
 * Checks how TRunListView colours its rows. A table of flag words is checked two ways: against the
 * pure RowColors result, and against the pixels of a painted list whose row 1 carries those flags.
 * The RunList fixture fills every cell with full-block text and feeds each row's flags through
 * OnGetItemType. A background is read at a blank point of a cell, and a text colour by counting
 * pixels of exactly that colour inside the text. Further tests cover selection, per-cell colours
 * from OnGetSubItemColor, the special tag on the first sub-item column, the lines drawn by flags,
 * and a screenshot with one row per rule.
 */
#include "controls/TRunListView.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "ListFixture.h"
#include "engine/TRunHit.h"

using gui::clBlack;
using gui::clBlue;
using gui::clRed;
using gui::clSilver;
using gui::clSkyBlue;
using gui::clWhite;
using gui::TColor;

namespace {

// Full blocks: their inner pixels are exactly the text colour.
const QString kBlocks = QStringLiteral("\u2588\u2588");

// Four columns of which only the last carries kSpecialTag, so column 0 is the caption, column 1
// the first sub-item, column 2 a plain cell and column 3 the special (lap) cell; every cell holds
// the same block text.
class RunList : public ListFixture<TRunListView> {
public:
    explicit RunList(int rows = 6) : ListFixture<TRunListView>(rows)
    {
        list->AddColumn(QStringLiteral("Pos"), 70);
        list->AddColumn(QStringLiteral("No"), 70);
        list->AddColumn(QStringLiteral("Text"), 100);
        list->AddColumn(QStringLiteral("Lap"), 100, gui::TAlignment::taLeftJustify, TRunListView::kSpecialTag);
        for (auto& row : data)
            row = QStringList{kBlocks, kBlocks, kBlocks, kBlocks};
        // The callback reads flags_ on every paint, so SetFlags between construction and Image()
        // changes what is drawn; flags_ is sized to data here, one entry per row, all zero until
        // set.
        list->OnGetItemType = [this](int row, uint32_t& flags) { flags = flags_[static_cast<size_t>(row)]; };
        flags_.assign(data.size(), 0);
    }
    void SetFlags(int row, uint32_t f) { flags_[static_cast<size_t>(row)] = f; }
    // Pixels of the text colour inside the text of a cell.
    int TextPixels(const QImage& image, int row, int column, TColor colour) const
    {
        // Shrinking the cell by 2 px keeps the grid lines out; the text box then starts at the
        // cell's top left and is as wide as the two blocks and as tall as the font, so only glyph
        // pixels are counted.
        const QRect cell = Cell(row, column).adjusted(2, 2, -2, -2);
        const QFontMetrics fm(list->font());
        return testsupport::CountColour(image, QRect(cell.topLeft(), QSize(fm.horizontalAdvance(kBlocks), fm.height())),
                                        colour);
    }

private:
    std::vector<uint32_t> flags_;
};

struct RuleCase {
    const char* name;
    uint32_t flags;
    TRunRowColors expected;  // row, special, lead background; lead, cell, special text
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

constexpr TColor W = clWhite, B = clBlack;
// These are compared straight against PixelAt results, so the table below and the painted pixels
// use the same TColor encoding.
constexpr TColor kWarm = 0xF780AA, kGreen = 0x00E212, kYellow = 0x11F7F7, kRedFlag = 0x6363FF, kPit = 0xE5F0E4;

// Combined flags show which rule wins: yellow command over start command gives yellow, ignored
// over deleted keeps the row white with silver text, and hfClosed with hfFinishCmd turns the
// special text white where hfClosed alone keeps it black.
const RuleCase kRules[] = {
    {"no_flags", 0, {W, W, W, B, B, B}},
    {"warm_up_colours_the_lead_area", hfWarmUp, {W, W, kWarm, B, B, B}},
    {"warm_up_command_colours_the_row", hfWarmUpCmd, {kWarm, kWarm, kWarm, B, B, B}},
    {"green", hfGreen, {W, W, kGreen, B, B, B}},
    {"start_command", hfStartCmd, {kGreen, kGreen, kGreen, B, B, B}},
    {"yellow_command", hfYellowCmd, {kYellow, kYellow, kYellow, B, B, B}},
    {"yellow", hfYellow, {W, W, kYellow, B, B, B}},
    {"red_command", hfRedCmd, {kRedFlag, kRedFlag, kRedFlag, B, B, B}},
    {"red", hfRed, {W, W, kRedFlag, B, B, B}},
    {"finish_command", hfFinishCmd, {B, B, B, W, W, W}},
    {"finished", hfFinished, {W, W, B, W, B, B}},
    {"time_over", hfTimeOver, {clSilver, clSilver, clSilver, B, B, W}},
    {"manual", hfManual, {clSkyBlue, clSkyBlue, W, B, B, B}},
    {"excluded", hfExcluded, {clSilver, clSilver, W, B, B, B}},
    {"pit_in", hfPitIn, {kPit, kPit, W, B, B, B}},
    {"pit_out", hfPitOut, {kPit, kPit, W, B, B, B}},
    {"bit_2000_marks_the_special_cell", 0x2000, {W, clBlue, W, B, B, W}},
    {"after_finish", hfAfterFinish, {W, W, W, B, clSilver, clSilver}},
    {"ignored", hfIgnored, {W, W, W, B, clSilver, clSilver}},
    {"deleted", hfDeleted, {0xF0F0F0, 0xF0F0F0, W, B, clRed, clRed}},
    {"deleted_and_ignored_stays_white", hfDeleted | hfIgnored, {W, W, W, B, clSilver, clSilver}},
    {"closed_keeps_the_special_text", hfClosed, {B, B, B, W, W, B}},
    {"closed_with_finish_command", hfClosed | hfFinishCmd, {B, B, B, W, W, W}},
    {"yellow_command_after_start_command", hfStartCmd | hfYellowCmd, {kYellow, kYellow, kYellow, B, B, B}},
    {"manual_passing_in_a_finished_state", hfManual | hfFinished, {clSkyBlue, clSkyBlue, B, W, B, B}},
};

// RowColors' result is compared field by field through this operator, so a new field of
// TRunRowColors is only checked once it is added here.
bool operator==(const TRunRowColors& a, const TRunRowColors& b)
{
    return a.rowBackground == b.rowBackground && a.specialBackground == b.specialBackground &&
           a.leadBackground == b.leadBackground && a.leadText == b.leadText && a.cellText == b.cellText &&
           a.specialText == b.specialText;
}

class RunListRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RunListRules, WorkOutTheRowsColours)
{
    // Works out the colours without painting, so a failure here points at the rule and not at the
    // drawing.
    EXPECT_TRUE(TRunListView::RowColors(GetParam().flags) == GetParam().expected);
}

TEST_P(RunListRules, PaintTheRow)
{
    const RuleCase& c = GetParam();
    RunList f;
    f.SetFlags(1, c.flags);
    const QImage image = f.Image();
    auto at = [&](int column) { return testsupport::PixelAt(image, f.Blank(1, column)); };
    // Columns 0 and 1 both take the lead background, column 2 the row background and column 3 the
    // special one, matching the column roles set up in the fixture.
    EXPECT_EQ(at(0), c.expected.leadBackground) << "caption column";
    EXPECT_EQ(at(1), c.expected.leadBackground) << "first sub-item column";
    EXPECT_EQ(at(2), c.expected.rowBackground) << "a plain column";
    EXPECT_EQ(at(3), c.expected.specialBackground) << "the lap column";
    // More than 20 pixels of the exact colour means the glyphs were drawn in that colour, not just
    // touched by anti-aliased edges.
    EXPECT_GT(f.TextPixels(image, 1, 0, c.expected.leadText), 20) << "caption";
    EXPECT_GT(f.TextPixels(image, 1, 1, c.expected.leadText), 20) << "first sub-item";
    EXPECT_GT(f.TextPixels(image, 1, 2, c.expected.cellText), 20) << "plain cell";
    EXPECT_GT(f.TextPixels(image, 1, 3, c.expected.specialText), 20) << "lap cell";
    EXPECT_EQ(testsupport::PixelAt(image, f.Blank(0, 2)), clWhite) << "the row above keeps its colours";
}

INSTANTIATE_TEST_SUITE_P(Rules, RunListRules, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

// Joins gtest's Test with the fixture so TEST_F bodies can call SetFlags, Image, Blank and
// TextPixels directly, with the default six rows.
class RunListView : public ::testing::Test, public RunList {};

TEST_F(RunListView, ACaptionTooWideForItsColumnEndsWithDotsInsideIt)
{
    ExpectTheCaptionEndsWithDotsInItsColumn(QStringLiteral("Кубок 25-20-16"));
}

TEST_F(RunListView, SelectedRowIsOneColourWithBlackTextsWhateverItsFlags)
{
    // These flags would otherwise give a black row, a silver lead area and silver text; selection
    // overrides all of them.
    SetFlags(2, hfFinishCmd | hfExcluded | hfAfterFinish);
    list->SelectItem(2, 3);
    const QImage image = Image();
    for (int column = 0; column < 4; ++column) {
        // Selecting column 3 gives that cell the same 0xFFD7A8 as the rest of the row, so no
        // separate cursor cell is painted.
        EXPECT_EQ(testsupport::PixelAt(image, Blank(2, column)), 0xFFD7A8) << column << ": no cursor cell either";
        EXPECT_GT(TextPixels(image, 2, column, clBlack), 20) << column;
    }
}

TEST_F(RunListView, CellColoursFromTheWindow)
{
    SetFlags(1, 0x2000);
    SetFlags(2, 0x2000);
    // Rows 1 and 2 carry the 0x2000 bit, so column 3 would have the blue special background unless
    // the callback changes it.
    list->OnGetSubItemColor = [](int row, int column, uint32_t& bk, uint32_t& tx) {
        if (row == 1 && column == 2)
            bk = 0x00FFFF, tx = 0x0000FF;
        if (row == 1 && column == 3)
            tx = 0x00FF00;
        if (row == 2 && column == 3)
            bk = 0x00FFFF;
    };
    list->SetSelected(2, true);
    const QImage image = Image();
    EXPECT_EQ(testsupport::PixelAt(image, Blank(1, 2)), 0x00FFFF);
    EXPECT_GT(TextPixels(image, 1, 2, 0x0000FF), 20);
    // Only tx was set for row 1, column 3, yet the blue special background is gone and the cell is
    // white.
    EXPECT_EQ(testsupport::PixelAt(image, Blank(1, 3)), clWhite) << "a text colour leaves out the special background";
    EXPECT_GT(TextPixels(image, 1, 3, 0x00FF00), 20);
    // Row 2 is selected, so the callback's 0x00FFFF background is not used and the selection
    // colour stays.
    EXPECT_EQ(testsupport::PixelAt(image, Blank(2, 3)), 0xFFD7A8) << "no background on a selected row";
}

TEST_F(RunListView, TextColourFromTheWindowAppliesToASelectedRow)
{
    // Only the text colour is given, for column 2 of every row; unlike a background it still shows
    // on the selected row 1.
    list->OnGetSubItemColor = [](int, int column, uint32_t&, uint32_t& tx) {
        if (column == 2)
            tx = 0x0000FF;
    };
    list->SelectItem(1, 0);
    EXPECT_GT(TextPixels(Image(), 1, 2, 0x0000FF), 20);
}

TEST_F(RunListView, SpecialTagOnTheFirstSubItemColumnTakesTheLeadColours)
{
    // Column 1 is now both the first sub-item and special; with the warm-up flag its background is
    // the lead warm colour 0xF780AA and not clBlue.
    list->SetColumnTag(1, TRunListView::kSpecialTag);
    SetFlags(1, 0x2000 | hfWarmUp);
    const QImage image = Image();
    EXPECT_EQ(testsupport::PixelAt(image, Blank(1, 1)), 0xF780AA);
    EXPECT_GT(TextPixels(image, 1, 1, clBlack), 20);
}

// top and middle say whether a black pixel is expected on the row's top edge and at its vertical
// middle.
struct LineCase {
    const char* name;
    uint32_t flags;
    bool selected;
    bool top, middle;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

const LineCase kLines[] = {
    {"none", 0, false, false, false},
    {"leader_lap_on_the_top_edge", hfLeaderLap, false, true, false},
    {"deleted_through_the_middle", hfDeleted, false, false, true},
    {"both_on_a_selected_row", hfLeaderLap | hfDeleted, true, true, true},
};

class RunListLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(RunListLines, AreDrawnByTheFlags)
{
    const LineCase& c = GetParam();
    RunList f;
    f.SetFlags(2, c.flags);
    if (c.selected)
        f.list->SelectItem(2, 0);
    const QImage image = f.Image();
    const QRect row = f.list->ItemRect(2);
    // The x of a blank point in column 2 keeps the probes off the text, so a black pixel can only
    // come from a drawn line.
    const int x = f.Blank(2, 2).x();
    EXPECT_EQ(testsupport::PixelAt(image, {x, row.y()}) == clBlack, c.top);
    // The middle is the average of the row's top and bottom, where the line for hfDeleted is
    // expected.
    EXPECT_EQ(testsupport::PixelAt(image, {x, (row.y() + gui::Bottom(row)) / 2}) == clBlack, c.middle);
}

INSTANTIATE_TEST_SUITE_P(Lines, RunListLines, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

// Paints one row per rule, each with its number, a fixed number, the rule's name and a lap time,
// and saves it as a screenshot.
TEST(RunListScreen, EveryRule)
{
    RunList f(static_cast<int>(std::size(kRules)));
    for (size_t i = 0; i < std::size(kRules); ++i) {
        f.data[i] = QStringList{QString::number(i + 1), QStringLiteral("12"), QString::fromLatin1(kRules[i].name),
                                QStringLiteral("1:02.345")};
        f.SetFlags(static_cast<int>(i), kRules[i].flags);
    }
    // Column 2 is widened to 230 so the longest rule names fit, and the window is 560 by 520 so
    // every row is in view without scrolling.
    f.list->SetColumnWidth(2, 230);
    f.window.Widget()->resize(560, 520);
    f.list->setGeometry(0, 0, 560, 520);
    // Row 3 is selected so the screenshot also shows the selection colour.
    f.list->SelectItem(3, 0);
    EXPECT_FALSE(testsupport::IsBlank(testsupport::SaveScreen(f.window.Widget(), QStringLiteral("run_list"))));
    // Every rule's row is in view, under headers that show whole.
    EXPECT_EQ(f.list->TopIndex(), 0);
    EXPECT_LE(gui::Bottom(f.list->ItemRect(static_cast<int>(std::size(kRules)) - 1)), f.list->viewport()->height());
    // HeadersCutShort lists headers whose text does not fit their column; joining them gives an
    // empty string only when none is cut.
    EXPECT_EQ(testsupport::HeadersCutShort(f.list).join(QStringLiteral(", ")).toStdString(), "");
}

} // namespace
