// The shipped template and the templates folder made ready at start.
#include "reports/DefaultTemplate.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/gui/TRecordingCanvas.h"
#include "platform/paths.h"
#include "reports/ReportTemplate.h"
#include "support/temp_folder.h"

namespace {

class DefaultTemplateTest : public ::testing::Test {
protected:
    void TearDown() override { reports::SetReportTemplatesFolder(std::string()); }
    std::string Folder() const { return root.Path() + "/Data/Reports"; }
    testsupport::TempFolder root;
};

TEST_F(DefaultTemplateTest, AFolderWithoutTemplatesGetsTheShippedOneInCodePage1251)
{
    ASSERT_TRUE(reports::PrepareReportTemplates(root.Path()));
    EXPECT_EQ(reports::ReportTemplatesFolder(), Folder());
    const std::string bytes = testsupport::ReadFileBytes(Folder() + "/default.xml");
    EXPECT_NE(bytes.find(platform::Ansi("Лучший круг")), std::string::npos);
    EXPECT_EQ(bytes.find("Лучший"), std::string::npos);   // no UTF-8 left

    const reports::TReportTemplate report("default.xml");
    ASSERT_TRUE(report.HasReport());
    const reports::TReportData data = report.ReadData({});
    std::vector<std::string> keys;
    for (const auto& column : data.columns) keys.push_back(column.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"pos", "num", "pilot_name", "pilot_class_short", "lap_count", "total_time",
                                              "best_lap_time", "diff"}));
    // The table fits between the margins of the portrait page, also as a protocol by points over
    // four runs: the points of each run and their sum instead of the times.
    const reports::TPageSetup setup = report.PageSetup();
    EXPECT_LE(data.TableWidth(), 21000 - setup.leftMargin - setup.rightMargin);
    const reports::TReportData byPoints = report.ReadData({"1", "2", "3", "4"}, true);
    keys.clear();
    for (const auto& column : byPoints.columns) keys.push_back(column.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"pos", "num", "pilot_name", "pilot_class_short", "points:0", "points:1",
                                              "points:2", "points:3", "points"}));
    EXPECT_LE(byPoints.TableWidth(), 21000 - setup.leftMargin - setup.rightMargin);
}

// Every caption of the shipped template names what its key prints: a table header its column's key,
// a footer label the key printed on its line.
TEST_F(DefaultTemplateTest, EveryCaptionStandsBesideTheKeyItNames)
{
    ASSERT_TRUE(reports::PrepareReportTemplates(root.Path()));
    const reports::TReportTemplate report("default.xml");
    ASSERT_TRUE(report.HasReport());

    std::map<std::string, std::string> columnOf;
    for (const auto& column : report.ReadData({}).columns)
        columnOf[platform::Utf16ToUtf8(column.header)] = column.key;
    const std::map<std::string, std::string> columns = {
        {"Место", "pos"},           {"Номер", "num"},           {"Пилот", "pilot_name"},
        {"Класс", "pilot_class_short"}, {"Круги", "lap_count"}, {"Время", "total_time"},
        {"Лучший круг", "best_lap_time"}, {"Отставание", "diff"}};
    EXPECT_EQ(columnOf, columns);

    // The footer drawn with each key printing its own name: a label and the text on its line.
    TRecordingCanvas canvas;
    reports::TReportDrawState state;
    state.pageLeft = 1500;
    state.pageRight = 19500;
    state.pageBottom = 28500;
    state.dataBottom = 28500;
    report.DrawFooter(canvas, state, [](const AnsiString& key) { return "<" + key + ">"; });
    std::map<int, std::vector<std::string>> lines;
    for (const TCanvasOp& op : canvas.Ops())
        if (op.Kind == TCanvasOpKind::TextRect) lines[op.Rect.Top].push_back(platform::Utf16ToUtf8(op.Text));
    std::map<std::string, std::string> labelOf;
    for (const auto& [y, texts] : lines)
        if (texts.size() == 2) labelOf[texts[0]] = texts[1];
    const std::map<std::string, std::string> labels = {{"Главный судья", "<race_main_arbiter_name>"},
                                                       {"Главный секретарь", "<race_main_secr_name>"}};
    EXPECT_EQ(labelOf, labels);
}

TEST_F(DefaultTemplateTest, TemplatesOfTheOperatorAreLeftAlone)
{
    const struct {
        const char* name;
        bool writesDefault;
    } cases[] = {{"Race.XML", false}, {"default.xml", false}, {"notes.txt", true}};
    for (const auto& c : cases) {
        testsupport::TempFolder fresh;
        const std::string folder = fresh.Path() + "/Data/Reports";
        platform::ForceDirectories(folder);
        testsupport::WriteFileBytes(folder + "/" + c.name, "mine");
        ASSERT_TRUE(reports::PrepareReportTemplates(fresh.Path())) << c.name;
        EXPECT_EQ(testsupport::ReadFileBytes(folder + "/" + c.name), "mine") << c.name;
        EXPECT_EQ(platform::FileExists(folder + "/default.xml") && c.name != std::string("default.xml"), c.writesDefault)
            << c.name;
    }
    platform::ForceDirectories(root.Path() + "/Data");
    testsupport::WriteFileBytes(root.Path() + "/Data/file", "");
    EXPECT_FALSE(reports::PrepareReportTemplates(root.Path() + "/Data/file"));   // no folder can be made there
}

} // namespace
