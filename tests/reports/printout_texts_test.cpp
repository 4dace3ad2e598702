// The printouts as a reader gets them: every text drawn on the pages of a run's results, a protocol
// and a starting grid fits the rectangle it is drawn in, measured with the fonts the printer uses.
// The texts are the long ones a meeting really has: penalised times, unknown transponders, classes
// the registry lost, run names such as "Квалификация", names as long as the input windows take.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "engine/TextLimits.h"
#include "model/TComplexProtocol.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "support/autumn_cup.h"
#include "support/engine_run.h"
#include "support/event_fixture.h"
#include "support/registered_competitor.h"
#include "support/shell_output.h"

#include "platform/gui/TPrinters.h"
#include "platform/gui/TQtCanvas.h"
#include "reports/DefaultTemplate.h"
#include "reports/ProtocolReport.h"
#include "reports/ReportTemplate.h"
#include "reports/RunResultsReport.h"
#include "reports/StartingGridReport.h"
#include "support/qt/printout_check.h"

namespace {

// A name as long as the registration page takes.
std::string LongestName()
{
    std::string name = "Константинопольская-Переяславская Александра-Виктория ";
    for (const std::string word = "Владиславовна "; platform::Utf8ToUtf16(name + word).size() <= kMaxNameLength;)
        name += word;
    return name;
}

const char* const kNames[] = {"Иванов Пётр",     "Смирнова Анна",
                              "Кузнецов Илья",   "Константинопольский Вячеслав Александрович",
                              "Соколов Максим",  "Лебедева-Перепелицына Ольга",
                              "Козлов Артём",    "Новиков Денис"};
constexpr int32_t kUnknownTransponder = 333;

class PrintoutTexts : public ::testing::Test, public testsupport::EventFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(reports::PrepareReportTemplates(temp.Path()));
        event = MakeEvent();
        testsupport::FillAutumnCup(*event, kNames);
        const std::string longest = LongestName();
        // A competitor whose class was deleted: the registry reads "UNKNWN" for it.
        testsupport::Register(*event, {.number = 999, .name = longest.c_str(), .classId = 4711, .transponder = 109});
        group = event->AddGroup(platform::Ansi("Картинг, прокатный класс"));
    }
    void TearDown() override
    {
        event.reset();
        reports::SetReportTemplatesFolder(std::string());
    }

    // A heat of every registered competitor and a transponder that no one registered; the leader
    // gets a time penalty and the second a best-lap penalty, as the penalty editor gives them.
    TRun* Heat(const char* name, int shift)
    {
        TRun* run = testsupport::DriveHeat(*event, group, name, shift);
        testsupport::FeedLaps(*run, kUnknownTransponder, 9000, {71000, 72541, 70120});
        run->CalculateResults();
        leader = run->Competitors()[0];
        leader->SetTimePenalty(10000);
        run->Competitors()[1]->SetBestLapPenalty(1000);
        run->Competitors()[2]->SetLapsPenalty(-1);
        run->Comments().push_back({static_cast<uint32_t>(testsupport::kStartTime / 1000 + 300),
                                   platform::Ansi("Штраф 10 с: фальстарт, №1")});
        run->CalculateResults();
        return run;
    }

    // The pages printed on the PDF printer and kept as pictures for a person to look at.
    void Keep(const TPrintPreview& preview, const std::string& name)
    {
        TPrinters printers({u"Laser"});
        ASSERT_TRUE(printers.SetIndex(1));
        const std::string pdf = temp.Path() + "/" + name + ".pdf";
        printers.AskPdfFileName = [&](std::string& file) {
            file = pdf;
            return true;
        };
        ASSERT_TRUE(printers.Print(preview));
        testsupport::ShellOutput("mkdir -p '" VARNETIK_SCREENS_DIR "'");
        testsupport::ShellOutput("pdftoppm -png -r 150 -f 1 -l 2 '" + pdf + "' '" VARNETIK_SCREENS_DIR "/printout_" +
                                 name + "'");
    }

    static void ExpectNoTextCut(const TPrintPreview& preview)
    {
        const QStringList cut = testsupport::TextsCutShort(preview);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();
    }

    testsupport::ScopedClock clock{testsupport::kStartTime + 3600 * 1000};
    std::unique_ptr<TSportEvent> event;
    Dravik::TGroup* group = nullptr;
    TRunCompetitor* leader = nullptr;   // of the last heat, with its time penalty
};

TEST_F(PrintoutTexts, TheResultsOfARaceShowEveryTextWhole)
{
    TRun* race = Heat("Финал А", 0);
    race->SetSortMode(TSortMode::LapsAndTime);
    race->SetPrintDetailedLaps(1);
    race->CalculateResults();
    ASSERT_NE(platform::Cp1251ToUtf8(leader->GetTimeText(1)).find("(+10.000)"), std::string::npos);
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split ? "split by classes" : "one table");
        race->SetSplitClasses(split ? 1 : 0);
        if (split) race->ComputeAllClassGaps();
        TPrintPreview preview(TQtTextMetrics::Instance());
        reports::PrintResults(*race, &preview);
        ASSERT_GE(preview.PageCount(), 1);
        ExpectNoTextCut(preview);
        Keep(preview, split ? "race_results_split" : "race_results");
        race->ClearGaps();
    }
}

TEST_F(PrintoutTexts, AProtocolOfFourRunsShowsEveryTextWhole)
{
    TComplexProtocol* protocol = event->AddProtocol(platform::Ansi("Кубок"));
    protocol->SetTemplate("default.xml");
    protocol->SetHeader(platform::Ansi("Итоговый протокол\r\nЛичный зачёт"));
    protocol->SetPrintAllLaps(1);
    int shift = 0;
    for (const char* name : {"Квалификация", "Квалификация 2", "Заезд 1", "Финал А"})
        protocol->AddSourceRun(Heat(name, shift++));
    const struct {
        const char* name;
        TSortMode sortMode;
        int split;
    } cases[] = {{"protocol_points", TSortMode::PointsDescending, 0},
                 {"protocol_points_split", TSortMode::PointsDescending, 1},
                 {"protocol_laps_and_time", TSortMode::LapsAndTime, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        protocol->SetSortMode(c.sortMode);
        protocol->SetSplitClasses(c.split);
        TPrintPreview preview(TQtTextMetrics::Instance());
        reports::MakeReport(*protocol, &preview);
        ASSERT_GE(preview.PageCount(), 2);   // the table, then the lap tables
        ExpectNoTextCut(preview);
        Keep(preview, c.name);
    }
}

TEST_F(PrintoutTexts, AStartingGridShowsEveryTextWhole)
{
    TRun* run = Heat("Финал А", 0);
    for (TRunCompetitor* c : run->Competitors()) run->StartingGrid().push_back(c);
    for (const int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        run->gridVariant = variant;
        TPrintPreview preview(TQtTextMetrics::Instance());
        reports::PrintStartingGrid(*run, &preview);
        ASSERT_GE(preview.PageCount(), 1);
        ExpectNoTextCut(preview);
        Keep(preview, variant == 0 ? "grid_two_per_row" : "grid_three_two");
    }
}

} // namespace
