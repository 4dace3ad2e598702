#pragma once
// The program's windows and the live run's session: the session is made first and handed to the main
// window, the editor (through the main window) and the run window; the windows are created once, in
// their fixed order, and joined in this one place, which owns both sides of every link (the main
// window's run-window link, the run window's pages, the editor's hooks, the previews, the event model's
// listeners). A hook of a built feature that is left unconnected is an error at start-up in debug
// builds (CheckHooks). GUI thread only.
#include <memory>
#include <string>
#include <vector>

#include "app/RunFormDock.h"

class TEventForm;
class TPrinters;
class TmainForm;
class TnewEventForm;
class TRunSession;
class TprintGridPreview;
class TstartingGridForm;
class TprintPreview;
class TrMonitorSettingsForm;
class TregistrationForm;
class TrunSettingsForm;
class TscoreboardCustom;
class TselectRaceForm;
class TprotocolsForm;
class TassignPointsForm;
class TnewSchemaDialog;
class TselectPointsSchemaForm;
class TcompetitorPenalizationForm;
class TpenalizationListForm;
class TselectManualPassForm;

namespace app {

class TProgramWindows {
public:
    // dataRoot: the data root (PrepareDataRoot); printers: the program's printers, shared by the
    // print previews. Throws std::logic_error in debug builds when a built hook stays unconnected.
    TProgramWindows(const std::string& dataRoot, TPrinters& printers, TRunFormDockSettings settings = {});
    // The run window goes first, so its controllers and feeds stop while the runs exist; then the
    // main window with every other window; the session last, as the windows listen to it.
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

    // The names of the built features' hooks and links that are empty (none once constructed).
    std::vector<std::string> UnconnectedHooks() const;
    // Debug builds: throws std::logic_error naming every unconnected hook. Nothing in release builds.
    void CheckHooks() const;

    // Before the windows, which hold it by reference.
    std::unique_ptr<TRunSession> session;
    std::unique_ptr<TmainForm> mainForm;
    TEventForm* eventForm = nullptr;
    TrunSettingsForm* runSettingsForm = nullptr;
    TprintPreview* printPreview = nullptr;
    TnewEventForm* newEventForm = nullptr;
    // What the run window opens and asks of the other pages; a child of the main window.
    TRunFormPages* runFormPages = nullptr;
    TrunForm* runForm = nullptr;
    TscoreboardCustom* scoreboardCustom = nullptr;
    TselectManualPassForm* selectManualPassForm = nullptr;
    TselectRaceForm* selectRaceForm = nullptr;
    TregistrationForm* registrationForm = nullptr;
    TrMonitorSettingsForm* rMonitorSettingsForm = nullptr;
    TstartingGridForm* startingGridForm = nullptr;
    TprintGridPreview* printGridPreview = nullptr;
    TprotocolsForm* protocolsForm = nullptr;
    TassignPointsForm* assignPointsForm = nullptr;
    TnewSchemaDialog* newSchemaDialog = nullptr;
    TselectPointsSchemaForm* selectPointsSchemaForm = nullptr;
    TcompetitorPenalizationForm* competitorPenalizationForm = nullptr;
    TpenalizationListForm* penalizationListForm = nullptr;

private:
    void Wire();
};

} // namespace app
