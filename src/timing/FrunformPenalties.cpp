// The run window's penalty command and its points button.
#include <QPlainTextEdit>

#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "platform/clock.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"
#include "timing/Frunform.h"
#include "timing/TcompetitorPenalizationForm.h"

void TrunForm::mCompetiorPenalizationClick()
{
    TRun* shown = session_.ShownRun();
    if (!shown || !penalizationForm) return;
    const int row = lvResults->getSelectedItem();
    TRunCompetitor* competitor = shown->GetCompetitor(row);
    TPenaltyEditor& editor = penalizationForm->editor;
    editor.Open(shown, competitor, row);
    penalizedCompetitor = competitor;
    penalizationForm->mComment->clear();

    const int result = penalizationForm->Execute(Handle());

    // The dialog ran its own event loop: the run and the competitor are what the editor still holds,
    // null when they went meanwhile.
    TRun* run = editor.Run();
    if (result != gui::mrOk) {
        if (!editor.Competitor()) return;
        editor.Restore();
    } else if (run) {
        const AnsiString text = gui::ToAnsi(penalizationForm->mComment->toPlainText());
        if (!text.empty())
            run->Comments().push_back({static_cast<uint32_t>(platform::SystemClock().UnixSeconds()), text});
    }
    if (!run) return;
    // The results are published again: the lists, the comment list and the feeds follow.
    session_.ResultsEdited();
    run->SaveEvent();
}

void TrunForm::bAssignPointsClick()
{
    if (pages_) pages_->AssignPoints();
}
