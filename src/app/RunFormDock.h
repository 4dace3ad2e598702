#pragma once
// The run window in the program: created sixth over the session the program's windows own, docked
// into the main window's timing panel, and joined to the main window both ways (TmainForm::runWindow,
// the typed link, on one side, the run window's pages on the other). The main window's library never
// sees the run window; this is the one place that knows both. GUI thread only.
#include <QObject>

#include "timing/Frunform.h"
#include "timing/RunWindowPages.h"

class TmainForm;
class TassignPointsForm;
class TcompetitorPenalizationForm;
class TpenalizationListForm;
class TprintPreview;
class TregistrationForm;
class TstartingGridForm;

namespace app {

// The program's pages as the run window sees them: the open event's schedule names a run's group,
// and each command opens its window. A child of the main window, so it outlives the run window. A
// window left null: its command does nothing.
class TRunFormPages final : public QObject, public TRunWindowPages {
public:
    explicit TRunFormPages(TmainForm& mainForm);

    QString RunScheduleTitle(TRun* run) override;
    void PrintRunResults(TRun* run) override;
    void CompetitorsDropped() override;
    void AssignPoints() override;
    void ShowComments() override;
    void StartingGrid(TRun* run) override;

    TprintPreview* printPreview = nullptr;
    TregistrationForm* registration = nullptr;
    TassignPointsForm* assignPoints = nullptr;
    TpenalizationListForm* comments = nullptr;
    TstartingGridForm* startingGrid = nullptr;

private:
    friend TrunForm* CreateRunForm(TmainForm& mainForm, TRunFormPages& pages);
    TmainForm& main_;
    // The run window they serve (CreateRunForm).
    TrunForm* form_ = nullptr;
};

struct TRunFormDockSettings {
    // The run window's session: libraries folder, RMonitor port, whether the feed threads run.
    TRunSessionSettings window;
    // The JSON results feed's TCP and discovery ports; its thread runs when the window's feeds do.
    uint16_t resultsPort = ResultsSender::kDefaultPort;
    uint16_t resultsDiscoveryPort = ResultsSender::kDefaultPort;
};

// What the run window's session is built with: the window's settings with the JSON results feed on
// the given ports.
TRunSessionSettings RunSessionSettings(const TRunFormDockSettings& settings);
// Creates the run window over the session (the main window's) as a child of the main window, fills
// both sides' links, gives it pages and docks it into timingPanel (FormCreate: the JSON feed and the
// controller libraries).
TrunForm* CreateRunForm(TmainForm& mainForm, TRunFormPages& pages);
// The windows the run window's results open: the points window, the penalty editor, the comment list.
struct TRunWindowDialogs {
    TassignPointsForm* assignPoints = nullptr;
    TcompetitorPenalizationForm* penalization = nullptr;
    TpenalizationListForm* comments = nullptr;
};
// Joins them to the run window, its session (they follow its results; a closed run that names a
// points schema gets its points) and the main window's announcements of what goes. The run window's
// pages open them (TRunFormPages).
void ConnectRunWindowDialogs(TmainForm& mainForm, TrunForm& runForm, const TRunWindowDialogs& dialogs);
// Empties the main window's link and destroys the run window (controllers and feeds stop), before
// the main window and its event go; the session stays with its owner.
void DestroyRunForm(TmainForm& mainForm, TrunForm* runForm);

} // namespace app
