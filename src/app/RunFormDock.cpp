#include "app/RunFormDock.h"

#include "app/TmainForm.h"

#include <QObject>

#include "app/Fregistration.h"
#include "app/TassignPointsForm.h"
#include "app/fEventForm.h"
#include "controls/TEditableListView.h"
#include "model/TSportEvent.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"
#include "timing/TcompetitorPenalizationForm.h"
#include "timing/TpenalizationListForm.h"

namespace app {

namespace {

// What the main window and the editing pages do around the run window's session: the run being
// timed is stored in the event, the schedule lists and the editor's tree show it bold and the
// shown run green, and a closed run's results reach the pilots table.
class TMainWindowSide : public QObject, public TRunSessionListener {
public:
    TMainWindowSide(TmainForm& main, QObject* owner) : QObject(owner), main_(main) {}

    void ActiveRunChanged(TRun* run, TActiveRunChange how) override
    {
        if (how != TActiveRunChange::kRaceControl) return;
        main_.SetActiveRun(run);
        RepaintSchedules();
    }
    void ScheduleChanged() override { RepaintSchedules(); }
    void RunClosed(TRun&, bool) override
    {
        if (main_.registrationForm) main_.registrationForm->bResultsRecalcClick();
    }

private:
    void RepaintSchedules()
    {
        main_.lvSchedule->Repaint();
        if (TEventForm* editor = main_.eventForm) {
            editor->lvSchedule->Repaint();
            editor->tvEvent->update();
        }
    }
    TmainForm& main_;
};

// The penalty editor, the comment list and the points window follow the session's shown run and its
// results; a closed run that names a points schema is given its points.
class TDialogsSide : public QObject, public TRunSessionListener {
public:
    TDialogsSide(TrunForm& form, const TRunWindowDialogs& dialogs) : QObject(&form), form_(form), dialogs_(dialogs) {}

    void ShownRunChanged(TRun*, bool) override { Follow(); }
    void ResultsChanged() override { Follow(); }
    void PointsDue(TRun& run) override { AssignPoints(&run); }
    void AssignPoints(TRun* run)
    {
        if (dialogs_.assignPoints) dialogs_.assignPoints->AssignRunPoints(run, [this] { form_.lvResults->Repaint(); });
    }

private:
    void Follow()
    {
        if (dialogs_.penalization) dialogs_.penalization->ResultsChanged();
        // Hidden, the comment list is filled when it is shown.
        if (dialogs_.comments && dialogs_.comments->isVisible()) dialogs_.comments->ShowComments();
        if (dialogs_.assignPoints && dialogs_.assignPoints->isVisible()) dialogs_.assignPoints->RunChanged();
    }
    TrunForm& form_;
    TRunWindowDialogs dialogs_;
};

} // namespace

void ConnectRunWindowDialogs(TmainForm& mainForm, TrunForm& runForm, const TRunWindowDialogs& dialogs)
{
    TRunSession& session = runForm.Session();
    auto* side = new TDialogsSide(runForm, dialogs);
    session.AddListener(side);
    runForm.penalizationForm = dialogs.penalization;
    runForm.OnAssignPoints = [side, &session] { side->AssignPoints(session.ShownRun()); };
    if (TpenalizationListForm* comments = dialogs.comments) {
        comments->comments.shownRun = [&session] { return session.ShownRun(); };
        TrunForm* beside = &runForm;
        runForm.OnShowComments = [comments, beside] { comments->ShowBeside(beside); };
    }
    // They let go of a run, a competitor or the event that goes while they hold it.
    if (dialogs.assignPoints) mainForm.Notices().Add(dialogs.assignPoints);
    if (dialogs.penalization) mainForm.Notices().Add(dialogs.penalization);
    if (dialogs.comments) mainForm.Notices().Add(dialogs.comments);
}

TrunForm* CreateRunForm(TmainForm& mainForm, TRunFormDockSettings settings)
{
    TrunFormSettings windowSettings = settings.window;
    windowSettings.resultsFeed = true;
    windowSettings.resultsPort = settings.resultsPort;
    windowSettings.resultsDiscoveryPort = settings.resultsDiscoveryPort;
    auto* form = new TrunForm(&mainForm, windowSettings);
    TmainForm* main = &mainForm;
    TRunSession& session = form->Session();
    session.AddListener(new TMainWindowSide(mainForm, form));

    TRunWindowLink& link = mainForm.runWindow;
    link.activeRun = [&session] { return session.ActiveRun(); };
    link.shownRun = [&session] { return session.ShownRun(); };
    link.setActiveRun = [&session](TRun* run) { session.SetActiveRun(run); };
    link.showRun = [&session](TRun* run) { session.ShowRun(run); };
    link.formKeyDown = [form](int key) { form->FormKeyDown(key); };
    link.setSerialPort = [&session](const std::string& port, const std::string& baud) {
        session.RMonitor().State()->SetSerialPort(port, baud);
    };
    link.checkboxShowSectors = form->checkboxShowSectors;
    link.refreshResults = [&session] { session.ResultsEdited(); };
    link.refreshLog = [form] { form->SetLogCount(); };
    link.updateScoreboard = [&session] { session.UpdateScoreboard(); };
    link.scoreboard = [&session] { return session.Libraries().Scoreboard(); };

    form->GetRunScheduleTitle = [main](TRun* run) {
        const TSportEvent* event = main->CurrentEvent();
        return event ? gui::FromAnsi(event->GetRunGroupName(run)) : QString();
    };

    // The window and its session let go of the runs, competitors and the event that go.
    form->ListenTo(mainForm.Notices());
    form->FormCreate(mainForm.timingPanel);
    return form;
}

void DestroyRunForm(TmainForm& mainForm, TrunForm* runForm)
{
    mainForm.runWindow = TRunWindowLink{};
    if (runForm) runForm->StopListening(mainForm.Notices());
    delete runForm;
}

} // namespace app
