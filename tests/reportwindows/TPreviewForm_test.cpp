// What both print preview windows share, shown on the offscreen platform with a printer registry
// that records jobs: the printer list, the template list, "Печать", "PDF" and the page buttons.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "engine/TRun.h"
#include "platform/gui/dialogs.h"
#include "reportwindows/TPreviewForm.h"
#include "reportwindows/TprintGridPreview.h"
#include "reportwindows/TprintPreview.h"
#include "support/qt/scripted_responder.h"
#include "support/engine_run.h"
#include "preview_fixture.h"

using namespace previewtest;
using testsupport::ScriptedResponder;

namespace {

// Shows and hides a window as one modal showing does; the show handler runs on the way in.
void ShowOnce(QDialog& window)
{
    // Showing runs the window's show handler, which fills the printer and template lists and draws
    // the document; hiding right away leaves it ready for the next showing.
    window.show();
    window.hide();
}

TEST(PreviewWindows, FirstShowingSelectsTheCurrentPrinterAndLaterShowingsKeepTheWindowsChoice)
{
    FakePrinters printers({u"Laser", u"Office", u"Plotter"}, 1);
    TemplatesFolder templates({});
    TprintPreview results(printers);
    TprintGridPreview grid(printers);

    ShowOnce(results);
    // System printers come first, and the built-in PDF printer is appended last.
    EXPECT_EQ(Items(results.cbPrintersList), (QStringList{"Laser", "Office", "Plotter", "Varnetik PDF"}));
    // On its first showing the window selects the printer list's current printer, index 1.
    EXPECT_EQ(results.cbPrintersList->currentIndex(), 1);
    EXPECT_EQ(printers.Index(), 1);

    // The operator picks the plotter; another window makes the laser current meanwhile.
    results.cbPrintersList->setCurrentIndex(2);
    // The change handler is called directly after setting the index; it makes the window's pick
    // the current printer.
    results.cbPrintersListChange();
    EXPECT_EQ(printers.Index(), 2);
    ShowOnce(grid);
    EXPECT_EQ(grid.cbPrintersList->currentIndex(), 2);   // its first showing: the current printer
    grid.cbPrintersList->setCurrentIndex(0);
    grid.cbPrintersListChange();
    EXPECT_EQ(printers.Index(), 0);

    ShowOnce(results);   // its own choice again, made current
    EXPECT_EQ(results.cbPrintersList->currentIndex(), 2);
    EXPECT_EQ(printers.Index(), 2);
}

TEST(PreviewWindows, ChoosingAPrinterLaysTheDocumentOutAgainOnItsPaper)
{
    FakePrinters printers({u"Laser"}, 0);
    TemplatesFolder templates({});
    TprintPreview window(printers);
    LabelledDrawing schedule(u"Расписание");
    // std::ref hands over the test's own LabelledDrawing, so its call count and paper widths can
    // be checked afterwards.
    window.DrawProc = std::ref(schedule);
    ShowOnce(window);
    EXPECT_EQ(schedule.calls, 1);
    // Index 1 is the built-in PDF printer listed after Laser.
    window.cbPrintersList->setCurrentIndex(1);
    window.cbPrintersListChange();
    EXPECT_EQ(printers.Index(), 1);
    // Changing the printer draws the document a second time.
    EXPECT_EQ(schedule.calls, 2);
    // Landscape until a template says otherwise: A4 turned.
    EXPECT_EQ(schedule.paperWidths, (std::vector<int>{29700, 29700}));
}

struct TemplateListCase {
    const char* what;
    const char* runTemplate;   // null: no run
    int resultsSelected;       // index into the sorted list, -1 none
    int gridSelected;          // index into the byte-ordered list, -1 none
};

// b.xml, A.xml, c.xml, D.xml, a folder "sub.XML" and a file that is no template.
TEST(PreviewWindows, ListTheTemplatesOfTheReportsFolderAndSelectTheRunsTemplate)
{
    // Sorted without regard to letter case; the folder ending in .XML is listed, notes.txt is not.
    const QStringList sorted{"A.xml", "b.xml", "c.xml", "D.xml", "sub.XML"};
    // In byte order capitals come before small letters, so A and D precede b and c.
    const QStringList byBytes{"A.xml", "D.xml", "b.xml", "c.xml", "sub.XML"};
    // C.XML matches c.xml in either list: index 2 when sorted, 3 in byte order; with no run the
    // results window selects the first entry and the grid window none.
    const TemplateListCase cases[] = {
        {"no run", nullptr, 0, -1},
        {"the run's template in another letter case", "C.XML", 2, 3},
        {"a template that is not in the folder", "missing.xml", -1, -1},
    };
    // A trailing slash makes a folder rather than a file.
    TemplatesFolder templates({"b.xml", "A.xml", "c.xml", "notes.txt", "D.xml", "sub.XML/"});
    FakePrinters printers({}, 0);
    for (const TemplateListCase& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::RunInFolder r;
        if (c.runTemplate) r.run->SetReportTemplate(c.runTemplate);
        TRun* run = c.runTemplate ? r.run.get() : nullptr;

        TprintPreview results(printers);
        // The results window asks for its run through shownRun, while the grid window reads Run.
        results.shownRun = [run] { return run; };
        ShowOnce(results);
        EXPECT_EQ(Items(results.cbReportTemplate), sorted);
        EXPECT_EQ(results.cbReportTemplate->currentIndex(), c.resultsSelected);

        TprintGridPreview grid(printers);
        grid.Run = run;
        ShowOnce(grid);
        EXPECT_EQ(Items(grid.cbReportTemplate), byBytes);
        EXPECT_EQ(grid.cbReportTemplate->currentIndex(), c.gridSelected);

        if (run) {
            EXPECT_EQ(run->GetReportTemplate(), c.runTemplate);   // listing never changes the run
        }
    }
}

TEST(PreviewWindows, AnEmptyReportsFolderLeavesTheListEmptyWithoutASelection)
{
    testsupport::TempFolder empty;
    // The path lies inside an empty temporary folder and is never created.
    reports::SetReportTemplatesFolder(empty.File("Reports"));   // not even the folder
    FakePrinters printers({}, 0);
    TprintPreview window(printers);
    ShowOnce(window);
    EXPECT_EQ(window.cbReportTemplate->count(), 0);
    EXPECT_EQ(window.cbReportTemplate->currentIndex(), -1);
    // Resets the global templates folder so that later tests do not see this one.
    reports::SetReportTemplatesFolder(std::string());
}

struct PdfCase {
    const char* what;
    std::vector<UnicodeString> printers;
    int current;
    const char* printedOn;
};

TEST(PreviewWindows, PdfPrintsOnTheFirstPrinterNamedPdfAndPutsTheCurrentPrinterBack)
{
    // In the first case two names contain pdf and the earlier one is used; in the second none
    // does, so the job goes to the built-in printer.
    const PdfCase cases[] = {
        {"a system printer, named in any letter case", {u"Laser", u"Office pdf writer", u"PDF Out"}, 0, "Office pdf writer"},
        {"none of the system's: the built-in one", {u"Laser", u"Office"}, 1, "Varnetik PDF"},
    };
    for (const PdfCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakePrinters printers(c.printers, c.current);
        TemplatesFolder templates({});
        TprintGridPreview window(printers);
        LabelledDrawing grid(u"Стартовая решётка", 2);
        window.DrawProc = std::ref(grid);
        window.show();
        window.eNumCopies->setValue(3);   // not read by "PDF"
        window.Button3->click();
        ASSERT_EQ(printers.jobs.size(), 1u);
        EXPECT_EQ(printers.jobs[0].printer, QString::fromUtf8(c.printedOn));
        EXPECT_EQ(printers.jobs[0].title, QStringLiteral("Varnetik"));
        EXPECT_EQ(printers.jobs[0].copies, 1);
        // Two pages, as the drawing was made with two.
        EXPECT_EQ(printers.jobs[0].pages, 2);
        // Printing to PDF leaves the current printer as the case set it.
        EXPECT_EQ(printers.Index(), c.current);
        // Unlike Печать, PDF leaves the window open.
        EXPECT_TRUE(window.isVisible());
        window.hide();
    }
}

TEST(PreviewWindows, PrintSendsTheCopiesToTheCurrentPrinterAndClosesTheWindow)
{
    FakePrinters printers({u"Laser", u"Office"}, 1);
    TemplatesFolder templates({});
    TprintPreview window(printers);
    LabelledDrawing schedule(u"Расписание", 3);
    window.DrawProc = std::ref(schedule);
    // A different title is set beforehand; the job's title does not take it.
    printers.SetTitle(u"something else");
    ScriptedResponder responder;
    // The queued handler runs while ShowModal waits: it shows the window, sets three copies,
    // presses Печать and hands back the window's result as the dialog's answer.
    responder.Queue([&](const gui::TDialogRequest&) {
        window.show();
        window.eNumCopies->setValue(3);
        window.Button1->click();
        return gui::TDialogAnswer{window.result(), QString()};
    });
    EXPECT_EQ(gui::ShowModal(&window), gui::mrOk);
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0].printer, QStringLiteral("Office"));
    EXPECT_EQ(printers.jobs[0].copies, 3);
    EXPECT_EQ(printers.jobs[0].title, QStringLiteral("Varnetik"));
    EXPECT_EQ(printers.jobs[0].pages, 3);
}

// A print that fails is told to the operator and the window stays open for another printer.
TEST(PreviewWindows, AFailedPrintIsReportedAndKeepsTheWindowOpen)
{
    FakePrinters printers({u"Laser"}, 0);
    // With succeed false the fake registry fails the job, so Печать raises the error box.
    printers.succeed = false;
    TemplatesFolder templates({});
    TprintPreview window(printers);
    LabelledDrawing schedule(u"Расписание");
    window.DrawProc = std::ref(schedule);
    ScriptedResponder responder;
    // IDOK answers the error box that the failed print raises.
    responder.Queue(IDOK);
    window.show();
    window.Button1->click();
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(gui::IconOf(responder.Asked()[0].Flags), static_cast<uint32_t>(MB_ICONERROR));
    // The message names the printer that failed.
    EXPECT_TRUE(responder.Asked()[0].Text.contains(QStringLiteral("Laser")));
    EXPECT_TRUE(window.isVisible());
    window.hide();
}

// The built-in PDF printer for real: its file dialog answered, the file is a PDF of every page;
// a declined dialog writes nothing and is no failure.
TEST(PreviewWindows, PdfWritesEveryPageThroughTheBuiltInPrinterAndADeclinedNameIsNoFailure)
{
    // The real registry with one system printer, so the built-in PDF printer writes an actual
    // file.
    TPrinters printers(std::vector<UnicodeString>{u"Laser"});
    TemplatesFolder templates({});
    testsupport::TempFolder out;
    TprintPreview window(printers);
    LabelledDrawing schedule(u"Расписание", 2);
    window.DrawProc = std::ref(schedule);
    window.show();
    ScriptedResponder responder;
    // The file dialog is answered with a path in the temporary folder.
    responder.Queue(IDOK, QString::fromStdString(out.File("Расписание.pdf")));
    window.Button3->click();
    const std::string pdf = testsupport::ReadFileBytes(out.File("Расписание.pdf"));
    // The written file starts with the PDF header.
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    // After the job the current printer is Laser again.
    EXPECT_EQ(printers.Index(), 0);

    // Cancelling the name dialog writes nothing and raises no error box.
    responder.Queue(IDCANCEL);
    window.Button3->click();
    EXPECT_TRUE(responder.AllAnswered());
    EXPECT_EQ(responder.Asked().size(), 2u);   // the two file dialogs, no error box
    window.hide();
}

TEST(PreviewWindows, PageButtonsStayWithinTheDocument)
{
    FakePrinters printers({}, 0);
    TemplatesFolder templates({});
    TprintPreview window(printers);
    // Before any showing the preview holds no pages and stays on page 0.
    window.SpeedButton2->click();   // no pages yet: nothing to move to
    EXPECT_EQ(window.ppMain.CurrentPage(), 0);
    LabelledDrawing schedule(u"Расписание", 3);
    window.DrawProc = std::ref(schedule);
    ShowOnce(window);
    // Pages count from 1 once the document is drawn.
    EXPECT_EQ(window.ppMain.CurrentPage(), 1);
    // Previous on page 1 stays on 1; next stops on page 3, the last of three.
    const struct {
        QPushButton* button;
        int page;
    } steps[] = {{window.SpeedButton1, 1}, {window.SpeedButton2, 2}, {window.SpeedButton2, 3},
                 {window.SpeedButton2, 3}, {window.SpeedButton1, 2}};
    for (const auto& step : steps) {
        step.button->click();
        EXPECT_EQ(window.ppMain.CurrentPage(), step.page);
    }
}

TEST(PreviewWindows, ShowTheirControlsWithTheirCaptions)
{
    FakePrinters printers({}, 0);
    TemplatesFolder templates({});
    TprintPreview results(printers);
    TprintGridPreview grid(printers);
    // Each window has its own object name; the checks below hold for both.
    EXPECT_EQ(results.objectName(), QStringLiteral("printPreview"));
    EXPECT_EQ(grid.objectName(), QStringLiteral("printGridPreview"));
    for (TPreviewForm* w : std::initializer_list<TPreviewForm*>{&results, &grid}) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Просмотр печати"));
        EXPECT_EQ(w->font().family(), QStringLiteral("Tahoma"));
        EXPECT_EQ(w->gbPrinter->title(), QStringLiteral("Принтер"));
        EXPECT_EQ(w->lNumCopies->text(), QStringLiteral("Количество копий"));
        EXPECT_EQ(w->eNumCopies->value(), 1);
        EXPECT_EQ(w->lReportTemplate->text(), QStringLiteral("Шаблон протокола"));
        EXPECT_EQ(w->Button1->text(), QStringLiteral("Печать"));
        EXPECT_EQ(w->Button3->text(), QStringLiteral("PDF"));
        EXPECT_EQ(w->SpeedButton1->text(), QStringLiteral("Пред. \nстраница"));
        EXPECT_EQ(w->SpeedButton2->text(), QStringLiteral("След. \nстраница"));
        EXPECT_EQ(w->ppMain.Orientation(), TPrinterOrientation::poLandscape);
    }
}

} // namespace
