// Numbers of a template that no paper holds (a hand edit, a damaged file): every report drawn from
// it, run results with lap tables and comments, a protocol with its lap tables and a starting grid,
// ends with its pages drawn and every position on them a number the page can hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "model/TComplexProtocol.h"
#include "report_fixture.h"
#include "reports/ProtocolReport.h"
#include "reports/RunResultsReport.h"
#include "reports/StartingGridReport.h"
#include "run_fixture.h"

using namespace reporttest;

namespace {

class Picture : public TGraphic {
public:
    bool Empty() const override { return false; }
    int Width() const override { return 10; }
    int Height() const override { return 10; }
    std::shared_ptr<const TGraphic> Share() const override { return std::make_shared<Picture>(); }
};

// Every number of the format once, each value told apart from the others so a case can name it.
const char* const kTemplate =
    "<report leftMargin=\"1500\" rightMargin=\"1501\" topMargin=\"1502\" bottomMargin=\"1503\">"
    "<header font=\"10\" height=\"3000\">"
    "<img src=\"logo.png\" xpos=\"10\" ypos=\"20\" width=\"1000\" height=\"1001\"/>"
    "<text yoffset=\"200\" value=\"Кубок\"/><text yoffset=\"-1\" ypos=\"1600\" ref=\"race_name\"/></header>"
    "<footer font=\"8\" height=\"2500\"><text xpos=\"1504\" ypos=\"27000\" value=\"Подвал\"/>"
    "<img src=\"logo.png\" xpos=\"11\" ypos=\"21\" width=\"1002\" height=\"1003\"/></footer>"
    "<data font=\"9\" xpos=\"1505\" lines_per_page=\"20\">"
    "<column header=\"Поз.\" ref=\"pos\" width=\"1200\"/>"
    "<multicolumn header=\"runname\" ref=\"points\" width=\"2400\"/>"
    "<column header=\"Пилот\" ref=\"pilot_name\" width=\"6000\"/></data></report>";

struct NumberCase {
    const char* name;
    std::string given;     // the attribute as kTemplate has it
    std::string hostile;   // what takes its place
};

std::string Replaced(std::string text, const std::string& given, const std::string& hostile)
{
    const size_t at = text.find(given);
    if (at == std::string::npos) ADD_FAILURE() << "no " << given;
    else text.replace(at, given.size(), hostile);
    return text;
}

// The attributes at the largest and the smallest number a template can write.
std::vector<NumberCase> Cases()
{
    const struct {
        const char* name;
        const char* attribute;
    } attributes[] = {
        {"LeftMargin", "leftMargin=\"1500\""},   {"RightMargin", "rightMargin=\"1501\""},
        {"TopMargin", "topMargin=\"1502\""},     {"BottomMargin", "bottomMargin=\"1503\""},
        {"HeaderFont", "font=\"10\""},           {"HeaderHeight", "height=\"3000\""},
        {"HeaderPictureX", "xpos=\"10\""},       {"HeaderPictureY", "ypos=\"20\""},
        {"HeaderPictureWidth", "width=\"1000\""}, {"HeaderPictureHeight", "height=\"1001\""},
        {"HeaderTextYOffset", "yoffset=\"200\""}, {"HeaderTextYOffsetInLines", "yoffset=\"-1\""},
        {"HeaderTextY", "ypos=\"1600\""},        {"FooterFont", "font=\"8\""},
        {"FooterHeight", "height=\"2500\""},     {"FooterTextX", "xpos=\"1504\""},
        {"FooterTextY", "ypos=\"27000\""},       {"FooterPictureX", "xpos=\"11\""},
        {"FooterPictureY", "ypos=\"21\""},       {"FooterPictureWidth", "width=\"1002\""},
        {"FooterPictureHeight", "height=\"1003\""}, {"DataFont", "font=\"9\""},
        {"DataX", "xpos=\"1505\""},              {"LinesPerPage", "lines_per_page=\"20\""},
        {"ColumnWidth", "width=\"6000\""},       {"MulticolumnWidth", "width=\"2400\""},
    };
    std::vector<NumberCase> cases;
    for (const auto& a : attributes) {
        const std::string attribute = a.attribute;
        const std::string name = attribute.substr(0, attribute.find('=') + 1);
        cases.push_back({a.name, attribute, name + "\"2147483647\""});
        cases.push_back({a.name, attribute, name + "\"-2147483648\""});
    }
    // Two columns whose widths each fit an int and whose sum does not, left-aligned and centred.
    cases.push_back({"TwoColumnsOfAGigaUnitEach", "width=\"1200\"", "width=\"1073741824\""});
    cases.back().hostile += "/><column header=\"Время\" ref=\"total_time\" width=\"1073741824\"";
    cases.push_back({"TwoCentredColumnsOfAGigaUnitEach", "lines_per_page=\"20\">",
                     "align=\"center\"><column header=\"Время\" ref=\"total_time\" width=\"1073741824\"/>"
                     "<column header=\"Круги\" ref=\"laps\" width=\"1073741824\"/>"});
    cases.push_back({"EveryMarginAtTheSmallest", "leftMargin=\"1500\" rightMargin=\"1501\" topMargin=\"1502\" bottomMargin=\"1503\"",
                     "leftMargin=\"-2147483648\" rightMargin=\"-2147483648\" topMargin=\"-2147483648\" bottomMargin=\"-2147483648\" "
                     "orientation=\"landscape\""});
    return cases;
}

class HostileNumbers : public ::testing::TestWithParam<NumberCase>, public RunFixture {
protected:
    void SetUp() override
    {
        reports::SetPictureReader([](const std::string&) -> std::shared_ptr<const TGraphic> {
            return std::make_shared<Picture>();
        });
        const NumberCase& c = GetParam();
        // Where the given attribute occurs more than once only its first place changes.
        folder.Write("t.xml", Replaced(kTemplate, c.given, c.hostile));
        for (int i = 1; i <= 3; ++i) {
            Seat(i, "Пилот " + std::to_string(i));
            run->StartingGrid().push_back(run->GetCompetitor(i - 1));
        }
        Start();
        for (int i = 1; i <= 3; ++i) Laps(i, {60000 + i * 100, 61000, 59000});
        run->Comments().push_back({1700000000u, "Жёлтый флаг"});
        run->SetPrintDetailedLaps(1);
        run->SetReportTemplate("t.xml");
        run->CalculateResults();
    }
    void TearDown() override { reports::SetPictureReader(nullptr); }

    // A protocol of two source runs and three lines with laps, drawn with its lap tables.
    TComplexProtocol& Protocol()
    {
        TComplexProtocol& protocol = *event->AddProtocol("P");
        protocol.SetTemplate("t.xml");
        protocol.SetPrintAllLaps(1);
        for (int r = 0; r < 2; ++r) {
            protocol.sources.push_back(std::make_unique<TComplexProtocolItem>(r + 1));
            protocol.sources.back()->runName = "Run " + std::to_string(r + 1);
        }
        for (int i = 0; i < 3; ++i) {
            auto line = std::make_unique<TPC>();
            line->id = i;
            line->name = "Pilot " + std::to_string(i);
            for (int l = 0; l < 5; ++l) line->allLaps.push_back(TLapItem{60000 + l, 0, l + 1, 0, {15000, 20000}});
            line->countedLaps = line->allLaps;
            line->bestLap = 60000;
            protocol.lines.push_back(std::move(line));
        }
        protocol.maxSectorCount = 2;
        return protocol;
    }

    // The document was ended, and no drawn position ran away from the page.
    void ExpectPagesWithinReach(const char* report)
    {
        SCOPED_TRACE(report);
        EXPECT_FALSE(preview.Printing());
        ASSERT_GE(preview.PageCount(), 1);
        const auto near = [](int v) { return std::abs(static_cast<long long>(v)) <= 3LL * kReach; };
        for (int page = 1; page <= preview.PageCount(); ++page)
            for (const TCanvasOp& op : preview.PageOps(page)) {
                EXPECT_TRUE(near(op.Rect.Left) && near(op.Rect.Top) && near(op.Rect.Right) && near(op.Rect.Bottom))
                    << "page " << page << ": " << op.Rect.Left << " " << op.Rect.Top << " " << op.Rect.Right << " "
                    << op.Rect.Bottom;
                EXPECT_TRUE(near(op.From.X) && near(op.From.Y) && near(op.To.X) && near(op.To.Y)) << "page " << page;
                for (const TPoint& p : op.Points) EXPECT_TRUE(near(p.X) && near(p.Y)) << "page " << page;
            }
    }

    // Ten metres of paper in hundredths of a millimetre.
    static constexpr long long kReach = 1000000;

    TemplateFolder folder;
    TPrintPreview preview;
};

TEST_P(HostileNumbers, EveryReportIsDrawnWithinWhatPaperHolds)
{
    reports::PrintResults(*run, &preview);
    ExpectPagesWithinReach("results");
    reports::PrintReport(Protocol(), &preview);
    ExpectPagesWithinReach("protocol");
    reports::PrintStartingGrid(*run, &preview);
    ExpectPagesWithinReach("grid");
}

INSTANTIATE_TEST_SUITE_P(Templates, HostileNumbers, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<NumberCase>& info) {
                             const bool smallest = info.param.hostile.find("-2147483648") != std::string::npos &&
                                                   info.param.hostile.find("orientation") == std::string::npos;
                             const bool largest = info.param.hostile.find("2147483647") != std::string::npos;
                             return std::string(info.param.name) + (largest ? "AtTheLargest" : smallest ? "AtTheSmallest" : "");
                         });

} // namespace
