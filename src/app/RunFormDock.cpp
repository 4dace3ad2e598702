#include "app/RunFormDock.h"

#include "app/TmainForm.h"

#include <QObject>

#include "app/Fregistration.h"
#include "app/TassignPointsForm.h"
#include "controls/TEditableListView.h"
#include "model/TSportEvent.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"
#include "reports/RunResultsReport.h"
#include "reportwindows/TprintPreview.h"
#include "reportwindows/TstartingGridForm.h"
#include "timing/TcompetitorPenalizationForm.h"
#include "timing/TpenalizationListForm.h"

namespace app {

namespace {

// The points of run from its schema; the results show them at once.
void GiveRunPoints(TassignPointsForm* points, TrunForm& form, TRun* run)
{
    if (points) points->AssignRunPoints(run, [&form] { form.lvResults->Repaint(); });
}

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
    void PointsDue(TRun& run) override { GiveRunPoints(dialogs_.assignPoints, form_, &run); }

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

TRunFormPages::TRunFormPages(TmainForm& mainForm) : QObject(&mainForm), main_(mainForm) {}

QString TRunFormPages::RunScheduleTitle(TRun* run)
{
    const TSportEvent* event = main_.CurrentEvent();
    return event ? gui::FromAnsi(event->GetRunGroupName(run)) : QString();
}

void TRunFormPages::PrintRunResults(TRun* run)
{
    if (!printPreview) return;
    printPreview->DrawProc = [run](TPrintPreview* p) { reports::PrintResults(*run, p); };
    printPreview->drawnRun = run;
    gui::ShowModal(printPreview);
}

void TRunFormPages::CompetitorsDropped()
{
    if (registration) registration->lvCompetitors->ClearSelection();
}

void TRunFormPages::AssignPoints()
{
    if (form_) GiveRunPoints(assignPoints, *form_, main_.Session().ShownRun());
}

void TRunFormPages::ShowComments()
{
    if (comments) comments->ShowBeside(form_);
}

void TRunFormPages::StartingGrid(TRun* run)
{
    if (!startingGrid) return;
    startingGrid->targetRun = run;
    gui::ShowModal(startingGrid);
}

void ConnectRunWindowDialogs(TmainForm& mainForm, TrunForm& runForm, const TRunWindowDialogs& dialogs)
{
    TRunSession& session = runForm.Session();
    new TDialogsSide(runForm, dialogs);
    runForm.penalizationForm = dialogs.penalization;
    if (TpenalizationListForm* comments = dialogs.comments)
        comments->comments.shownRun = [&session] { return session.ShownRun(); };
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

TrunForm* CreateRunForm(TmainForm& mainForm, TRunFormPages& pages)
{
    auto* form = new TrunForm(mainForm.Session(), &mainForm);
    mainForm.runWindow = form;
    pages.form_ = form;
    form->SetPages(&pages);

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
