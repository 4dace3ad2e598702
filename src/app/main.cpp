// The program: creates every window once, in its fixed order, docks the page windows into the main
// window and runs the message loop until the main window closes.
#include <QSocketNotifier>
#include <csignal>
#include <memory>
#include <unistd.h>

#include "app/EventFolders.h"
#include "app/Fregistration.h"
#include "app/Frunsettingsform.h"
#include "app/Frmonitorsettings.h"
#include "app/RunFormDock.h"
#include "app/TEmptyWindow.h"
#include "app/TmainForm.h"
#include "app/TnewEventForm.h"
#include "app/TselectRaceForm.h"
#include "app/fEventForm.h"
#include "platform/gui/TPrinters.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "reports/RunResultsReport.h"
#include "reports/StartingGridReport.h"
#include "reportwindows/TprintGridPreview.h"
#include "reports/RunResultsReport.h"
#include "reportwindows/TprintPreview.h"
#include "timing/Fscoreboardcustom.h"

TmainForm* mainForm = nullptr;
TEventForm* EventForm = nullptr;
TrunSettingsForm* runSettingsForm = nullptr;
TnewEventForm* newEventForm = nullptr;
TselectRaceForm* selectRaceForm = nullptr;
TregistrationForm* registrationForm = nullptr;
TscoreboardCustom* scoreboardCustom = nullptr;
TprintPreview* printPreview = nullptr;
TprintGridPreview* printGridPreview = nullptr;
TrunForm* runForm = nullptr;
TrMonitorSettingsForm* rMonitorSettingsForm = nullptr;

namespace {

// SIGTERM and SIGINT close the main window as its close button does, so the configuration is written.
int closePipe[2] = {-1, -1};

void OnStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(closePipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv)
{
    gui::TApplication application(argc, argv);
    // The printers and the current printer of the whole program; the print windows share it.
    std::unique_ptr<TPrinters> printers;
    // Every other window is a child of the main window (or of one of its panels) and goes with it.
    std::unique_ptr<TmainForm> owner;
    auto empty = [&](const char* name, QWidget* dockPanel = nullptr) {
        new TEmptyWindow(QString::fromLatin1(name), dockPanel ? dockPanel : mainForm);
    };

    const int code = application.Run([&] {
        printers = std::make_unique<TPrinters>();
        owner = std::make_unique<TmainForm>(app::PrepareDataRoot());
        mainForm = owner.get();
        EventForm = new TEventForm(mainForm);
        runSettingsForm = new TrunSettingsForm(mainForm->DataRoot(), mainForm);
        EventForm->runSettingsForm = runSettingsForm;
        printPreview = new TprintPreview(*printers, mainForm);
        printPreview->shownRun = [] { return mainForm->runWindow.shownRun ? mainForm->runWindow.shownRun() : nullptr; };
        newEventForm = new TnewEventForm(mainForm);
        runForm = app::CreateRunForm(*mainForm);
        empty("protocolsForm", mainForm->protPanel);
        scoreboardCustom = new TscoreboardCustom(mainForm);
        empty("selectManualPassForm");
        empty("assignPointsForm");
        empty("newSchemaDialog");
        selectRaceForm = new TselectRaceForm(mainForm);
        empty("selectPointsSchemaForm");
        empty("competitorPenalizationForm");
        registrationForm = new TregistrationForm(mainForm, mainForm->regPanel);
        rMonitorSettingsForm = new TrMonitorSettingsForm(mainForm);
        empty("penalizationListForm");
        empty("startingGridForm");
        printGridPreview = new TprintGridPreview(*printers, mainForm);

        printGridPreview->PrintStartingGrid = [](const TRun& run, TPrintPreview* preview) {
            reports::PrintStartingGrid(run, preview);
        };
        mainForm->newEventForm = newEventForm;
        mainForm->rMonitorSettingsForm = rMonitorSettingsForm;
        mainForm->selectRaceForm = selectRaceForm;
        EventForm->showPrintPreview = [](reports::TDrawProc drawPages) {
            printPreview->DrawProc = std::move(drawPages);
            printPreview->drawnRun = nullptr;
            gui::ShowModal(printPreview);
        };
        mainForm->showScoreboardImage = [](IDynplakora* controller) { scoreboardCustom->ShowWith(controller); };
        runForm->OnPrintRunResults = [](TRun* run) {
            printPreview->DrawProc = [run](TPrintPreview* preview) { reports::PrintResults(*run, preview); };
            printPreview->drawnRun = run;
            gui::ShowModal(printPreview);
        };
        // The previews let go of a run or an event that goes while they show it.
        mainForm->Notices().Add(printPreview);
        mainForm->Notices().Add(printGridPreview);
        selectRaceForm->refuseDelete = [](const std::string& folder) { return mainForm->RefuseDeleteOpenEvent(folder); };

        if (::pipe(closePipe) == 0) {
            auto* notifier = new QSocketNotifier(closePipe[0], QSocketNotifier::Read, mainForm);
            QObject::connect(notifier, &QSocketNotifier::activated, mainForm, [] { mainForm->close(); });
            std::signal(SIGTERM, OnStopSignal);
            std::signal(SIGINT, OnStopSignal);
        }
        mainForm->show();
    });
    // The controllers and feeds stop while the runs they were timing still exist.
    if (runForm) app::DestroyRunForm(*mainForm, runForm);
    runForm = nullptr;
    owner.reset();
    mainForm = nullptr;
    printPreview = nullptr;
    printGridPreview = nullptr;
    return code;
}
