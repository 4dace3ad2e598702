// The program: creates every window once, in its fixed order, docks the page windows into the main
// window and runs the message loop until the main window closes.
#include <memory>

#include "app/EventFolders.h"
#include "app/ProgramWindows.h"
#include "engine/TRun.h"
#include "platform/filesnapshot.h"
#include "app/TmainForm.h"
#include "platform/gui/TPrinters.h"
#include "platform/gui/application.h"

TmainForm* mainForm = nullptr;
TEventForm* EventForm = nullptr;
TrunSettingsForm* runSettingsForm = nullptr;
TnewEventForm* newEventForm = nullptr;
TselectRaceForm* selectRaceForm = nullptr;
TregistrationForm* registrationForm = nullptr;
TscoreboardCustom* scoreboardCustom = nullptr;
TselectManualPassForm* selectManualPassForm = nullptr;
TprintPreview* printPreview = nullptr;
TprintGridPreview* printGridPreview = nullptr;
TprotocolsForm* protocolsForm = nullptr;
TrunForm* runForm = nullptr;
TrMonitorSettingsForm* rMonitorSettingsForm = nullptr;
TassignPointsForm* assignPointsForm = nullptr;
TnewSchemaDialog* newSchemaDialog = nullptr;
TselectPointsSchemaForm* selectPointsSchemaForm = nullptr;
TcompetitorPenalizationForm* competitorPenalizationForm = nullptr;
TpenalizationListForm* penalizationListForm = nullptr;
TstartingGridForm* startingGridForm = nullptr;

int main(int argc, char** argv)
{
    gui::TApplication application(argc, argv);
    // The runs' hits files are written by this writer's thread; it outlives every run and writes
    // what is still waiting before it goes.
    platform::TBackgroundFileWriter hitsFileWriter;
    HitsFileWriter() = &hitsFileWriter;
    // The printers and the current printer of the whole program; the print windows share it.
    std::unique_ptr<TPrinters> printers;
    // Every window, made and joined in one place; the run window goes first when they go.
    std::unique_ptr<app::TProgramWindows> windows;

    const int code = application.Run([&] {
        printers = std::make_unique<TPrinters>();
        windows = std::make_unique<app::TProgramWindows>(app::PrepareDataRoot(), *printers);
        mainForm = windows->mainForm.get();
        EventForm = windows->eventForm;
        runSettingsForm = windows->runSettingsForm;
        printPreview = windows->printPreview;
        newEventForm = windows->newEventForm;
        runForm = windows->runForm;
        scoreboardCustom = windows->scoreboardCustom;
        selectManualPassForm = windows->selectManualPassForm;
        selectRaceForm = windows->selectRaceForm;
        registrationForm = windows->registrationForm;
        rMonitorSettingsForm = windows->rMonitorSettingsForm;
        printGridPreview = windows->printGridPreview;
        protocolsForm = windows->protocolsForm;
        assignPointsForm = windows->assignPointsForm;
        newSchemaDialog = windows->newSchemaDialog;
        selectPointsSchemaForm = windows->selectPointsSchemaForm;
        competitorPenalizationForm = windows->competitorPenalizationForm;
        penalizationListForm = windows->penalizationListForm;
        startingGridForm = windows->startingGridForm;
        mainForm->show();
    });
    // SIGTERM or SIGINT ended the loops (and the dialogs open then, as their Cancel would): the main
    // window closes as its close button closes it, which writes the configuration.
    if (application.Stopped() && mainForm && mainForm->isVisible()) mainForm->close();
    // The controllers and feeds stop while the runs they were timing still exist.
    windows.reset();
    HitsFileWriter() = nullptr;
    mainForm = nullptr;
    EventForm = nullptr;
    runSettingsForm = nullptr;
    printPreview = nullptr;
    newEventForm = nullptr;
    runForm = nullptr;
    scoreboardCustom = nullptr;
    selectManualPassForm = nullptr;
    selectRaceForm = nullptr;
    registrationForm = nullptr;
    rMonitorSettingsForm = nullptr;
    printGridPreview = nullptr;
    protocolsForm = nullptr;
    assignPointsForm = nullptr;
    newSchemaDialog = nullptr;
    selectPointsSchemaForm = nullptr;
    competitorPenalizationForm = nullptr;
    penalizationListForm = nullptr;
    startingGridForm = nullptr;
    return code;
}
