// The results preview: its run controls on the run shown in the live timing window, and the
// workbook export.
#include "reportwindows/TprintPreview.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "platform/gui/dialogs.h"
#include "platform/strings.h"
#include "preview_fixture.h"
#include "reports/DefaultTemplate.h"
#include "reports/RunResultsReport.h"
#include "reportwindows/TRadioGroup.h"
#include "support/engine_run.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"

using namespace previewtest;
using testsupport::ScriptedResponder;

namespace {

// A template whose header shows the run's name and print header, over a table of place and name.
std::string ResultsTemplate(const char* nameHeader)
{
    return std::string("<report><header font=\"10\"><text ref=\"run_name\"/><text ref=\"runheader\" ypos=\"2500\"/></header>"
                       "<footer/><data font=\"10\"><column header=\"Место\" ref=\"pos\" width=\"1200\"/>"
                       "<column header=\"") +
           nameHeader + "\" ref=\"pilot_name\" width=\"6000\"/></data></report>";
}

// The results preview over a run that the live timing window shows (or none). The run has two
// competitors: "Быстров" with the best lap, "Долгов" with more laps.
struct ResultsWindow {
    ResultsWindow() : window(printers)
    {
        window.shownRun = [this] { return shown; };
        window.DrawProc = std::ref(schedule);
        templates.Write("default.xml", ResultsTemplate("Пилот"));
        templates.Write("wide.xml", ResultsTemplate("Гонщик"));
        r.Show();
        r.run->SetName(platform::Ansi("Финал А"));
        r.run->SetZeroLap(1);
        r.Event(testsupport::kStartTime, testsupport::kStartEvent);
        testsupport::FeedHits(*r.run, {{61000, 1}, {120000, 2}, {122000, 1}, {185000, 2}, {250000, 2}});
        for (int i = 0; i < 2; ++i) {
            TRunCompetitor* c = r.run->GetCompetitor(i);
            c->SetName(platform::Ansi(c->GetTransponder() == 1 ? "Быстров" : "Долгов"));
        }
    }
    // The texts of every page, in page and drawing order.
    std::vector<std::u16string> Drawn() const
    {
        std::vector<std::u16string> texts;
        for (int page = 1; page <= window.ppMain.PageCount(); ++page)
            for (const std::u16string& t : PageTexts(window.ppMain, page)) texts.push_back(t);
        return texts;
    }
    // The competitors' names as drawn, in drawing order.
    std::vector<std::u16string> DrawnNames() const
    {
        std::vector<std::u16string> names;
        for (const std::u16string& t : Drawn())
            if (t == u"Быстров" || t == u"Долгов") names.push_back(t);
        return names;
    }
    bool HasDrawn(const std::u16string& text) const
    {
        const std::vector<std::u16string> texts = Drawn();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    testsupport::ScopedClock clock;
    FakePrinters printers{{u"Laser"}, 0};
    TemplatesFolder templates{"default.xml", "wide.xml"};
    LabelledDrawing schedule{u"Расписание"};
    testsupport::RunInFolder r;
    TRun* shown = nullptr;
    TprintPreview window;
};

TEST(TprintPreview, HasTheRunControls)
{
    ResultsWindow w;
    EXPECT_EQ(w.window.lSortType->text(), QStringLiteral("Сортировка"));
    EXPECT_EQ(Items(w.window.cbSortType),
              (QStringList{"По лучшему кругу", "По кругам/общему времени", "По сумме кругов"}));
    EXPECT_EQ(w.window.cbSortType->currentIndex(), 0);
    EXPECT_EQ(w.window.lRunHeader->text(), QStringLiteral("Заголовок протокола"));
    EXPECT_EQ(w.window.cbSplitClasses->text(), QStringLiteral("Разбить по классам"));
    EXPECT_EQ(w.window.rgWhatPrint->title(), QStringLiteral("Печатать"));
    QStringList choices;
    for (int i = 0; i < w.window.rgWhatPrint->Count(); ++i) choices << w.window.rgWhatPrint->Item(i);
    EXPECT_EQ(choices, (QStringList{"Результаты", "Результаты с покруговкой", "Только покруговка"}));
    EXPECT_EQ(w.window.rgWhatPrint->ItemIndex(), 0);
    EXPECT_EQ(w.window.Button2->text(), QStringLiteral("Экспорт XLS"));
}

// Opening fills the run controls from the shown run; sort modes 3 and 4 have no item.
TEST(TprintPreview, OpeningShowsTheRunsSettings)
{
    const struct {
        int sortMode;
        int shownIndex;
    } cases[] = {{0, 0}, {2, 2}, {3, -1}, {4, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sortMode);
        ResultsWindow w;
        w.shown = w.r.run.get();
        w.r.run->SetSortMode(TSortMode{c.sortMode});
        w.r.run->SetPrintHeader(platform::Ansi("Кубок города\r\nЭтап 2"));
        w.r.run->SetSplitClasses(1);
        w.r.run->SetReportTemplate("WIDE.xml");
        w.window.show();
        EXPECT_EQ(w.window.cbSortType->currentIndex(), c.shownIndex);
        EXPECT_EQ(w.window.mRunHeader->toPlainText(), QStringLiteral("Кубок города\nЭтап 2"));
        EXPECT_TRUE(w.window.cbSplitClasses->isChecked());
        EXPECT_EQ(w.window.cbReportTemplate->currentText(), QStringLiteral("wide.xml"));
        EXPECT_EQ(w.r.run->GetSortMode(), TSortMode{c.sortMode});   // opening changes no setting
        EXPECT_EQ(w.schedule.calls, 1);
        w.window.hide();
    }
}

TEST(TprintPreview, TheSortChoiceSetsTheRunsSortMode)
{
    ResultsWindow w;
    w.shown = w.r.run.get();
    w.r.run->SetSortMode(TSortMode::PointsAscending);
    w.window.show();
    w.window.cbSortType->setCurrentIndex(1);
    w.window.cbSortTypeChange();
    EXPECT_EQ(w.r.run->GetSortMode(), TSortMode::LapsAndTime);
    w.window.hide();
}

// Leaving the memo stores its text only once it has changed since the program started; a change
// made by opening the window counts.
TEST(TprintPreview, LeavingTheHeaderStoresItOnceAnyChangeWasMade)
{
    ResultsWindow w;
    w.shown = w.r.run.get();
    TprintPreview::headerChanged = 0;
    w.window.mRunHeaderExit();
    EXPECT_EQ(w.r.run->GetPrintHeader(), "");

    w.r.run->SetPrintHeader(platform::Ansi("Этап 1"));
    w.window.show();   // the memo takes the run's header: a change
    EXPECT_EQ(TprintPreview::headerChanged, 1);
    w.r.run->SetPrintHeader("");
    w.window.mRunHeaderExit();
    EXPECT_EQ(w.r.run->GetPrintHeader(), platform::Ansi("Этап 1"));

    w.window.mRunHeader->setPlainText(QStringLiteral("Этап 1\nФинал"));
    w.window.mRunHeaderExit();
    EXPECT_EQ(w.r.run->GetPrintHeader(), platform::Ansi("Этап 1\r\nФинал"));
    w.window.hide();
}

// Restored from minimised, or shown again, the preview keeps the header being typed: it is not read
// back from the run.
TEST(TprintPreview, ShownAgainItKeepsTheHeaderBeingTyped)
{
    ResultsWindow w;
    w.shown = w.r.run.get();
    w.r.run->SetPrintHeader(platform::Ansi("Этап 1"));
    w.window.show();
    w.window.mRunHeader->setPlainText(QStringLiteral("Этап 1\nФинал"));
    testsupport::MinimiseAndRestore(&w.window);
    testsupport::ShowAgain(&w.window);
    EXPECT_EQ(w.window.mRunHeader->toPlainText(), QStringLiteral("Этап 1\nФинал"));
    w.window.hide();
}

TEST(TprintPreview, TheSplitBoxSetsTheRunsFlag)
{
    ResultsWindow w;
    w.shown = w.r.run.get();
    w.window.show();
    w.window.cbSplitClasses->setChecked(true);
    EXPECT_EQ(w.r.run->GetSplitClasses(), 1);
    w.window.cbSplitClasses->setChecked(false);
    EXPECT_EQ(w.r.run->GetSplitClasses(), 0);
    w.window.hide();
}

TEST(TprintPreview, WhatToPrintSetsTheLapTableFlags)
{
    ResultsWindow w;
    w.shown = w.r.run.get();
    w.window.show();
    const struct {
        int choice;
        int lapsOnly, detailedLaps;
    } cases[] = {{1, 0, 1}, {2, 1, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        w.window.rgWhatPrint->Click(c.choice);
        EXPECT_EQ(w.r.run->lapsOnly, c.lapsOnly) << c.choice;
        EXPECT_EQ(w.r.run->GetPrintDetailedLaps(), c.detailedLaps) << c.choice;
    }
    w.window.hide();
}

// With no run shown, every run control does nothing; printing still works on the caller's pages.
TEST(TprintPreview, WithoutAShownRunTheRunControlsDoNothing)
{
    ResultsWindow w;
    ScriptedResponder responder;   // any dialog would fail the test
    w.window.show();
    w.window.cbSortType->setCurrentIndex(2);
    w.window.cbSortTypeChange();
    w.window.mRunHeader->setPlainText(QStringLiteral("Заголовок"));
    w.window.mRunHeaderExit();
    w.window.cbSplitClasses->setChecked(true);
    w.window.rgWhatPrint->Click(2);
    w.window.cbReportTemplate->setCurrentIndex(1);
    w.window.cbReportTemplateChange();
    w.window.Button2->click();
    EXPECT_EQ(w.r.run->GetSortMode(), TSortMode::BestLap);
    EXPECT_EQ(w.r.run->GetPrintHeader(), "");
    EXPECT_EQ(w.schedule.calls, 1);
    EXPECT_EQ(PageTexts(w.window.ppMain, 1), std::vector<std::u16string>{u"Расписание"});
    w.window.Button3->click();
    EXPECT_EQ(w.printers.jobs.size(), 1u);
    EXPECT_TRUE(responder.Asked().empty());
    w.window.hide();
}

// The run controls redraw the shown run's results report, whatever the caller's routine drew.
TEST(TprintPreview, RunControlsRedrawTheShownRunsResults)
{
    ResultsWindow w;
    w.shown = w.r.run.get();
    w.r.run->SetSortMode(TSortMode::BestLap);
    w.r.run->CalculateResults();
    w.window.show();
    EXPECT_EQ(w.Drawn(), std::vector<std::u16string>{u"Расписание"});   // the caller's routine drew last

    w.window.cbSortType->setCurrentIndex(1);   // laps and total time: the one with more laps leads
    w.window.cbSortTypeChange();
    EXPECT_EQ(w.DrawnNames(), (std::vector<std::u16string>{u"Долгов", u"Быстров"}));
    EXPECT_TRUE(w.HasDrawn(u"Финал А"));
    EXPECT_TRUE(w.HasDrawn(u"Пилот"));

    w.window.cbReportTemplate->setCurrentIndex(1);
    w.window.cbReportTemplateChange();
    EXPECT_EQ(w.r.run->GetReportTemplate(), "wide.xml");
    EXPECT_TRUE(w.HasDrawn(u"Гонщик"));

    w.window.mRunHeader->setPlainText(QStringLiteral("Этап 3"));
    w.window.mRunHeaderExit();
    EXPECT_TRUE(w.HasDrawn(u"Этап 3"));

    w.window.cbSortType->setCurrentIndex(0);
    w.window.cbSortTypeChange();
    EXPECT_EQ(w.DrawnNames(), (std::vector<std::u16string>{u"Быстров", u"Долгов"}));
    EXPECT_EQ(w.schedule.calls, 1);
    w.window.hide();
}

// Opened by the run window's print button: its routine draws the run's results, and printing sends
// those pages.
TEST(TprintPreview, OpenedWithTheRunsResultsRoutine)
{
    ResultsWindow w;
    w.shown = w.r.run.get();
    w.window.DrawProc = reports::ResultsDrawProc(*w.r.run);
    w.window.show();
    EXPECT_EQ(w.DrawnNames(), (std::vector<std::u16string>{u"Быстров", u"Долгов"}));
    w.window.Button1->click();
    ASSERT_EQ(w.printers.jobs.size(), 1u);
    EXPECT_EQ(w.printers.jobs[0].pages, w.window.ppMain.PageCount());
    EXPECT_FALSE(w.window.isVisible());
}

// Opened by the event editor for the schedule while the run window shows a run: the run's results are
// drawn first, the schedule replaces them, and a run control brings the run back (here its lap
// tables alone); the printer list brings the schedule back again.
TEST(TprintPreview, OpenedForTheScheduleWhileARunIsShown)
{
    ResultsWindow w;
    w.shown = w.r.run.get();
    std::vector<std::u16string> beforeTheSchedule;
    w.window.DrawProc = [&](TPrintPreview* preview) {
        if (w.schedule.calls == 0) beforeTheSchedule = w.DrawnNames();
        w.schedule(preview);
    };
    w.window.show();
    EXPECT_EQ(beforeTheSchedule, (std::vector<std::u16string>{u"Быстров", u"Долгов"}));
    EXPECT_EQ(w.Drawn(), std::vector<std::u16string>{u"Расписание"});

    w.window.rgWhatPrint->Click(2);
    EXPECT_FALSE(w.HasDrawn(u"Расписание"));
    EXPECT_FALSE(w.HasDrawn(u"Пилот"));   // no results table, only the lap tables
    EXPECT_TRUE(w.HasDrawn(u"#0 Долгов"));

    w.window.cbPrintersList->setCurrentIndex(0);
    w.window.cbPrintersListChange();
    EXPECT_EQ(w.Drawn(), std::vector<std::u16string>{u"Расписание"});

    // The export takes the shown run all the same.
    testsupport::TempFolder out;
    ScriptedResponder responder;
    responder.Queue(IDOK, QString::fromStdString(out.File("r.xlsx")));
    w.window.Button2->click();
    EXPECT_EQ(testsupport::ReadFileBytes(out.File("r.xlsx")).rfind("PK", 0), 0u);
    w.window.hide();
}

// A template number that is not whole stops the drawing with an error box; the window stays usable.
TEST(TprintPreview, ATemplateThatCannotBeReadIsReportedAndTheWindowStaysUsable)
{
    ResultsWindow w;
    w.templates.Write("default.xml", "<report><header font=\"большой\"/></report>");
    w.shown = w.r.run.get();
    ScriptedResponder responder;
    responder.Queue(IDOK);
    w.window.show();
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(gui::IconOf(responder.Asked()[0].Flags), static_cast<uint32_t>(MB_ICONERROR));
    EXPECT_FALSE(w.window.ppMain.Printing());   // the begun document was ended

    w.window.cbReportTemplate->setCurrentIndex(1);   // wide.xml
    w.window.cbReportTemplateChange();
    EXPECT_TRUE(w.HasDrawn(u"Гонщик"));
    w.window.Button3->click();
    EXPECT_EQ(w.printers.jobs.size(), 1u);
    w.window.hide();
}

TEST(TprintPreview, ExportWritesTheShownRunsWorkbookWhereTheOperatorSays)
{
    testsupport::TempDataRoot data;
    gui::ForgetDocumentFolder();
    ResultsWindow w;
    w.shown = w.r.run.get();
    TRunCompetitor* c = w.r.run->SeatCompetitor(std::make_unique<TRunCompetitor>(1));
    c->SetName(platform::Ansi("Иванов"));
    testsupport::TempFolder out;
    ScriptedResponder responder;
    responder.Queue(IDOK, QString::fromStdString(out.File("итоги")));   // typed without the extension
    w.window.Button2->click();
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Kind, gui::TDialogKind::SaveFile);
    // Offered in the documents folder that holds the data root, not in the working folder.
    EXPECT_EQ(responder.Asked()[0].Value, QString::fromStdString(data.Home() + "/Documents/Финал А.xlsx"));
    EXPECT_EQ(responder.Asked()[0].Filter, QStringLiteral("Excel|*.xlsx"));
    EXPECT_EQ(testsupport::ReadFileBytes(out.File("итоги.xlsx")).rfind("PK", 0), 0u);   // a zip package

    responder.Queue(IDCANCEL);
    w.window.Button2->click();
    EXPECT_EQ(platform::ListFolder(out.Path(), "*"), std::vector<std::string>{"итоги.xlsx"});
    ASSERT_EQ(responder.Asked().size(), 2u);
    EXPECT_EQ(responder.Asked()[1].Value, QString::fromStdString(out.File("Финал А.xlsx")));   // the folder used last
    gui::ForgetDocumentFolder();
}

TEST(TprintPreview, AWorkbookThatCannotBeWrittenIsReported)
{
    ResultsWindow w;
    w.shown = w.r.run.get();
    testsupport::TempFolder out;
    ScriptedResponder responder;
    responder.Queue(IDOK, QString::fromStdString(out.File("нет/итоги.xlsx")));
    responder.Queue(IDOK);
    w.window.Button2->click();
    ASSERT_EQ(responder.Asked().size(), 2u);
    const gui::TDialogRequest& box = responder.Asked()[1];
    EXPECT_EQ(box.Kind, gui::TDialogKind::MessageBox);
    EXPECT_EQ(box.Caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(gui::IconOf(box.Flags), static_cast<uint32_t>(MB_ICONERROR));
    EXPECT_TRUE(box.Text.contains(QString::fromStdString(out.File("нет/итоги.xlsx"))));
}

} // namespace

namespace {

// A picture of the window with a run's results on the page, for a person to look at.
TEST(TprintPreview, ScreenWithARunsResults)
{
    ResultsWindow w;
    w.templates.Write("default.xml", reports::DefaultTemplateUtf8());   // the template the program comes with
    w.shown = w.r.run.get();
    w.r.run->SetPrintHeader(platform::Ansi("Кубок города, этап 2"));
    w.r.run->GetCompetitor(0)->SetNumber(7);
    w.r.run->GetCompetitor(1)->SetNumber(12);
    w.window.DrawProc = nullptr;
    w.window.resize(1000, 700);
    w.window.show();
    testsupport::ShownWindow::Settle();
    EXPECT_EQ(w.DrawnNames(), (std::vector<std::u16string>{u"Быстров", u"Долгов"}));
    testsupport::SaveScreen(&w.window, QStringLiteral("print_preview_results"));
    const QStringList cut = testsupport::CutCaptions(&w.window);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    w.window.hide();
}

} // namespace
