// The protocol report on the recording canvas: its columns per source run, the split by classes,
// what its template reads differently, and a protocol computed from real runs and drawn.
#include "reports/ProtocolReport.h"

#include <gtest/gtest.h>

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
