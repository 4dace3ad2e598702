// The Qt-free canvas: text placement by the DrawText flags, font sizes, what the recording canvas
// keeps, and the preview's document of pages.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/gui/CanvasTextLayout.h"
#include "platform/gui/TPrintPreview.h"
#include "platform/gui/TRecordingCanvas.h"

namespace {

// Fixed metrics with a 20-unit font: characters 10 wide, lines 20 high.
TFont Font20()
{
    // Only Height is set, and it is negative, the same form SetSize stores (see -353 below); every
    // other font field keeps its default.
    TFont font;
    font.Height = -20;
    return font;
}

// One row of the table: the text and flags given, and the lines and bounding rectangle LayoutText
// must return for them in the 100-by-100 box at (100, 200).
struct LayoutCase {
    const char* name;
    UnicodeString text;
    TTextFormat formats;
    std::vector<TTextLine> lines;   // X, Y, Text, Width
    TRect bounds;
};

// Gives each instance the name of its case in gtest's output instead of a dump of the struct's
// bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class TextLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TextLayout, PlacesTheLinesAsDrawTextDoes)
{
    const LayoutCase& c = GetParam();
    // Read as Left, Top, Right, Bottom: a line of 20 units can move at most 80 down, and text of
    // up to 100 units fits across.
    const TRect box{100, 200, 200, 300};   // 100 wide: ten characters
    const TTextLayout layout = LayoutText(TFixedTextMetrics(), Font20(), box, c.text, c.formats);
    // Sizes are compared first with ASSERT, so the loop below never indexes past the end of either
    // vector.
    ASSERT_EQ(layout.Lines.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
        // Tags any failure with the index of the line it is about.
        SCOPED_TRACE(i);
        EXPECT_EQ(layout.Lines[i].X, c.lines[i].X);
        EXPECT_EQ(layout.Lines[i].Y, c.lines[i].Y);
        EXPECT_EQ(layout.Lines[i].Text, c.lines[i].Text);
        EXPECT_EQ(layout.Lines[i].Width, c.lines[i].Width);
    }
    // Bounds is the rectangle the text takes. It starts at the box's top left whatever the
    // alignment: in Right the line sits at 170, yet the bounds run from 100 to 130. An empty text
    // has no lines; it measures one line high under tfSingleLine and nothing otherwise.
    EXPECT_EQ(layout.Bounds, c.bounds);
}

// Traced: Right puts the 30-unit "abc" at 200 - 30 = 170, and Centre puts the 40-unit "abcd" at
// 100 + (100 - 40) / 2 = 130. Vertical centring and bottom alignment need tfSingleLine, giving Y
// 200 + (100 - 20) / 2 = 240 and 300 - 20 = 280; otherwise they are ignored. "\r\n", "\r" and "\n"
// each end one line, and a trailing break adds none, so four lines give bounds 80 high.
// tfWordBreak breaks before " three" because 70 + 60 passes 100, yet a word wider than the box
// stays whole at 130.
INSTANTIATE_TEST_SUITE_P(
    Canvas, TextLayout,
    ::testing::Values(
        LayoutCase{"LeftTop", u"abc", tfLeft, {{100, 200, u"abc", 30}}, {100, 200, 130, 220}},
        LayoutCase{"Right", u"abc", tfRight, {{170, 200, u"abc", 30}}, {100, 200, 130, 220}},
        LayoutCase{"Centre", u"abcd", tfCenter, {{130, 200, u"abcd", 40}}, {100, 200, 140, 220}},
        LayoutCase{"VerticalCentreNeedsSingleLine", u"ab", tfVerticalCenter, {{100, 200, u"ab", 20}},
                   {100, 200, 120, 220}},
        LayoutCase{"VerticalCentre", u"ab", tfVerticalCenter | tfSingleLine, {{100, 240, u"ab", 20}},
                   {100, 200, 120, 220}},
        LayoutCase{"BottomSingleLine", u"ab", tfBottom | tfSingleLine, {{100, 280, u"ab", 20}}, {100, 200, 120, 220}},
        LayoutCase{"BottomWithoutSingleLineStaysOnTop", u"a\r\nb", tfBottom,
                   {{100, 200, u"a", 10}, {100, 220, u"b", 10}}, {100, 200, 110, 240}},
        LayoutCase{"LineBreaksOfEveryKind", u"a\r\nbb\rc\nd\n", tfLeft,
                   {{100, 200, u"a", 10}, {100, 220, u"bb", 20}, {100, 240, u"c", 10}, {100, 260, u"d", 10}},
                   {100, 200, 120, 280}},
        LayoutCase{"SingleLineDropsBreaks", u"a\r\nb", tfSingleLine, {{100, 200, u"ab", 20}}, {100, 200, 120, 220}},
        LayoutCase{"WordBreak", u"one two three four", tfWordBreak,
                   {{100, 200, u"one two", 70}, {100, 220, u"three four", 100}}, {100, 200, 200, 240}},
        LayoutCase{"WordBreakKeepsALongWordWhole", u"abcdefghijklm x", tfWordBreak,
                   {{100, 200, u"abcdefghijklm", 130}, {100, 220, u"x", 10}}, {100, 200, 230, 240}},
        LayoutCase{"EndEllipsis", u"abcdefghijklm", tfSingleLine | tfEndEllipsis, {{100, 200, u"abcdefg...", 100}},
                   {100, 200, 200, 220}},
        LayoutCase{"EllipsisOnlyWhenTooWide", u"abcdefghij", tfSingleLine | tfEndEllipsis,
                   {{100, 200, u"abcdefghij", 100}}, {100, 200, 200, 220}},
        LayoutCase{"EmptySingleLineMeasuresOneLine", u"", tfSingleLine, {}, {100, 200, 100, 220}},
        LayoutCase{"EmptyTextMeasuresNothing", u"", tfLeft, {}, {100, 200, 100, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

// A text too wide for its place, a list cell or a line of a page, ends with "...": letters 10 wide.
struct EllipsisCase {
    // maxWidth is in the units widthOf returns, 10 per UTF-16 unit; shown is the text EndEllipsis
    // must return.
    const char* name;
    UnicodeString text;
    int maxWidth;
    UnicodeString shown;
};

void PrintTo(const EllipsisCase& c, std::ostream* os) { *os << c.name; }

class Ellipsis : public ::testing::TestWithParam<EllipsisCase> {};

TEST_P(Ellipsis, EndsATextTooWideWithDotsWithinTheWidth)
{
    const EllipsisCase& c = GetParam();
    // Counts the calls to the measure, so the test can tell a halving search from one that tries
    // each length in turn.
    int measured = 0;
    const auto widthOf = [&measured](const UnicodeString& text) {
        ++measured;
        // size() counts UTF-16 code units, so a character outside the basic plane measures 20.
        return static_cast<int>(text.size()) * 10;
    };
    EXPECT_EQ(EndEllipsis(c.text, c.maxWidth, widthOf), c.shown);
    // For the 100,000-letter case, halving the length needs about 17 measurements, well under 40;
    // trying letter by letter would take tens of thousands.
    EXPECT_LE(measured, 40) << "measured by halving, not letter by letter";
}

// Traced: five letters at 50 fit exactly and are kept. "Кубок 25-20-16" at 100 keeps seven
// characters and the dots, 70 + 30. At 35 even one letter with the dots (40) is too wide, so the
// dots alone come back. In "ab\U0001F3C1cdef" the third character is two code units: "ab", its
// first half and the dots would make exactly 60, but the pair is never split, so the result is
// "ab...".
INSTANTIATE_TEST_SUITE_P(
    Canvas, Ellipsis,
    ::testing::Values(EllipsisCase{"FitsAndIsKept", u"Кубок", 50, u"Кубок"},
                      EllipsisCase{"EmptyIsKept", u"", 0, u""},
                      EllipsisCase{"TooWideEndsWithDots", u"Кубок 25-20-16", 100, u"Кубок 2..."},
                      EllipsisCase{"OneLetterTooManyKeepsWhatFitsWithTheDots", u"abcdefghijk", 100, u"abcdefg..."},
                      EllipsisCase{"NoLetterFitsLeavesTheDots", u"abcdef", 35, u"..."},
                      EllipsisCase{"ALetterOutsideTheBasicPlaneIsNotSplit", u"ab\U0001F3C1cdef", 60, u"ab..."},
                      EllipsisCase{"AVeryLongText", UnicodeString(100000, u'x'), 100, u"xxxxxxx..."}),
    [](const auto& info) { return std::string(info.param.name); });

// Rectangles from edge to edge of an int and texts longer than any paper: every length and position
// of the layout is held within the longest length instead of passing what an int holds.
TEST(TextLayout, TextsBeyondAnyPaperAreHeldWithinTheLongestLength)
{
    // Left is INT32_MIN and Right INT32_MAX, so Right - Left does not fit in an int; every width
    // and position must be held instead of computed raw.
    const TRect widest{INT32_MIN, 0, INT32_MAX, 0};
    const UnicodeString longLine(200000, u'x');   // 2,000,000 units wide
    // 200,000 letters at 10 each would be 2,000,000; the measured width is held at kLongestLength
    // instead.
    EXPECT_EQ(TFixedTextMetrics().TextWidth(Font20(), longLine), kLongestLength);
    const TTextLayout right = LayoutText(TFixedTextMetrics(), Font20(), widest, longLine, tfRight);
    ASSERT_EQ(right.Lines.size(), 1u);
    // Right alignment would start the line at Right less its width, far past any paper; X is held
    // at kLongestLength too.
    EXPECT_EQ(right.Lines[0].X, kLongestLength);
    const TTextLayout centred = LayoutText(TFixedTextMetrics(), Font20(), widest, longLine, tfCenter | tfSingleLine | tfBottom);
    EXPECT_EQ(centred.Lines[0].X, -500001);   // the middle of the rectangle less half the held width
    // The box's bottom is 0, so a bottom-aligned 20-unit line starts at -20.
    EXPECT_EQ(centred.Lines[0].Y, -20);
    EXPECT_EQ(centred.Bounds.Right, -kLongestLength);

    // Each '\n' ends one 20-unit line, 200,000 of them counted down from Y 900,000; the last
    // line's Y and the bottom of the bounds both stop at kLongestLength.
    const UnicodeString manyLines(200000, u'\n');   // 4,000,000 units high
    const TTextLayout tall = LayoutText(TFixedTextMetrics(), Font20(), TRect{0, 900000, 100, 900000}, manyLines, tfLeft);
    EXPECT_EQ(tall.Lines.back().Y, kLongestLength);
    EXPECT_EQ(tall.Bounds.Bottom, kLongestLength);
}

TEST(Canvas, FontSizeInPointsFollowsTheUnitsPerInch)
{
    // At 2540 units per inch a unit is a hundredth of a millimetre. 10 pt is 10 / 72 inch, and 10
    // * 2540 / 72 = 352.8, which is rounded to 353 and stored negative as a character height.
    TRecordingCanvas page(2540);
    page.Font.SetSize(10);
    EXPECT_EQ(page.Font.Height, -353);   // 10 pt = 3.53 mm
    // Size() converts back and returns the 10 points that were set, not a value thrown off by the
    // rounding.
    EXPECT_EQ(page.Font.Size(), 10);
    TRecordingCanvas screen(96);
    screen.Font.SetSize(8);
    // At 96 units per inch, 8 pt is 8 * 96 / 72 = 10.67, which rounds to 11.
    EXPECT_EQ(screen.Font.Height, -11);
}

TEST(Canvas, RecordsEveryOperationWithItsPenBrushAndFont)
{
    TRecordingCanvas canvas;
    canvas.Font.Height = -20;
    canvas.Pen.Width = 7;
    // MoveTo records nothing; it only sets where the next LineTo starts.
    canvas.MoveTo(1, 2);
    canvas.LineTo(3, 4);
    // Starts at (3, 4), where the previous LineTo left the pen.
    canvas.LineTo(5, 6);
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.TextOut(10, 20, u"x");
    TRect calc{0, 0, 1000, 0};
    // tfCalcRect only measures: the rectangle is set to the widest line ("abc", 30) by two lines
    // of 20, and no operation is recorded.
    canvas.TextRect(calc, u"abc\r\nd", tfCalcRect);
    EXPECT_EQ(calc, (TRect{0, 0, 30, 40}));
    canvas.TextRect(TRect{0, 0, 50, 50}, u"abc", tfRight);

    const auto& ops = canvas.Ops();
    ASSERT_EQ(ops.size(), 4u);   // measuring draws nothing
    EXPECT_EQ(ops[0].Kind, TCanvasOpKind::Line);
    EXPECT_EQ(ops[0].From, (TPoint{1, 2}));
    EXPECT_EQ(ops[1].From, (TPoint{3, 4}));
    EXPECT_EQ(ops[1].To, (TPoint{5, 6}));
    // Each operation keeps the pen as it was when it was drawn, here width 7.
    EXPECT_EQ(ops[1].Pen.Width, 7);
    EXPECT_EQ(ops[2].Kind, TCanvasOpKind::TextOut);
    EXPECT_EQ(ops[2].Brush.Style, TBrushStyle::bsClear);
    EXPECT_EQ(ops[3].Kind, TCanvasOpKind::TextRect);
    EXPECT_EQ(ops[3].Formats, tfRight);
    EXPECT_EQ(canvas.TextWidth(u"abcd"), 40);
    EXPECT_EQ(canvas.TextHeight(u" "), 20);
}

TEST(Canvas, ReplayDrawsTheSameOperations)
{
    TRecordingCanvas source;
    source.Font.Style = fsBold;
    source.MoveTo(0, 0);
    source.LineTo(10, 10);
    source.Rectangle({1, 2, 3, 4});
    source.Polyline({{0, 0}, {5, 5}, {9, 0}});
    source.TextRect(TRect{0, 0, 100, 100}, u"t", tfCenter);
    TRecordingCanvas target;
    // Every recorded operation is drawn on the target, which records it again, so the two lists
    // can be compared op by op, font included.
    ReplayCanvasOps(source.Ops(), target);
    ASSERT_EQ(target.Ops().size(), source.Ops().size());
    for (size_t i = 0; i < source.Ops().size(); ++i) {
        EXPECT_EQ(target.Ops()[i].Kind, source.Ops()[i].Kind);
        EXPECT_EQ(target.Ops()[i].Font, source.Ops()[i].Font);
    }
    // The third operation is the Polyline, since MoveTo added none, and all three of its points
    // come through.
    EXPECT_EQ(target.Ops()[2].Points.size(), 3u);
}

TEST(PrintPreview, BeginDocDiscardsTheEarlierPagesAndEndDocShowsPageOne)
{
    TPrintPreview preview;
    // No document is open, so there is no canvas to draw on.
    EXPECT_EQ(preview.Canvas(), nullptr);
    // BeginDoc opens the first page and each NewPage adds one, so the document has three pages.
    preview.BeginDoc();
    preview.Canvas()->TextOut(0, 0, u"1");
    preview.NewPage();
    preview.NewPage();
    preview.EndDoc();
    EXPECT_EQ(preview.PageCount(), 3);
    // EndDoc closes the canvas and turns the preview to page 1.
    EXPECT_EQ(preview.CurrentPage(), 1);
    EXPECT_EQ(preview.PageOps(1).size(), 1u);
    // A page number past the count gives an empty list rather than failing.
    EXPECT_TRUE(preview.PageOps(4).empty());
    EXPECT_EQ(preview.Canvas(), nullptr);

    // A new document drops the three earlier pages; even with nothing drawn it has one page.
    preview.BeginDoc();
    preview.EndDoc();
    EXPECT_EQ(preview.PageCount(), 1);
    EXPECT_TRUE(preview.PageOps(1).empty());
}

TEST(PrintPreview, EveryPageStartsWithThePreviewFontAndDefaultPenAndBrush)
{
    TPrintPreview preview;
    // 12 pt at the preview's 2540 units per inch is 12 * 2540 / 72 = 423.3, hence the -423 below.
    preview.SetFont(u"Arial", 12);
    preview.BeginDoc();
    preview.Canvas()->Font.Name = u"Tahoma";
    preview.Canvas()->Pen.Width = 10;
    // Changes made to page one's canvas do not carry over: the new page starts from the preview's
    // font, pen width 1 and a solid brush.
    preview.NewPage();
    EXPECT_EQ(preview.Canvas()->Font.Name, u"Arial");
    EXPECT_EQ(preview.Canvas()->Font.Height, -423);
    EXPECT_EQ(preview.Canvas()->Pen.Width, 1);
    EXPECT_EQ(preview.Canvas()->Brush.Style, TBrushStyle::bsSolid);
    preview.EndDoc();
}

TEST(PrintPreview, PageTurningStaysWithinTheDocument)
{
    TPrintPreview preview;
    preview.SetCurrentPage(2);
    EXPECT_EQ(preview.CurrentPage(), 0);   // no pages: ignored
    preview.BeginDoc();
    // Two pages: a request above the count stops at 2, and one below 1 stops at 1.
    preview.NewPage();
    preview.EndDoc();
    const struct {
        int asked;
        int shown;
    } cases[] = {{2, 2}, {3, 2}, {0, 1}, {-5, 1}, {1, 1}};
    for (const auto& c : cases) {
        preview.SetCurrentPage(c.asked);
        EXPECT_EQ(preview.CurrentPage(), c.shown) << c.asked;
    }
}

TEST(PrintPreview, OrientationTurnsThePaperAndItsPrintableArea)
{
    TPrintPreview preview;
    // Width, height and printable area in the page's units; the area is Left, Top, Right, Bottom
    // on the portrait sheet.
    preview.SetPaper({21000, 29700, {500, 400, 20600, 29000}});
    EXPECT_EQ(preview.PaperWidth(), 21000);
    EXPECT_EQ(preview.PrintableArea(), (TRect{500, 400, 20600, 29000}));
    // Landscape swaps width and height and turns the printable area with the sheet. The new Left
    // is the old Top, 400; the new Top is 21000 - 20600 = 400; the new Right is the old Bottom,
    // 29000; the new Bottom is 21000 - 500 = 20500.
    preview.SetOrientation(TPrinterOrientation::poLandscape);
    EXPECT_EQ(preview.PaperWidth(), 29700);
    EXPECT_EQ(preview.PaperHeight(), 21000);
    EXPECT_EQ(preview.PrintableArea(), (TRect{400, 400, 29000, 20500}));
}

TEST(PrintPreview, ADocumentIsEndedWhenTheDrawingThrows)
{
    TPrintPreview preview;
    // The scope begins a document, so Canvas() can be drawn on. When the throw unwinds the scope,
    // the document is ended, printing stops, and the preview shows page 1 of its one page.
    EXPECT_THROW(
        {
            TPrintDocumentScope document(preview);
            preview.Canvas()->TextOut(0, 0, u"half");
            throw std::runtime_error("conversion");
        },
        std::runtime_error);
    EXPECT_FALSE(preview.Printing());
    EXPECT_EQ(preview.PageCount(), 1);
    EXPECT_EQ(preview.CurrentPage(), 1);
}

} // namespace
