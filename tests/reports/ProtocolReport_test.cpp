// The protocol report on the recording canvas: its columns per source run, the split by classes,
// what its template reads differently, and a protocol computed from real runs and drawn.
#include "reports/ProtocolReport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/TRun.h"
#include "model/TGroup.h"
#include "protocol_fixture.h"
#include "support/engine_run.h"

using namespace reporttest;

namespace {

constexpr int h = kLine10;

class ProtocolReportTest : public ::testing::Test, public ProtocolFixture {
protected:
    // Three source runs; the competitor has lines in the first and the third.
    void ThreeSources()
    {
        const int32_t anna = Register(-1);
        Line("Анна", anna, {30000});
        const char* names[] = {"Заезд 1", "Заезд 2", "Заезд 3"};
        const float points[] = {5, 0, 2.5f};
        for (int i = 0; i < 3; ++i) {
            auto item = std::make_unique<TComplexProtocolItem>(i + 1);
            item->runName = platform::Ansi(names[i]);
            if (i != 1) {
                item->lines.push_back(std::make_unique<TPC>());
                item->lines.back()->id = anna;
                item->lines.back()->points = points[i];
            }
            protocol->sources.push_back(std::move(item));
        }
    }
};

struct MultiColumnCase {
    const char* name;
    const char* header;
    std::vector<std::string> headers;
};

class MultiColumn : public ProtocolReportTest, public ::testing::WithParamInterface<MultiColumnCase> {};

TEST_P(MultiColumn, MakesOneColumnPerSourceRun)
{
    ThreeSources();
    folder.Write("p.xml", std::string("<report><data font=\"10\">"
                                      "<column header=\"Пилот\" ref=\"pilot_name\" width=\"4000\"/>"
                                      "<MultiColumn header=\"") +
                              GetParam().header + "\" ref=\"points\" width=\"2400\" align=\"right\"/></data></report>");
    Print();
    ASSERT_EQ(preview.PageCount(), 1);
    const auto texts = PageTexts(1);
    // Header row, then the row of cells: the name, and the points of each source run ("" where the
    // competitor has no line in it).
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0].text, "Пилот");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[1 + i].text, GetParam().headers[i]);
        EXPECT_EQ(texts[1 + i].rect, (TRect{5700 + 2400 * i, 1500, 7700 + 2400 * i, 1500 + h}));
        EXPECT_EQ(texts[1 + i].formats, tfRight);
    }
    EXPECT_EQ(texts[4].text, "Анна");
    EXPECT_EQ(texts[5].text, "5");
    EXPECT_EQ(texts[6].text, "");
    EXPECT_EQ(texts[7].text, "2.5");
    EXPECT_EQ(texts[7].rect, (TRect{10500, 1500 + h, 12500, 1500 + 2 * h}));
}

INSTANTIATE_TEST_SUITE_P(
    Headers, MultiColumn,
    ::testing::Values(MultiColumnCase{"RunName", "runname", {"Заезд 1", "Заезд 2", "Заезд 3"}},
                      MultiColumnCase{"RefColonRunName", "ref:runname", {"Заезд 1", "Заезд 2", "Заезд 3"}},
                      MultiColumnCase{"RefAnyCharacterRunName", "ref-runname", {"Заезд 1", "Заезд 2", "Заезд 3"}},
                      MultiColumnCase{"RefInCapitalsStaysAsItIs", "REF:runname", {"REF:runname", "REF:runname", "REF:runname"}},
                      MultiColumnCase{"RefWithAnotherWord", "ref:Очки", {"Очки", "Очки", "Очки"}},
                      MultiColumnCase{"PlainWord", "Очки", {"Очки", "Очки", "Очки"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SplitCase {
    const char* name;
    const char* linesPerPage;   // attribute text, "" for none
    std::vector<int> pages;     // page of each class name
    std::vector<int> tops;      // its top
};

class SplitByClasses : public ProtocolReportTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitByClasses, DrawsEachClassUnderItsName)
{
    const SplitCase& c = GetParam();
    const char* classes[][2] = {{"Стандарт", "СТ"}, {"Открытый", "ОТ"}, {"Юниоры", "ЮН"}};
    for (const auto& cls : classes) {
        const int32_t id = AddClass(cls[0], cls[1]);
        for (int i = 0; i < 2; ++i) Line("Пилот", Register(id), {30000}).classId = id;
    }
    GroupByClass();
    protocol->SetSplitClasses(1);
    std::string data = "<data font=\"10\" headerstyle=\"Bold\"";
    if (*c.linesPerPage) data += std::string(" lines_per_page=\"") + c.linesPerPage + "\"";
    folder.Write("p.xml", "<report><header font=\"10\"><text value=\"Итоги\"/></header>" + data +
                              "><column header=\"Пилот\" ref=\"pilot_name\"/></data></report>");
    Print();
    ASSERT_EQ(preview.PageCount(), c.pages.back());
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(classes[i][0]);
        const auto texts = PageTexts(c.pages[i]);
        const DrawnText name = FindText(texts, classes[i][0]);
        EXPECT_EQ(name.rect.Top, c.tops[i]);
        EXPECT_EQ(name.rect.Left, 1500);
        EXPECT_EQ(name.formats, tfLeft);
        EXPECT_TRUE(name.bold);
    }
}

// Header 1853; a class takes its name, the header row and two rows: 4 lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitByClasses,
    ::testing::Values(
        // Without lines_per_page a class fills its block's limit, so the next one starts a new page,
        // after the empty line that comes before every class but the first.
        SplitCase{"EachClassOnItsOwnPage", "", {1, 2, 3}, {1853, 1853 + h, 1853 + h}},
        SplitCase{"ClassesShareAPageWithALimit", "100", {1, 1, 1}, {1853, 1853 + 5 * h, 1853 + 10 * h}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProtocolReportTest, WithoutLinesOnePageShowsTheHeaderRowAndNoClassLine)
{
    protocol->SetSplitClasses(1);
    folder.Write("p.xml",
                 "<report><header font=\"10\"><text value=\"Итоги\"/></header>"
                 "<footer><text ypos=\"28000\" value=\"Секретарь\"/></footer>"
                 "<data font=\"10\"><column header=\"Пилот\" ref=\"pilot_name\"/></data></report>");
    Print();
    ASSERT_EQ(preview.PageCount(), 1);
    const auto texts = PageTexts(1);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Итоги");
    EXPECT_EQ(texts[1].text, "Секретарь");
    EXPECT_EQ(texts[2].text, "Пилот");
    EXPECT_EQ(texts[2].rect.Top, 1853);
}

TEST_F(ProtocolReportTest, ATemplateThatCannotBeUsedLeavesThePreviewAsItWas)
{
    folder.Write("p.xml", "<report><data><column ref=\"pilot_name\"/></data></report>");
    Print();
    ASSERT_EQ(preview.PageCount(), 1);
    for (const char* name : {"", "missing.xml"}) {
        protocol->SetTemplate(name);
        Print();
        EXPECT_EQ(preview.PageCount(), 1) << name;
        EXPECT_FALSE(preview.PageOps(1).empty()) << name;
    }
}

TEST_F(ProtocolReportTest, HeaderAndFooterReadTheProtocolsKeysAndTheirOwnRules)
{
    protocol->SetHeader(platform::Ansi("Итоговый протокол\r\nЛичный зачёт"));
    folder.Write("p.xml",
                 "<report>"
                 "<header font=\"10\" height=\"5000\"><img src=\"logo.png\"/><text ref=\"race_name\" value=\"x\"/>"
                 "<text ref=\"runheader\" align=\"right\"/></header>"
                 "<footer height=\"100\"><img ypos=\"26000\"/><text ypos=\"27000\" ref=\"race_name\" value=\"Конец\"/></footer>"
                 "<data font=\"10\" lines_per_page=\"1000\"><column header=\"Пилот\" ref=\"pilot_name\"/></data></report>");
    for (int i = 0; i < 80; ++i) Line("Пилот", Register(-1), {});
    Print();
    const auto texts = PageTexts(1);
    // No header height: the header ends below its texts; a text's ref wins over its value, the
    // header's alignment carries over, and the multi-line header takes two lines.
    EXPECT_EQ(texts[0].text, "Кубок");
    EXPECT_EQ(texts[1].text, "Итоговый протокол\r\nЛичный зачёт");
    EXPECT_EQ(texts[1].rect, (TRect{1500, 1500 + h, 19500, 1500 + 3 * h}));
    EXPECT_EQ(texts[1].formats, tfRight);
    // Every footer child is a text: the picture element draws an empty text and limits the data at
    // 26000 (no footer height); the footer's value wins over its ref.
    EXPECT_EQ(texts[2].text, "");
    EXPECT_EQ(texts[2].rect.Top, 26000);
    EXPECT_EQ(texts[3].text, "Конец");
    EXPECT_EQ(OfKind(preview.PageOps(1), TCanvasOpKind::StretchDraw).size(), 0u);
    // Rows stop once three more would reach 26000: the header row at 1500 + 3h, then rows.
    int rows = 0;
    for (const DrawnText& t : texts) rows += t.text == "Пилот" && t.rect.Top > 1500 + 3 * h;
    const int firstRow = 1500 + 4 * h;
    EXPECT_EQ(rows, (26000 - 3 * h - firstRow) / h + 1);
    EXPECT_GT(preview.PageCount(), 1);
}

// A column header that wraps to more than a page (5,000 letters, a word of five on each line of
// its column) is cut after the last whole line that leaves room for one row above the footer, and
// drawn clipped there: every line is printed, one on each page, and no page holds only the header
// and the footer. The page header ends at 1853. A footer without room for a row under the page
// header leaves the header its first line (and the row goes over the footer, as it always has).
TEST_F(ProtocolReportTest, AColumnHeaderTallerThanThePageIsCutToLeaveRoomForARow)
{
    std::string tall;
    for (int i = 0; i < 1000; ++i) tall += i ? " ААААА" : "ААААА";
    const int32_t juniors = AddClass("Юниоры", "ЮН");
    const int32_t seniors = AddClass("Взрослые", "ВЗ");
    const int32_t classOf[] = {juniors, juniors, seniors, seniors};
    const char* names[] = {"Пилот 1", "Пилот 2", "Пилот 3", "Пилот 4"};
    for (int i = 0; i < 4; ++i) Line(names[i], Register(classOf[i]), {30000}).classId = classOf[i];
    GroupByClass();
    const struct {
        const char* name;
        bool split;
        int footerTop;                 // 1853: the footer's text has no ypos
        std::vector<int> headerTops;   // of each page: below the page header, its class's name line
                                       // and the empty line before every class but the first
    } cases[] = {{"WholeTable", false, 1500 + 25 * h, {1853, 1853, 1853, 1853}},
                 {"SplitByClasses", true, 1500 + 25 * h, {1853 + h, 1853 + h, 1853 + 2 * h, 1853 + 2 * h}},
                 {"FooterRightBelowThePageHeader", false, 1853, {1853, 1853, 1853, 1853}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ypos = c.footerTop == 1853 ? "" : " ypos=\"" + std::to_string(c.footerTop) + "\"";
        folder.Write("p.xml", "<report><header font=\"10\"><text value=\"Итоги\"/></header>"
                              "<footer><text" + ypos + " value=\"Подвал\"/></footer>"
                              "<data font=\"10\" headerstyle=\"bold\"><column header=\"Пилот\" ref=\"pilot_name\" width=\"4000\"/>"
                              "<column header=\"" + tall + "\" ref=\"pos\" width=\"1600\"/></data></report>");
        protocol->SetSplitClasses(c.split ? 1 : 0);
        Print();
        ASSERT_EQ(preview.PageCount(), 4);
        for (int page = 1; page <= 4; ++page) {
            SCOPED_TRACE(page);
            const auto texts = PageTexts(page);
            EXPECT_EQ(FindText(texts, "Подвал").rect.Top, c.footerTop);
            std::vector<DrawnText> rows, headers;
            for (const DrawnText& t : texts) {
                if (t.text.rfind("Пилот ", 0) == 0) rows.push_back(t);
                if (t.text.size() > 5000) headers.push_back(t);
            }
            ASSERT_EQ(headers.size(), 1u);
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].text, names[page - 1]);
            const int top = c.headerTops[static_cast<size_t>(page - 1)];
            const int bottom = top + std::max(1, (c.footerTop - h - top) / h) * h;
            EXPECT_EQ(headers[0].rect, (TRect{1500 + 4000 + 200, top, 1500 + 5600 - 200, bottom}));
            EXPECT_EQ(FindText(texts, "Пилот").rect.Bottom, bottom);
            EXPECT_EQ(rows[0].rect.Top, bottom);
            if (c.footerTop > top + 2 * h) {
                EXPECT_LE(rows[0].rect.Bottom, c.footerTop);
            }
        }
    }
}

// With a limit, classes share a page while 7 rows fit; a class whose header would have to be cut
// there starts the next page instead, where its header of 12 lines fits whole.
TEST_F(ProtocolReportTest, AClassWhoseHeaderDoesNotFitBelowAnotherStartsTheNextPage)
{
    std::string twelveLines;
    for (int i = 0; i < 12; ++i) twelveLines += i ? " ААААА" : "ААААА";
    folder.Write("p.xml", "<report><header font=\"10\"><text value=\"Итоги\"/></header>"
                          "<footer><text ypos=\"" + std::to_string(1853 + 24 * h) + "\" value=\"Подвал\"/></footer>"
                          "<data font=\"10\" lines_per_page=\"100\"><column header=\"Пилот\" ref=\"pilot_name\" width=\"4000\"/>"
                          "<column header=\"" + twelveLines + "\" ref=\"pos\" width=\"1600\"/></data></report>");
    const int32_t juniors = AddClass("Юниоры", "ЮН");
    const int32_t seniors = AddClass("Взрослые", "ВЗ");
    Line("Пилот 1", Register(juniors), {30000}).classId = juniors;
    Line("Пилот 2", Register(seniors), {30000}).classId = seniors;
    GroupByClass();
    protocol->SetSplitClasses(1);
    Print();
    ASSERT_EQ(preview.PageCount(), 2);
    // Page 1: the first class's name, its header of 12 lines and its row end at 1853 + 14 lines,
    // where 7 more rows fit; its line, name, header and row would need 15 lines of the 10 left.
    EXPECT_EQ(FindText(PageTexts(1), "Юниоры").rect.Top, 1853);
    EXPECT_EQ(FindText(PageTexts(1), "Пилот 1").rect.Top, 1853 + 13 * h);
    EXPECT_EQ(CountText(PageTexts(1), "Взрослые"), 0);
    const auto texts = PageTexts(2);
    EXPECT_EQ(FindText(texts, "Взрослые").rect.Top, 1853 + h);
    EXPECT_EQ(FindText(texts, "Пилот").rect, (TRect{1700, 1853 + 2 * h, 5300, 1853 + 14 * h}));
    EXPECT_EQ(FindText(texts, "Пилот 2").rect.Top, 1853 + 14 * h);
}

// ---- computed from real runs ----

TEST_F(ProtocolReportTest, MakeReportComputesTheRunsAndDrawsTheOrderedLines)
{
    using testsupport::kStartTime;
    Dravik::TGroup* group = event->AddGroup("G");
    TRun* heat = event->AddRun(group, "Heat");
    heat->GetLogCount();
    const char* names[] = {"Анна", "Борис"};
    for (int i = 0; i < 2; ++i) {
        const int32_t id = Register(-1);
        event->GetCompetitor(i)->SetTransponder(101 + i);
        event->GetCompetitor(i)->SetNumber(7 + i);
        heat->AddCompetitor(id, platform::Ansi(names[i]));
    }
    heat->AddHit(kStartTime, 0, testsupport::kStartEvent, "", 0, 0, 0, 0);
    testsupport::FeedLaps(*heat, 101, 4000, {32000, 31000});
    testsupport::FeedLaps(*heat, 102, 4000, {30000, 30500});
    heat->CalculateResults();
    protocol->AddSourceRun(heat);
    protocol->SetSortMode(TSortMode::BestLap);
    folder.Write("p.xml", "<report><data font=\"10\"><column ref=\"num\"/><column ref=\"pilot_name\"/>"
                          "<column ref=\"best_lap_time\"/><column ref=\"diff\"/></data></report>");
    reports::MakeReport(*protocol, &preview);
    std::vector<std::string> cells;
    for (const DrawnText& t : PageTexts(1))
        if (!t.text.empty()) cells.push_back(t.text);
    EXPECT_EQ(cells, (std::vector<std::string>{"8", "Борис", "30.000", "7", "Анна", "31.000", "+01.000"}));
}

} // namespace
