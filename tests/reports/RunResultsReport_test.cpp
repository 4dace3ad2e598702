// The results report of a run drawn from small templates onto a preview with fixed metrics: pages,
// table blocks, classes, the log filter, the lap tables and the comments.
#include "reports/RunResultsReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "report_fixture.h"
#include "run_fixture.h"

using namespace reporttest;

namespace {

constexpr int L = kLine10;

// A template: header with the event's name, footer at footerY, and a table of place and name.
std::string Template(const std::string& dataAttributes, int footerY = 10325, const std::string& reportAttributes = "",
                     const std::string& columns = "<column header=\"Поз.\" ref=\"pos\" width=\"1200\" align=\"right\"/>"
                                                  "<column header=\"Пилот\" ref=\"pilot_name\" width=\"6000\"/>")
{
    return "<report" + reportAttributes + "><header font=\"10\"><text ref=\"race_name\" align=\"center\"/></header>" +
           "<footer><text value=\"Подвал\" ypos=\"" + std::to_string(footerY) + "\"/></footer>" + "<data font=\"10\" " +
           dataAttributes + ">" + columns + "</data></report>";
}

class ResultsReportTest : public ::testing::Test, public RunFixture {
protected:
    void SetUp() override { event->SetName(platform::Ansi("Кубок")); }

    // Seats count competitors named "Пилот 01" ... with numbers from 1; the run starts after them.
    void SeatMany(int count, int32_t classId = -1)
    {
        for (int i = 1; i <= count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Пилот %02d", ++seated_);
            Seat(seated_, name, classId);
        }
    }

    int Print(const std::string& xml)
    {
        folder.Write("default.xml", xml);
        run->CalculateResults();
        reports::PrintResults(*run, &preview);
        EXPECT_FALSE(preview.Printing());
        return preview.PageCount();
    }

    std::vector<DrawnText> Page(int page) const { return Texts(preview.PageOps(page)); }

    // The competitors' names drawn on a page, in drawing order.
    std::vector<std::string> Names(int page) const
    {
        std::vector<std::string> names;
        for (const DrawnText& t : Page(page))
            if (t.text.rfind("Пилот ", 0) == 0) names.push_back(t.text);
        return names;
    }

    std::vector<std::string> RunOrder() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < run->GetCompetitorCount(); ++i) names.push_back(platform::Cp1251ToUtf8(run->GetCompetitor(i)->GetName()));
        return names;
    }

    TemplateFolder folder;
    TPrintPreview preview;
    int seated_ = 0;
};

TEST_F(ResultsReportTest, EveryPageHasHeaderFooterAndHeaderRowAndEveryCompetitorIsDrawnOnce)
{
    SeatMany(45);
    Start();
    const struct {
        const char* data;
        std::vector<size_t> rows;
    } cases[] = {{"", {20, 20, 5}}, {"lines_per_page=\"10\"", {10, 10, 10, 10, 5}}};
    for (const auto& c : cases) {
        ASSERT_EQ(Print(Template(c.data)), static_cast<int>(c.rows.size())) << c.data;
        std::vector<std::string> all;
        for (int page = 1; page <= preview.PageCount(); ++page) {
            const auto texts = Page(page);
            EXPECT_EQ(CountText(texts, "Кубок"), 1) << page;
            EXPECT_EQ(CountText(texts, "Подвал"), 1) << page;
            EXPECT_EQ(CountText(texts, "Поз."), 1) << page;
            const auto names = Names(page);
            EXPECT_EQ(names.size(), c.rows[static_cast<size_t>(page - 1)]) << c.data << " page " << page;
            all.insert(all.end(), names.begin(), names.end());
        }
        EXPECT_EQ(all, RunOrder()) << c.data;
    }
}

TEST_F(ResultsReportTest, TableCellsSitInTheirColumnsBelowTheHeader)
{
    SeatMany(2);
    Start();
    ASSERT_EQ(Print(Template("", 10325, " leftMargin=\"1000\" topMargin=\"2000\"")), 1);
    const auto texts = Page(1);
    // The header text spans the area between the margins; the table starts at the left margin.
    EXPECT_EQ(FindText(texts, "Кубок").rect, (TRect{1000, 2000, 19500, 2000 + L}));
    EXPECT_EQ(FindText(texts, "Кубок").formats, tfCenter);
    EXPECT_EQ(FindText(texts, "Поз.").rect, (TRect{1200, 2000 + L, 2000, 2000 + 2 * L}));
    EXPECT_EQ(FindText(texts, "Поз.").formats, tfRight);
    EXPECT_EQ(FindText(texts, "Пилот").rect, (TRect{2400, 2000 + L, 8000, 2000 + 2 * L}));
    EXPECT_EQ(FindText(texts, "2").rect, (TRect{1200, 2000 + 3 * L, 2000, 2000 + 4 * L}));
    EXPECT_EQ(FindText(texts, RunOrder()[1]).rect, (TRect{2400, 2000 + 3 * L, 8000, 2000 + 4 * L}));
    // Grid: a rule above each row, one line between the columns, and the outline.
    const auto lines = OfKind(preview.PageOps(1), TCanvasOpKind::Line);
    const auto has = [&](TPoint from, TPoint to) {
        for (const TCanvasOp& op : lines)
            if (op.From == from && op.To == to) return op.Pen.Width == 10;
        return false;
    };
    const int top = 2000 + L, bottom = 2000 + 4 * L;
    EXPECT_TRUE(has({1000, 2000 + 2 * L}, {8200, 2000 + 2 * L}));
    EXPECT_TRUE(has({2200, top}, {2200, bottom}));
    EXPECT_TRUE(has({1000, top}, {8200, top}));
    EXPECT_TRUE(has({8200, bottom}, {1000, bottom}));
    EXPECT_TRUE(has({1000, bottom}, {1000, top}));
}

TEST_F(ResultsReportTest, APageThatFillsAtTheLastCompetitorEndsTheReport)
{
    SeatMany(20);
    Start();
    EXPECT_EQ(Print(Template("")), 1);
    for (int n = 1; n <= 20; ++n) Laps(n, {60000 + n});
    run->SetPrintDetailedLaps(1);
    ASSERT_EQ(Print(Template("")), 2);   // the lap tables begin the next page
    EXPECT_EQ(Names(1).size(), 20u);
    EXPECT_EQ(Page(2)[0].text, "Кубок");
    EXPECT_EQ(CountText(Page(2), "Поз."), 0);
}

TEST_F(ResultsReportTest, ARunWithoutCompetitorsPrintsTheHeaderRow)
{
    Start();
    ASSERT_EQ(Print(Template("")), 1);
    EXPECT_EQ(CountText(Page(1), "Поз."), 1);
    EXPECT_EQ(CountText(Page(1), "Подвал"), 1);
}

TEST_F(ResultsReportTest, TheDrawProcDrawsTheRunsResultsAnewEachTime)
{
    SeatMany(45);
    Start();
    folder.Write("default.xml", Template(""));
    const reports::TDrawProc draw = reports::ResultsDrawProc(*run);
    draw(&preview);
    EXPECT_EQ(preview.PageCount(), 3);
    folder.Write("default.xml", Template("lines_per_page=\"10\""));
    draw(&preview);
    EXPECT_EQ(preview.PageCount(), 5);
    draw(nullptr);   // no preview: nothing to draw on
}

TEST_F(ResultsReportTest, ClassesAreTablesOfTheirOwn)
{
    const int32_t a = Class("Юниоры", "Ю"), b = Class("Взрослые", "В"), c = Class("Ветераны", "ВТ");
    SeatMany(4, a);
    SeatMany(3, b);
    SeatMany(2, c);
    Start();
    run->SetSplitClasses(1);
    const int head = 1500 + L;   // below the header text
    // Without lines_per_page every class gets its page, its name on top (after an empty line but
    // for the first class).
    ASSERT_EQ(Print(Template("")), 3);
    const char* classes[] = {"Юниоры", "Взрослые", "Ветераны"};
    const size_t sizes[] = {4, 3, 2};
    for (int page = 1; page <= 3; ++page) {
        const DrawnText name = FindText(Page(page), classes[page - 1]);
        EXPECT_EQ(name.rect.Top, page == 1 ? head : head + L) << page;
        EXPECT_EQ(Names(page).size(), sizes[page - 1]);
    }
    // With a large lines_per_page the classes follow each other while 7 more rows fit.
    ASSERT_EQ(Print(Template("lines_per_page=\"100\"")), 1);
    const auto texts = Page(1);
    EXPECT_EQ(FindText(texts, "Юниоры").rect.Top, head);
    EXPECT_EQ(FindText(texts, "Взрослые").rect.Top, head + 2 * L + 4 * L + L);
    EXPECT_EQ(FindText(texts, "Ветераны").rect.Top, head + 2 * (2 * L + L) + 7 * L);
    EXPECT_EQ(CountText(texts, "Поз."), 3);
    // Less room: the third class would not have 7 rows below the second, so it starts a page.
    ASSERT_EQ(Print(Template("lines_per_page=\"100\"", head + 19 * L)), 2);
    EXPECT_EQ(FindText(Page(2), "Ветераны").rect.Top, head + L);
}

TEST_F(ResultsReportTest, AClassLongerThanAPageGetsItsNameAgainOnTheNextPage)
{
    const int32_t a = Class("Юниоры", "Ю"), b = Class("Взрослые", "В");
    SeatMany(25, a);
    SeatMany(2, b);
    Start();
    run->SetSplitClasses(1);
    ASSERT_EQ(Print(Template("lines_per_page=\"100\"")), 2);
    EXPECT_EQ(Names(1).size(), 19u);   // the class name line takes the room of one row
    EXPECT_EQ(FindText(Page(2), "Юниоры").rect.Top, 1500 + L);
    EXPECT_EQ(CountText(Page(2), "Взрослые"), 1);   // 7 rows fit below the rest of the first class
    EXPECT_EQ(Names(2).size(), 8u);
}

TEST_F(ResultsReportTest, TheLogFilterLeavesOnlyItsCompetitor)
{
    const int32_t a = Class("Юниоры", "Ю"), b = Class("Взрослые", "В");
    SeatMany(3, a);
    SeatMany(3, b);
    Start();
    const struct {
        const char* name;
        int split;
        int transponder;
        std::vector<std::string> names;
        std::vector<std::string> classes;
    } cases[] = {{"Whole", 0, 105, {"Пилот 05"}, {}},
                 {"Split", 1, 105, {"Пилот 05"}, {"Взрослые"}},
                 {"NoSuchTransponder", 0, 999, {}, {}},
                 {"NoSuchTransponderSplit", 1, 999, {}, {}}};
    for (const auto& c : cases) {
        run->SetSplitClasses(c.split);
        run->SetLogFilter(c.transponder);
        ASSERT_EQ(Print(Template("")), 1) << c.name;
        EXPECT_EQ(Names(1), c.names) << c.name;
        EXPECT_EQ(CountText(Page(1), "Юниоры"), 0) << c.name;
        EXPECT_EQ(CountText(Page(1), "Взрослые"), static_cast<int>(c.classes.size())) << c.name;
        EXPECT_EQ(CountText(Page(1), "Поз."), 1) << c.name;
    }
}

TEST_F(ResultsReportTest, TableLayoutChoicesOfTheDataElement)
{
    SeatMany(1);
    Start();
    // Centred: a table wider than the area starts left of it, even below 0.
    Print(Template("align=\"CENTER\" xpos=\"5000\"", 10325, "",
                   "<column header=\"Пилот\" ref=\"pilot_name\" width=\"25000\"/>"));
    EXPECT_EQ(FindText(Page(1), "Пилот").rect.Left, (1500 + 19500 - 25000) / 2 + 200);
    Print(Template("xpos=\"5000\" headerstyle=\"Bold\""));
    const auto texts = Page(1);
    EXPECT_EQ(FindText(texts, "Поз.").rect.Left, 5200);
    EXPECT_TRUE(FindText(texts, "Поз.").bold);
    EXPECT_FALSE(FindText(texts, "Пилот 01").bold);
    EXPECT_FALSE(FindText(texts, "1").bold);
    // A multicolumn of a run report makes no columns.
    Print(Template("", 10325, "", "<multicolumn header=\"runname\" ref=\"points\"/>"));
    EXPECT_EQ(Names(1).size(), 0u);
}

// A header wider than its column is not clipped: it goes over more lines, and the header row grows
// with its highest header. Column of 1600: 1200 for the text, six characters of 177.
TEST_F(ResultsReportTest, AHeaderWiderThanItsColumnGoesOverMoreLines)
{
    SeatMany(1);
    Start();
    const struct {
        const char* name;
        const char* header;
        const char* drawn;
        int lines;
    } cases[] = {{"FitsOnOneLine", "Круги", "Круги", 1},
                 {"BrokenAtTheBlank", "Лучший круг", "Лучший\nкруг", 2},
                 {"AWordTooLongIsHyphenated", "Квалификация", "Квали-\nфикац-\nия", 3},
                 {"TheRestOfAHyphenatedWordTakesTheNextWord", "Заездище 1", "Заезд-\nище 1", 2},
                 {"BlanksInARowAreOne", "Лучший    круг", "Лучший\nкруг", 2},
                 {"WordsFollowWhileTheyFit", "А Б В Г Д Е Ж", "А Б В\nГ Д Е\nЖ", 3},
                 {"LinesOfTheHeaderStayLines", "Лучший&#13;&#10;круг&#10;Квалификация", "Лучший\nкруг\nКвали-\nфикац-\nия", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Print(Template("", 10325, "",
                                 "<column header=\"Поз.\" ref=\"pos\" width=\"1200\"/>"
                                 "<column header=\"" + std::string(c.header) + "\" ref=\"num\" width=\"1600\"/>")),
                  1);
        const auto texts = Page(1);
        const DrawnText header = FindText(texts, c.drawn);
        EXPECT_EQ(header.rect, (TRect{1500 + 1200 + 200, 1500 + L, 1500 + 2800 - 200, 1500 + L + c.lines * L}));
        // Every header cell of the row is as high; the first row starts below them.
        EXPECT_EQ(FindText(texts, "Поз.").rect.Bottom, header.rect.Bottom);
        const auto place = std::find_if(texts.begin(), texts.end(), [](const DrawnText& t) { return t.text == "1"; });
        ASSERT_NE(place, texts.end());
        EXPECT_EQ(place->rect.Top, header.rect.Bottom);
    }
}

// Fixed metrics that count the characters they are asked to measure: the work of a layout, without
// a clock.
class CountingMetrics : public TFixedTextMetrics {
public:
    int TextWidth(const TFont& font, std::u16string_view text) const override
    {
        measured += static_cast<long long>(text.size());
        return TFixedTextMetrics::TextWidth(font, text);
    }
    mutable long long measured = 0;
};

// A header of one long word goes over many lines, each found by measuring about as much as the line
// holds: the work grows with the header's length, not with its cube.
TEST_F(ResultsReportTest, AHeaderOfOneLongWordIsLaidOutByMeasuringAboutItsLength)
{
    SeatMany(1);
    Start();
    const auto metrics = std::make_shared<CountingMetrics>();
    TPrintPreview counted(metrics);
    const size_t length = 3000;
    // Six letters of 177 fit the 1200 the column leaves for its header; five of them with a hyphen.
    folder.Write("default.xml", Template("", 10325, "",
                                         "<column header=\"" + std::string(length, 'W') + "\" ref=\"num\" width=\"1600\"/>"));
    reports::PrintResults(*run, &counted);
    std::string header;
    for (const DrawnText& t : Texts(counted.PageOps(1)))
        if (t.text.size() > header.size()) header = t.text;
    EXPECT_EQ(std::count(header.begin(), header.end(), '\n'), 599);
    EXPECT_EQ(header.substr(0, 13), "WWWWW-\nWWWWW-");
    EXPECT_EQ(header.substr(header.size() - 12), "WWWWW-\nWWWWW");
    EXPECT_LT(metrics->measured, 100 * static_cast<long long>(length));
}

// A cell text wider than its column is drawn in the largest smaller size that fits, on the same
// baseline; one too wide even at two thirds of the font (6 points at least) ends in an ellipsis.
TEST_F(ResultsReportTest, ACellTextWiderThanItsColumnIsDrawnSmaller)
{
    Seat(1, "Пилот 01");
    Seat(2, "Пилотесса 01");
    Seat(3, "Пилотесса Константинопольская");
    Start();
    ASSERT_EQ(Print(Template("", 10325, "", "<column header=\"Пилот\" ref=\"pilot_name\" width=\"2000\"/>")), 1);
    const auto texts = Page(1);
    const auto ascent = [](int points) {
        TFont font;
        font.PixelsPerInch = TPrintPreview::UnitsPerInch;
        font.SetSize(points);
        return TFixedTextMetrics().Ascent(font);
    };
    const struct {
        const char* name;
        int size;
        bool ellipsis;
    } cases[] = {{"Пилот 01", 10, false}, {"Пилотесса 01", 7, false}, {"Пилотесса Константинопольская", 6, true}};
    int rowTop = 1500 + L;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rowTop += L;
        const DrawnText cell = FindText(texts, c.name);
        EXPECT_EQ(cell.fontSize, c.size);
        EXPECT_EQ(cell.rect, (TRect{1700, rowTop + ascent(10) - ascent(c.size), 3300, rowTop + L}));
        EXPECT_EQ((cell.formats & tfEndEllipsis) != 0, c.ellipsis);
    }
}

// A template's font size beyond any paper (a hand edit, a damaged file) is held at the largest
// size a font takes: heights and row positions stay numbers the page can hold.
TEST_F(ResultsReportTest, FontSizesBeyondAnyPaperAreHeldAtTheLargest)
{
    SeatMany(3);
    Start();
    const char* templates[] = {
        "<report><header font=\"2122491799\" height=\"-1\"><text value=\"Кубок\"/></header><footer height=\"2500\"/>"
        "<data><column header=\"a\" ref=\"pilot_name\"/><multicolumn header=\"ref runname\" ref=\"points\"/></data></report>",
        "<report><header font=\"10\"><text value=\"Кубок\"/></header><data font=\"-2122491799\"><column header=\"a\" ref=\"pilot_name\"/></data></report>",
    };
    // A header of the largest size over 70000 lines is still a row the page can hold.
    std::string manyLines;
    for (int i = 0; i < 70000; ++i) manyLines += "&#10;";
    const std::string tallHeader = "<report><data font=\"1000\"><column header=\"" + manyLines +
                                   "\" ref=\"pilot_name\" width=\"100\"/></data></report>";
    std::vector<std::string> all(std::begin(templates), std::end(templates));
    all.push_back(tallHeader);
    for (const std::string& xml : all) {
        SCOPED_TRACE(xml.substr(0, 200));
        ASSERT_GE(Print(xml.c_str()), 1);
        for (int page = 1; page <= preview.PageCount(); ++page)
            for (const DrawnText& text : Page(page)) EXPECT_LE(std::abs(text.fontSize), TFont::kLargestSize);
    }
}

TEST_F(ResultsReportTest, TemplatesWithoutATableDrawOnePageOfHeaderAndFooter)
{
    SeatMany(3);
    Start();
    const char* templates[] = {
        "<report><header font=\"10\"><text value=\"Кубок\"/></header><footer><text value=\"Подвал\" ypos=\"9000\"/></footer></report>",
        "<report><header font=\"10\"><text value=\"Кубок\"/></header><footer><text value=\"Подвал\" ypos=\"9000\"/></footer><data font=\"10\"/></report>",
        "<report><header font=\"10\"><text value=\"Кубок\"/></header><footer><text value=\"Подвал\" ypos=\"9000\"/></footer><data lines_per_page=\"0\"><column ref=\"pilot_name\"/></data></report>",
    };
    for (const char* xml : templates) {
        ASSERT_EQ(Print(xml), 1) << xml;
        EXPECT_EQ(CountText(Page(1), "Кубок"), 1);
        EXPECT_EQ(CountText(Page(1), "Подвал"), 1);
        EXPECT_TRUE(Names(1).empty());
    }
    // Laps only: no table either, and the lap tables follow on that page.
    Laps(1, {61000, 62000});
    run->SetPrintDetailedLaps(1);
    run->lapsOnly = 1;
    ASSERT_EQ(Print(Template("")), 1);
    EXPECT_EQ(CountText(Page(1), "Поз."), 0);
    EXPECT_EQ(CountText(Page(1), "#1 Пилот 01"), 1);
}

TEST_F(ResultsReportTest, AnUnusableTemplateLeavesThePreviewAsItWas)
{
    SeatMany(45);
    Start();
    ASSERT_EQ(Print(Template("")), 3);
    const struct {
        const char* name;
        const char* xml;
    } cases[] = {{"missing.xml", nullptr}, {"capital.xml", "<Report><header font=\"10\"/></Report>"}};
    for (const auto& c : cases) {
        if (c.xml) folder.Write(c.name, c.xml);
        run->SetReportTemplate(c.name);
        reports::PrintResults(*run, &preview);
        EXPECT_EQ(preview.PageCount(), 3) << c.name;
    }
}

TEST_F(ResultsReportTest, ANumberThatIsNotWholeEndsTheDocumentAndReachesTheCaller)
{
    SeatMany(3);
    Start();
    for (const char* data : {"lines_per_page=\"x\"", "xpos=\"1.5\""}) {
        folder.Write("default.xml", Template(data));
        EXPECT_THROW(reports::PrintResults(*run, &preview), EConvertError) << data;
        EXPECT_FALSE(preview.Printing());
        EXPECT_EQ(preview.PageCount(), 1);
    }
}

// Lap tables over a run with line passings and two sector loops.
class LapTablesTest : public ResultsReportTest {
protected:
    // Line passings every lap; with sectors, each lap split 20 s / 21 s / the rest.
    void Drive(int number, std::vector<int> lapTimes, bool sectors)
    {
        int64_t t = 10000;
        std::vector<testsupport::TimedHit> hits{{t, 100 + number}};
        for (int lap : lapTimes) {
            if (sectors) {
                hits.push_back({t + 20000, 100 + number, 0, 0x10});
                hits.push_back({t + 41000, 100 + number, 0, 0x20});
            }
            t += lap;
            hits.push_back({t, 100 + number});
        }
        testsupport::FeedHits(*run, hits);
    }

    std::vector<int> Times(int count, int base)
    {
        std::vector<int> times;
        for (int i = 0; i < count; ++i) times.push_back(base + (i * 37) % 1000);
        return times;
    }

    void SetUp() override
    {
        ResultsReportTest::SetUp();
        run->SetPrintDetailedLaps(1);
        run->SetSortMode(TSortMode::PointsDescending);   // by points, so a competitor without laps can come before one with laps
    }
};

TEST_F(LapTablesTest, CompetitorsWithLapsUpToTheFirstWithoutGetATable)
{
    SeatMany(4);
    Start();
    Drive(1, Times(12, 60000), false);
    Drive(2, Times(10, 61000), false);
    Drive(4, Times(3, 59000), false);
    const float points[] = {30, 20, 10, 0};
    for (int i = 0; i < 4; ++i) run->FindCompetitorByRegistryId(event->GetCompetitor(i)->GetId())->SetPoints(points[i]);
    ASSERT_EQ(Print(Template("", 28000)), 1);
    const auto texts = Page(1);
    EXPECT_EQ(CountText(texts, "Время"), 2);
    EXPECT_EQ(CountText(texts, "#1 Пилот 01"), 1);
    EXPECT_EQ(CountText(texts, "#2 Пилот 02"), 1);
    EXPECT_EQ(CountText(texts, "#4 Пилот 04"), 0);
    EXPECT_EQ(CountText(texts, "#3 Пилот 03"), 0);
    // 12 rows for the first, 10 for the second: lap numbers 1 ... 12 once and 1 ... 10 twice.
    EXPECT_EQ(CountText(texts, "12"), 1);
    EXPECT_EQ(CountText(texts, "10"), 2);
    // Without sectors: no sector header, and the box keeps the room of one time column.
    EXPECT_EQ(CountText(texts, "S1"), 0);
    const DrawnText first = FindText(texts, "#1 Пилот 01");
    const int w = 4 * kChar10 + 2 * 9 * kChar10;
    EXPECT_EQ(first.rect.Right - first.rect.Left, w);
    EXPECT_TRUE(first.bold);
}

TEST_F(LapTablesTest, TheSecondHeadingLineNamesTheClassOfRegisteredCompetitorsOnly)
{
    const int32_t juniors = Class("Юниоры", "ЮН");
    SeatMany(1, juniors);
    SeatMany(1);   // no class
    Start();
    Drive(1, {61000}, false);
    Drive(2, {62000}, false);
    testsupport::FeedLaps(*run, 555, 10000, {63000});   // a transponder nobody registered
    run->SetSortMode(TSortMode::BestLap);
    ASSERT_EQ(Print(Template("", 28000)), 1);
    const auto texts = Page(1);
    EXPECT_EQ(CountText(texts, "1 (ЮН)"), 1);
    EXPECT_EQ(CountText(texts, "2 ()"), 1);
    EXPECT_EQ(CountText(texts, "Время"), 3);
    int withClass = 0;   // second lines: a number, then the class in brackets
    for (const DrawnText& t : texts) withClass += !t.text.empty() && std::isdigit(static_cast<unsigned char>(t.text[0])) &&
                                                  t.text.find(" (") != std::string::npos;
    EXPECT_EQ(withClass, 2);   // the unregistered entry shows its number alone
}

TEST_F(LapTablesTest, SectorColumnsBestTimesInBoldAndTheTheoreticalLap)
{
    SeatMany(1);
    Start();
    Drive(1, {62000, 61500, 63000}, true);
    ASSERT_EQ(Print(Template("", 28000)), 1);
    auto texts = Page(1);
    for (const char* header : {"#", "Время", "S1", "S2", "S3"}) {
        const DrawnText t = FindText(texts, header);
        EXPECT_TRUE(t.textOut) << header;
    }
    const DrawnText heading = FindText(texts, "#1 Пилот 01");
    const int w1 = 4 * kChar10, w2 = 9 * kChar10, left = heading.rect.Left;
    EXPECT_EQ(heading.rect.Right - left, w1 + 4 * w2);
    EXPECT_EQ(FindText(texts, "S2").rect.Left, left + w1 + 2 * w2 + 200);
    // The best lap is bold; S1 and S2 take 20 s and 21 s each lap, so all of them are the best.
    EXPECT_TRUE(FindText(texts, "1:01.500").bold);
    EXPECT_FALSE(FindText(texts, "1:02.000").bold);
    EXPECT_EQ(CountText(texts, "20.000"), 3);
    for (const DrawnText& t : texts)
        if (t.text == "20.000") {
            EXPECT_TRUE(t.bold);
        }
    EXPECT_TRUE(FindText(texts, "20.500").bold);    // the third sector of the best lap
    const DrawnText theory = FindText(texts, "Теор: 1:01.500");
    EXPECT_EQ(theory.formats, tfRight | tfSingleLine | tfEndEllipsis);
    // A largest sector count of 5 still draws three sector columns.
    run->GetCompetitor(0)->largestSlotCount = 5;
    reports::PrintResults(*run, &preview);
    texts = Page(1);
    EXPECT_EQ(CountText(texts, "S3"), 1);
    EXPECT_EQ(CountText(texts, "S4"), 0);
}

TEST_F(LapTablesTest, LapsContinueInColumnsAndOnNewPagesWithTheHeadingAgain)
{
    SeatMany(1);
    Start();
    Drive(1, Times(150, 60000), false);
    // Data down to 10000 on every page: 15 + 3 x 18 laps on the first page, 18 + 3 x 21 on the second.
    ASSERT_EQ(Print(Template("", 10000)), 2);
    EXPECT_EQ(CountText(Page(1), "#1 Пилот 01"), 1);
    EXPECT_EQ(CountText(Page(2), "#1 Пилот 01"), 1);   // the heading again on the new page
    const int w1 = 4 * kChar10, w = w1 + 2 * 9 * kChar10;
    const auto lapTimes = [&](int page) {
        std::map<int, int> perColumn;   // left edge of the lap time cells -> rows
        for (const DrawnText& t : Page(page))
            if (t.formats == (tfRight | tfSingleLine) && t.text.find(':') != std::string::npos) ++perColumn[t.rect.Left];
        return perColumn;
    };
    // Columns follow at W + 300 while one more fits before the right edge.
    const auto column = [&](int i) { return 1500 + i * (w + 300) + w1; };
    EXPECT_EQ(lapTimes(1), (std::map<int, int>{{column(0), 15}, {column(1), 18}, {column(2), 18}, {column(3), 18}}));
    EXPECT_EQ(lapTimes(2), (std::map<int, int>{{column(0), 18}, {column(1), 21}, {column(2), 21}, {column(3), 21}}));
}

TEST_F(LapTablesTest, AHeadingThatFitsNowhereIsDrawnAtTheAreaTop)
{
    SeatMany(1);
    Start();
    Drive(1, {61000, 62000}, false);
    // The footer sits two lines below the header on every page: no heading ever has 4 lines.
    const std::string xml = "<report><header font=\"10\"><text value=\"Кубок\"/></header>"
                            "<footer><text value=\"Подвал\" ypos=\"" + std::to_string(1500 + 3 * L) +
                            "\"/></footer><data font=\"10\"><column ref=\"pilot_name\"/></data></report>";
    const int pages = Print(xml);
    EXPECT_LT(pages, 10);
    int headings = 0;
    for (int page = 1; page <= pages; ++page) headings += CountText(Page(page), "#1 Пилот 01");
    EXPECT_GE(headings, 1);
}

TEST_F(LapTablesTest, CommentsAreNumberedWithTheirTimeAndFillTwoColumnsThenAPage)
{
    SeatMany(1);
    Start();
    run->SetPrintDetailedLaps(0);
    for (int i = 0; i < 30; ++i)
        run->Comments().push_back({static_cast<uint32_t>(T0 / 1000 + 60 * i), platform::Ansi("Штраф " + std::to_string(i + 1))});
    // 12 lines of room below the table: 9 comments a column before 3 lines are left.
    const int tableEnd = 1500 + L + L + L;   // header text, header row, one row
    const int footerY = tableEnd + 12 * L;
    ASSERT_EQ(Print(Template("", footerY)), 2);
    const auto page1 = Page(1);
    const DrawnText first = FindText(page1, "1.  22:13:20  Штраф 1");
    EXPECT_TRUE(first.textOut);
    EXPECT_EQ(first.rect.Left, 1500);
    EXPECT_EQ(first.rect.Top, tableEnd);
    EXPECT_EQ(FindText(page1, "4.  22:16:20  Штраф 4").rect.Top, tableEnd + 3 * L);
    const int third = (21000 - 3000) / 3;
    int firstColumn = 0, secondColumn = 0;
    for (const DrawnText& t : page1) {
        if (!t.textOut) continue;
        firstColumn += t.rect.Left == 1500;
        secondColumn += t.rect.Left == 1500 + third;
    }
    EXPECT_EQ(firstColumn, 9);
    EXPECT_EQ(secondColumn, 9);
    EXPECT_EQ(FindText(page1, "10.  22:22:20  Штраф 10").rect.Top, tableEnd);
    // The new page: its header and footer, the comments from its area top in the first column.
    const auto page2 = Page(2);
    EXPECT_EQ(CountText(page2, "Подвал"), 1);
    EXPECT_EQ(FindText(page2, "19.  22:31:20  Штраф 19").rect.Top, 1500 + L);
    EXPECT_EQ(FindText(page2, "19.  22:31:20  Штраф 19").rect.Left, 1500);
}

} // namespace
