// The designer's logic on a recording canvas: fitting the page into the control, picking, the
// grab bands and their cursors, drag steps and their limits, adding and deleting elements, the
// time and gap texts and the grouping of best times.
#include <gtest/gtest.h>

#include "controls/Printconstructor.h"
#include "controls/TPrintHeader.h"
#include "controls/TPrintImage.h"
#include "controls/TPrintRunResults.h"
#include "controls/TPrintText.h"
#include "controls/TPrintTopResults.h"
#include "platform/gui/TRecordingCanvas.h"

namespace {

using Cursor = TPrintConstructor::TCursor;
// MouseDown takes both the changing button and the held state, while MouseMove takes only the
// state: kHeld on a move is a drag step after a press, and 0 is a hover that only updates the
// cursor.
constexpr auto kLeft = TPrintConstructor::TMouseButton::mbLeft;
constexpr auto kHeld = TPrintConstructor::ssLeft;

// A designer of 1000 x 800 pixels whose layout is one element at a known place, and a scale of
// exactly half a pixel per page unit (offsets 0), so page and pixel positions convert exactly.
class DesignerTest : public ::testing::Test {
protected:
    // The default layout is emptied first so that element(0) is the one text box whose page
    // rectangle the band and drag cases are worked out against.
    void SetUp() override
    {
        while (designer.elementCount() > 0) designer.deleteElement(designer.element(0));
        designer.addElement(u"printText");
        box = designer.element(0);
        box->x = 1000;
        box->y = 1000;
        box->width = 4000;
        box->height = 2000;
        // The draw at scale 0.5 with offsets 0 sets the mapping that P() relies on, so pixel
        // positions given to the mouse methods turn back into exact page positions.
        TRecordingCanvas canvas(96);
        designer.drawTo(&canvas, 0, 0, 0, 0, 0.5f, 0);
    }

    // Pixel of a page position at scale 0.5.
    static int P(int page) { return page / 2; }

    // Presses in the middle of the box (page 3000, 2000, pixel 1500, 1000) and releases it,
    // leaving the box selected with no drag running; the band and drag tests need that state
    // before they hover or press.
    void Select() { designer.MouseDown(kLeft, kHeld, P(3000), P(2000)), designer.MouseUp(kLeft, 0, 0, 0); }

    TPrintConstructor designer{1000, 800};
    TPrintElement* box = nullptr;
};

// Worked numbers: the 29700-unit page width maps onto 936 of the 1000 pixels, which leaves 32 on
// each side as offsetX. The 21000 height then takes about 661.8 pixels, and the rest of the 800 is
// split evenly.
TEST(DesignerFit, TheLandscapePageFitsAndIsCentred)
{
    TPrintConstructor designer(1000, 800);
    TRecordingCanvas canvas(96);
    designer.Paint(&canvas);
    EXPECT_FLOAT_EQ(designer.scale(), 936.0f / 29700.0f);
    EXPECT_EQ(designer.offsetX(), 32);
    // (800 − 661.8) / 2 truncates to 69 pixels above the page.
    EXPECT_EQ(designer.offsetY(), static_cast<int>((800 - 21000 * (936.0f / 29700.0f)) / 2));
    // The page outline is the first thing drawn: from the offsets over the scaled page.
    ASSERT_FALSE(canvas.Ops().empty());
    EXPECT_EQ(canvas.Ops()[0].Kind, TCanvasOpKind::Rectangle);
    EXPECT_EQ(canvas.Ops()[0].Rect.Left, 32);
}

TEST(DesignerFit, PortraitFitsTheHeight)
{
    TPrintConstructor designer(1000, 800);
    // Orientation 0 swaps the page so its width is 21000, and the fit is then computed against the
    // 29700 height.
    designer.setOrientation(0);
    EXPECT_EQ(designer.pageWidth(), 21000);
    TRecordingCanvas canvas(96);
    designer.Paint(&canvas);
    // 736 x 21000 / 29700 = 520 < 936: the height decides.
    EXPECT_FLOAT_EQ(designer.scale(), 736.0f / 29700.0f);
    TPrintConstructor tiny(40, 40);   // smaller than its border: nothing to fit, nothing to pick
    tiny.Paint(&canvas);
    tiny.MouseDown(kLeft, kHeld, 10, 10);
    EXPECT_TRUE(tiny.selection().empty());
}

// Elements are listed in drawing order, and topResults and runResults point into that list rather
// than holding separate copies.
TEST(DesignerFit, TheDefaultLayout)
{
    TPrintConstructor designer;
    ASSERT_EQ(designer.elementCount(), 4);
    const struct {
        const char16_t* type;
        int x, y, w, h;
    } expected[] = {{u"printImage", 23700, 2300, 4500, 2200},
                    {u"printTopResults", 23700, 5000, 4500, 13600},
                    {u"printRunResults", 1500, 5000, 21500, 13600},
                    {u"printHeader", 1500, 1500, 26700, 600}};
    for (int i = 0; i < 4; ++i) {
        const TPrintElement* e = designer.element(i);
        EXPECT_EQ(e->typeName, expected[i].type);
        EXPECT_EQ((std::vector<int>{e->x, e->y, e->width, e->height}),
                  (std::vector<int>{expected[i].x, expected[i].y, expected[i].w, expected[i].h}));
    }
    EXPECT_EQ(designer.topResults(), designer.element(1));
    EXPECT_EQ(designer.runResults(), designer.element(2));
    // Sample entry 0 is the record; the other 14 share one model.
    ASSERT_EQ(designer.topResults()->topValues.size(), 15u);
    EXPECT_EQ(designer.topResults()->topValues[0].time, u"60000");
    EXPECT_EQ(designer.topResults()->topValues[1].time, u"60031");
    EXPECT_EQ(designer.topResults()->topValues[14].place, u"14");
    ASSERT_EQ(designer.runResults()->runCompetitors.size(), 8u);
    for (const auto& c : designer.runResults()->runCompetitors) {
        EXPECT_EQ(c.laps.size(), 15u);
        // Gaps in the sample data range from −9 to 90, and negative values are laps (see formatGap
        // below).
        EXPECT_GE(c.gap, -9);
        EXPECT_LE(c.gap, 90);
    }
    EXPECT_EQ(designer.runResults()->runNumber, 1);
    EXPECT_EQ(designer.runResults()->startText.size(), 16u);   // dd.mm.yyyy hh:nn
    EXPECT_EQ(designer.raceResults().size(), 20u);
    EXPECT_EQ(designer.raceCompetitors().size(), 10u);
    EXPECT_EQ(designer.savedHeaderLeft(), u"ClubName");
    EXPECT_EQ(designer.orientation(), 1);
    EXPECT_EQ(designer.modified(), 0);
}

// The text added second is drawn last, so a press inside both boxes picks it; it becomes the only
// selection, its selected flag is set, and a drag runs until MouseUp.
TEST_F(DesignerTest, APressPicksTheTopmostElementAndEmptySpaceClears)
{
    designer.addElement(u"printText");   // drawn on top of the first
    TPrintElement* upper = designer.element(1);
    upper->x = 2000;
    upper->y = 1500;
    designer.MouseDown(kLeft, kHeld, P(3000), P(2000));
    ASSERT_EQ(designer.selection().size(), 1u);
    EXPECT_EQ(designer.selection()[0], upper);
    EXPECT_EQ(upper->selected, 1);
    EXPECT_EQ(box->selected, 0);
    EXPECT_EQ(designer.dragging(), 1);
    designer.MouseUp(kLeft, 0, 0, 0);
    EXPECT_EQ(designer.dragging(), 0);
    // Page 20000, 15000 lies outside both boxes: the press empties the selection, clears every
    // flag it set and starts no drag.
    designer.MouseDown(kLeft, kHeld, P(20000), P(15000));
    EXPECT_TRUE(designer.selection().empty());
    EXPECT_EQ(upper->selected, 0);
    EXPECT_EQ(designer.dragging(), 0);
}

// px and py are page units, turned into pixels by P() when the test runs.
struct BandCase {
    const char* name;
    int px, py;   // page position
    Cursor cursor;
};

// gtest prints a parameter through this, so failures show the case name instead of raw bytes.
void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class GrabBands : public DesignerTest, public ::testing::WithParamInterface<BandCase> {};

// The box spans 1000..5000 x 1000..3000; the band is 200 wide.
TEST_P(GrabBands, TheCursorNamesTheSideUnderThePointer)
{
    // Bands are only looked for around a selected element; after the delete test, the same hover
    // gives the default cursor.
    Select();
    designer.MouseMove(0, P(GetParam().px), P(GetParam().py));
    EXPECT_EQ(designer.cursor(), GetParam().cursor);
}

// Each point lies within 200 of the sides its case names. BottomLeft and Right sit exactly on the
// box edge and still count, Middle is more than 200 from every side, and Outside lies past the
// right edge. Opposite corners share one diagonal cursor.
INSTANTIATE_TEST_SUITE_P(Designer, GrabBands,
                         ::testing::Values(BandCase{"BottomRight", 4900, 2900, Cursor::crSizeNWSE},
                                           BandCase{"TopRight", 4900, 1100, Cursor::crSizeNESW},
                                           BandCase{"TopLeft", 1100, 1100, Cursor::crSizeNWSE},
                                           BandCase{"BottomLeft", 1000, 3000, Cursor::crSizeNESW},
                                           BandCase{"Bottom", 3000, 2900, Cursor::crSizeNS},
                                           BandCase{"Top", 3000, 1200, Cursor::crSizeNS},
                                           BandCase{"Right", 5000, 2000, Cursor::crSizeWE},
                                           BandCase{"Left", 1200, 2000, Cursor::crSizeWE},
                                           BandCase{"Middle", 3000, 2000, Cursor::crDefault},
                                           BandCase{"Outside", 6000, 2000, Cursor::crDefault}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DragCase {
    const char* name;
    // The hover and the press use the same point, so the band found by the hover decides whether
    // the press moves or resizes.
    int fromX, fromY;        // page position of the press (after the hover)
    int dx, dy;              // pointer step
    int x, y, w, h;          // element afterwards
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class DragSteps : public DesignerTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragSteps, MoveOrResizeBySide)
{
    const DragCase& c = GetParam();
    Select();
    // Without this hover the cursor would not name the side under the pointer, and the press could
    // not resize by that side.
    designer.MouseMove(0, P(c.fromX), P(c.fromY));
    designer.MouseDown(kLeft, kHeld, P(c.fromX), P(c.fromY));
    designer.MouseMove(kHeld, P(c.fromX + c.dx), P(c.fromY + c.dy));
    EXPECT_EQ((std::vector<int>{box->x, box->y, box->width, box->height}), (std::vector<int>{c.x, c.y, c.w, c.h}));
    EXPECT_EQ(designer.modified(), 1);
}

// Worked: TopLeftResizes moves the corner by 500, 300 while the opposite corner stays at 5000,
// 3000, giving 1500, 1300, 3500, 1700. Edge cases ignore the other axis: BottomEdge drops dx and
// LeftEdge drops dy. ShrinkPastZero pulls the right edge 4500 left across a 4000 width and leaves
// −500.
INSTANTIATE_TEST_SUITE_P(
    Designer, DragSteps,
    ::testing::Values(DragCase{"Move", 3000, 2000, 500, -300, 1500, 700, 4000, 2000},
                      DragCase{"BottomRightResizes", 4900, 2900, 500, 300, 1000, 1000, 4500, 2300},
                      DragCase{"TopLeftResizes", 1100, 1100, 500, 300, 1500, 1300, 3500, 1700},
                      DragCase{"TopRightResizes", 4900, 1100, 500, 300, 1000, 1300, 4500, 1700},
                      DragCase{"BottomLeftResizes", 1000, 3000, 500, 300, 1500, 1000, 3500, 2300},
                      DragCase{"BottomEdge", 3000, 2900, 500, 300, 1000, 1000, 4000, 2300},
                      DragCase{"LeftEdge", 1200, 2000, 500, 300, 1500, 1000, 3500, 2000},
                      DragCase{"ShrinkPastZero", 5000, 2000, -4500, 0, 1000, 1000, -500, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

// A move shifts x by the pointer's page offset from the grab point: 30000 − 3000 = 27000 added to
// 1000 gives 28000.
TEST_F(DesignerTest, AStepThatWouldPushTheElementOffThePageIsUndone)
{
    Select();
    designer.MouseDown(kLeft, kHeld, P(3000), P(2000));
    designer.MouseMove(kHeld, P(30000), P(2000));   // x would be 28000: still on the page
    EXPECT_EQ(box->x, 28000);
    designer.MouseMove(kHeld, P(32000), P(2000));   // x 30000 > 29700: undone, grab point kept
    EXPECT_EQ(box->x, 28000);
    designer.MouseMove(kHeld, P(29000), P(2000));   // measured from the kept grab point: -1000
    EXPECT_EQ(box->x, 27000);
    designer.MouseMove(kHeld, P(-9000), P(2000));   // x -13000 < -4000: undone
    EXPECT_EQ(box->x, 27000);
}

// A held-button move with no press in this control neither drags nor re-reads the band, so the
// cursor from the last hover stays.
TEST_F(DesignerTest, WithoutTheLeftButtonNothingMovesAndHeldButtonsKeepTheCursor)
{
    Select();
    designer.MouseMove(0, P(4900), P(2900));
    ASSERT_EQ(designer.cursor(), Cursor::crSizeNWSE);
    designer.MouseMove(kHeld, P(3000), P(2000));   // held: the cursor stays; no press, no drag
    EXPECT_EQ(designer.cursor(), Cursor::crSizeNWSE);
    EXPECT_EQ(box->width, 4000);
    designer.MouseDown(kLeft, kHeld, P(4900), P(2900));   // on a band: a resize, selection kept
    EXPECT_EQ(designer.selection().size(), 1u);
    designer.MouseMove(0, P(4000), P(2000));   // button up: only the hover
    EXPECT_EQ(box->width, 4000);
}

TEST_F(DesignerTest, DeletingTheSelectedElementEmptiesTheSelection)
{
    Select();
    designer.MouseMove(0, P(4900), P(2900));
    ASSERT_EQ(designer.cursor(), Cursor::crSizeNWSE);
    // Deleting the selected element also removes it from the selection and marks the layout
    // modified.
    designer.deleteElement(box);
    EXPECT_TRUE(designer.selection().empty());
    EXPECT_EQ(designer.elementCount(), 0);
    EXPECT_EQ(designer.modified(), 1);
    designer.MouseMove(0, P(4900), P(2900));
    EXPECT_EQ(designer.cursor(), Cursor::crDefault);
    TPrintText stranger;
    designer.deleteElement(&stranger);   // not ours: ignored
}

// Result, run result and top result elements are unique: a second one of each is refused. An
// unknown name or a name in another letter case is refused as well, so the count stays at the
// default 4.
TEST(DesignerElements, AddElementKeepsItsLimits)
{
    TPrintConstructor designer;
    designer.addElement(u"printRunResults");
    designer.addElement(u"printTopResults");
    designer.addElement(u"printChart");
    designer.addElement(u"PrintText");   // names are exact
    EXPECT_EQ(designer.elementCount(), 4);
    designer.addElement(u"printImage");
    EXPECT_EQ(designer.element(4)->typeName, u"printImage");
    EXPECT_EQ(designer.element(4)->selected, 0);
    EXPECT_EQ(designer.modified(), 1);
    while (designer.elementCount() < 30) designer.addElement(u"printText");
    // At 30 elements this add leaves the count at 30.
    designer.addElement(u"printHeader");
    EXPECT_EQ(designer.elementCount(), 30);

    designer.deleteElement(designer.runResults());
    EXPECT_EQ(designer.runResults(), nullptr);
    // Once the run results element is deleted, a new one is accepted; it goes to the end (index 29
    // of 30) and runResults points at it again.
    designer.addElement(u"printRunResults");
    ASSERT_NE(designer.runResults(), nullptr);
    EXPECT_EQ(designer.element(29), designer.runResults());
}

struct TimeCase {
    int ms, decimals;
    const char16_t* text;
};

TEST(DesignerTexts, FormatRaceTimeRoundsDigitByDigit)
{
    const TimeCase cases[] = {{65432, 3, u"1:05.432"}, {5432, 3, u"05.432"}, {5432, 1, u"05.4"}, {4, 2, u""},
                              {12345, 1, u"12.4"},      {12345, 2, u"12.35"}, {12345, 0, u"12.0"}, {0, 3, u""},
                              {59999, 2, u"1:00.00"},   {3723456, 3, u"62:03.456"}, {995, 0, u"01.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatRaceTime(c.ms, c.decimals), c.text) << c.ms << " / " << c.decimals;
}

// A negative gap is a count of laps and is shown with the lap suffix. A positive gap is a time
// formatted as above behind a "+". A gap of 0 is empty.
TEST(DesignerTexts, FormatGapShowsLapsOrTime)
{
    EXPECT_EQ(formatGap(-2, 3), u"+2 кр");
    EXPECT_EQ(formatGap(0, 3), u"");
    EXPECT_EQ(formatGap(1234, 3), u"+01.234");
    // 4 at two decimals rounds to an empty time, so only the "+" remains.
    EXPECT_EQ(formatGap(4, 2), u"+");
}

// Entry 0 is a record with place "R". The rest carry time, the placeholder "n", the model and an
// empty place, in that field order.
std::vector<TTopValue> Entries(std::initializer_list<std::pair<const char16_t*, const char16_t*>> modelTime)
{
    std::vector<TTopValue> values{{u"59999", u"Рекорд", u"", u"R"}};
    for (const auto& [model, time] : modelTime) values.push_back({time, u"n", model, u""});
    return values;
}

// Starts at 1 so the record entry, which grouping leaves in place, is not part of the comparison.
std::vector<UnicodeString> Summary(const TPrintTopResults& e)
{
    std::vector<UnicodeString> out;
    for (size_t i = 1; i < e.topValues.size(); ++i)
        out.push_back(e.topValues[i].model + u" " + e.topValues[i].time + u" " + e.topValues[i].place);
    return out;
}

// Eleven entries in groups A 5, B 3 and C 3 must shrink to topCount 8. A loses its slowest down to
// 3, and with all three groups at 3 and one entry still too many, A loses 61003 as well. The rest
// are ordered by model and then time, with places counted from 1 within each group.
TEST(DesignerTopValues, TheLargestGroupsLoseTheirSlowestEntries)
{
    TPrintTopResults e;
    e.topCount = 8;
    TPrintConstructor::groupTopValues(
        &e, Entries({{u"A", u"61005"}, {u"B", u"60002"}, {u"A", u"61001"}, {u"C", u"60100"}, {u"A", u"61003"},
                     {u"B", u"60001"}, {u"A", u"61004"}, {u"C", u"60200"}, {u"A", u"61002"}, {u"B", u"60003"},
                     {u"C", u"60300"}}));
    EXPECT_EQ(e.topValues[0].place, u"R");   // the record keeps its place
    EXPECT_EQ(Summary(e), (std::vector<UnicodeString>{u"A 61001 1", u"A 61002 2", u"B 60001 1", u"B 60002 2",
                                                      u"B 60003 3", u"C 60100 1", u"C 60200 2", u"C 60300 3"}));
}

TEST(DesignerTopValues, CountsAndTextOrder)
{
    TPrintTopResults e;
    // With a count of 0 only the record survives.
    e.topCount = 0;
    TPrintConstructor::groupTopValues(&e, Entries({{u"A", u"1"}, {u"B", u"2"}}));
    EXPECT_EQ(e.topValues.size(), 1u);

    e.topCount = 10;
    TPrintConstructor::groupTopValues(&e, Entries({{u"A", u"9000"}, {u"A", u"10000"}}));
    // As texts "10000" comes before "9000".
    EXPECT_EQ(Summary(e), (std::vector<UnicodeString>{u"A 10000 1", u"A 9000 2"}));

    // With no entries at all, one entry with an empty time is still left at index 0.
    TPrintConstructor::groupTopValues(&e, {});
    ASSERT_EQ(e.topValues.size(), 1u);
    EXPECT_EQ(e.topValues[0].time, u"");
}

TEST(DesignerTables, CreateResultsTableAndSelfAssignment)
{
    TPrintConstructor designer;
    // Builds three identical rows of height 400 with five cells. The last cell's width of −1 sets
    // it apart from the fixed 2000 of cell 3.
    designer.createResultsTable(3);
    ASSERT_EQ(designer.raceResults().size(), 3u);
    for (const TTableRow& row : designer.raceResults()) {
        EXPECT_EQ(row.height, 400);
        ASSERT_EQ(row.cells.size(), 5u);
        EXPECT_EQ(row.cells[0].text, u"TXT");
        EXPECT_EQ(row.cells[0].format, tfLeft | tfSingleLine | tfVerticalCenter);
        EXPECT_EQ(row.cells[3].width, 2000);
        EXPECT_EQ(row.cells[4].width, -1);
        EXPECT_EQ(row.cells[4].backColor, 0xFFFFFFu);
    }
    // Passing a table its own contents leaves it unchanged: 3 rows here and the 10 default
    // competitors below.
    designer.setRaceResults(designer.raceResults());
    EXPECT_EQ(designer.raceResults().size(), 3u);
    designer.setRaceCompetitors(designer.raceCompetitors());
    EXPECT_EQ(designer.raceCompetitors().size(), 10u);
    // A negative row count gives an empty table.
    designer.createResultsTable(-1);
    EXPECT_TRUE(designer.raceResults().empty());
}

TEST(DesignerDrawing, SubstitutionsFillTheTextsAndTheFooterEndsThePage)
{
    TPrintConstructor designer;
    designer.addElement(u"printText");
    auto* text = static_cast<TPrintText*>(designer.element(4));
    text->value = u"Этап %N% из %M%";
    // "%M%" sorts before "%N%", so the text first becomes "Этап %N% из %N%5" and then both "%N%"
    // turn into 2. The entry with an empty key leaves the text as it was.
    designer.substitutions = {{u"%N%", u"2"}, {u"%M%", u"%N%5"}, {u"", u"x"}};
    TRecordingCanvas canvas(96);
    // Scale 1 with offsets 0 draws in page units, and the last argument 1 selects the printing
    // mode that the checks below rely on.
    designer.drawTo(&canvas, 0, 0, 0, 0, 1.0f, 1);
    EXPECT_EQ(text->displayText, u"Этап 2 из 25");   // in key order, each on what the one before left
    // Printing draws no page frame and no margins; the footer is the last thing on the page.
    EXPECT_NE(canvas.Ops().front().Kind, TCanvasOpKind::Rectangle);
    const TCanvasOp& last = canvas.Ops().back();
    ASSERT_EQ(last.Kind, TCanvasOpKind::TextOut);
    EXPECT_EQ(last.Font.Height, -270);
    // The footer's right edge ends at 28200, which is 1500 in from the 29700 page width.
    EXPECT_EQ(last.From.X + canvas.Metrics().TextWidth(last.Font, last.Text), 28200);
    // Its top is the font height above the 1500 margin at the bottom of the 21000 page.
    EXPECT_EQ(last.From.Y, 21000 - 1500 - 270);
}

} // namespace
