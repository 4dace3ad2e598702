// A protocol over three runs and a run's starting grid, printed on the built-in PDF printer; poppler
// reads the files back, and their first pages are kept as pictures for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/TRun.h"
#include "model/TCompetitorInfo.h"
#include "model/TComplexProtocol.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "support/autumn_cup.h"
#include "support/engine_run.h"
#include "support/event_fixture.h"
#include "support/shell_output.h"

#include "platform/gui/TPrinters.h"
#include "platform/gui/TQtCanvas.h"
#include "reports/ProtocolReport.h"
#include "reports/ReportTemplate.h"
#include "reports/StartingGridReport.h"

namespace {

const char* const kNames[] = {"Иванов Пётр",   "Смирнова Анна", "Кузнецов Илья", "Попов Егор",
                              "Соколов Максим", "Лебедева Ольга", "Козлов Артём", "Новиков Денис"};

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

const char* const kGridTemplate =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
    "<report><header font=\"14\" align=\"center\">"
    "<text ref=\"race_name\" style=\"bold\"/><text ref=\"run_name\"/><text value=\"Стартовая решётка\" style=\"bold\"/>"
    "<text yoffset=\"1\" value=\" \"/></header>"
    "<footer font=\"9\"><text ypos=\"28000\" value=\"Главный судья\"/>"
    "<text ypos=\"28000\" xpos=\"7000\" ref=\"race_main_arbiter_name\"/></footer></report>";

class ProtocolPdf : public ::testing::Test, public testsupport::EventFixture {
protected:
    void SetUp() override
    {
        reports::SetReportTemplatesFolder(temp.Path());
        testsupport::WriteFileBytes(temp.File("protocol.xml"), platform::Utf8ToCp1251(kProtocolTemplate));
        testsupport::WriteFileBytes(temp.File("grid.xml"), platform::Utf8ToCp1251(kGridTemplate));
        event = MakeEvent();
        testsupport::FillAutumnCup(*event, kNames);
        group = event->AddGroup(platform::Ansi("Картинг"));
        const char* runs[] = {"Заезд 1", "Заезд 2", "Финал"};
        for (int r = 0; r < 3; ++r) heats.push_back(testsupport::DriveHeat(*event, group, runs[r], r));
    }
    void TearDown() override
    {
        event.reset();
        reports::SetReportTemplatesFolder(std::string());
    }

    std::string Print(const TPrintPreview& preview, const std::string& name)
    {
        TPrinters printers({u"Laser"});
        EXPECT_TRUE(printers.SetIndex(1));
        const std::string pdf = temp.Path() + "/" + name + ".pdf";
        printers.AskPdfFileName = [&](std::string& file) {
            file = pdf;
            return true;
        };
        EXPECT_TRUE(printers.Print(preview));
        testsupport::ShellOutput("mkdir -p '" VARNETIK_SCREENS_DIR "'");
        testsupport::ShellOutput("pdftoppm -png -r 150 -f 1 -l 2 '" + pdf + "' '" VARNETIK_SCREENS_DIR "/reports_" +
                                 name + "'");
        return pdf;
    }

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
    protocol->SetSortMode(3);
    protocol->SetSplitClasses(1);
    protocol->SetPrintAllLaps(1);
    for (TRun* heat : heats) protocol->AddSourceRun(heat);

    TPrintPreview preview(TQtTextMetrics::Instance());
    reports::MakeReport(*protocol, &preview);
    ASSERT_GE(preview.PageCount(), 2);   // the table, then the lap tables
    const std::string pdf = Print(preview, "protocol");

    const std::string info = testsupport::ShellOutput("pdfinfo '" + pdf + "'");
    EXPECT_EQ(testsupport::PdfInfoField(info, "Pages"), std::to_string(preview.PageCount())) << info;
    EXPECT_EQ(testsupport::PdfInfoField(info, "Page size"), "842 x 595 pts (A4)") << info;
    const std::string text = testsupport::ShellOutput("pdftotext -layout '" + pdf + "' -");
    for (const char* name : kNames) EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
    for (const char* expected : {"Кубок осени", "Итоговый протокол", "Личный зачёт", "14.09.2024", "Юниоры", "Взрослые",
                                 "Заезд 1", "Заезд 2", "Финал", "Лучший круг", "Отставание", "Время", "Теор:", "S3",
                                 "Главный судья", "Быстров Г. Л."})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(ProtocolPdf, AStartingGridPrintsBothLayouts)
{
    TRun* last = heats.back();
    last->SetReportTemplate("grid.xml");
    for (TRunCompetitor* c : last->Competitors()) last->StartingGrid().push_back(c);
    last->StartingGrid().insert(last->StartingGrid().begin() + 5, nullptr);   // an empty place
    for (int variant : {0, 1}) {
        last->gridVariant = variant;
        last->poleOnLeft = variant == 0 ? 1 : 0;
        TPrintPreview preview(TQtTextMetrics::Instance());
        reports::PrintStartingGrid(*last, &preview);
        ASSERT_EQ(preview.PageCount(), 1);
        const std::string pdf = Print(preview, variant == 0 ? "grid_two_per_row" : "grid_three_two");
        EXPECT_EQ(testsupport::PdfInfoField(testsupport::ShellOutput("pdfinfo '" + pdf + "'"), "Pages"), "1");
        const std::string text = testsupport::ShellOutput("pdftotext '" + pdf + "' -");
        for (const char* name : kNames) EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
        for (const char* expected : {"Кубок осени", "Финал", "Стартовая решётка", "Главный судья"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

} // namespace
