// The protocols page on the offscreen platform: an event in a temporary folder with its files
// written for real, three runs in the schedule, the page docked into a window of its own.
#include "reportwindows/TprotocolsForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

#include "controls/TEditableListView.h"
#include "engine/TRun.h"
#include "engine/TextLimits.h"
#include "model/TComplexProtocol.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/TPrintPreviewView.h"
#include "platform/gui/align.h"
#include "platform/gui/dialogs.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "preview_fixture.h"
#include "reportwindows/ProtocolSources.h"
#include "support/autumn_cup.h"
#include "support/clock.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/texts.h"
#include "support/qt/widget_harness.h"
#include "support/shell_output.h"
#include "support/temp_folder.h"

using namespace previewtest;
using testsupport::Q;
using testsupport::ScriptedResponder;
using testsupport::ShownWindow;

namespace {

const char* const kNames[] = {"Иванов Пётр", "Смирнова Анна", "Кузнецов Илья", "Попов Егор", "Соколов Максим"};

// Place, name, one points column per source run, the total.
const char* const kCupTemplate =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
    "<report orientation=\"landscape\"><header font=\"14\" align=\"center\">"
    "<text ref=\"race_name\" style=\"bold\"/><text yoffset=\"1\" ref=\"runheader\" style=\"bold\"/>"
    "<text yoffset=\"1\" value=\" \"/></header><footer/>"
    "<data font=\"10\" headerstyle=\"bold\" lines_per_page=\"40\">"
    "<column header=\"Место\" ref=\"pos\" width=\"1500\" align=\"center\"/>"
    "<column header=\"Пилот\" ref=\"pilot_name\" width=\"5500\"/>"
    "<multicolumn header=\"ref:runname\" ref=\"points\" width=\"2500\" align=\"right\"/>"
    "<column header=\"Сумма\" ref=\"points\" width=\"1600\" align=\"right\"/>"
    "</data></report>";

// The operator picks an item of a drop-down list.
void Choose(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// The cup with three heats "Заезд 1", "Заезд 2", "Финал" in the schedule, and two protocols:
// "Итоги" (listed template, sources Финал then Заезд 1 as stored, points, split, two header lines)
// and "Тренировки" (a template the folder lacks, source Заезд 2, laps and time, all laps).
class ProtocolsPage : public ::testing::Test {
protected:
    ProtocolsPage() : printers({u"Laser"}, 0)
    {
        templates.Write("cup.xml", kCupTemplate);
        templates.Write("Extra.xml", kCupTemplate);
        folder = data.Path() + "/Events/{CUP}";
        platform::ForceDirectories(folder);
        event = std::make_unique<TSportEvent>(AnsiString(), data.Path() + "/Events", nullptr, folder);
        testsupport::FillAutumnCup(*event, kNames);
        Dravik::TGroup* group = event->AddGroup(platform::Ansi("Картинг"));
        const char* names[] = {"Заезд 1", "Заезд 2", "Финал"};
        for (int r = 0; r < 3; ++r) {
            TRun* run = testsupport::DriveHeat(*event, group, names[r], r);
            run->SetDate(platform::EncodeDate(2024, 9, 14));
            run->SetTime((10 + r) / 24.0);
        }
        event->RebuildSchedule();
        TComplexProtocol* cup = event->AddProtocol(platform::Ansi("Итоги"));
        cup->SetTemplate("cup.xml");
        cup->SetHeader(platform::Ansi("Итоговый протокол\r\nЛичный зачёт"));
        cup->AddSourceRun(Run(2));
        cup->AddSourceRun(Run(0));
        cup->SetSortMode(TSortMode::PointsDescending);
        cup->SetSplitClasses(1);
        TComplexProtocol* practice = event->AddProtocol(platform::Ansi("Тренировки"));
        practice->SetTemplate("missing.xml");
        practice->SetHeader(platform::Ansi("Тренировки"));
        practice->AddSourceRun(Run(1));
        practice->SetSortMode(TSortMode::LapsAndTime);
        practice->SetPrintAllLaps(1);
        event->Save(AnsiString(), false);

        new gui::TAlignLayout(window.Widget());
        page = new TprotocolsForm(printers, [this] { return event.get(); }, window.Widget());
        page->FillSourceRuns();
        page->EventOpened();
        page->FormShow();
        ShownWindow::Settle();
    }

    TRun* Run(int scheduleRow) const { return event->GetScheduleRun(scheduleRow); }
    std::string EventFile() const { return testsupport::ReadFileBytes(folder + "/default.evt"); }
    std::vector<int32_t> SourceIds(int protocol) const
    {
        std::vector<int32_t> ids;
        for (const auto& item : event->GetProtocol(protocol)->sources) ids.push_back(item->runId);
        return ids;
    }
    void Select(int row)
    {
        page->lvProtocols->SelectItem(row, 0);
        ShownWindow::Settle();
    }
    // The page made anew on other printers (the program's own, whose PDF printer writes a file) and
    // shown with the first protocol selected; the test deletes it before those printers go.
    void ShowPageOn(TPrinters& programPrinters)
    {
        delete page;   // the fixture's page makes way
        page = new TprotocolsForm(programPrinters, [this] { return event.get(); }, window.Widget());
        page->show();
        page->FillSourceRuns();
        page->EventOpened();
        page->FormShow();
        Select(0);
    }
    // "Распечатать" with the PDF printer current: the save dialog is answered with the file.
    bool PrintToPdf(const std::string& pdf)
    {
        ScriptedResponder responder;
        responder.Queue(IDOK, QString::fromStdString(pdf));
        QTest::mouseClick(page->Button1, Qt::LeftButton);
        return platform::FileExists(pdf);
    }
    std::vector<bool> Ticks() const
    {
        std::vector<bool> ticks;
        for (int i = 0; i < page->cbDataForuse->count(); ++i) ticks.push_back(page->cbDataForuse->item(i)->checkState() == Qt::Checked);
        return ticks;
    }
    // The operator clicks the tick box of a line of the source list.
    void Tick(int line, bool on)
    {
        page->cbDataForuse->item(line)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    std::vector<std::u16string> Drawn() const
    {
        std::vector<std::u16string> texts;
        for (int p = 1; p <= page->ppProtocols.PageCount(); ++p)
            for (const std::u16string& t : PageTexts(page->ppProtocols, p)) texts.push_back(t);
        return texts;
    }
    // Whether a text drawn on the preview holds this one (a header's lines are drawn as one text).
    bool HasDrawn(const std::u16string& text) const
    {
        const std::vector<std::u16string> texts = Drawn();
        return std::any_of(texts.begin(), texts.end(), [&](const std::u16string& t) { return t.find(text) != std::u16string::npos; });
    }

    testsupport::ScopedClock clock{testsupport::kStartTime + 3600 * 1000};
    TemplatesFolder templates{};
    testsupport::TempFolder data;
    std::string folder;
    FakePrinters printers;
    std::unique_ptr<TSportEvent> event;
    ShownWindow window{QSize(1100, 620)};
    TprotocolsForm* page = nullptr;
};

TEST_F(ProtocolsPage, TheListNamesTheProtocolsAndTheSourceListTheScheduleRows)
{
    EXPECT_EQ(page->lvProtocols->ItemCount(), 2);
    EXPECT_EQ(page->lvProtocols->Item(0).Caption, Q("Итоги"));
    EXPECT_EQ(page->lvProtocols->Item(1).Caption, Q("Тренировки"));
    ASSERT_EQ(page->cbDataForuse->count(), 3);
    EXPECT_EQ(page->cbDataForuse->item(0)->text(), Q("Заезд 1 (Картинг)"));
    EXPECT_EQ(page->cbDataForuse->item(2)->text(), Q("Финал (Картинг)"));
    EXPECT_EQ(Items(page->cbReportTemplate), (QStringList{"Extra.xml", "cup.xml"}));
    EXPECT_EQ(page->cbReportTemplate->currentIndex(), -1);
    EXPECT_EQ(Items(page->cbPrintersList), (QStringList{"Laser", "Varnetik PDF"}));
    EXPECT_EQ(page->cbSortCriteria->count(), 5);
    EXPECT_EQ(page->eNumCopies->text(), "1");
}

TEST_F(ProtocolsPage, SelectingAProtocolShowsItsDefinitionComputesItAndWritesNothingBack)
{
    const std::string before = EventFile();
    Select(0);
    EXPECT_EQ(page->cbReportTemplate->currentText(), "cup.xml");
    EXPECT_EQ(page->mReportHeader->toPlainText(), Q("Итоговый протокол\nЛичный зачёт"));
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(page->cbSortCriteria->currentIndex(), 3);
    EXPECT_TRUE(page->cbSplitClasses->isChecked());
    EXPECT_FALSE(page->cbPrintAllLaps->isChecked());
    EXPECT_TRUE(HasDrawn(u"Итоговый протокол")) << "computed and drawn at once";
    EXPECT_TRUE(HasDrawn(u"Финал"));
    EXPECT_TRUE(HasDrawn(u"Иванов Пётр"));

    Select(1);
    EXPECT_EQ(page->cbReportTemplate->currentIndex(), -1) << "its template is not listed";
    EXPECT_EQ(page->mReportHeader->toPlainText(), Q("Тренировки"));
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(page->cbSortCriteria->currentIndex(), 1);
    EXPECT_FALSE(page->cbSplitClasses->isChecked());
    EXPECT_TRUE(page->cbPrintAllLaps->isChecked());
    Select(0);

    // Every selection saved the event; neither protocol took the other's values, the stored order
    // of the sources (Финал first) stayed, and the unlisted template survived.
    EXPECT_EQ(EventFile(), before);
    EXPECT_EQ(SourceIds(0), (std::vector<int32_t>{Run(2)->GetId(), Run(0)->GetId()}));
    EXPECT_EQ(event->GetProtocol(1)->GetTemplate(), "missing.xml");
}

TEST_F(ProtocolsPage, TickingLinesThreeThenOneGivesSourcesInLineOrder)
{
    Select(1);
    Tick(1, false);
    EXPECT_TRUE(SourceIds(1).empty());
    Tick(2, true);
    Tick(0, true);
    EXPECT_EQ(SourceIds(1), (std::vector<int32_t>{Run(0)->GetId(), Run(2)->GetId()}));
    EXPECT_EQ(event->GetProtocol(0)->sources.size(), 2u) << "the other protocol is left alone";

    // The final is deleted and the schedule loses its row before the list is refilled: the line
    // left over adds nothing.
    const int32_t first = Run(0)->GetId();
    event->GetGroup(0)->DeleteRun(Run(2));
    event->RebuildSchedule();
    Tick(1, true);
    EXPECT_EQ(SourceIds(1), (std::vector<int32_t>{first, Run(1)->GetId()}));
}

TEST_F(ProtocolsPage, DefinitionChangesGoIntoTheSelectedProtocolAndDrawNothing)
{
    Select(1);
    const int pages = page->ppProtocols.PageCount();
    const std::vector<std::u16string> drawn = Drawn();
    Choose(page->cbReportTemplate, page->cbReportTemplate->findText("cup.xml"));
    Choose(page->cbSortCriteria, 4);
    page->cbSplitClasses->setChecked(true);
    page->cbPrintAllLaps->setChecked(false);
    page->mReportHeader->setPlainText(Q("Первая\nВторая"));
    TComplexProtocol* practice = event->GetProtocol(1);
    EXPECT_EQ(practice->GetTemplate(), "cup.xml");
    EXPECT_EQ(practice->GetSortMode(), TSortMode::PointsAscending);
    EXPECT_EQ(practice->GetSplitClasses(), 1);
    EXPECT_EQ(practice->GetPrintAllLaps(), 0);
    EXPECT_EQ(practice->GetHeader(), platform::Ansi("Первая\r\nВторая"));
    EXPECT_EQ(page->ppProtocols.PageCount(), pages);
    EXPECT_EQ(Drawn(), drawn) << "nothing is redrawn before \"Сформировать\"";

    const std::string saved = EventFile();
    QTest::mouseClick(page->bMakeReport, Qt::LeftButton);
    EXPECT_NE(EventFile(), saved) << "\"Сформировать\" saves the event";
    EXPECT_TRUE(HasDrawn(u"Первая"));

    // Another printer: made current, then saved and drawn again as "Сформировать" does.
    page->mReportHeader->setPlainText(Q("Третья"));
    Choose(page->cbPrintersList, 1);
    EXPECT_EQ(printers.Index(), 1);
    EXPECT_TRUE(HasDrawn(u"Третья"));
    EXPECT_NE(EventFile().find(platform::Ansi("Третья")), std::string::npos);
}

TEST_F(ProtocolsPage, RefillingTheSourceListKeepsTheSelectedProtocolsTicks)
{
    Select(0);
    Dravik::TGroup* group = event->GetGroup(0);
    TRun* superFinal = event->AddRun(group, platform::Ansi("Суперфинал"));
    superFinal->SetDate(platform::EncodeDate(2024, 9, 14));
    superFinal->SetTime(9 / 24.0);   // the first run of the day now
    event->RebuildSchedule();
    page->FillSourceRuns();
    ASSERT_EQ(page->cbDataForuse->count(), 4);
    EXPECT_EQ(page->cbDataForuse->item(0)->text(), Q("Суперфинал (Картинг)"));
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(SourceIds(0), (std::vector<int32_t>{Run(3)->GetId(), Run(1)->GetId()})) << "refilling writes nothing";
}

TEST_F(ProtocolsPage, AddRenameAndDelete)
{
    ScriptedResponder responder;
    page->miAdd->trigger();
    ASSERT_EQ(event->GetProtocolCount(), 3);
    EXPECT_EQ(event->GetProtocolName(2), platform::Ansi("Новый протокол"));
    EXPECT_EQ(page->lvProtocols->ItemCount(), 3);
    EXPECT_EQ(page->lvProtocols->ItemIndex(), 2);
    ASSERT_TRUE(page->lvProtocols->EditControl()->isVisible()) << "its name opens for editing";
    page->lvProtocols->EditControl()->setText(Q("Командный зачёт"));
    QTest::keyClick(page->lvProtocols->EditControl(), Qt::Key_Return);
    EXPECT_EQ(page->lvProtocols->Item(2).Caption, Q("Командный зачёт"));
    QTest::mouseClick(page->bMakeReport, Qt::LeftButton);
    EXPECT_NE(EventFile().find(platform::Ansi("Командный зачёт")), std::string::npos);

    page->miRename->trigger();
    ASSERT_TRUE(page->lvProtocols->EditControl()->isVisible());
    QTest::keyClick(page->lvProtocols->EditControl(), Qt::Key_Escape);

    // Answered No: nothing changes.
    Select(0);
    const int pages = page->ppProtocols.PageCount();
    responder.Queue(gui::mrNo);
    page->miDelete->trigger();
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Text, Q("Точно удалить?"));
    EXPECT_EQ(responder.Asked()[0].Caption, Q("Подтверждение"));
    EXPECT_EQ(responder.Asked()[0].Flags, static_cast<uint32_t>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(event->GetProtocolCount(), 3);

    // Yes: the row below takes its place, and the controls show that protocol; the preview keeps
    // the deleted protocol's pages.
    responder.Queue(gui::mrYes);
    page->miDelete->trigger();
    ASSERT_EQ(event->GetProtocolCount(), 2);
    EXPECT_EQ(EventFile().find(platform::Ansi("PROTOCOL:Итоги")), std::string::npos) << "the event saved itself";
    EXPECT_EQ(page->lvProtocols->ItemCount(), 2);
    EXPECT_EQ(page->lvProtocols->ItemIndex(), 0);
    EXPECT_EQ(page->mReportHeader->toPlainText(), Q("Тренировки"));
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(page->ppProtocols.PageCount(), pages);
    EXPECT_TRUE(HasDrawn(u"Итоговый протокол"));

    // The last row deleted: nothing is selected and the controls are empty.
    Select(1);
    responder.Queue(gui::mrYes);
    page->miDelete->trigger();
    EXPECT_EQ(event->GetProtocolCount(), 1);
    EXPECT_EQ(page->lvProtocols->ItemIndex(), -1);
    EXPECT_TRUE(page->mReportHeader->toPlainText().isEmpty());
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(page->cbSortCriteria->currentIndex(), -1);
    // Nothing selected: "Удалить" asks and deletes nothing.
    responder.Queue(gui::mrYes);
    page->miDelete->trigger();
    EXPECT_EQ(event->GetProtocolCount(), 1);
    EXPECT_TRUE(responder.AllAnswered());
}

// A protocol name and header lines pasted far past a line of the event file are held to their
// limits, a line end in the name a blank: the event reads back whole with every protocol, the texts
// at their limits uncut.
TEST_F(ProtocolsPage, PastedNameAndHeaderLinesAreHeldAndTheEventReadsBackWhole)
{
    Select(1);
    page->miRename->trigger();
    QLineEdit* edit = page->lvProtocols->EditControl();
    ASSERT_TRUE(edit->isVisible());
    gui::SetClipboardText(QString(150, QLatin1Char('n')) + QStringLiteral("\rPROTOCOL:x") + QString(2500, QLatin1Char('m')));
    edit->selectAll();
    edit->paste();
    QTest::keyClick(edit, Qt::Key_Return);
    gui::SetClipboardText(QString(5000, QLatin1Char('h')) + QStringLiteral("\n") + QString(1500, QLatin1Char('i')));
    page->mReportHeader->selectAll();
    page->mReportHeader->paste();
    QTest::mouseClick(page->bMakeReport, Qt::LeftButton);   // saves the event

    const std::string copy = data.Path() + "/Events/readback";
    platform::ForceDirectories(copy);
    testsupport::WriteFileBytes(copy + "/default.evt", EventFile());
    testsupport::WriteFileBytes(copy + "/default.reg", testsupport::ReadFileBytes(folder + "/default.reg"));
    TSportEvent back(AnsiString(), data.Path() + "/Events", nullptr, copy);
    ASSERT_EQ(back.GetProtocolCount(), 2);
    EXPECT_EQ(back.GetProtocolName(0), platform::Ansi("Итоги"));
    EXPECT_EQ(back.GetProtocol(0)->GetHeader(), platform::Ansi("Итоговый протокол\r\nЛичный зачёт"));
    EXPECT_EQ(back.GetProtocolName(1), std::string(150, 'n') + " PROTOCOL:x" + std::string(kMaxProtocolNameLength - 161, 'm'));
    EXPECT_EQ(back.GetProtocol(1)->GetHeader(),
              std::string(kMaxHeaderLineLength, 'h') + "\r\n" + std::string(kMaxHeaderLineLength, 'i'));
    EXPECT_EQ(back.GetProtocol(1)->sources.size(), 1u);
}

TEST_F(ProtocolsPage, ShowingThePageListsTheTemplatesAgainAndRecomputes)
{
    Select(0);
    templates.Write("autumn.xml", kCupTemplate);
    event->GetProtocol(0)->SetHeader(platform::Ansi("Новый заголовок"));
    page->FormShow();
    EXPECT_EQ(Items(page->cbReportTemplate), (QStringList{"Extra.xml", "autumn.xml", "cup.xml"}));
    EXPECT_EQ(page->cbReportTemplate->currentText(), "cup.xml");
    EXPECT_TRUE(HasDrawn(u"Новый заголовок"));
}

TEST_F(ProtocolsPage, PrintingTakesTheCopiesWhenTheyAreANumber)
{
    Select(0);
    page->eNumCopies->setText("3");
    QTest::mouseClick(page->Button1, Qt::LeftButton);
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0].printer, "Laser");
    EXPECT_EQ(printers.jobs[0].copies, 3);
    EXPECT_EQ(printers.jobs[0].pages, page->ppProtocols.PageCount());
    page->eNumCopies->setText(Q("три"));
    QTest::mouseClick(page->Button1, Qt::LeftButton);
    ASSERT_EQ(printers.jobs.size(), 2u);
    EXPECT_EQ(printers.jobs[1].copies, 3);
}

TEST_F(ProtocolsPage, WithNoEventOpenNothingIsComputedOrSaved)
{
    Select(0);
    // The event announces its close, is saved and goes; opening the next one fails.
    const std::string saved = EventFile();
    page->EventAboutToClose(*event);
    EXPECT_EQ(EventFile(), saved) << "letting go saves nothing";
    EXPECT_EQ(page->lvProtocols->ItemCount(), 0);
    EXPECT_EQ(page->lvProtocols->ItemIndex(), -1);
    EXPECT_EQ(page->cbDataForuse->count(), 0);
    EXPECT_TRUE(page->mReportHeader->toPlainText().isEmpty());
    EXPECT_FALSE(page->cbSplitClasses->isChecked());
    event.reset();
    page->EventOpened();
    EXPECT_EQ(page->lvProtocols->ItemCount(), 0);

    ScriptedResponder responder;   // nothing may ask
    page->FormShow();
    page->miAdd->trigger();
    page->miRename->trigger();
    page->miDelete->trigger();
    page->mReportHeader->setPlainText("x");
    page->cbSplitClasses->setChecked(true);
    Choose(page->cbSortCriteria, 2);
    Choose(page->cbPrintersList, 1);
    QTest::mouseClick(page->bMakeReport, Qt::LeftButton);
    page->FillSourceRuns();
    page->lvProtocolsDataChanged(0, 0, "y");
    EXPECT_EQ(EventFile(), saved);
    EXPECT_TRUE(responder.Asked().empty());
}

// After another event is opened (an import opens one too) nothing is selected, so the preview
// shows no protocol of the event before; so also once the event closes.
TEST_F(ProtocolsPage, OpeningAnotherEventOrClosingThisOneEmptiesThePreview)
{
    for (const bool closeFirst : {false, true}) {
        Select(0);
        ASSERT_TRUE(HasDrawn(u"Итоговый протокол"));
        if (closeFirst) {
            page->EventAboutToClose(*event);
            EXPECT_EQ(page->ppProtocols.PageCount(), 0) << "closing";
        }
        page->EventOpened();
        ShownWindow::Settle();
        EXPECT_EQ(page->lvProtocols->ItemIndex(), -1);
        EXPECT_EQ(page->ppProtocols.PageCount(), 0) << (closeFirst ? "closed, then opened" : "opened");
        EXPECT_EQ(page->ppProtocols.CurrentPage(), 0);
        EXPECT_TRUE(Drawn().empty());
    }
    // The operator picks the protocol: it is computed and shown again.
    Select(0);
    EXPECT_TRUE(HasDrawn(u"Итоговый протокол"));
}

TEST_F(ProtocolsPage, AProtocolOverThreeRunsPrintsFromThePageToThePdfPrinter)
{
    // The program's printers: the PDF printer writes a file.
    TPrinters pdfPrinters({u"Laser"});
    ShowPageOn(pdfPrinters);
    // All three heats, by points, no class split.
    Tick(1, true);
    page->cbSplitClasses->setChecked(false);
    EXPECT_EQ(SourceIds(0), (std::vector<int32_t>{Run(0)->GetId(), Run(1)->GetId(), Run(2)->GetId()}));
    Choose(page->cbPrintersList, 1);   // the PDF printer: made current, the protocol laid out again
    ShownWindow::Settle();
    testsupport::SaveScreen(window.Widget(), "protocols_page");
    page->ppProtocolsView->resize(900, 640);
    testsupport::SaveScreen(page->ppProtocolsView, "protocols_page_preview");

    const std::string pdf = data.Path() + "/cup.pdf";
    ASSERT_TRUE(PrintToPdf(pdf));
    const std::string text = testsupport::ShellOutput("pdftotext -layout '" + pdf + "' -");

    // The order by the sum of points, as the protocol computes it, with places 1 to 5.
    TComplexProtocol* cup = event->GetProtocol(0);
    ASSERT_EQ(cup->lines.size(), 5u);
    size_t at = 0;
    int place = 0;
    for (const auto& line : cup->lines) {
        const std::string name = platform::Cp1251ToUtf8(line->name);
        const size_t found = text.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " after offset " << at << "\n" << text;
        const size_t lineStart = text.rfind('\n', found) + 1;
        EXPECT_NE(text.substr(lineStart, found - lineStart).find(std::to_string(++place)), std::string::npos)
            << name << "\n" << text;
        at = found;
    }
    for (const char* expected : {"Кубок осени", "Итоговый протокол", "Заезд 1", "Заезд 2", "Финал", "Сумма"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    const size_t head = text.find("Заезд 1");
    EXPECT_LT(head, text.find("Заезд 2"));
    EXPECT_LT(text.find("Заезд 2"), text.find("Финал", head)) << "one column per source run, in source order";
    testsupport::ShellOutput("pdftoppm -png -r 70 -f 1 -l 1 '" + pdf + "' '" VARNETIK_SCREENS_DIR "/protocols_page_pdf'");
    delete page;   // before the printers it prints on
    page = nullptr;
}

// A template whose column header wraps to more than a page (5,000 letters in a narrow column): the
// header is cut where it leaves room for a row, every competitor is printed, no page holds only the
// header and the footer, and the PDF holds the preview's pages, page for page.
TEST_F(ProtocolsPage, AColumnHeaderTallerThanThePagePrintsEveryCompetitorOnThePreviewsPages)
{
    std::string tall;
    for (int i = 0; i < 500; ++i) tall += i ? " Результаты" : "Результаты";
    constexpr int kFooterTop = 19000;
    templates.Write("tall.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                                "<report orientation=\"landscape\"><header font=\"14\" align=\"center\">"
                                "<text ref=\"race_name\" style=\"bold\"/></header>"
                                "<footer font=\"9\"><text ypos=\"" + std::to_string(kFooterTop) + "\" value=\"Главный судья\"/></footer>"
                                "<data font=\"10\" headerstyle=\"bold\">"
                                "<column header=\"Место\" ref=\"pos\" width=\"1500\" align=\"center\"/>"
                                "<column header=\"Пилот\" ref=\"pilot_name\" width=\"5500\"/>"
                                "<column header=\"" + tall + "\" ref=\"points\" width=\"2500\" align=\"right\"/>"
                                "</data></report>");
    event->GetProtocol(0)->SetTemplate("tall.xml");
    TPrinters pdfPrinters({u"Laser"});
    ShowPageOn(pdfPrinters);
    page->cbSplitClasses->setChecked(false);
    Choose(page->cbPrintersList, 1);   // the PDF printer: made current, the protocol laid out again
    ShownWindow::Settle();
    const TPrintPreview& preview = page->ppProtocols;
    const int pages = preview.PageCount();
    ASSERT_GE(pages, 1);
    ASSERT_LE(pages, static_cast<int>(std::size(kNames)));

    // The names each page of the preview holds; every text of the table stays above the footer.
    std::vector<std::vector<std::string>> names(static_cast<size_t>(pages));
    for (int p = 1; p <= pages; ++p) {
        std::vector<std::string>& onPage = names[static_cast<size_t>(p - 1)];
        for (const TCanvasOp& op : preview.PageOps(p)) {
            if (op.Kind != TCanvasOpKind::TextRect || op.Text == u"Главный судья") continue;
            EXPECT_LE(op.Rect.Bottom, kFooterTop) << "page " << p << ": " << platform::Utf16ToUtf8(op.Text).substr(0, 40);
            for (const char* name : kNames)
                if (op.Text == platform::Utf8ToUtf16(name)) onPage.push_back(name);
        }
        EXPECT_FALSE(onPage.empty()) << "page " << p << " holds no competitor";
    }
    size_t shown = 0;
    for (const auto& onPage : names) shown += onPage.size();
    EXPECT_EQ(shown, std::size(kNames));
    page->ppProtocols.SetCurrentPage(1);
    page->ppProtocolsView->resize(900, 640);
    testsupport::SaveScreen(page->ppProtocolsView, "protocols_page_tall_header");

    const std::string pdf = data.Path() + "/tall.pdf";
    ASSERT_TRUE(PrintToPdf(pdf));
    EXPECT_EQ(testsupport::PdfInfoField(testsupport::ShellOutput("pdfinfo '" + pdf + "'"), "Pages"), std::to_string(pages));
    for (int p = 1; p <= pages; ++p) {
        const std::string text = testsupport::ShellOutput("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) +
                                                          " '" + pdf + "' -");
        const std::vector<std::string>& onPage = names[static_cast<size_t>(p - 1)];
        for (const char* name : kNames)
            EXPECT_EQ(text.find(name) != std::string::npos, std::count(onPage.begin(), onPage.end(), name) > 0)
                << "page " << p << ": " << name << "\n" << text;
        EXPECT_NE(text.find("Результаты"), std::string::npos) << "page " << p << "\n" << text;
    }
    testsupport::ShellOutput("pdftoppm -png -r 70 -f 1 -l 1 '" + pdf + "' '" VARNETIK_SCREENS_DIR "/protocols_page_tall_header_pdf'");
    delete page;   // before the printers it prints on
    page = nullptr;
}

} // namespace
