// The print elements and result tables drawn on a recording canvas at scale 1 (page units are
// device units), with the edge cases of their rows, columns and pages.
#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>

#include "controls/Printconstructor.h"
#include "controls/TPrintHeader.h"
#include "controls/TPrintImage.h"
#include "controls/TPrintRaceCompetitors.h"
#include "controls/TPrintRaceResults.h"
#include "controls/TPrintRunResults.h"
#include "controls/TPrintText.h"
#include "controls/TPrintTopResults.h"
#include "platform/gui/TRecordingCanvas.h"
#include "support/temp_folder.h"

namespace {

// Each call records onto a new canvas at 96 DPI, scale 1 and offset 0,0, so the ops hold only this
// element's drawing, in order. A printFlag of 1 draws for print and 0 for the design view, which
// the selection-frame test relies on.
std::vector<TCanvasOp> Draw(TPrintElement& e, int printFlag = 1)
{
    TRecordingCanvas canvas(96);
    e.draw(&canvas, 1.0f, 0, 0, printFlag);
    return canvas.Ops();
}

// Only TextRect ops are kept, in drawing order, so an index into the result counts texts.
std::vector<TCanvasOp> Texts(const std::vector<TCanvasOp>& ops)
{
    std::vector<TCanvasOp> out;
    std::copy_if(ops.begin(), ops.end(), std::back_inserter(out),
                 [](const TCanvasOp& op) { return op.Kind == TCanvasOpKind::TextRect; });
    return out;
}

// This returns the first matching text only; CountText covers texts that are drawn more than once.
const TCanvasOp* FindText(const std::vector<TCanvasOp>& ops, const UnicodeString& text)
{
    for (const TCanvasOp& op : ops)
        if (op.Kind == TCanvasOpKind::TextRect && op.Text == text) return &op;
    return nullptr;
}

int CountText(const std::vector<TCanvasOp>& ops, const UnicodeString& text)
{
    return static_cast<int>(std::count_if(ops.begin(), ops.end(), [&](const TCanvasOp& op) {
        return op.Kind == TCanvasOpKind::TextRect && op.Text == text;
    }));
}

// Frame lines are told apart from grid lines by pen width alone.
int CountLinesOfWidth(const std::vector<TCanvasOp>& ops, int width)
{
    return static_cast<int>(std::count_if(ops.begin(), ops.end(), [&](const TCanvasOp& op) {
        return op.Kind == TCanvasOpKind::Line && op.Pen.Width == width;
    }));
}

// Top results ------------------------------------------------------------------------------------

TEST(TopResults, OnlyTheRecordGivesEmptyRowsAndTheRecordTime)
{
    TPrintTopResults e;
    e.topCount = 5;
    e.topValues = {{u"58.123", u"", u"", u""}};
    const auto ops = Draw(e);
    EXPECT_NE(FindText(ops, u"Лучшее время дня"), nullptr);
    const TCanvasOp* record = FindText(ops, u"58.123");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Formats, tfRight | tfVerticalCenter | tfSingleLine);
    EXPECT_EQ(record->Rect, (TRect{23800, 5000 + 1200 + 2000, 28100, 5000 + 1200 + 2400}));
    EXPECT_EQ(record->Font.Style, fsBold);
    // topCount 5 with no entries after the record gives five empty rows of four empty texts each,
    // 20 empty texts in all.
    EXPECT_EQ(CountText(ops, u""), 5 * 4);   // four empty texts a row

    // With no topValues the title is still drawn but the record time is not, which leaves exactly
    // one text fewer.
    e.topValues.clear();
    const auto bare = Draw(e);
    EXPECT_NE(FindText(bare, u"Рекорд трассы: "), nullptr);
    EXPECT_EQ(Texts(bare).size(), Texts(ops).size() - 1);   // no record time
}

TEST(TopResults, ThePlaceSpansTheRowAndTheEntriesStartAtIndexOne)
{
    TPrintTopResults e;
    e.topCount = 2;
    // Index 0 holds the record, so this single entry at index 1 fills the first of two rows.
    e.topValues = {{u"r", u"", u"", u""}, {u"61.000", u"Иванов", u"ВАЗ", u"1"}};
    const auto ops = Draw(e);
    const TCanvasOp* place = FindText(ops, u"1");
    ASSERT_NE(place, nullptr);
    // The place text spans 23800 to 28100, the same x range as the record time in the test above.
    EXPECT_EQ(place->Rect, (TRect{23800, 6200, 28100, 6600}));   // runs under the model column
    EXPECT_EQ(FindText(ops, u"ВАЗ")->Rect, (TRect{24300, 6200, 25300, 6600}));
    EXPECT_EQ(FindText(ops, u"61.000")->Formats, tfRight | tfVerticalCenter | tfSingleLine);
    EXPECT_EQ(FindText(ops, u"Иванов")->Font.Height, -270);
    EXPECT_EQ(FindText(ops, u"Лучшее время дня")->Font.Height, -340);
}

// Run results -------------------------------------------------------------------------------------

TPrintConstructorRunCompetitor Competitor(const char16_t* name, std::vector<int32_t> laps, int32_t best = 0, int32_t gap = 0)
{
    return {name, u"7", best, gap, std::move(laps)};
}

TEST(RunResults, EmptyLapCellsAreFramedWhenTheBestLapIsZero)
{
    TPrintRunResults e;
    e.lapsPerPage = 5;
    e.runCompetitors = {Competitor(u"A", {61000, 60500, 62000})};
    // With bestLap 0 and three laps out of five per page, the two empty cells are framed at four
    // lines each, which gives 8 lines.
    const int thickFrameLines = CountLinesOfWidth(Draw(e), 75);   // trunc(150 x 1 / 2)
    EXPECT_EQ(thickFrameLines, 2 * 4);
    e.runCompetitors[0].bestLap = 60500;
    const auto ops = Draw(e);
    // Once bestLap matches the second lap, only that cell is framed, with 4 lines.
    EXPECT_EQ(CountLinesOfWidth(ops, 75), 4);
    // The best lap cell's frame spans the column's full width.
    const auto it = std::find_if(ops.begin(), ops.end(), [](const TCanvasOp& op) { return op.Pen.Width == 75; });
    // colW is (21500 - 1400) / 10 = 2010, so the top edge runs from x 2900 to 4910.
    const int colW = (21500 - 1400) / 10;
    EXPECT_EQ(it->From, (TPoint{1500 + 1400, 5000 + 2400 + 400}));
    EXPECT_EQ(it->To, (TPoint{1500 + 1400 + colW, 5000 + 2400 + 400}));
}

TEST(RunResults, ColumnsFollowColCountAndTheCompetitors)
{
    TPrintRunResults e;
    e.lapsPerPage = 1;
    // Twelve competitors with ten columns: N0 to N9 are drawn and N10 is dropped.
    for (int i = 0; i < 12; ++i)
        e.runCompetitors.push_back(Competitor((u"N" + platform::Utf8ToUtf16(std::to_string(i))).c_str(), {}));
    auto ops = Draw(e);
    EXPECT_NE(FindText(ops, u"N9"), nullptr);
    EXPECT_EQ(FindText(ops, u"N10"), nullptr);
    EXPECT_EQ(FindText(ops, u"N9")->Formats, tfLeft | tfWordBreak);

    // With five competitors, header numbers up to "10" are still drawn for every column, while N5
    // no longer exists.
    e.runCompetitors.resize(5);
    ops = Draw(e);
    EXPECT_NE(FindText(ops, u"10"), nullptr);   // header numbers of every column
    EXPECT_EQ(FindText(ops, u"N5"), nullptr);
}

TEST(RunResults, GapAverageAndSumRows)
{
    TPrintRunResults e;
    e.lapsPerPage = 2;
    e.startText = u"05.07.2024 10:00";
    e.runNumber = 3;
    e.isRace = 1;
    // A's gap of -2 shows as "+2 кр" and B's 1500 as "+01.500". A's laps average (60000 + 61001) /
    // 2 = 60500.5, truncated to 60500 ("1:00.500"), and sum to 121001 ("2:01.001"). The value
    // 60000 is both A's first lap and A's best, yet "1:00.000" is drawn once.
    e.runCompetitors = {Competitor(u"A", {60000, 61001}, 60000, -2), Competitor(u"B", {}, 0, 1500)};
    const auto ops = Draw(e);
    EXPECT_NE(FindText(ops, u"Старт заезда: 05.07.2024 10:00  Гонка"), nullptr);
    EXPECT_NE(FindText(ops, u"Номер заезда: 3"), nullptr);
    EXPECT_NE(FindText(ops, u"+2 кр"), nullptr);
    EXPECT_NE(FindText(ops, u"+01.500"), nullptr);
    EXPECT_NE(FindText(ops, u"1:00.500"), nullptr);    // average, truncated
    EXPECT_NE(FindText(ops, u"2:01.001"), nullptr);    // sum
    EXPECT_EQ(CountText(ops, u"1:00.000"), 1);
}

TEST(RunResults, NoColumnsDrawsTheLabelColumnOnly)
{
    TPrintRunResults e;
    // A zero or negative column count still draws the label column with its "Сумма" row but no
    // competitor.
    e.colCount = 0;
    e.runCompetitors = {Competitor(u"A", {60000})};
    const auto ops = Draw(e);
    EXPECT_NE(FindText(ops, u"Сумма"), nullptr);
    EXPECT_EQ(FindText(ops, u"A"), nullptr);
    e.colCount = -3;
    EXPECT_EQ(FindText(Draw(e), u"A"), nullptr);
}

// Race competitors --------------------------------------------------------------------------------

std::vector<TPrintConsturctorRaceCompetitor> Names(int n)
{
    std::vector<TPrintConsturctorRaceCompetitor> out;
    // Names are "P1" to "Pn", so a number found as text on its own comes from a row number and not
    // from a name.
    for (int i = 1; i <= n; ++i) out.push_back({u"P" + platform::Utf8ToUtf16(std::to_string(i)), u"", 0, 0, 0, 0});
    return out;
}

// firstShown and lastShown bound the numbers expected on the page, rowLines counts the rules drawn
// across the element, and morePages is the flag expected afterwards.
struct PagingCase {
    const char* name;
    int entries, perPage, page;
    int firstShown, lastShown;   // numbers shown; 0 none
    int rowLines;                // lines across the element
    int morePages;
};

// Prints a case by its name so failure messages name the case.
void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }

class RaceCompetitorsPaging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(RaceCompetitorsPaging, RowsNumbersAndMorePages)
{
    const PagingCase& c = GetParam();
    TPrintRaceCompetitors e;
    e.raceCompetitors = Names(c.entries);
    e.raceCompetitorsPerPage = c.perPage;
    e.page = c.page;
    const auto ops = Draw(e);
    int shown = 0;
    // Each number from 1 to entries is checked, so the count equals the size of the shown range
    // only when no other number appears.
    for (int n = 1; n <= c.entries; ++n)
        if (FindText(ops, platform::Utf8ToUtf16(std::to_string(n)))) ++shown;
    EXPECT_EQ(shown, c.firstShown ? c.lastShown - c.firstShown + 1 : 0);
    if (c.firstShown) {
        EXPECT_NE(FindText(ops, platform::Utf8ToUtf16(std::to_string(c.firstShown))), nullptr);
    }
    // A rule across the element runs from x 1500 to 23000. The full page of 20 and the page
    // holding one entry both have 21, and so does the empty list, so the grid follows the rows per
    // page and not the entries. A zero or negative page size draws none.
    const int across = static_cast<int>(std::count_if(ops.begin(), ops.end(), [](const TCanvasOp& op) {
        return op.Kind == TCanvasOpKind::Line && op.From.X == 1500 && op.To.X == 23000;
    }));
    EXPECT_EQ(across, c.rowLines);
    // A page filled exactly still reports more pages, even when no entry is left for the next one.
    EXPECT_EQ(e.morePages, c.morePages);
}

INSTANTIATE_TEST_SUITE_P(
    Designer, RaceCompetitorsPaging,
    ::testing::Values(PagingCase{"FullPageStillAsksForMore", 20, 20, 0, 1, 20, 21, 1},
                      PagingCase{"OneOnTheSecondPage", 21, 20, 1, 21, 21, 21, 0},
                      PagingCase{"NoRowsNoPaging", 5, 0, 0, 0, 0, 0, 0},
                      PagingCase{"NegativeRowsNoPaging", 5, -2, 3, 0, 0, 0, 0},
                      PagingCase{"EmptyList", 0, 20, 0, 0, 0, 21, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Race results ------------------------------------------------------------------------------------

std::vector<TTableRow> Rows(int count)
{
    std::vector<TTableRow> rows;
    for (int r = 0; r < count; ++r) {
        TTableRow row;
        // Each row has one left-aligned cell 3000 wide, holding "R" and the row's index.
        row.cells.push_back({u"R" + platform::Utf8ToUtf16(std::to_string(r)), tfLeft, 3000, {}, 0, 0xFFFFFF});
        rows.push_back(row);
    }
    return rows;
}

struct ResultsPage {
    int page;
    int first, last;   // data rows shown
    int morePages;
};

TEST(RaceResults, PagesRepeatTheHeaderAndEndWithTheLastRow)
{
    // Row 0 is the header and repeats on every page, with 20 data rows per page. Of 45 rows, pages
    // 0 and 1 show rows 1 to 20 and 21 to 40, and page 2 shows rows 41 to 44 and clears morePages.
    const ResultsPage pages[] = {{0, 1, 20, 1}, {1, 21, 40, 1}, {2, 41, 44, 0}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        TPrintRaceResults e;
        e.rows = Rows(45);
        e.page = p.page;
        const auto ops = Draw(e);
        const auto texts = Texts(ops);
        // One header text plus the page's data rows, for example 1 + 4 = 5 on page 2.
        ASSERT_EQ(static_cast<int>(texts.size()), 1 + p.last - p.first + 1);
        EXPECT_EQ(texts[0].Text, u"R0");
        EXPECT_EQ(texts[1].Text, u"R" + platform::Utf8ToUtf16(std::to_string(p.first)));
        EXPECT_EQ(texts.back().Text, u"R" + platform::Utf8ToUtf16(std::to_string(p.last)));
        EXPECT_EQ(e.morePages, p.morePages);
        // The page's first data row sits directly under the header at y 5400, 3000 wide and 400
        // high, so drawing writes each cell's rect back into e.rows.
        EXPECT_EQ(e.rows[static_cast<size_t>(p.first)].cells[0].rect, (TRect{1500, 5400, 4500, 5800}));
    }
}

TEST(RaceResults, FewerThanOneRowAPageDrawsTheHeaderAndEnds)
{
    TPrintRaceResults e;
    e.rows = Rows(5);
    // With no room for a data row, only the header is drawn and no further page is asked for; an
    // element without rows draws no text at all.
    e.raceResultsPerPage = 0;
    const auto ops = Draw(e);
    EXPECT_EQ(Texts(ops).size(), 1u);
    EXPECT_EQ(e.morePages, 0);
    TPrintRaceResults none;
    EXPECT_TRUE(Texts(Draw(none)).empty());
}

TEST(RaceResults, CellWidthsFollowTheHeaderRow)
{
    TPrintRaceResults e;
    e.width = 12000;
    TTableRow header;
    // The header's four cells split the width 12000 into columns of 3000.
    header.cells.assign(4, TTableCell{u"H", tfLeft, 1000, {}, 0, 0xFFFFFF});
    TTableRow data;
    data.height = 500;
    data.cells = {{u"a", tfLeft, -2, {}, 0, 0xFFFFFF}, {u"b", tfLeft, -1, {}, 0, 0xFFFFFF}};
    e.rows = {header, data};
    Draw(e);
    // The data cells' own widths of -2 and -1 are not used as widths. The first cell takes one
    // header column, 1500 to 4500, and the second runs to the right edge at 1500 + 12000 = 13500.
    // The row's height of 500 gives y 5400 to 5900.
    EXPECT_EQ(e.rows[1].cells[0].rect, (TRect{1500, 5400, 4500, 5900}));    // 12000 / 4 header cells
    EXPECT_EQ(e.rows[1].cells[1].rect, (TRect{4500, 5400, 13500, 5900}));   // to the right edge
}

TEST(RaceResults, PointsCellsDrawTwoNumbersAndADiagonal)
{
    TPrintRaceResults e;
    TTableRow header;
    header.cells = {{u"PTS:25,18", tfLeft, 2000, {}, 0x0000FF, 0x00FF00},
                    {u"PTS:25", tfLeft, 2000, {}, 0, 0xFFFFFF}};
    e.rows = {header};
    const auto ops = Draw(e);
    // "PTS:25,18" splits into two numbers, one in the upper-left half of the cell and one in the
    // lower-right, with a diagonal from the bottom-left corner to the top-right corner between
    // them.
    const TCanvasOp* first = FindText(ops, u"25");
    const TCanvasOp* second = FindText(ops, u"18");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Rect, (TRect{1500, 5000, 2500, 5200}));
    EXPECT_EQ(second->Rect, (TRect{2500, 5200, 3500, 5400}));
    EXPECT_EQ(first->Formats, tfCenter | tfVerticalCenter);
    // The numbers use seven tenths of the font height, -340 * 7 / 10 = -238, with the cell's fifth
    // field as font colour and its sixth as fill.
    EXPECT_EQ(first->Font.Height, -340 * 7 / 10);
    EXPECT_EQ(first->Font.Color, 0x0000FFu);
    const auto fill = std::find_if(ops.begin(), ops.end(), [](const TCanvasOp& op) { return op.Kind == TCanvasOpKind::FillRect; });
    EXPECT_EQ(fill->Brush.Color, 0x00FF00u);
    const bool diagonal = std::any_of(ops.begin(), ops.end(), [](const TCanvasOp& op) {
        return op.Kind == TCanvasOpKind::Line && op.From == TPoint{1500, 5400} && op.To == TPoint{3500, 5000};
    });
    EXPECT_TRUE(diagonal);
    const TCanvasOp* plain = FindText(ops, u"PTS:25");
    ASSERT_NE(plain, nullptr);
    // A "PTS:" cell with no comma is drawn as plain text; the cell spans 3500 to 5500, narrowed
    // here to 3600 to 5400.
    EXPECT_EQ(plain->Rect, (TRect{3600, 5000, 5400, 5400}));   // narrowed by 100 on both sides
}

// Simple elements -------------------------------------------------------------------------------

TEST(TextElement, DrawsTheDisplayTextWhenThereIsOne)
{
    TPrintText e;
    e.value = u"строка 1\r\nстрока 2";
    auto texts = Texts(Draw(e));
    ASSERT_EQ(texts.size(), 1u);
    // Text with CR LF in it is still a single TextRect op.
    EXPECT_EQ(texts[0].Text, e.value);
    EXPECT_EQ(texts[0].Formats, tfLeft | tfBottom);
    EXPECT_EQ(texts[0].Font.Height, -500);
    // A non-empty displayText is drawn in place of value.
    e.displayText = u"подстановка";
    EXPECT_EQ(Texts(Draw(e))[0].Text, u"подстановка");
}

TEST(HeaderElement, ThreeTextsOnOneBaselineAndARule)
{
    TPrintHeader e;
    e.centerText = u"Этап 1";
    const auto ops = Draw(e);
    const auto texts = Texts(ops);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].Formats, tfLeft | tfBottom | tfSingleLine);
    EXPECT_EQ(texts[1].Formats, tfRight | tfBottom | tfSingleLine);
    EXPECT_EQ(texts[2].Formats, tfCenter | tfBottom | tfSingleLine);
    EXPECT_EQ(texts[0].Font.Height, -600);
    // The last op is the rule under the texts, one pixel wide.
    EXPECT_EQ(ops.back().From, (TPoint{1500, 2100}));
    EXPECT_EQ(ops.back().Pen.Width, 1);

    // A new canvas, so op 0 is the first text of this smaller draw.
    TRecordingCanvas canvas(96);
    e.height = 10;
    e.draw(&canvas, 0.05f, 0, 0, 1);   // -trunc(0.5) is 0: the smallest font instead
    EXPECT_EQ(canvas.Ops()[0].Font.Height, -1);
}

TEST(Elements, TheSelectionFrameOnlyInTheDesignView)
{
    TPrintText e;
    e.selected = 1;
    const auto design = Draw(e, 0);
    // In the design view a selected element gets four dashed lines after its one text; the print
    // view draws the text alone.
    ASSERT_EQ(design.size(), 1u + 4u);
    EXPECT_EQ(design.back().Pen.Style, TPenStyle::psDash);
    EXPECT_EQ(design.back().Pen.Color, 0xFF0000u);
    EXPECT_EQ(Draw(e, 1).size(), 1u);
}

class ImageElement : public ::testing::Test {
protected:
    // The base folder is static, shared state, so it is pointed at the temporary folder here and
    // put back in TearDown, where later tests find it as before.
    void SetUp() override
    {
        previous = TPrintImage::baseFolder();
        TPrintImage::setBaseFolder(folder.Path());
    }
    void TearDown() override { TPrintImage::setBaseFolder(previous); }

    void WriteLogo(const std::string& name)
    {
        // A 4 by 2 image, so the drawn picture can be recognised by its width of 4.
        QImage logo(4, 2, QImage::Format_RGB32);
        logo.fill(Qt::red);
        ASSERT_TRUE(logo.save(QString::fromStdString(folder.File(name)), "BMP"));
    }

    testsupport::TempFolder folder;
    std::string previous;
};

TEST_F(ImageElement, WithoutAPictureItDrawsACrossedBoxAndTakesASizeForZero)
{
    TPrintImage e;
    EXPECT_FALSE(e.hasPicture());   // no blank picture held
    // A width of 0 is replaced when drawing: the element comes back 2000 wide and 2200 high.
    e.width = 0;
    const auto ops = Draw(e);
    EXPECT_EQ(e.width, 2000);
    EXPECT_EQ(e.height, 2200);
    // With no picture, six line ops form a box from 23700,2300 to 25700,4500 and its two
    // diagonals.
    ASSERT_EQ(ops.size(), 6u);
    EXPECT_EQ(ops[0].From, (TPoint{23700, 2300}));
    EXPECT_EQ(ops[4].To, (TPoint{25700, 4500}));   // a diagonal
    EXPECT_EQ(ops[5].From, (TPoint{23700, 4500}));
    EXPECT_EQ(ops[5].To, (TPoint{25700, 2300}));
}

TEST_F(ImageElement, TheDefaultLogoAndAPathOfItsOwn)
{
    // A logo file of this name in the base folder is picked up by a new element, and imagePath
    // stays empty.
    WriteLogo("print_logo.bmp");
    TPrintImage e;
    EXPECT_TRUE(e.hasPicture());
    EXPECT_TRUE(e.imagePath.empty());
    const auto ops = Draw(e);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].Kind, TCanvasOpKind::StretchDraw);
    EXPECT_EQ(ops[0].Rect, (TRect{23700, 2300, 28200, 4500}));
    EXPECT_EQ(ops[0].Picture->Width(), 4);

    // A path that cannot be loaded is still recorded, and the picture already held is kept.
    e.loadImage(platform::Utf8ToUtf16(folder.File("missing.png")));
    EXPECT_TRUE(e.hasPicture());   // the logo stays
    EXPECT_EQ(e.imagePath, platform::Utf8ToUtf16(folder.File("missing.png")));
}

} // namespace
