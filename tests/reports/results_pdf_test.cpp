// A run's results drawn with the shipped template and printed on the built-in PDF printer; poppler
// reads the file back, and the first page is kept as a picture for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/TRun.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "support/engine_run.h"
#include "support/event_fixture.h"
#include "support/shell_output.h"

#include "support/autumn_cup.h"
#include "platform/gui/TPrinters.h"
#include "platform/gui/TQtCanvas.h"
#include "reports/DefaultTemplate.h"
#include "reports/ReportTemplate.h"
#include "reports/RunResultsReport.h"

namespace {

// Sixteen names; SetUp names competitor i after kNames[i] for every competitor the event has, so
// the event must not hold more than sixteen, and the PDF text must contain each of them.
const char* const kNames[] = {"Иванов Пётр",    "Смирнова Анна",  "Кузнецов Илья",  "Попов Егор",
                              "Соколов Максим", "Лебедева Ольга", "Козлов Артём",   "Новиков Денис",
                              "Морозов Глеб",   "Волкова Дарья",  "Алексеев Юрий",  "Семёнов Лев",
                              "Егорова Вера",   "Павлов Фёдор",   "Быков Тимур",    "Зайцева Яна"};

class ResultsPdf : public ::testing::Test, public testsupport::EventFixture {
protected:
    void SetUp() override
    {
        // The shipped templates are put into the fixture's temporary folder before anything else,
        // so the report below draws with them; a failure ends SetUp here.
        ASSERT_TRUE(reports::PrepareReportTemplates(temp.Path()));
        event = MakeEvent();
        testsupport::FillAutumnCup(*event, kNames);
        Dravik::TGroup* group = event->AddGroup(platform::Ansi("Картинг"));
        run = event->AddRun(group, platform::Ansi("Финал А"));
        run->GetLogCount();
        const int number = event->GetCompetitorCount();
        for (int i = 0; i < number; ++i) run->AddCompetitor(event->GetCompetitor(i)->GetId(), platform::Ansi(kNames[i]));
        run->AddHit(testsupport::kStartTime, 0, testsupport::kStartEvent, "", 0, 0, 0, 0);
        std::vector<testsupport::TimedHit> hits;
        // Twenty-one passings for each of the event's competitors, one per lap about a minute
        // apart, each with a jitter under 900 ms.
        for (int lap = 0; lap <= 20; ++lap)
            for (int n = 1; n <= number; ++n)
                hits.push_back({10000 + lap * 60000 + n * 700 + (lap * n * 37) % 900, 100 + n, 0, 0});
        // The jitter breaks time order: in lap 2, number 12 passes at 139288 ms and number 13 at
        // 139162 ms, so the hits are sorted by time before they are fed.
        std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.ms < b.ms; });
        testsupport::FeedHits(*run, hits);
        run->SetSortMode(TSortMode::LapsAndTime);
        run->SetPrintDetailedLaps(1);
        run->SetUseRunDate(1);
        run->SetDate(platform::EncodeDate(2024, 9, 15));
        // The comment's time is in seconds, 300 s after the start, while kStartTime is in
        // milliseconds.
        run->Comments().push_back({static_cast<uint32_t>(testsupport::kStartTime / 1000 + 300),
                                   platform::Ansi("Штраф 5 с: фальстарт, №3")});
        run->CalculateResults();
    }
    void TearDown() override { event.reset(); }

    // The clock stands an hour (3600 * 1000 ms) after the start, while the generated passings end
    // at 1221340 ms, number 16 in lap 20.
    testsupport::ScopedClock clock{testsupport::kStartTime + 3600 * 1000};
    std::unique_ptr<TSportEvent> event;
    TRun* run = nullptr;
};

TEST_F(ResultsPdf, TheShippedTemplatePrintsTheResultsToPdf)
{
    // The preview lays the pages out with the Qt text metrics rather than fixed ones.
    TPrintPreview preview(TQtTextMetrics::Instance());
    reports::PrintResults(*run, &preview);
    ASSERT_GE(preview.PageCount(), 2);   // the table, then the lap tables

    TPrinters printers({u"Laser"});
    // Index 1 is the entry after the single system printer: the built-in PDF printer, which asks
    // for a file name.
    ASSERT_TRUE(printers.SetIndex(1));
    const std::string pdf = temp.Path() + "/результаты.pdf";
    // The file name is answered here instead of through a dialog; returning true accepts it.
    printers.AskPdfFileName = [&](std::string& name) {
        name = pdf;
        return true;
    };
    ASSERT_TRUE(printers.Print(preview));

    // pdfinfo and pdftotext read the written file back; the path is single-quoted for the shell.
    const std::string info = testsupport::ShellOutput("pdfinfo '" + pdf + "'");
    EXPECT_EQ(testsupport::PdfInfoField(info, "Pages"), std::to_string(preview.PageCount())) << info;
    EXPECT_EQ(testsupport::PdfInfoField(info, "Page size"), "595 x 842 pts (A4)") << info;
    const std::string text = testsupport::ShellOutput("pdftotext -layout '" + pdf + "' -");
    for (const char* name : kNames) EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
    for (const char* expected : {"Кубок осени", "Финал А", "15.09.2024", "Лучший круг", "Отставание", "Главный судья",
                                 "Быстров Г. Л.", "Время", "Штраф 5 с: фальстарт, №3"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("Сидоров"), std::string::npos) << "the race chief is not the chief judge";

    testsupport::ShellOutput("mkdir -p '" VARNETIK_SCREENS_DIR "'");
    // Pages 1 and 2 become PNG files at 150 dpi in the screens folder, under the prefix
    // reports_results.
    testsupport::ShellOutput("pdftoppm -png -r 150 -f 1 -l 2 '" + pdf + "' '" VARNETIK_SCREENS_DIR "/reports_results'");
}

} // namespace
