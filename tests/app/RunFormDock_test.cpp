// The run window in the program: docked into the main window's timing page and joined to it both
// ways. Race control from the schedule and the F-keys reaches the open event and its file; opening
// another event lets go of the runs; the schedule title names the group.
#include "app/ProgramWindows.h"
#include "app/RunFormDock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QWindow>
#include <QTabWidget>
#include <QToolButton>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>

#include "app/Fregistration.h"
#include "app/PilotsSheet.h"
#include "app/Frmonitorsettings.h"
#include "app/TassignPointsForm.h"
#include "app/TmainForm.h"
#include "app/fEventForm.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "platform/gui/TPrinters.h"
#include "reports/RunResultsReport.h"
#include "reports/StartingGridReport.h"
#include "reportwindows/TprintGridPreview.h"
#include "reportwindows/TprintPreview.h"
#include "reportwindows/TstartingGridForm.h"
#include "reportwindows/TRadioGroup.h"
#include "timing/TcompetitorPenalizationForm.h"
#include "timing/TpenalizationListForm.h"
#include "controls/TEditableListView.h"
#include "platform/gui/drag.h"
#include "platform/gui/graphics.h"
#include "quiet_run_form_dock.h"
#include "support/clock.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"
#include "support/timing_event.h"

namespace {

using testsupport::ShownWindow;

// One group, two runs, two registered competitors.
testsupport::TimingEventSetup TwoRuns()
{
    testsupport::TimingEventSetup setup;
    setup.runNames = {"Заезд 1", "Заезд 2"};
    setup.competitors = {{7, "Иванов Иван", 4711}, {12, "Петров Петр", 4712}};
    return setup;
}

class ProgramWindows : public testing::Test {
protected:
    void Start()
    {
        // The session is made first because the main window is built on it by reference, and the
        // run window is made last, from the main window and a page set bound to that same main
        // window.
        session = std::make_unique<TRunSession>(app::RunSessionSettings(QuietRunFormDock(noLibraries.Path())));
        main = std::make_unique<TmainForm>(data.Root(), *session);
        main->rMonitorSettingsForm = new TrMonitorSettingsForm(main.get());
        // The run window is kept only as a raw pointer; it is released through app::DestroyRunForm
        // in Stop, never deleted directly.
        runForm = app::CreateRunForm(*main, *new app::TRunFormPages(*main));
        // Settle lets the shown windows finish layout before a test reads geometry, visibility or
        // captions.
        main->show();
        ShownWindow::Settle();
    }
    void Stop()
    {
        // Teardown runs in reverse of Start: the run window goes first, then the main window, then
        // the session both of them refer to.
        app::DestroyRunForm(*main, runForm);
        // Clearing the pointer keeps a later Start or the destructor from touching the destroyed
        // run window.
        runForm = nullptr;
        main.reset();
        session.reset();
    }
    ~ProgramWindows() override
    {
        // Only a fixture that is still started is stopped here, so a test that has already called
        // Stop and not restarted is not torn down twice.
        if (main) Stop();
    }
    // Double click on a schedule row.
    void ShowRow(int row)
    {
        // Selecting the row and then calling the double-click handler is what a real double click
        // on the schedule does; the row index follows the run order set in TwoRuns.
        main->lvSchedule->SetItemIndex(row);
        main->lvScheduleDblClick();
    }
    // Keys are passed as the raw codes the main window's action handler takes; the tests below
    // name each code in a comment where it is used.
    void Key(int key) { main->actionExecute(key); }
    // Rows of the schedule map to runs of the current event, so Run(0) is "Заезд 1" and Run(1) is
    // "Заезд 2" with the TwoRuns setup.
    TRun* Run(int row) const { return main->CurrentEvent()->GetScheduleRun(row); }
    // The run that the event file holds open, read by an event of its own.
    std::string OpenRunInFile() const
    {
        // A separate TSportEvent reads the event folder from disk, so the answer shows what was
        // written to the file, not what the open program holds in memory.
        TSportEvent reread(AnsiString(), data.Root() + "/Data/Events", nullptr, folder);
        return reread.GetActiveRun() ? reread.GetActiveRun()->GetName() : "<none>";
    }
    int Flags(TRun* run, uint32_t flag) const
    {
        // Counts the log hits of the run whose flag word has the given bit set; for example two
        // passings and one start give 1 for hfStartCmd.
        int n = 0;
        for (int i = 0; i < run->GetLogCount(); ++i)
            if (run->GetLogHit(i)->flags & flag) ++n;
        return n;
    }

    // The scoped clock lets the tests advance time by hand, as the F-key test does to get past the
    // 5 s merging of race events.
    testsupport::ScopedClock clock;
    // Members are built in order, so the data root exists before folder is made in it from the
    // TwoRuns setup.
    testsupport::TempDataRoot data;
    // An empty temporary folder handed to the run window dock, so no library is found there.
    testsupport::TempFolder noLibraries;
    // The responder answers the program's message boxes and dialogs in the order its answers were
    // queued.
    testsupport::ScriptedResponder responder;
    // Each test gets a fresh event folder, so file checks start from the same state.
    std::string folder = testsupport::MakeTimingEvent(data.Root(), TwoRuns());
    // Before the windows, which hold it.
    std::unique_ptr<TRunSession> session;
    std::unique_ptr<TmainForm> main;
    // Raw pointer owned through app::CreateRunForm and app::DestroyRunForm, not by the fixture.
    TrunForm* runForm = nullptr;
};

TEST_F(ProgramWindows, TheRunWindowDocksIntoTheTimingPanel)
{
    // The written configuration makes the program open this event folder on start.
    testsupport::WriteConfigOpening(data.Root(), folder);
    Start();
    EXPECT_EQ(runForm->parentWidget(), main->timingPanel);
    // Before the timing page is brought to the front the run window may be hidden with its page;
    // either state passes here.
    EXPECT_TRUE(runForm->isVisible() || !main->tsTimingPage->isVisible());
    main->mainPageControl->setCurrentWidget(main->tsTimingPage);
    ShownWindow::Settle();
    EXPECT_TRUE(runForm->isVisible());
    // The run window's geometry equal to the panel's whole rect shows it fills the panel with no
    // margin.
    EXPECT_EQ(runForm->geometry(), main->timingPanel->rect()) << "client-aligned";
    EXPECT_NE(runForm->Session().ResultsFeed(), nullptr) << "the JSON feed is made for the window at its creation";
    EXPECT_EQ(main->Session().Libraries().Scoreboard(), nullptr) << "no scoreboard library in the window's folder";
    main->close();
    // The explicit length keeps the embedded NUL byte in the searched text, which a plain C string
    // literal would end at.
    EXPECT_NE(testsupport::ReadFileBytes(data.Root() + "/Data/config.ini").find(std::string("WINDOW:gbTiming\0\r\n", 17)),
              std::string::npos)
        << "the run window's top-level controls are written with the layout";
}

TEST_F(ProgramWindows, TheConfigurationTicksTheRunWindowsSectorsBox)
{
    testsupport::WriteConfigOpening(data.Root(), folder);
    // The sectors setting is appended to the configuration written above, in the same NUL and CR
    // separated form the program writes.
    testsupport::WriteFileBytes(data.Root() + "/Data/config.ini",
                                testsupport::ReadFileBytes(data.Root() + "/Data/config.ini") +
                                    std::string("SHOWSECTORSCB:1\0\r\n", 18));
    Start();
    EXPECT_EQ(main->runWindow, runForm) << "the main window reaches the run window's sectors box";
    EXPECT_TRUE(runForm->checkboxShowSectors->isChecked());
    // Unticking the box before closing checks that the closing layout save writes the box's new
    // state, not the value it was read with.
    runForm->checkboxShowSectors->setChecked(false);
    main->close();
    // A value of 0 found after closing shows the box is saved from its state at close.
    EXPECT_NE(testsupport::ReadFileBytes(data.Root() + "/Data/config.ini").find(std::string("SHOWSECTORSCB:0\0\r\n", 18)),
              std::string::npos);
}

TEST_F(ProgramWindows, TheShownRunsCaptionNamesItsGroup)
{
    testsupport::WriteConfigOpening(data.Root(), folder);
    Start();
    // Showing the second row checks that the caption follows the run picked, not the first run.
    ShowRow(1);
    // The title is the timing caption, a dash, the run's name and its group's name in brackets.
    EXPECT_EQ(runForm->gbTiming->title(), QStringLiteral("Хронометраж - Заезд 2 (Группа A)"));
    EXPECT_EQ(runForm->Session().ShownRun(), Run(1));
}

TEST_F(ProgramWindows, FKeysTimeTheShownRunAndTheEventFileKeepsItOpenUntilClosed)
{
    testsupport::WriteConfigOpening(data.Root(), folder);
    Start();
    ShowRow(0);
    Key(115);   // F4: warm-up activates the shown run
    // Both the run window's session and the event itself hold Run(0) as active after the warm-up
    // key.
    EXPECT_EQ(runForm->Session().ActiveRun(), Run(0));
    EXPECT_EQ(main->CurrentEvent()->GetActiveRun(), Run(0));
    // The open run is read back from the event file, so the activation is already saved to disk
    // here.
    EXPECT_EQ(OpenRunInFile(), platform::Ansi("Заезд 1"));
    gui::TFont font;
    // Asks the schedule's font callback for row 0, the row of the timed run.
    main->lvScheduleGetFontForItem(0, &font);
    EXPECT_TRUE(font.Font.bold()) << "the timed run is bold in the schedule";

    ShowRow(1);
    Key(116);   // F5 while another run is timed: refused
    // Neither run gets a start-command hit: the shown run is not started and the already active
    // run is not restarted by the refused key.
    EXPECT_EQ(Flags(Run(1), hfStartCmd), 0);
    EXPECT_EQ(Flags(Run(0), hfStartCmd), 0);

    ShowRow(0);
    clock.clock.Advance(6000);   // race events closer than 5 s are one event to the run
    Key(120);   // F9 closes the active run
    EXPECT_EQ(runForm->Session().ActiveRun(), nullptr);
    // Exactly one closing hit is logged, which the 6000 ms advance allows by separating it from
    // the earlier race event.
    EXPECT_EQ(Flags(Run(0), hfClosed), 1);
    // After closing, a fresh read of the file finds no open run.
    EXPECT_EQ(OpenRunInFile(), "<none>");
}

TEST_F(ProgramWindows, ANewStartTimesTheRunTheEventFileHeldOpen)
{
    testsupport::WriteConfigOpening(data.Root(), folder);
    Start();
    ShowRow(0);
    // F5 starts the shown run, as in the F-key test.
    Key(116);
    // Stop and Start act as quitting and restarting the program; the configuration opens the same
    // event again.
    Stop();
    Start();
    // The run the event file held open comes back both as the active run and as the shown run.
    EXPECT_EQ(runForm->Session().ActiveRun(), Run(0));
    EXPECT_EQ(runForm->Session().ShownRun(), Run(0));
    // The jump-to-active and finish buttons are enabled only with an active run, so they show the
    // restored run is really in progress.
    EXPECT_TRUE(runForm->sbShowActive->isEnabled());
    EXPECT_TRUE(runForm->sbFinish->isEnabled());
}

TEST_F(ProgramWindows, OpeningTheEventWithItsRunOpenLeavesTheHitsFileAsItIs)
{
    testsupport::WriteConfigOpening(data.Root(), folder);
    Start();
    ShowRow(0);
    Key(116);
    TRun* run = Run(0);
    // The start hit's time is the base for the passings, which land 12 s and 15.5 s after the
    // start.
    const int64_t start = static_cast<int64_t>(run->GetStartHitTime());
    // The second argument of each hit matches the third value of a competitor in TwoRuns.
    run->AddHit(start + 12000, 4711, hfPassing, "", 1, 3700, 0, 0);
    run->AddHit(start + 15500, 4712, hfPassing, "", 1, 3650, 0, 0);
    // The hits are written before Stop so the file on disk is the one the reopened event must
    // leave as it is.
    run->SaveHitsFile();
    const std::string path = run->GetHitsFileName();
    Stop();
    const std::string saved = testsupport::ReadFileBytes(path);
    // Inode and modification time are taken before the restart, so a rewrite in place or a
    // replacement by a new file would both be seen.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    Start();
    ASSERT_EQ(runForm->Session().ActiveRun(), Run(0));
    // The log holds three hits: the start and the two passings read back from the file.
    EXPECT_EQ(Run(0)->GetLogCount(), 3);
    // The window is up and its timers go on while no passing comes.
    for (int second = 0; second < 5; ++second) {
        clock.clock.Advance(1000);
        runForm->updateRunTimer->Tick();
        runForm->Timer1->Tick();
        ShownWindow::Settle();
    }
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // A different inode would mean the file was replaced, for example by writing a new file and
    // renaming it over the old one.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was not replaced";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // Byte equality catches a rewrite with changed content even within the same timestamp
    // resolution.
    EXPECT_EQ(testsupport::ReadFileBytes(path), saved);
}

TEST_F(ProgramWindows, OpeningAnotherEventLetsGoOfTheRuns)
{
    testsupport::WriteConfigOpening(data.Root(), folder);
    testsupport::TimingEventSetup otherSpec;
    // A second event is built in its own folder, so opening it replaces the event with the running
    // run.
    otherSpec.folderName = "{OTHER}";
    otherSpec.eventName = "Другой";
    const std::string other = testsupport::MakeTimingEvent(data.Root(), otherSpec);
    Start();
    ShowRow(0);
    Key(116);
    // The event is switched while Run(0) is still started, the case where the run window holds
    // live runs.
    main->OpenEvent(other);
    EXPECT_EQ(runForm->Session().ActiveRun(), nullptr);
    EXPECT_EQ(runForm->Session().ShownRun(), nullptr);
    // The caption falls back to the bare timing title with no run or group named.
    EXPECT_EQ(runForm->gbTiming->title(), QStringLiteral("Хронометраж"));
    // The timers go on: nothing of the freed event may be reached.
    runForm->updateRunTimer->Tick();
    runForm->Timer1->Tick();
}

TEST_F(ProgramWindows, ScreenOfTheTimingPageDuringARun)
{
    testsupport::WriteConfigOpening(data.Root(), folder);
    Start();
    // The main window's design size.
    main->mainPageControl->setCurrentWidget(main->tsTimingPage);
    ShowRow(0);
    Key(116);
    TRun* run = Run(0);
    // The start hit time is the base for the eight passings added below.
    const int64_t start = run->GetStartHitTime();
    for (int lap = 0; lap < 4; ++lap) {
        // Competitor 4711 passes every 61 s after its first at 12 s: 12, 73, 134 and 195 s, so its
        // last passing is 3:15.000, the time in the penalty example below.
        run->AddHit(static_cast<int64_t>(start) + 12000 + lap * 61000, 4711, hfPassing, "", 1, 3700, 0, 0);
        // Competitor 4712 passes every 63.5 s after its first at 15.5 s: 15.5, 79, 142.5 and 206
        // s.
        run->AddHit(static_cast<int64_t>(start) + 15500 + lap * 63500, 4712, hfPassing, "", 1, 3650, 0, 0);
    }
    // Penalties print after the value they change: "3:15.000(+5.000)", "4(-1)", "2          (+1)".
    run->Competitors()[0]->SetTimePenalty(5000);
    run->Competitors()[0]->SetLapsPenalty(-1);
    run->Competitors()[1]->SetBestLapPenalty(1000);
    run->Competitors()[1]->SetPositionPenalty(1);
    // Results are recalculated after the penalties are set so the shown results include them.
    run->CalculateResults();
    runForm->ShowRun(run);
    // 4 * 60000 + 20000 is 260000 ms, 4:20 after the start, later than every passing.
    clock.clock.Advance(4 * 60000 + 20000);
    // One tick of the run timer refreshes the shown run time at the advanced clock.
    runForm->updateRunTimer->Tick();
    ShownWindow::Settle();
    // The screenshot must hold drawn content, not a blank image.
    EXPECT_FALSE(testsupport::IsBlank(testsupport::SaveScreen(main.get(), QStringLiteral("program_timing_page"))));
    // The run window fills the timing page and lists the start and the eight passings.
    EXPECT_TRUE(runForm->isVisible());
    EXPECT_EQ(runForm->geometry(), main->timingPanel->rect());
    EXPECT_EQ(runForm->lvRun->ItemCount(), 9);
    // An empty joined list means no header in the main window is cut short.
    EXPECT_EQ(testsupport::HeadersCutShort(main.get()).join(QStringLiteral(", ")).toStdString(), "");
    testsupport::SaveScreen(runForm, QStringLiteral("run_window_design_size"));
    // The operator reads every timing column without scrolling sideways.
    const auto columnsFit = [](const gui::TListView* list) {
        int width = 0;
        // The columns fit when their summed widths do not go past the viewport width, so no
        // horizontal scrolling is needed.
        for (int i = 0; i < list->ColumnCount(); ++i) width += list->Column(i).Width;
        return width <= list->viewport()->width();
    };
    EXPECT_TRUE(columnsFit(runForm->lvRun)) << "the log is " << runForm->lvRun->viewport()->width() << " px wide";
    EXPECT_TRUE(columnsFit(runForm->lvResults)) << "the results are " << runForm->lvResults->viewport()->width()
                                                << " px wide";
    ASSERT_EQ(runForm->lvResults->ItemCount(), 2);
    // Lists the result cells whose text is cut short; the error message joins them so a failure
    // names each one.
    const QStringList cells = testsupport::CellsCutShort(runForm->lvResults);
    EXPECT_TRUE(cells.isEmpty()) << cells.join(QStringLiteral("; ")).toStdString();
    const QStringList cut = testsupport::CutCaptions(main.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();

    // A wider window gives the lists its room: side by side, every column still in sight.
    const int logHeight = runForm->lvRun->height();
    main->resize(1700, 900);
    ShownWindow::Settle();
    EXPECT_TRUE(columnsFit(runForm->lvRun));
    EXPECT_TRUE(columnsFit(runForm->lvResults));
    // A taller log after the resize shows the extra room reaches the log list.
    EXPECT_GT(runForm->lvRun->height(), logHeight);
    // The results list's container and the log start at the same y in run window coordinates,
    // which holds when they are laid out side by side.
    EXPECT_EQ(runForm->lvRun->mapTo(runForm, QPoint(0, 0)).y(), runForm->lvResults->parentWidget()->mapTo(runForm, QPoint(0, 0)).y())
        << "side by side";
    testsupport::SaveScreen(runForm, QStringLiteral("run_window_wide"));
}

// Every hook of a built feature is connected when the program's windows are made; one left empty
// is named by the check the program runs at start-up in debug builds.
TEST(ProgramWindowsWiring, EveryBuiltHookIsConnectedAndAnEmptyOneIsAnError)
{
    // No event folder is written here, so the windows are wired with no event open.
    testsupport::ScopedClock clock;
    testsupport::TempDataRoot data;
    TPrinters printers{std::vector<UnicodeString>{u"Printer"}};
    // "/nonexistent" gives the run window dock a folder with no libraries.
    app::TProgramWindows windows(data.Root(), printers, QuietRunFormDock("/nonexistent"));
    // Right after construction no hook name is reported.
    EXPECT_EQ(windows.UnconnectedHooks(), std::vector<std::string>{});
    EXPECT_NO_THROW(windows.CheckHooks());
    // Five hooks are cut below, each of a different kind: a pointer, a callback, a page set, a
    // nested callback and an event listener.
    windows.mainForm->runWindow = nullptr;
    windows.eventForm->showPrintPreview = nullptr;
    windows.runForm->SetPages(nullptr);
    windows.penalizationListForm->comments.shownRun = nullptr;
    windows.mainForm->Notices().Remove(windows.printGridPreview);
    // The reported names come in the order checked above, each naming the window and the hook that
    // was left empty.
    EXPECT_EQ(windows.UnconnectedHooks(),
              (std::vector<std::string>{"mainForm.runWindow", "EventForm.showPrintPreview", "runForm.pages",
                                        "penalizationListForm.comments.shownRun", "printGridPreview listens to the event"}));
#ifndef NDEBUG
    // CheckHooks is run only where NDEBUG is not defined, since that is where the program runs it
    // at start-up.
    try {
        windows.CheckHooks();
        ADD_FAILURE() << "an unconnected hook passed the check";
    } catch (const std::logic_error& e) {
        // The error text must name an empty hook; one name is enough to show the list reaches the
        // message.
        EXPECT_NE(std::string(e.what()).find("EventForm.showPrintPreview"), std::string::npos) << e.what();
    }
#endif
}

// Every window and dialog that shows a run or one of its competitors lets go of it when the
// event model says it goes: the run, its group, the competitor, or the whole event with the
// opening of another. Each is then used again (commits, redraws, timers) under the sanitizers.
struct DeletionCase {
    const char* name;
    // Which thing of the event goes: a run, the group holding it, one of its competitors, or the
    // whole event when another is opened.
    enum { kRun, kGroup, kCompetitor, kEvent } what;
};

class EveryProgramWindow : public ProgramWindows {
protected:
    // The program's own windows, joined as the program joins them.
    void StartAll()
    {
        // The windows are built by the program's own wiring rather than by hand as in Start.
        windows = std::make_unique<app::TProgramWindows>(data.Root(), printers, QuietRunFormDock("/nonexistent"));
        // The fixture's Stop takes them apart as the windows' destructor does: the run window first,
        // the session last.
        session = std::move(windows->session);
        main = std::move(windows->mainForm);
        // std::exchange takes the run window and leaves windows->runForm null, so the windows
        // object no longer holds it.
        runForm = std::exchange(windows->runForm, nullptr);
        // The other windows are only looked up here; they stay held by the windows object.
        editor = windows->eventForm;
        page = windows->registrationForm;
        preview = windows->printPreview;
        gridPreview = windows->printGridPreview;
        points = windows->assignPointsForm;
        penalty = windows->competitorPenalizationForm;
        grid = windows->startingGridForm;
        comments = windows->penalizationListForm;
        main->show();
        ShownWindow::Settle();
    }
    void ShowEverywhere(TRun* run)
    {
        ShowRow(0);
        // Opens an edit on row 0, column 3 of the results, so UseEverything's commit to that same
        // cell has an open edit to finish.
        runForm->lvResultsBeforeEdit(0, 3);
        // The run window is told to hold competitor 0 as the one being penalized, a pointer that
        // must be cleared when the competitor goes.
        runForm->penalizedCompetitor = run->GetCompetitor(0);
        // Selects the first child of the first tree node, which holds the run, before the change
        // handler loads it.
        editor->tvEvent->SetSelected(editor->tvEvent->topLevelItem(0)->child(0));
        editor->tvEventChange();
        editor->lvRunCompetitorsListBeforeEdit(0, 3);
        // The pilots sheet shows a column for this run.
        page->pilots->table.columnRuns = {run};
        // The preview's draw routine captures the raw run pointer, so it must be dropped when the
        // run goes.
        preview->DrawProc = [run](TPrintPreview* p) { reports::PrintResults(*run, p); };
        preview->drawnRun = run;
        gridPreview->Run = run;
        // The grid preview is given both a grid printing routine and a draw routine bound to this
        // run.
        gridPreview->PrintStartingGrid = [](const TRun& r, TPrintPreview* p) { reports::PrintStartingGrid(r, p); };
        gridPreview->DrawProc = [run](TPrintPreview* p) { reports::PrintStartingGrid(*run, p); };
        points->run = run;
        // Opens an edit on the points cell of row 0, the edit whose commit later must not reach a
        // removed competitor.
        points->lvCompetitorsListBeforeEdit(0, kPointsColumn);
        // The penalty editor is opened on competitor 0 of the run.
        penalty->editor.Open(run, run->GetCompetitor(0), 0);
        // One comment is added to the comment list so there is a row to edit and a count to check.
        ASSERT_TRUE(comments->comments.Add());
        comments->ShowComments();
        // Opens an edit on the comment text of row 0.
        comments->lvPenalizationsBeforeEdit(0, kCommentColumn);
        comments->show();
        preview->show();
        gridPreview->show();
        // The grid editor is given the run as its target before being shown.
        grid->targetRun = run;
        grid->show();
        ShownWindow::Settle();
    }
    // Every window uses what it holds again.
    void UseEverything()
    {
        // Each call here works on what the window held before the deletion; after a deletion it
        // must work on nothing instead.
        runForm->lvResultsDataChanged(0, 3, QStringLiteral("Новое имя"));
        // The penalty-changed message makes the run window refresh from its run.
        runForm->Dispatch(WM_PENALTY_CHANGED, 0, 0);
        runForm->updateRunTimer->Tick();
        editor->lvRunCompetitorsListDataChanged(0, 3, QStringLiteral("Новое имя"));
        editor->tvEventChange();
        page->ShowEvent();
        preview->cbReportTemplateChange();
        // Both radio groups of the grid preview redraw with its current run.
        gridPreview->rgPoleSideClick();
        gridPreview->rgGridVariantClick();
        testsupport::Render(runForm);
        testsupport::Render(editor);
        testsupport::Render(page);
        testsupport::Render(preview);
        testsupport::Render(gridPreview);
        penalty->UpdateView();
        // Commits the points edit opened in ShowEverywhere with the value 5.
        points->lvCompetitorsListDataChanged(0, kPointsColumn, QStringLiteral("5"));
        comments->lvPenalizationsDataChanged(0, kCommentColumn, QStringLiteral("Текст"));
        testsupport::Render(comments);
        testsupport::Render(points);
        testsupport::Render(penalty);
        // Selects row 0 of the grid list before the grid buttons act on it.
        grid->lvStartingGrid->SelectItem(0, 0);
        grid->Button2Click();
        grid->Button5Click();
        // Clicking the second variant of the grid radio group, index 1.
        grid->rgGridVariant->Click(1);
        testsupport::Render(grid);
        // Hiding the grid window leaves it closed for the fixture's teardown.
        grid->hide();
    }

    TPrinters printers{std::vector<UnicodeString>{u"Printer"}};
    std::unique_ptr<app::TProgramWindows> windows;
    TEventForm* editor = nullptr;
    TregistrationForm* page = nullptr;
    TprintPreview* preview = nullptr;
    TprintGridPreview* gridPreview = nullptr;
    TassignPointsForm* points = nullptr;
    TcompetitorPenalizationForm* penalty = nullptr;
    TstartingGridForm* grid = nullptr;
    TpenalizationListForm* comments = nullptr;
    // The points column of the points window and the text column of the comment list.
    static constexpr int kPointsColumn = 3;
    static constexpr int kCommentColumn = 2;
};

// Runs every deletion case against the same set of windows.
class EveryWindowShowingARun : public EveryProgramWindow, public testing::WithParamInterface<DeletionCase> {};

TEST_P(EveryWindowShowingARun, LetsGoWhenItGoes)
{
    // Each instance gets one DeletionCase, named by the instantiation at the end of the file.
    const DeletionCase& c = GetParam();
    testsupport::WriteConfigOpening(data.Root(), folder);
    testsupport::TimingEventSetup otherSpec;
    otherSpec.folderName = "{OTHER}";
    // A second event for the whole-event case; it is made in every case so the setup does not
    // differ.
    const std::string other = testsupport::MakeTimingEvent(data.Root(), otherSpec);
    StartAll();
    TRun* run = Run(0);
    // Seats every registered competitor in Run(0), which starts with none.
    for (int i = 0; i < main->CurrentEvent()->GetCompetitorCount(); ++i) {
        const TCompetitorInfo* registered = main->CurrentEvent()->GetCompetitor(i);
        (void)run->AddCompetitor(registered->GetId(), platform::Utf16ToCp1251(registered->GetName()));
    }
    // At least one seated competitor is needed, since the windows are pointed at competitor 0.
    ASSERT_GE(run->GetCompetitorCount(), 1);
    ShowEverywhere(run);
    switch (c.what) {
    case DeletionCase::kRun:
        // Each deletion asks for confirmation through the responder, so the answer is queued
        // before the click.
        responder.Queue(IDYES);
        editor->bDeleteRunClick();
        break;
    case DeletionCase::kGroup:
        // The group is the top-level tree node above the run, selected so the delete acts on it.
        editor->tvEvent->SetSelected(editor->tvEvent->topLevelItem(0));
        responder.Queue(IDYES);
        editor->bDeleteGroupClick();
        break;
    case DeletionCase::kCompetitor: {
        const int32_t id = run->GetCompetitor(0)->GetRegistryId();
        // The registration list row is found through the competitor's registry id, since its index
        // there can differ from its index in the run.
        page->lvCompetitors->SelectItem(main->CurrentEvent()->IndexOfCompetitor(id), 1);
        responder.Queue(IDYES);
        page->bRemoveCompetitorClick();
        // The seated competitor is removed from the run together with the registration.
        ASSERT_EQ(run->FindCompetitorByRegistryId(id), nullptr) << "the competitor went";
        break;
    }
    case DeletionCase::kEvent:
        main->OpenEvent(other);
        break;
    }
    // The penalized competitor is cleared in every case, including the one where only the
    // competitor goes.
    EXPECT_EQ(runForm->penalizedCompetitor, nullptr);
    EXPECT_EQ(penalty->editor.Competitor(), nullptr);
    if (c.what == DeletionCase::kCompetitor) {
        // When only a competitor goes, every window keeps the run and the lists follow the smaller
        // line-up.
        EXPECT_EQ(points->run, run);
        EXPECT_EQ(runForm->Session().ShownRun(), run) << "the run itself stays shown";
        EXPECT_EQ(page->pilots->table.columnRuns.size(), 1u);
        EXPECT_EQ(preview->drawnRun, run);
        EXPECT_EQ(grid->editor.Target(), run);
        EXPECT_EQ(static_cast<int>(grid->editor.Grid().size()), run->GetCompetitorCount());
        EXPECT_EQ(grid->lvStartingGrid->ItemCount(), run->GetCompetitorCount());
        EXPECT_EQ(comments->comments.Count(), 1) << "the run's comment stays";
    } else {
        // When the run, its group or the event goes, every window drops the run and empties its
        // lists.
        EXPECT_EQ(runForm->Session().ShownRun(), nullptr);
        EXPECT_EQ(runForm->gbTiming->title(), QStringLiteral("Хронометраж"));
        EXPECT_TRUE(page->pilots->table.columnRuns.empty());
        EXPECT_EQ(preview->drawnRun, nullptr);
        EXPECT_FALSE(preview->DrawProc);
        EXPECT_EQ(gridPreview->Run, nullptr);
        EXPECT_EQ(points->run, nullptr);
        EXPECT_EQ(penalty->editor.Run(), nullptr);
        EXPECT_EQ(grid->editor.Target(), nullptr);
        EXPECT_EQ(grid->lvStartingGrid->ItemCount(), 0);
        EXPECT_EQ(comments->comments.Count(), 0);
    }
    responder.Queue(IDYES);   // "Точно очистить?" of the grid's names reset
    UseEverything();
    if (c.what == DeletionCase::kCompetitor) {
        // The points cell was opened on the competitor that went: its points go to nobody.
        for (int i = 0; i < run->GetCompetitorCount(); ++i)
            EXPECT_EQ(run->GetCompetitor(i)->GetPoints(), 0.0f) << i;
    }
}

// The run window's "Стартова решетка" opens the grid editor for the shown run, the editor's line-up
// menu for the run selected in the tree; each refreshes its list after, and the editor lets go.
using StartingGridHooks = EveryWindowShowingARun;

TEST_F(StartingGridHooks, OpenTheGridEditorForTheirRun)
{
    testsupport::WriteConfigOpening(data.Root(), folder);
    StartAll();
    // Run(0) is filled with every registered competitor, as in the deletion test.
    TRun* run = Run(0);
    for (int i = 0; i < main->CurrentEvent()->GetCompetitorCount(); ++i) {
        const TCompetitorInfo* registered = main->CurrentEvent()->GetCompetitor(i);
        (void)run->AddCompetitor(registered->GetId(), platform::Utf16ToCp1251(registered->GetName()));
    }
    const int count = run->GetCompetitorCount();
    // Two competitors at least are needed to move one down.
    ASSERT_GE(count, 2);
    ShowRow(0);
    TRunCompetitor* first = run->GetCompetitor(0);
    // Answers the grid dialog from inside it: checks it is on the run with the full list, moves
    // row 0 down with Button2 and closes with OK.
    const auto moveFirstDown = [&](const gui::TDialogRequest& request) {
        EXPECT_EQ(request.Window, grid);
        grid->show();
        ShownWindow::Settle();
        EXPECT_EQ(grid->editor.Target(), run);
        EXPECT_EQ(grid->lvStartingGrid->ItemCount(), count);
        grid->lvStartingGrid->SelectItem(0, 0);
        grid->Button2->click();
        grid->done(gui::mrOk);
        return gui::TDialogAnswer{gui::mrOk, QString()};
    };
    responder.Queue(moveFirstDown);
    runForm->bStartingGrid->click();
    // After the dialog closes the grid editor no longer targets the run.
    EXPECT_EQ(grid->editor.Target(), nullptr);
    ASSERT_EQ(run->StartingGrid().size(), static_cast<size_t>(count));
    // The competitor first at row 0 is at row 1 after the move down.
    EXPECT_EQ(run->StartingGrid()[1], first);
    // The run's own competitor order is changed to match the stored grid.
    EXPECT_EQ(run->GetCompetitor(1), first) << "the line-up follows the grid";
    EXPECT_EQ(runForm->lvResults->ItemCount(), count);

    // The event editor's tree selects the run before its line-up menu is used.
    editor->tvEvent->SetSelected(editor->tvEvent->topLevelItem(0)->child(0));
    editor->tvEventChange();
    responder.Queue(moveFirstDown);
    // The same answer runs again from the event editor's menu: starting from the stored grid,
    // where the first competitor now sits at row 1, moving row 0 down puts it back at row 0.
    editor->N9->trigger();
    // Both queued answers were used, so both commands opened the grid dialog.
    EXPECT_TRUE(responder.AllAnswered());
    EXPECT_EQ(run->StartingGrid()[0], first) << "moved back down from row 0 of the stored grid";
    EXPECT_EQ(editor->lvRunCompetitorsList->ItemCount(), count);
}

// The registered competitors seated in the run.
void SeatEveryone(TSportEvent& event, TRun& run)
{
    // Each registered competitor is added to the run; the add result is not needed.
    for (int i = 0; i < event.GetCompetitorCount(); ++i) {
        const TCompetitorInfo* registered = event.GetCompetitor(i);
        (void)run.AddCompetitor(registered->GetId(), platform::Utf16ToCp1251(registered->GetName()));
    }
}

// Each command of the run window that opens another window reaches it, through the program's own
// wiring, with the run the run window shows.
struct CommandCase {
    const char* name;
    void (*command)(TrunForm& form);
    QWidget* (*window)(app::TProgramWindows& windows);
    // For a modal window this is called from inside the dialog answer, while the window is still
    // shown.
    TRun* (*heldRun)(app::TProgramWindows& windows);   // read while the window is open
    // Modal windows open through the responder; the others are checked for being visible after the
    // command.
    bool modal;
};

class RunWindowCommands : public EveryProgramWindow {};
class EachRunWindowCommand : public RunWindowCommands, public testing::WithParamInterface<CommandCase> {};

TEST_P(EachRunWindowCommand, OpensItsWindowWithTheShownRun)
{
    const CommandCase& c = GetParam();
    testsupport::WriteConfigOpening(data.Root(), folder);
    StartAll();
    // The second run is used so a window that would wrongly take the first run fails the check.
    TRun* run = Run(1);
    SeatEveryone(*main->CurrentEvent(), *run);
    // One comment in the run gives the comment list exactly one row, which the Comments case
    // reads.
    run->Comments().push_back({1700000000u, platform::Ansi("Фальстарт №7")});
    main->lvSchedule->SetItemIndex(1);
    main->lvScheduleDblClick();
    ASSERT_EQ(runForm->Session().ShownRun(), run);
    runForm->lvResults->SelectItem(0, 0);
    QWidget* opened = nullptr;
    TRun* held = nullptr;
    if (c.modal) {
        // For a modal window the answer shows it, records it and the run it holds, then cancels.
        responder.Queue([&](const gui::TDialogRequest& r) {
            r.Window->show();
            ShownWindow::Settle();
            opened = r.Window;
            held = c.heldRun(*windows);
            r.Window->hide();
            return gui::TDialogAnswer{gui::mrCancel, QString()};
        });
    }
    c.command(*runForm);
    ShownWindow::Settle();
    if (!c.modal) {
        // A non-modal window counts as opened only if it is visible after the command.
        opened = c.window(*windows)->isVisible() ? c.window(*windows) : nullptr;
        held = c.heldRun(*windows);
    }
    // With nothing queued, a non-modal case has no answers left to use, so this holds as well.
    EXPECT_TRUE(responder.AllAnswered()) << "the window did not open";
    EXPECT_EQ(opened, c.window(*windows));
    // The run the window holds must be the run the run window shows, Run(1).
    EXPECT_EQ(held, run);
}

INSTANTIATE_TEST_SUITE_P(Cases, EachRunWindowCommand,
    testing::Values(
        CommandCase{"AssignPoints", [](TrunForm& f) { f.bAssignPoints->click(); },
                    [](app::TProgramWindows& w) -> QWidget* { return w.assignPointsForm; },
                    [](app::TProgramWindows& w) { return w.assignPointsForm->run; }, true},
        CommandCase{"Comments", [](TrunForm& f) { f.N6->trigger(); },
                    [](app::TProgramWindows& w) -> QWidget* { return w.penalizationListForm; },
                    [](app::TProgramWindows& w) {
                        TpenalizationListForm* list = w.penalizationListForm;
                        // The comment list's run is read only when its one row is listed and the
                        // shown-run callback is set; otherwise no run is returned.
                        return list->lvPenalizations->ItemCount() == 1 && list->comments.shownRun ? list->comments.shownRun() : nullptr;
                    },
                    false},
        CommandCase{"Penalty", [](TrunForm& f) { f.mCompetiorPenalization->trigger(); },
                    [](app::TProgramWindows& w) -> QWidget* { return w.competitorPenalizationForm; },
                    [](app::TProgramWindows& w) { return w.competitorPenalizationForm->editor.Run(); }, true},
        CommandCase{"StartingGrid", [](TrunForm& f) { f.bStartingGrid->click(); },
                    [](app::TProgramWindows& w) -> QWidget* { return w.startingGridForm; },
                    [](app::TProgramWindows& w) { return w.startingGridForm->editor.Target(); }, true},
        CommandCase{"PrintResults", [](TrunForm& f) { f.bPrintRunResults->click(); },
                    [](app::TProgramWindows& w) -> QWidget* { return w.printPreview; },
                    [](app::TProgramWindows& w) { return w.printPreview->drawnRun; }, true}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// With no run shown, "Распечатать результаты" says what it needs and opens nothing.
TEST_F(RunWindowCommands, PrintingWithNoRunShownSaysSo)
{
    // No event is configured to open here, so no run is shown.
    StartAll();
    ASSERT_EQ(runForm->Session().ShownRun(), nullptr);
    // The information message is answered with OK through the responder.
    responder.Queue(IDOK);
    runForm->bPrintRunResults->click();
    // Exactly one message is asked, the one checked below.
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Text, QStringLiteral("Нет заезда для печати: выберите заезд в расписании."));
    EXPECT_EQ(responder.Asked()[0].Caption, QStringLiteral("Информация"));
    // The print preview stays hidden after the message.
    EXPECT_FALSE(preview->isVisible());
}

// "Комментарии" opens the comment list beside the run window, never over the schedule or the
// flag buttons, and whole on the screen.
TEST_F(RunWindowCommands, TheCommentListOpensBesideTheRunWindow)
{
    testsupport::WriteConfigOpening(data.Root(), folder);
    StartAll();
    // The main window is placed to fill nearly the whole available screen, so there is no room for
    // the list outside it.
    const QRect available = main->screen()->availableGeometry();
    main->move(available.topLeft());
    main->resize(available.width() - 20, available.height() - 40);
    ShowRow(0);
    ShownWindow::Settle();
    runForm->N6->trigger();
    ShownWindow::Settle();
    ASSERT_TRUE(comments->isVisible());
    const QRect list = comments->frameGeometry();
    const auto global = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    EXPECT_TRUE(available.contains(list));
    // With no room outside, the list overlaps the run window but none of the areas below.
    EXPECT_TRUE(global(runForm).intersects(list)) << "beside the run window (no room outside it here)";
    EXPECT_FALSE(global(main->schedulePanel).intersects(list)) << "over the schedule";
    for (QWidget* flag : std::initializer_list<QWidget*>{runForm->sbWarmup, runForm->sbGreenFlag, runForm->sbYellowFlag,
                                                         runForm->sbRedFlag, runForm->sbFinish, runForm->sbStop})
        EXPECT_FALSE(global(flag).intersects(list)) << "over the flag button " << flag->objectName().toStdString();

    // The screen as the operator sees it.
    QImage screen(available.size(), QImage::Format_RGB32);
    // A background fill stands in for the desktop behind the two windows in the saved picture.
    screen.fill(QColor(0x3a, 0x6e, 0xa5));
    {
        QPainter painter(&screen);
        // Each window is drawn at its position relative to the available area's top left.
        painter.drawImage(main->geometry().topLeft() - available.topLeft(), testsupport::Render(main.get()));
        painter.drawImage(comments->geometry().topLeft() - available.topLeft(), testsupport::Render(comments));
    }
    // The screens folder is created if needed before the picture is saved.
    QDir().mkpath(QStringLiteral(VARNETIK_SCREENS_DIR));
    ASSERT_TRUE(screen.save(QStringLiteral(VARNETIK_SCREENS_DIR "/comment_list_beside_run_window.png")));

    // Moved by the operator, it stays where it was put when opened again.
    comments->move(available.topLeft() + QPoint(30, 30));
    runForm->N6->trigger();
    EXPECT_EQ(comments->pos(), available.topLeft() + QPoint(30, 30));
    comments->hide();
}

// A registered competitor dragged from the registration page: the drag rests on the tab
// "Хронометраж", the page comes to the front, and the competitor drops on the run's results.
TEST_F(RunWindowCommands, ADragRestingOnATabBringsItsPageToTheFront)
{
    testsupport::WriteConfigOpening(data.Root(), folder);
    StartAll();
    ShowRow(0);
    TRun* run = Run(0);
    // The run starts with no competitors, so any seated after the drop came from the drop.
    ASSERT_EQ(run->GetCompetitorCount(), 0);
    QTabWidget* pages = main->mainPageControl;
    QTabBar* bar = pages->tabBar();
    gui::TTabDragSwitch& pageSwitch = *main->pageDragSwitch;
    // The registration page is in front so the timing tab is not the current one.
    pages->setCurrentWidget(main->tsRegPage);
    ShownWindow::Settle();
    // The drag point is the centre of the timing tab.
    const QPoint onTiming = bar->tabRect(pages->indexOf(main->tsTimingPage)).center();

    // Qt's drag events over the tab bar: entered and moved on, the tab takes no drop.
    QMimeData data;
    data.setText(QStringLiteral("7"));
    QDragEnterEvent enter(onTiming, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &enter);
    // The tab bar accepts the entering drag so it keeps getting move events.
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(onTiming + QPoint(3, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_FALSE(move.isAccepted()) << "nothing is dropped on a tab";
    EXPECT_EQ(pages->currentWidget(), main->tsRegPage) << "not before the drag has rested";
    // A move onto a tab arms the switch timer with the rest interval instead of switching at once.
    EXPECT_EQ(pageSwitch.Timer().Interval(), gui::TTabDragSwitch::kRestMs);
    // Left before the time: the page stays.
    QDragLeaveEvent leave;
    // Leaving the tab before the timer fires keeps the registration page, even when the timer
    // ticks after.
    QApplication::sendEvent(bar, &leave);
    pageSwitch.Timer().Tick();
    EXPECT_EQ(pages->currentWidget(), main->tsRegPage);
    // Resting on the tab: the page comes.
    QApplication::sendEvent(bar, &enter);
    QApplication::sendEvent(bar, &move);
    // The rest timer firing after the drag rested brings the timing page to the front.
    pageSwitch.Timer().Tick();
    EXPECT_EQ(pages->currentWidget(), main->tsTimingPage);
    // On the tab of the page already in front nothing waits.
    QDragMoveEvent onCurrent(onTiming, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &onCurrent);
    // RestingTab is -1 when the tab under the drag is the current page's tab, so no switch is
    // waited for.
    EXPECT_EQ(pageSwitch.RestingTab(), -1);

    // The competitor's own drag, from the registration list through the tab to the results, the
    // mouse going through the main window as the operator's does: the list keeps the mouse while
    // its page is hidden.
    pages->setCurrentWidget(main->tsRegPage);
    ShownWindow::Settle();
    TEditableListView* list = page->lvCompetitors;
    list->ClearSelection();
    list->SetSelected(0, true);
    const int32_t id = main->CurrentEvent()->GetCompetitor(0)->GetId();
    QRect cell;
    // Column 2 of row 0 is the cell the drag starts from.
    ASSERT_TRUE(list->GetSubItemRect(0, 2, cell));
    QWindow* window = main->windowHandle();
    // Maps a point from a child widget into the main window, where the mouse events are sent.
    const auto inWindow = [this](QWidget* w, QPoint p) { return w->mapTo(main.get(), p); };
    const QPoint from = inWindow(list->viewport(), cell.center());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    // A 12 px move with the button held starts the list's drag session.
    QTest::mouseMove(window, from + QPoint(0, 12));
    ASSERT_TRUE(gui::TDragSession::Active());
    QTest::mouseMove(window, inWindow(bar, onTiming));
    // Moving over the timing tab while dragging arms the rest switch on that tab.
    EXPECT_EQ(pageSwitch.RestingTab(), pages->indexOf(main->tsTimingPage));
    pageSwitch.Timer().Tick();
    ShownWindow::Settle();
    ASSERT_EQ(pages->currentWidget(), main->tsTimingPage);
    const QPoint onResults = inWindow(runForm->lvResults->viewport(), QPoint(40, 30));
    QTest::mouseMove(window, onResults);
    // Releasing over the results drops the dragged competitor into the shown run.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, onResults);
    ShownWindow::Settle();
    EXPECT_FALSE(gui::TDragSession::Active());
    EXPECT_NE(run->FindCompetitorByRegistryId(id), nullptr) << "dropped on the results";
    // One result row shows the single dropped competitor, the run having had none before.
    EXPECT_EQ(runForm->lvResults->ItemCount(), 1);
}

// The test names come from each case's name field, such as TheRun or TheEvent.
INSTANTIATE_TEST_SUITE_P(Cases, EveryWindowShowingARun,
                         testing::Values(DeletionCase{"TheRun", DeletionCase::kRun},
                                         DeletionCase{"ItsGroup", DeletionCase::kGroup},
                                         DeletionCase{"TheCompetitor", DeletionCase::kCompetitor},
                                         DeletionCase{"TheEvent", DeletionCase::kEvent}),
                         [](const testing::TestParamInfo<DeletionCase>& info) { return std::string(info.param.name); });

} // namespace
