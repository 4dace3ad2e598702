// A protocol over three runs and a run's starting grid, printed on the built-in PDF printer; poppler
// reads the files back, and their first pages are kept as pictures for a person to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "engine/TRun.h"
#include "model/TCompetitorInfo.h"
#include "model/TComplexProtocol.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "support/autumn_cup.h"
#include "support/engine_run.h"
#include "support/event_fixture.h"
#include "support/shell_output.h"

#include "platform/gui/TPrintPreviewView.h"
#include "platform/gui/TPrinters.h"
#include "platform/gui/TQtCanvas.h"
#include "engine/PointsToStr.h"
#include "reports/DefaultTemplate.h"
#include "reports/ProtocolReport.h"
#include "reports/ReportTemplate.h"
#include "reports/StartingGridReport.h"

namespace {

// Eight competitors for FillAutumnCup: numbers 1 to 8, transponders 101 to 108, and numbers 3 and
// 6 fall in "Юниоры" because only they leave no remainder modulo 3. The points test expects
// exactly this many protocol lines.
const char* const kNames[] = {"Иванов Пётр",   "Смирнова Анна", "Кузнецов Илья", "Попов Егор",
                              "Соколов Максим", "Лебедева Ольга", "Козлов Артём", "Новиков Денис"};

// A landscape protocol template. Its captions "Лучший круг" and "Отставание" are among the texts
// the first test looks for in the PDF, and its footer names come from the officials FillAutumnCup
// sets.
const char* const kProtocolTemplate =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
    "<report orientation=\"landscape\" leftMargin=\"1200\" rightMargin=\"1200\">"
    "<header font=\"14\" align=\"center\">"
    "<text ref=\"race_name\" style=\"bold\"/><text ref=\"race_place\"/><text ref=\"race_date\"/>"
    "<text yoffset=\"1\" ref=\"runheader\" style=\"bold\"/><text yoffset=\"1\" value=\" \"/></header>"
    "<footer font=\"9\">"
    "<text ypos=\"19000\" value=\"Главный судья\"/><text ypos=\"19000\" xpos=\"7000\" ref=\"race_main_arbiter_name\"/>"
    "<text ypos=\"19500\" value=\"Главный секретарь\"/><text ypos=\"19500\" xpos=\"7000\" ref=\"race_main_secr_name\"/>"
    "</footer>"
    "<data font=\"10\" headerstyle=\"bold\" lines_per_page=\"40\">"
    "<column header=\"Место\" ref=\"pos\" width=\"1500\" align=\"center\"/>"
    "<column header=\"№\" ref=\"num\" width=\"1200\" align=\"center\"/>"
    "<column header=\"Пилот\" ref=\"pilot_name\" width=\"5500\"/>"
    "<column header=\"Класс\" ref=\"pilot_class_short\" width=\"1600\"/>"
    "<multicolumn header=\"ref:runname\" ref=\"points\" width=\"2500\" align=\"right\"/>"
    "<column header=\"Очки\" ref=\"points\" width=\"1600\" align=\"right\"/>"
    "<column header=\"Круги\" ref=\"lap_count\" width=\"1500\" align=\"right\"/>"
    "<column header=\"Лучший круг\" ref=\"best_lap_time\" width=\"3000\" align=\"right\"/>"
    "<column header=\"Отставание\" ref=\"diff\" width=\"3000\" align=\"right\"/>"
    "</data></report>";

// A grid template with no data section, only a header and a footer. The grid test finds its
// caption "Стартовая решётка" and its footer "Главный судья" in the PDF.
const char* const kGridTemplate =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
    "<report><header font=\"14\" align=\"center\">"
    "<text ref=\"race_name\" style=\"bold\"/><text ref=\"run_name\"/><text value=\"Стартовая решётка\" style=\"bold\"/>"
    "<text yoffset=\"1\" value=\" \"/></header>"
    "<footer font=\"9\"><text ypos=\"28000\" value=\"Главный судья\"/>"
    "<text ypos=\"28000\" xpos=\"7000\" ref=\"race_main_arbiter_name\"/></footer></report>";

// The page as the preview shows it to the operator, kept as a picture; and every horizontal line of
// the page's tables that has a hole in the picture: a pixel column along it without ink.
std::vector<std::string> BrokenTableLines(TPrintPreview& preview, int page, const std::string& name)
{
    // The view draws the preview's current page, so it is set before the view is built and
    // grabbed.
    preview.SetCurrentPage(page);
    TPrintPreviewView view(preview);
    view.resize(1400, 1000);
    // RGB32 gives every pixel as a plain QRgb, which qGray below reads directly.
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    testsupport::ShellOutput("mkdir -p '" VARNETIK_SCREENS_DIR "'");
    shot.save(QString::fromStdString(VARNETIK_SCREENS_DIR "/reports_" + name + ".png"));
    // The test fits the page into the view less 10 px on each side and centres it. For a 29700 by
    // 21000 page, scale = min(1380/29700, 980/21000) ≈ 0.0465, so ox = 10 and oy ≈ 12.
    const double pw = preview.PaperWidth(), ph = preview.PaperHeight();
    const double scale = std::min((view.width() - 20.0) / pw, (view.height() - 20.0) / ph);
    const double ox = (view.width() - pw * scale) / 2, oy = (view.height() - ph * scale) / 2;
    std::vector<std::string> broken;
    int checked = 0;
    for (const TCanvasOp& op : preview.PageOps(page)) {
        // Only horizontal lines at least 2000 units long are checked, which are the table rules.
        // Vertical and short lines are skipped.
        if (op.Kind != TCanvasOpKind::Line || op.From.Y != op.To.Y || std::abs(op.To.X - op.From.X) < 2000) continue;
        ++checked;
        const int y = static_cast<int>(std::lround(oy + op.From.Y * scale));
        // Each end is pulled in by 2 px, so rounding at the ends and the joins with vertical rules
        // are not counted as holes.
        const int x0 = static_cast<int>(ox + std::min(op.From.X, op.To.X) * scale) + 2;
        const int x1 = static_cast<int>(ox + std::max(op.From.X, op.To.X) * scale) - 2;
        int holes = 0;
        for (int x = x0; x <= x1; ++x) {
            bool ink = false;
            // A column counts as inked if any of the three pixels from y-1 to y+1 is darker than
            // gray 160. This allows for a line rounded to a neighbouring row.
            for (int dy = -1; dy <= 1; ++dy) ink = ink || qGray(shot.pixel(x, y + dy)) < 160;
            holes += !ink;
        }
        // The message gives the paper y and how many of the checked pixel columns had no ink.
        if (holes > 0)
            broken.push_back("line at y " + std::to_string(op.From.Y) + ": " + std::to_string(holes) + " of " +
                             std::to_string(x1 - x0 + 1) + " px without ink");
    }
    // A page with no qualifying line also fails, so the test cannot pass by drawing no table at
    // all.
    if (checked == 0) broken.push_back("no table line on page " + std::to_string(page));
    return broken;
}

// The fixture gives every test the autumn cup, both templates in a temporary folder, and three
// heats of one group driven with shifts 0, 1 and 2.
class ProtocolPdf : public ::testing::Test, public testsupport::EventFixture {
protected:
    void SetUp() override
    {
        reports::SetReportTemplatesFolder(temp.Path());
        // The bytes are converted to CP1251 to match the encoding the templates declare in their
        // XML heading.
        testsupport::WriteFileBytes(temp.File("protocol.xml"), platform::Utf8ToCp1251(kProtocolTemplate));
        testsupport::WriteFileBytes(temp.File("grid.xml"), platform::Utf8ToCp1251(kGridTemplate));
        event = MakeEvent();
        testsupport::FillAutumnCup(*event, kNames);
        group = event->AddGroup(platform::Ansi("Картинг"));
        const char* runs[] = {"Заезд 1", "Заезд 2", "Финал"};
        // The heats are "Заезд 1", "Заезд 2" and "Финал". Later tests rely on this order: the last
        // one is the final.
        for (int r = 0; r < 3; ++r) heats.push_back(testsupport::DriveHeat(*event, group, runs[r], r));
    }
    void TearDown() override
    {
        event.reset();
        // Puts the templates folder back to the empty string after the event is gone.
        reports::SetReportTemplatesFolder(std::string());
    }

    // Prints the preview to a PDF in the temp folder, renders its first two pages as PNGs, and
    // returns the PDF path. It uses EXPECT rather than ASSERT because gtest's ASSERT macros need a
    // void function.
    std::string Print(const TPrintPreview& preview, const std::string& name)
    {
        TPrinters printers({u"Laser"});
        // With the single named printer "Laser" in the list, index 1 is taken as the PDF printer.
        // AskPdfFileName then supplies the file name without a dialog.
        EXPECT_TRUE(printers.SetIndex(1));
        const std::string pdf = temp.Path() + "/" + name + ".pdf";
        printers.AskPdfFileName = [&](std::string& file) {
            file = pdf;
            return true;
        };
        EXPECT_TRUE(printers.Print(preview));
        testsupport::ShellOutput("mkdir -p '" VARNETIK_SCREENS_DIR "'");
        // pdftoppm renders pages 1 and 2 at 150 dpi as reports_<name>-N.png.
        testsupport::ShellOutput("pdftoppm -png -r 150 -f 1 -l 2 '" + pdf + "' '" VARNETIK_SCREENS_DIR "/reports_" +
                                 name + "'");
        return pdf;
    }

    // kStartTime is in milliseconds, so the clock stands one hour after the start.
    testsupport::ScopedClock clock{testsupport::kStartTime + 3600 * 1000};
    std::unique_ptr<TSportEvent> event;
    Dravik::TGroup* group = nullptr;
    std::vector<TRun*> heats;
};

TEST_F(ProtocolPdf, AProtocolOfThreeRunsPrintsItsTableAndLapTables)
{
    TComplexProtocol* protocol = event->AddProtocol(platform::Ansi("Итоги дня"));
    protocol->SetTemplate("protocol.xml");
    protocol->SetHeader(platform::Ansi("Итоговый протокол\r\nЛичный зачёт"));
    protocol->SetSortMode(TSortMode::PointsDescending);
    // Splitting by classes makes the class names "Юниоры" and "Взрослые" appear as texts the check
    // below looks for.
    protocol->SetSplitClasses(1);
    // Printing all laps adds the lap table pages, which is why at least two pages are expected.
    protocol->SetPrintAllLaps(1);
    for (TRun* heat : heats) protocol->AddSourceRun(heat);

    TPrintPreview preview(TQtTextMetrics::Instance());
    reports::MakeReport(*protocol, &preview);
    ASSERT_GE(preview.PageCount(), 2);   // the table, then the lap tables
    const std::string pdf = Print(preview, "protocol");

    const std::string info = testsupport::ShellOutput("pdfinfo '" + pdf + "'");
    EXPECT_EQ(testsupport::PdfInfoField(info, "Pages"), std::to_string(preview.PageCount())) << info;
    // The landscape orientation in kProtocolTemplate gives A4 turned on its side: 842 by 595
    // points.
    EXPECT_EQ(testsupport::PdfInfoField(info, "Page size"), "842 x 595 pts (A4)") << info;
    const std::string text = testsupport::ShellOutput("pdftotext -layout '" + pdf + "' -");
    for (const char* name : kNames) EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
    for (const char* expected : {"Кубок осени", "Итоговый протокол", "Личный зачёт", "14.09.2024", "Юниоры", "Взрослые",
                                 "Заезд 1", "Заезд 2", "Финал", "Лучший круг", "Отставание", "Время", "Теор:", "S3",
                                 "Главный судья", "Быстров Г. Л."})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// A protocol ordered by points through the template the program ships: each line prints the points
// of every source run (in source order) and their sum, so the order can be checked on paper. The
// same template keeps its time columns, and no points, for a protocol ordered by laps and time.
TEST_F(ProtocolPdf, TheShippedTemplatePrintsThePointsOfAProtocolOrderedByPoints)
{
    // Writes the program's shipped templates, default.xml among them, into the temp folder and
    // points the reports at it.
    ASSERT_TRUE(reports::PrepareReportTemplates(temp.Path()));
    TComplexProtocol* protocol = event->AddProtocol(platform::Ansi("Кубок"));
    protocol->SetTemplate("default.xml");
    for (TRun* heat : heats) protocol->AddSourceRun(heat);
    const struct {
        const char* name;
        int sortMode;
        bool points;
    } cases[] = {{"most_points", 3, true}, {"fewest_points", 4, true}, {"laps_and_time", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        protocol->SetSortMode(TSortMode{c.sortMode});
        TPrintPreview preview(TQtTextMetrics::Instance());
        reports::MakeReport(*protocol, &preview);
        ASSERT_EQ(preview.PageCount(), 1);
        // The table stays between the margins of the portrait page.
        for (const TCanvasOp& op : preview.PageOps(1)) {
            if (op.Kind == TCanvasOpKind::Line) {
                // 21000 wide portrait paper less a 1500 right margin: no line may pass x = 19500.
                EXPECT_LE(std::max(op.From.X, op.To.X), 21000 - 1500);
            }
        }
        const std::string pdf = Print(preview, std::string("default_protocol_") + c.name);
        const std::string text = testsupport::ShellOutput("pdftotext -layout '" + pdf + "' -");

        const size_t head = text.find("Пилот");
        ASSERT_NE(head, std::string::npos) << text;
        // The header line runs from "Пилот" to the end of that text line. The run and points
        // captions must be in it only when ordering by points, and the time captions only
        // otherwise.
        const std::string headLine = text.substr(head, text.find('\n', head) - head);
        for (const char* caption : {"Заезд 1", "Заезд 2", "Финал", "Очки"})
            EXPECT_EQ(headLine.find(caption) != std::string::npos, c.points) << caption << "\n" << text;
        for (const char* caption : {"Время", "Отставание"})
            EXPECT_EQ(headLine.find(caption) != std::string::npos, !c.points) << caption << "\n" << text;
        if (!c.points) continue;

        // Line by line in the printed order: after the name, one number per source run, then the sum.
        ASSERT_EQ(protocol->lines.size(), std::size(kNames));
        // Each name is searched for from where the previous one was found, so the check fails
        // unless the printed order matches protocol->lines.
        size_t at = head;
        // The starting value is beyond any score, so the first line always passes the order check.
        float previous = c.sortMode == 3 ? 1e9f : -1e9f;
        for (const auto& line : protocol->lines) {
            const std::string name = platform::Cp1251ToUtf8(line->name);
            const size_t found = text.find(name, at);
            ASSERT_NE(found, std::string::npos) << name << "\n" << text;
            at = found;
            std::string expected;
            for (const auto& source : protocol->sources) {
                // Each source run's own line for this competitor, looked up by line id, gives the
                // points printed in that run's column.
                const TPC* own = source->FindLine(line->id);
                ASSERT_NE(own, nullptr);
                expected += " " + PointsToStr(own->points);
            }
            expected += " " + PointsToStr(line->points);
            std::string printed;
            // The rest of the text line after the name is taken, and only words beginning with a
            // digit are kept. For example, "  ВЗ  12  10  15  37" yields " 12 10 15 37", to
            // compare with the source points and their sum.
            const std::string rest = text.substr(found + name.size(), text.find('\n', found) - found - name.size());
            std::istringstream words(rest);
            for (std::string word; words >> word;)
                if (std::isdigit(static_cast<unsigned char>(word[0]))) printed += " " + word;
            EXPECT_EQ(printed, expected) << name << "\n" << text;
            // Mode 3 needs points that never rise down the list, and mode 4 points that never
            // fall.
            EXPECT_TRUE(c.sortMode == 3 ? line->points <= previous : line->points >= previous) << name;
            previous = line->points;
        }
    }
}

// Cell texts paint their background: the table's lines and the lap tables' lines are drawn over
// them, so every line runs unbroken on the page the operator sees.
TEST_F(ProtocolPdf, TableLinesRunUnbrokenUnderTheCellTexts)
{
    TComplexProtocol* protocol = event->AddProtocol(platform::Ansi("Итоги дня"));
    protocol->SetTemplate("protocol.xml");
    protocol->SetSortMode(TSortMode::PointsDescending);
    // Without class splitting, the first page holds the main table and the start of the lap
    // tables.
    protocol->SetPrintAllLaps(1);
    for (TRun* heat : heats) protocol->AddSourceRun(heat);
    TPrintPreview preview(TQtTextMetrics::Instance());
    reports::MakeReport(*protocol, &preview);
    ASSERT_GE(preview.PageCount(), 2);
    // The broken lines are joined with newlines, so an empty result compares equal to "" and a
    // failure lists each broken line.
    const auto joined = [](const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        return all;
    };
    // The first page holds the table and the first lap tables, drawn with the table's pen.
    EXPECT_EQ(joined(BrokenTableLines(preview, 1, "protocol_table_lines")), "");
}

TEST_F(ProtocolPdf, AStartingGridPrintsBothLayouts)
{
    TRun* last = heats.back();
    last->SetReportTemplate("grid.xml");
    for (TRunCompetitor* c : last->Competitors()) last->StartingGrid().push_back(c);
    // A null entry at index 5 leaves that grid place empty, so the eight competitors take nine
    // places.
    last->StartingGrid().insert(last->StartingGrid().begin() + 5, nullptr);   // an empty place
    for (int variant : {0, 1}) {
        last->gridVariant = variant;
        // The pole side changes with the layout: on the left for two per row, and the other side
        // for three-two.
        last->poleOnLeft = variant == 0 ? 1 : 0;
        TPrintPreview preview(TQtTextMetrics::Instance());
        reports::PrintStartingGrid(*last, &preview);
        ASSERT_EQ(preview.PageCount(), 1);
        const std::string pdf = Print(preview, variant == 0 ? "grid_two_per_row" : "grid_three_two");
        EXPECT_EQ(testsupport::PdfInfoField(testsupport::ShellOutput("pdfinfo '" + pdf + "'"), "Pages"), "1");
        // Without -layout, pdftotext's reading order does not matter here: the check only looks
        // for whole names and captions.
        const std::string text = testsupport::ShellOutput("pdftotext '" + pdf + "' -");
        for (const char* name : kNames) EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
        for (const char* expected : {"Кубок осени", "Финал", "Стартовая решётка", "Главный судья"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

} // namespace
