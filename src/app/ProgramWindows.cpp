/*
 * Builds the live run's session and every program window, then joins them. The constructor makes
 * the session first and the main window on it, then creates the other windows in a fixed order,
 * each given the main window or one of its panels. Wire then sets every hook, link and event
 * listener, and CheckHooks verifies the result. UnconnectedHooks names each hook still empty; in
 * debug builds CheckHooks turns a non-empty list into a std::logic_error, so a forgotten
 * connection stops start-up. The destructor takes the run window down first, then the main window,
 * then the session.
 */
#include "app/ProgramWindows.h"

#include <stdexcept>

#include "app/Fregistration.h"
#include "app/PilotsSheet.h"
#include "app/Frmonitorsettings.h"
#include "app/Frunsettingsform.h"
#include "app/ProgramWiring.h"
#include "app/TassignPointsForm.h"
#include "app/TnewSchemaDialog.h"
#include "app/TselectPointsSchemaForm.h"
#include "app/TmainForm.h"
#include "app/TnewEventForm.h"
#include "app/TselectRaceForm.h"
#include "app/fEventForm.h"
#include "platform/gui/dialogs.h"
#include "reports/StartingGridReport.h"
#include "reportwindows/TprintGridPreview.h"
#include "reportwindows/TprintPreview.h"
#include "reportwindows/TprotocolsForm.h"
#include "reportwindows/TstartingGridForm.h"
#include "timing/Fscoreboardcustom.h"
#include "timing/TcompetitorPenalizationForm.h"
#include "timing/TpenalizationListForm.h"
#include "timing/TselectManualPassForm.h"

namespace app {

TProgramWindows::TProgramWindows(const std::string& dataRoot, TPrinters& printers, TRunFormDockSettings settings)
{
    // The session comes first: the main window is built on a reference to it.
    session = std::make_unique<TRunSession>(RunSessionSettings(settings));
    mainForm = std::make_unique<TmainForm>(dataRoot, *session);
    // main is read once, so every window below gets the same main window as parent.
    TmainForm* main = mainForm.get();
    eventForm = new TEventForm(main->eventPanel);
    runSettingsForm = new TrunSettingsForm(main->DataRoot(), main);
    printPreview = new TprintPreview(printers, main);
    newEventForm = new TnewEventForm(main);
    runFormPages = new TRunFormPages(*main);
    // The run window is made by CreateRunForm on the pages object made just before; the destructor
    // takes it down with the matching DestroyRunForm.
    runForm = CreateRunForm(*main, *runFormPages);
    // The lambda asks for the open event on every call, so the protocols page follows whatever
    // event is open later, not the one open now.
    protocolsForm = new TprotocolsForm(printers, [main] { return main->CurrentEvent(); }, main->protPanel);
    scoreboardCustom = new TscoreboardCustom(main);
    selectManualPassForm = new TselectManualPassForm(main);
    assignPointsForm = new TassignPointsForm(main);
    newSchemaDialog = new TnewSchemaDialog(main);
    selectRaceForm = new TselectRaceForm(main);
    selectPointsSchemaForm = new TselectPointsSchemaForm(main);
    competitorPenalizationForm = new TcompetitorPenalizationForm(main);
    registrationForm = new TregistrationForm(main, main->regPanel);
    rMonitorSettingsForm = new TrMonitorSettingsForm(main);
    penalizationListForm = new TpenalizationListForm(main);
    startingGridForm = new TstartingGridForm(main);
    printGridPreview = new TprintGridPreview(printers, main);
    // Wire runs only once every window exists, since it links them to each other; CheckHooks
    // follows and, in debug builds, can throw out of the constructor.
    Wire();
    CheckHooks();
}

TProgramWindows::~TProgramWindows()
{
    // The run window goes while the main window and the session still exist; the check skips it
    // when mainForm is already empty.
    if (mainForm) DestroyRunForm(*mainForm, runForm);
    runForm = nullptr;
    // The explicit resets fix the order: main window, then the session it was built on.
    mainForm.reset();
    session.reset();
}

void TProgramWindows::Wire()
{
    // The lambdas below capture these plain pointers rather than this, so they do not read this
    // object's members when they run later.
    TmainForm* main = mainForm.get();
    TprintPreview* preview = printPreview;
    TscoreboardCustom* image = scoreboardCustom;
    main->newEventForm = newEventForm;
    main->rMonitorSettingsForm = rMonitorSettingsForm;
    main->selectRaceForm = selectRaceForm;
    eventForm->runSettingsForm = runSettingsForm;
    DockEditor(*main, *eventForm);
    DockRegistrationPage(*main, *registrationForm);
    // runSettingsForm must be set on eventForm before this call: WireEditingPages sets the run
    // settings dialog's showPointsSchemas only when the editor already has that dialog.
    WireEditingPages(*eventForm, *registrationForm);

    TRunSession* live = session.get();
    // The print preview asks the session for its shown run each time it needs one.
    printPreview->shownRun = [live] { return live->ShownRun(); };
    printGridPreview->PrintStartingGrid = [](const TRun& run, TPrintPreview* p) { reports::PrintStartingGrid(run, p); };
    eventForm->showPrintPreview = [preview](reports::TDrawProc drawPages) {
        // Each preview opened from the editor replaces the drawing procedure and clears drawnRun,
        // so nothing of the previous preview's run carries over.
        preview->DrawProc = std::move(drawPages);
        preview->drawnRun = nullptr;
        gui::ShowModal(preview);
    };
    main->showScoreboardImage = [image](IDynplakora* controller) { image->ShowWith(controller); };
    selectRaceForm->refuseDelete = [main](const std::string& folder) { return main->RefuseDeleteOpenEvent(folder); };
    // The previews let go of a run or an event that goes while they show it.
    main->Notices().Add(printPreview);
    main->Notices().Add(printGridPreview);
    main->Notices().Add(protocolsForm);

    // The protocols page follows the open event and its schedule, and lets go of a closing event.
    TprotocolsForm* protocols = protocolsForm;
    main->protocolsPage.eventOpened = [protocols] { protocols->EventOpened(); };
    main->protocolsPage.show = [protocols] { protocols->FormShow(); };
    eventForm->fillSourceRuns = [protocols] { protocols->FillSourceRuns(); };

    // The points schemas, and the run window's penalties, comments and points.
    TassignPointsForm* points = assignPointsForm;
    points->currentEvent = [main] { return main->CurrentEvent(); };
    // Edited points refresh the results through the session's ResultsEdited, the same call the
    // registration page's refreshRunResults makes.
    points->refreshResults = [live] { live->ResultsEdited(); };
    points->newSchemaDialog = newSchemaDialog;
    points->selectPointsSchemaForm = selectPointsSchemaForm;
    // "Схемы" of the registration page and of the run settings dialog: the schemas alone.
    registrationForm->openPointsSchemas = [points] {
        // Clearing run keeps a run left from an earlier opening out of this one.
        points->run = nullptr;
        gui::ShowModal(points);
    };
    // The run window's points, penalty and comment dialogs are handed over together;
    // UnconnectedHooks later checks runForm.penalizationForm and the comment list's shownRun among
    // the results.
    ConnectRunWindowDialogs(*main, *runForm, {assignPointsForm, competitorPenalizationForm, penalizationListForm});

    // The starting grid editor, opened for the run window's shown run or the editor's selected run;
    // it prints through the grid preview and lets go of whatever goes while it is open.
    TstartingGridForm* grid = startingGridForm;
    grid->currentEvent = [main] { return main->CurrentEvent(); };
    grid->printGridPreview = printGridPreview;
    TRunFormPages* pages = runFormPages;
    eventForm->showStartingGrid = [pages](TRun* run) { pages->StartingGrid(run); };
    // The grid form's editor member, not the form itself, is what listens to the event.
    main->Notices().Add(&grid->editor);

    // The manual passing dialog.
    runForm->selectManualPassForm = selectManualPassForm;

    // The pages the run window opens: the results print, the registration page (competitors dropped
    // on the run window leave its list without a selection), the points window, the comment list and
    // the starting grid editor.
    runFormPages->printPreview = printPreview;
    runFormPages->registration = registrationForm;
    runFormPages->assignPoints = assignPointsForm;
    runFormPages->comments = penalizationListForm;
    runFormPages->startingGrid = startingGridForm;
}

std::vector<std::string> TProgramWindows::UnconnectedHooks() const
{
    std::vector<std::string> missing;
    // need appends the name only when its condition is false, so the list keeps the order of the
    // checks below.
    const auto need = [&missing](bool connected, const char* name) {
        if (!connected) missing.emplace_back(name);
    };
    // Every window pointer is dereferenced unchecked, so this may only be called once all windows
    // exist, as CheckHooks does at the end of the constructor.
    const TmainForm& main = *mainForm;
    // Function hooks are tested by their bool conversion, pointer links against nullptr.
    need(main.runWindow != nullptr, "mainForm.runWindow");
    need(bool(main.showScoreboardImage), "mainForm.showScoreboardImage");
    need(main.newEventForm != nullptr, "mainForm.newEventForm");
    need(main.rMonitorSettingsForm != nullptr, "mainForm.rMonitorSettingsForm");
    need(main.selectRaceForm != nullptr, "mainForm.selectRaceForm");
    need(main.eventForm != nullptr, "mainForm.eventForm");
    need(main.registrationForm != nullptr, "mainForm.registrationForm");
    need(eventForm->runSettingsForm != nullptr, "EventForm.runSettingsForm");
    need(bool(eventForm->showPrintPreview), "EventForm.showPrintPreview");
    // This hook and the registration page's four below are set by the ProgramWiring functions Wire
    // calls, not by Wire itself.
    need(bool(eventForm->rebuildPilotsTable), "EventForm.rebuildPilotsTable");
    need(bool(eventForm->selectRegisteredCompetitor), "EventForm.selectRegisteredCompetitor");
    need(eventForm->Docked(), "EventForm docked into mainForm");
    need(bool(registrationForm->currentEvent), "registrationForm.currentEvent");
    need(bool(registrationForm->refreshRunResults), "registrationForm.refreshRunResults");
    need(bool(registrationForm->refreshLineUp), "registrationForm.refreshLineUp");
    need(bool(registrationForm->repaintLineUp), "registrationForm.repaintLineUp");
    need(bool(runSettingsForm->showPointsSchemas), "runSettingsForm.showPointsSchemas");
    need(runForm->Pages() != nullptr, "runForm.pages");
    need(runForm->selectManualPassForm != nullptr, "runForm.selectManualPassForm");
    need(bool(printPreview->shownRun), "printPreview.shownRun");
    need(bool(printGridPreview->PrintStartingGrid), "printGridPreview.PrintStartingGrid");
    need(bool(selectRaceForm->refuseDelete), "selectRaceForm.refuseDelete");
    need(bool(main.protocolsPage.eventOpened), "mainForm.protocolsPage.eventOpened");
    need(bool(main.protocolsPage.show), "mainForm.protocolsPage.show");
    need(bool(eventForm->fillSourceRuns), "EventForm.fillSourceRuns");
    need(bool(registrationForm->openPointsSchemas), "registrationForm.openPointsSchemas");
    need(bool(assignPointsForm->currentEvent), "assignPointsForm.currentEvent");
    need(assignPointsForm->newSchemaDialog != nullptr, "assignPointsForm.newSchemaDialog");
    need(assignPointsForm->selectPointsSchemaForm != nullptr, "assignPointsForm.selectPointsSchemaForm");
    need(bool(assignPointsForm->refreshResults), "assignPointsForm.refreshResults");
    need(runForm->penalizationForm != nullptr, "runForm.penalizationForm");
    need(bool(penalizationListForm->comments.shownRun), "penalizationListForm.comments.shownRun");
    need(bool(eventForm->showStartingGrid), "EventForm.showStartingGrid");
    need(bool(startingGridForm->currentEvent), "startingGridForm.currentEvent");
    need(startingGridForm->printGridPreview != nullptr, "startingGridForm.printGridPreview");
    // Listeners come last: Has tells whether each object is among the event's listeners, those
    // added in DockRegistrationPage and elsewhere as well as in Wire.
    TEventNotices& notices = mainForm->Notices();
    need(notices.Has(eventForm), "EventForm listens to the event");
    need(notices.Has(registrationForm->pilots), "registrationForm's pilots table listens to the event");
    need(notices.Has(session.get()), "the session listens to the event");
    need(notices.Has(&runForm->Corrections()), "runForm's corrections listen to the event");
    need(notices.Has(printPreview), "printPreview listens to the event");
    need(notices.Has(printGridPreview), "printGridPreview listens to the event");
    need(notices.Has(protocolsForm), "protocolsForm listens to the event");
    need(notices.Has(&startingGridForm->editor), "startingGridForm listens to the event");
    return missing;
}

void TProgramWindows::CheckHooks() const
{
#ifndef NDEBUG
    // In release builds this body is empty and start-up goes on with whatever stays unconnected.
    const std::vector<std::string> missing = UnconnectedHooks();
    if (missing.empty()) return;
    std::string text = "Не подключено:";
    // Each missing name is followed by a semicolon, so one empty hook gives "Не подключено:
    // printPreview.shownRun;".
    for (const std::string& name : missing) text += " " + name + ";";
    throw std::logic_error(text);
#endif
}

} // namespace app
