#include "app/RunFormDock.h"

#include "app/TmainForm.h"

#include <QObject>

#include "app/TassignPointsForm.h"
#include "controls/TEditableListView.h"
#include "model/TSportEvent.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"
#include "timing/TcompetitorPenalizationForm.h"
#include "timing/TpenalizationListForm.h"

namespace app {

namespace {

// The penalty editor, the comment list and the points window follow the session's shown run and its
// results; a closed run that names a points schema is given its points.
class TDialogsSide : public QObject, public TRunSessionListener {
public:
    TDialogsSide(TrunForm& form, const TRunWindowDialogs& dialogs)
        : QObject(&form), form_(form), session_(form.Session()), dialogs_(dialogs)
    {
        session_.AddListener(this);
    }
    // Goes with the run window; the session outlives it.
    ~TDialogsSide() override { session_.RemoveListener(this); }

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
    TRunSession& session_;
    TRunWindowDialogs dialogs_;
};

} // namespace

void ConnectRunWindowDialogs(TmainForm& mainForm, TrunForm& runForm, const TRunWindowDialogs& dialogs)
{
    TRunSession& session = runForm.Session();
    auto* side = new TDialogsSide(runForm, dialogs);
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

TRunSessionSettings RunSessionSettings(const TRunFormDockSettings& settings)
{
    TRunSessionSettings session = settings.window;
    session.resultsFeed = true;
    session.resultsPort = settings.resultsPort;
    session.resultsDiscoveryPort = settings.resultsDiscoveryPort;
    return session;
}

TrunForm* CreateRunForm(TmainForm& mainForm)
{
    auto* form = new TrunForm(mainForm.Session(), &mainForm);
    TmainForm* main = &mainForm;
    mainForm.runWindow = form;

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
    mainForm.runWindow = nullptr;
    if (runForm) runForm->StopListening(mainForm.Notices());
    delete runForm;
}

} // namespace app
