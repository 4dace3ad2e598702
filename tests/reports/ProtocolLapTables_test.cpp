// The lap tables after a protocol's data table, on the recording canvas: titles, sector columns,
// bold bests, the theoretical lap, and the moves to further columns and pages.
#include <gtest/gtest.h>

#include "protocol_fixture.h"

using namespace reporttest;

namespace {

constexpr int h = kLine10;
constexpr int w0 = 5 * kChar10;   // " 0000"
constexpr int w1 = 9 * kChar10;   // " 0:00.000"
constexpr int kWidthThreeSectors = w0 + w1 + 3 * w1;
constexpr int kWidthNoSectors = w0 + w1 + w1;

const char* const kTemplate = "<report><header font=\"10\"><text value=\"Протокол\"/></header>"
                              "<data font=\"10\"><column header=\"Пилот\" ref=\"pilot_name\" width=\"4000\"/></data>"
                              "</report>";

class LapTablesTest : public ::testing::Test, public ProtocolFixture {
protected:
    void SetUp() override
    {
        folder.Write("p.xml", kTemplate);
        protocol->SetPrintAllLaps(1);
    }

    // Laps 1..n of 30 s plus their number in ms, so each lap's time text is its own.
    static std::vector<int32_t> ManyLaps(int n)
    {
        std::vector<int32_t> times;
        for (int i = 1; i <= n; ++i) times.push_back(30000 + i);
        return times;
    }

    // The number cell of lap n, wherever it was drawn.
    struct Cell {
        int page = 0;
        TRect rect;
    };
    Cell LapNumberCell(int n) const
    {
        for (int page = 1; page <= preview.PageCount(); ++page)
            for (const DrawnText& t : PageTexts(page))
                if (t.text == std::to_string(n) && t.formats == (tfLeft | tfSingleLine | tfEndEllipsis))
                    return {page, t.rect};
        ADD_FAILURE() << "no lap " << n;
        return {};
    }

    int Count(const std::string& text) const
    {
        int n = 0;
        for (int page = 1; page <= preview.PageCount(); ++page) n += CountText(PageTexts(page), text);
        return n;
    }
};

TEST_F(LapTablesTest, ATableForEveryLineWithLapsNumberedAmongThem)
{
    const int32_t standard = AddClass("Стандарт", "СТ");
    Line("Анна", Register(standard), {31000, 30000, 32500}, "7");
    Line("Борис", Register(standard), {});
    Line("Вера", 77, {32000, 33000}, "9");   // not in the registry
    protocol->lines[0]->allLaps[2].lapNumber = 0;
    Print();
    ASSERT_EQ(preview.PageCount(), 1);
    const auto texts = PageTexts(1);
    // The table (header row and three rows) ends at 1853 + 4h; two empty lines follow.
    const int top = 1853 + 6 * h;
    const DrawnText first = FindText(texts, "#1 Анна");
    EXPECT_EQ(first.rect, (TRect{1500, top, 1500 + kWidthNoSectors, top + h}));
    EXPECT_TRUE(first.bold);
    EXPECT_EQ(first.formats, tfLeft | tfSingleLine | tfEndEllipsis);
    const DrawnText second = FindText(texts, "7 (СТ)");
    EXPECT_EQ(second.rect, (TRect{1600, top + h, 1500 + kWidthNoSectors - 100, top + 2 * h}));
    EXPECT_TRUE(second.bold);
    const DrawnText labelNumber = FindText(texts, "#");
    EXPECT_TRUE(labelNumber.textOut);
    EXPECT_EQ(labelNumber.rect.Left, 1700);
    EXPECT_EQ(labelNumber.rect.Top, top + 2 * h);
    EXPECT_FALSE(labelNumber.bold);
    EXPECT_EQ(FindText(texts, "Время").rect.Left, 1500 + w0 + 200);
    EXPECT_EQ(CountText(texts, "S1"), 0);

    // Rows: the number cell sized by the largest lap count, the time right-aligned, the best bold.
    const DrawnText lap1 = FindText(texts, "1");
    EXPECT_EQ(lap1.rect, (TRect{1600, top + 3 * h, 1600 + kChar10 + 400, top + 4 * h}));
    const DrawnText time1 = FindText(texts, "31.000");
    EXPECT_EQ(time1.rect, (TRect{1500 + w0, top + 3 * h, 1500 + w0 + w1 - 50, top + 4 * h}));
    EXPECT_EQ(time1.formats, tfRight | tfSingleLine);
    EXPECT_FALSE(time1.bold);
    EXPECT_TRUE(FindText(texts, "30.000").bold);
    // Lap number 0 prints nothing.
    int emptyInThirdRow = 0;
    for (const DrawnText& t : texts) emptyInThirdRow += t.text.empty() && t.rect.Top == top + 5 * h;
    EXPECT_EQ(emptyInThirdRow, 1);
    EXPECT_EQ(FindText(texts, "32.500").rect.Top, top + 5 * h);

    // The second table is numbered 2: the line without laps has none. An unregistered line shows
    // its number alone.
    const DrawnText vera = FindText(texts, "#2 Вера");
    EXPECT_EQ(vera.rect.Top, top + 6 * h);
    EXPECT_EQ(FindText(texts, "9").rect.Top, top + 7 * h);
    EXPECT_EQ(CountText(texts, "#3 Борис") + CountText(texts, "#2 Борис"), 0);
}

struct SectorCase {
    const char* name;
    int32_t maxSectorCount;
    std::vector<std::string> labels;
    int width;
};

class SectorColumns : public LapTablesTest, public ::testing::WithParamInterface<SectorCase> {};

TEST_P(SectorColumns, ShowAtMostThreeSectors)
{
    const SectorCase& c = GetParam();
    TPC& line = Line("Анна", Register(-1), {61000, 62000});
    line.allLaps[0].sectors = {20000, 21000, 20000, 5000, 6000};
    line.allLaps[1].sectors = {21000, 20500};
    line.bestSectors = {20000, 20500, 20000, 5000, 6000};
    protocol->maxSectorCount = c.maxSectorCount;
    Print();
    const auto texts = PageTexts(1);
    std::vector<std::string> labels;
    for (const DrawnText& t : texts)
        if (t.textOut && t.text[0] == 'S') labels.push_back(t.text);
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(FindText(texts, "#1 Анна").rect.Width(), c.width);
    int sectorCells = 0;
    for (const DrawnText& t : texts) sectorCells += t.rect.Left >= 1500 + w0 + w1 && !t.textOut;
    EXPECT_EQ(sectorCells, 2 * static_cast<int>(c.labels.size()));
    if (c.labels.empty()) return;
    // First lap: its first three sectors, in the columns after the time; the best of each is bold.
    const DrawnText s1 = FindText(texts, "20.000");
    EXPECT_EQ(s1.rect.Left, 1500 + w0 + w1);
    EXPECT_EQ(s1.rect.Right, 1500 + w0 + 2 * w1 - 50);
    EXPECT_TRUE(s1.bold);
    EXPECT_EQ(CountText(texts, "05.000"), 0);
    EXPECT_FALSE(FindText(texts, "21.000").bold);
    EXPECT_TRUE(FindText(texts, "20.500").bold);
}

INSTANTIATE_TEST_SUITE_P(Cases, SectorColumns,
                         ::testing::Values(SectorCase{"FiveSectorsShowThree", 5, {"S1", "S2", "S3"}, kWidthThreeSectors},
                                           SectorCase{"TwoSectors", 2, {"S1", "S2"}, w0 + w1 + 2 * w1},
                                           SectorCase{"NoSectorsKeepAnEmptyColumn", 0, {}, kWidthNoSectors}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TheoryCase {
    const char* name;
    std::vector<int32_t> bestSectors;
    std::vector<int32_t> bestLapSectors;
    bool counted;
    const char* text;   // "" for none
};

class TheoreticalLap : public LapTablesTest, public ::testing::WithParamInterface<TheoryCase> {};

TEST_P(TheoreticalLap, SumsTheBestSectorsWhenTheyCoverTheBestLap)
{
    const TheoryCase& c = GetParam();
    TPC& line = Line("Анна", Register(AddClass("Стандарт", "СТ")), {62000}, "7");
    line.allLaps[0].sectors = c.bestLapSectors;
    line.countedLaps = c.counted ? line.allLaps : std::vector<TLapItem>{};
    line.bestSectors = c.bestSectors;
    protocol->maxSectorCount = 3;
    Print();
    const auto texts = PageTexts(1);
    int found = 0;
    for (const DrawnText& t : texts) {
        if (t.text.rfind("Теор: ", 0) != 0) continue;
        ++found;
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.rect, FindText(texts, "7 (СТ)").rect);   // at the right end of the second line
        EXPECT_EQ(t.formats, tfRight | tfSingleLine | tfEndEllipsis);
        EXPECT_TRUE(t.bold);
    }
    EXPECT_EQ(found, *c.text ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TheoreticalLap,
    ::testing::Values(TheoryCase{"Sum", {20000, 21234, 20000}, {20500, 21500, 20000}, true, "Теор: 1:01.234"},
                      TheoryCase{"FewerBestSectorsThanTheBestLapHas", {20000, 21234}, {20500, 21500, 20000}, true, ""},
                      TheoryCase{"NoCountedLaps", {20000, 21234, 20000}, {20500, 21500, 20000}, false, ""},
                      TheoryCase{"NoSectorsAtAll", {}, {}, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LapTablesTest, EqualBestTimesAreAllBold)
{
    Line("Анна", Register(-1), {30000, 31000, 30000});
    Print();
    int bold = 0;
    for (const DrawnText& t : PageTexts(1)) bold += t.text == "30.000" && t.bold;
    EXPECT_EQ(bold, 2);
}

struct StartCase {
    const char* name;
    int linesAbove;   // lines without laps in the table before the one with laps
    int page;
    int top;
};

class LapTablesStart : public LapTablesTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(LapTablesStart, BelowTheTableOrOnANewPageWithHeader)
{
    for (int i = 0; i < GetParam().linesAbove; ++i) Line("Пилот", Register(-1), {});
    Line("Анна", Register(-1), {30000});
    Print();
    ASSERT_EQ(preview.PageCount(), GetParam().page);
    const auto texts = PageTexts(GetParam().page);
    EXPECT_EQ(FindText(texts, "#1 Анна").rect.Top, GetParam().top);
    EXPECT_EQ(CountText(texts, "Протокол"), 1);
}

// The table rows end at 1853 + h + n h; the lap tables begin two lines lower when six more fit
// above 28200, else at the top of a new page below its header.
INSTANTIATE_TEST_SUITE_P(Cases, LapTablesStart,
                         ::testing::Values(StartCase{"SixLinesFit", 59, 1, 1853 + 63 * h},
                                           StartCase{"SixLinesDoNotFit", 69, 2, 1853}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LapTablesTest, RowsContinueInTheNextColumnAndOnANewPageUnderARepeatedTitle)
{
    // Column top 1853 + 4h = 3265; the first column takes the title and 65 rows, the second 68 rows
    // without a title; a third would not fit, so lap 134 goes on a new page under the title again.
    Line("Анна", Register(-1), ManyLaps(138));
    protocol->maxSectorCount = 3;
    Print();
    ASSERT_EQ(preview.PageCount(), 2);
    const int columnTop = 1853 + 4 * h;
    const Cell lap65 = LapNumberCell(65);
    EXPECT_EQ(lap65.page, 1);
    EXPECT_EQ(lap65.rect.Left, 1600);
    EXPECT_EQ(lap65.rect.Top, columnTop + 3 * h + 64 * h);
    const Cell lap66 = LapNumberCell(66);
    EXPECT_EQ(lap66.page, 1);
    EXPECT_EQ(lap66.rect.Left, 1500 + kWidthThreeSectors + 300 + 100);
    EXPECT_EQ(lap66.rect.Top, columnTop);
    const Cell lap134 = LapNumberCell(134);
    EXPECT_EQ(lap134.page, 2);
    EXPECT_EQ(lap134.rect.Left, 1600);
    EXPECT_EQ(lap134.rect.Top, 1853 + 3 * h);
    EXPECT_EQ(CountText(PageTexts(1), "#1 Анна"), 1);
    EXPECT_EQ(CountText(PageTexts(2), "#1 Анна"), 1);
    EXPECT_EQ(CountText(PageTexts(2), "Протокол"), 1);
}

TEST_F(LapTablesTest, ATitleThatDoesNotFitMovesToTheNextColumn)
{
    // Two table lines put the column top at 1853 + 5h; after 63 rows from 1853 + 8h the first
    // column has room for three lines but not four.
    Line("Анна", Register(-1), ManyLaps(63));
    Line("Борис", Register(-1), {40000});
    protocol->maxSectorCount = 3;
    Print();
    ASSERT_EQ(preview.PageCount(), 1);
    const DrawnText title = FindText(PageTexts(1), "#2 Борис");
    EXPECT_EQ(title.rect.Left, 1500 + kWidthThreeSectors + 100);
    EXPECT_EQ(title.rect.Top, 1853 + 5 * h);
}

TEST_F(LapTablesTest, APageWithoutRoomForATitleStillGetsItOnceAndTheTablesEnd)
{
    // A footer at 3000 leaves fewer than four lines below the header of every page.
    folder.Write("p.xml", "<report><header font=\"10\"><text value=\"Протокол\"/></header>"
                          "<footer><text ypos=\"3000\" value=\"Подпись\"/></footer>"
                          "<data font=\"10\"><column header=\"Пилот\" ref=\"pilot_name\"/></data></report>");
    Line("Анна", Register(-1), {30001, 30002, 30003});
    Line("Борис", Register(-1), {30004, 30005, 30006});
    Print();
    EXPECT_EQ(Count("#1 Анна"), 1);
    EXPECT_EQ(Count("#2 Борис"), 1);
    for (int lap = 1; lap <= 6; ++lap) EXPECT_EQ(Count("30.00" + std::to_string(lap)), 1) << lap;
    for (const char* title : {"#1 Анна", "#2 Борис"}) {
        for (int page = 1; page <= preview.PageCount(); ++page) {
            const auto texts = PageTexts(page);
            if (CountText(texts, title)) {
                EXPECT_EQ(FindText(texts, title).rect.Top, 1853) << title;
            }
        }
    }
}

TEST_F(LapTablesTest, WithoutAFontOnTheDataElementTheTablesKeepTheCanvasSize)
{
    folder.Write("p.xml", "<report><header font=\"12\"><text value=\"Протокол\"/></header>"
                          "<data><column header=\"Пилот\" ref=\"pilot_name\"/></data></report>");
    Line("Анна", Register(-1), {30000});
    Print();
    EXPECT_EQ(FindText(PageTexts(1), "30.000").fontSize, 12);
}

TEST_F(LapTablesTest, OffWhenTheProtocolDoesNotPrintAllLaps)
{
    protocol->SetPrintAllLaps(0);
    Line("Анна", Register(-1), {30000});
    Print();
    EXPECT_EQ(CountText(PageTexts(1), "#1 Анна"), 0);
}

} // namespace

namespace {

struct NoTableCase {
    const char* name;
    const char* data;   // the data element, or none
};

class WithoutATable : public LapTablesTest, public ::testing::WithParamInterface<NoTableCase> {};

TEST_P(WithoutATable, OnePageOfHeaderAndFooterThenTheLapTables)
{
    folder.Write("p.xml", std::string("<report><header font=\"10\"><text value=\"Протокол\"/></header>"
                                      "<footer><text ypos=\"28000\" value=\"Подпись\"/></footer>") +
                              GetParam().data + "</report>");
    Line("Анна", Register(-1), {30000, 31000});
    Print();
    ASSERT_EQ(preview.PageCount(), 1);
    const auto texts = PageTexts(1);
    EXPECT_EQ(CountText(texts, "Протокол"), 1);
    EXPECT_EQ(CountText(texts, "Подпись"), 1);
    EXPECT_EQ(CountText(texts, "Пилот"), 0);
    // The lap tables begin two lines below the header.
    EXPECT_EQ(FindText(texts, "#1 Анна").rect.Top, 1853 + 2 * h);
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutATable,
                         ::testing::Values(NoTableCase{"NoDataElement", ""},
                                           NoTableCase{"DataWithoutChildren", "<data font=\"10\"/>"},
                                           NoTableCase{"LinesPerPageZero",
                                                       "<data font=\"10\" lines_per_page=\"0\"><column header=\"Пилот\" "
                                                       "ref=\"pilot_name\"/></data>"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
