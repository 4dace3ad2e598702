// The run window's penalty command with the dialog and the comment list as the program joins them:
// the results behind the open dialog, Apply with a comment, Cancel, and a run that goes meanwhile.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "run_window_fixture.h"
#include "support/clock.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"
#include "support/quiet_session.h"
#include "support/temp_folder.h"
#include "timing/Frunform.h"
#include "timing/TcompetitorPenalizationForm.h"
#include "timing/TpenalizationListForm.h"

namespace {

using testsupport::kStartTime;

// The penalty editor and the comment list follow the session as the program joins them.
class FollowResults : public TRunSessionListener {
public:
    // Holds references only, so the dialog and the comment list must outlive this listener; the
    // fixture declares both before it.
    FollowResults(TcompetitorPenalizationForm& dialog, TpenalizationListForm& comments) : dialog_(dialog), comments_(comments) {}
    void ShownRunChanged(TRun*, bool) override { comments_.ShowComments(); }
    // The dialog hears of the change first and the comment list is redrawn after it, the same pair
    // of steps the program runs when results change.
    void ResultsChanged() override
    {
        dialog_.ResultsChanged();
        comments_.ShowComments();
    }

private:
    TcompetitorPenalizationForm& dialog_;
    TpenalizationListForm& comments_;
};
using testsupport::ShownWindow;

// Each test starts with four competitors in a run that is shown, active and sorted. The penalty
// dialog, comment list and listener are wired to the window, and the save count is zeroed.
class RunWindowPenalties : public RunWindowFixture {
protected:
    RunWindowPenalties()
    {
        // Competitor numbers are 7 to 10, with ids 4711 to 4714; Order() reports these numbers.
        const char* names[] = {"Ivanov Ivan", "Petrov Petr", "Sidorov Semen", "Orlov Oleg"};
        for (int i = 0; i < 4; ++i) event.Register({i + 1, 7 + i, names[i], "Kart", -1}, 4711 + i);
        run.Show();
        run.run->SetSortMode(TSortMode::LapsAndTime);
        run.run->AddHit(kStartTime, 0, testsupport::kStartEvent, "", 1, 0, 0, 0);
        // Every competitor gets two laps, and the first lap is 500 longer per index, so the
        // starting order is 7, 8, 9, 10.
        for (int i = 0; i < 4; ++i) testsupport::FeedLaps(*run.run, 4711 + i, 5000 + i * 100, {25000 + i * 500, 25000});
        run.run->CalculateResults();
        Dock();
        // The dialog and the comment list must be attached before the run is shown, so that the
        // listener's first ShownRunChanged already finds them.
        form.penalizationForm = &dialog;
        comments.comments.shownRun = [this] { return form.Session().ShownRun(); };
        form.Session().AddListener(&follow);
        form.SetActiveRun(run.run.get());
        form.ShowRun(run.run.get());
        ShownWindow::Settle();
        // Saves made while the fixture was built are dropped, so each test counts only the saves
        // its own commands make.
        event.saves = 0;
    }
    // The listener is removed in the body, before the follow member is destroyed, so the session
    // never keeps a pointer to a dead listener.
    ~RunWindowPenalties() override { form.Session().RemoveListener(&follow); }
    // Returns competitor numbers in result order, read from the run after sorting.
    std::vector<int> Order()
    {
        std::vector<int> numbers;
        for (int i = 0; i < run.run->GetCompetitorCount(); ++i) numbers.push_back(run.run->GetCompetitor(i)->GetNumber());
        return numbers;
    }
    // Puts the results' cell cursor on a row, as a click does.
    void Cursor(int row) { form.lvResults->SelectItem(row, 3); }

    TcompetitorPenalizationForm dialog;
    TpenalizationListForm comments;
    // Declared after dialog and comments because member order sets construction order, and follow
    // binds references to both.
    FollowResults follow{dialog, comments};
    testsupport::ScriptedResponder responder;
};

TEST_F(RunWindowPenalties, ResultsFollowTheDialogAndApplyKeepsItWithItsComment)
{
    ASSERT_EQ(Order(), (std::vector<int>{7, 8, 9, 10}));
    // Row 1 is competitor 8.
    Cursor(1);
    responder.Queue([this](const gui::TDialogRequest& r) {
        EXPECT_EQ(r.Window, &dialog);
        dialog.show();
        ShownWindow::Settle();
        // Two clicks down give a position penalty of +2, so 8 moves from place 2 to place 4. The
        // eRunPos and eTargetPos checks below read 2 and 4.
        dialog.sbPosPenalty->DownButton->click();
        dialog.sbPosPenalty->DownButton->click();
        ShownWindow::Settle();   // the posted WM_PENALTY_CHANGED reaches the run window
        EXPECT_EQ(Order(), (std::vector<int>{7, 9, 10, 8}));
        const gui::TListItem moved = form.lvResults->Item(3);
        EXPECT_EQ(moved.Caption, QStringLiteral("4          (+2)"));
        EXPECT_EQ(form.lvResults->getSelectedItem(), 3) << "the penalized competitor's row is selected again";
        EXPECT_EQ(dialog.eRunPos->text(), "2");
        EXPECT_EQ(dialog.eTargetPos->text(), "4");

        // The operator's view: the dialog over the results it changed.
        QImage screen = testsupport::Render(&form);
        const QImage box = testsupport::Render(&dialog);
        QPainter painter(&screen);
        painter.drawImage(QPoint(screen.width() - box.width() - 40, 60), box);
        painter.end();
        QDir().mkpath(QStringLiteral(VARNETIK_SCREENS_DIR));
        screen.save(QStringLiteral(VARNETIK_SCREENS_DIR "/penalty_editor_over_results.png"));

        dialog.mComment->setPlainText(QStringLiteral("№8: +2 места за срезку"));
        dialog.Button1->click();
        // The dialog's own modal result is handed back as the answer mFCompetiorPenalizationClick
        // receives.
        return gui::TDialogAnswer{dialog.result(), QString()};
    });
    form.mCompetiorPenalizationClick();
    EXPECT_EQ(Order(), (std::vector<int>{7, 9, 10, 8}));
    ASSERT_EQ(run.run->Comments().size(), 1u);
    EXPECT_EQ(run.run->Comments()[0].text, platform::Ansi("№8: +2 места за срезку"));
    // The comment key is a time value divided by 1000, and the check ties it to kStartTime.
    EXPECT_EQ(run.run->Comments()[0].key, static_cast<uint32_t>((kStartTime + 300000) / 1000));
    EXPECT_EQ(comments.lvPenalizations->ItemCount(), 1);
    // Apply with a comment costs exactly one save.
    EXPECT_EQ(event.saves, 1);
    EXPECT_TRUE(responder.AllAnswered());
}

TEST_F(RunWindowPenalties, CancelRestoresTheOrderOfTwoPositionPenalties)
{
    // Two position penalties stand: 8 down one (older), then 10 up two (newer).
    run.run->GetCompetitor(1)->SetPositionPenalty(1);
    run.run->GetCompetitor(1)->SetPositionPenaltyTarget(1);
    run.run->GetCompetitor(3)->SetPositionPenalty(-2);
    run.run->GetCompetitor(3)->SetPositionPenaltyTarget(2);
    run.run->CalculateResults();
    // Announces the hand edits so that the listener and the results view pick them up before the
    // dialog opens.
    form.Session().ResultsEdited();
    const std::vector<int> before = Order();
    ASSERT_EQ(before, (std::vector<int>{7, 10, 9, 8}));
    // After the reorder, row 3 holds competitor 8.
    Cursor(3);   // 8
    responder.Queue([this](const gui::TDialogRequest&) {
        dialog.show();
        ShownWindow::Settle();
        dialog.sbPosPenalty->UpButton->click();   // 8 applies last now
        dialog.sbLapsPenalty->UpButton->click();
        dialog.sbTimePenalty->DownButton->click();
        ShownWindow::Settle();
        EXPECT_EQ(Order(), (std::vector<int>{8, 10, 7, 9}));   // a lap ahead, and 10 still moves up two
        dialog.mComment->setPlainText("not kept");
        dialog.Button2->click();
        return gui::TDialogAnswer{dialog.result(), QString()};
    });
    form.mCompetiorPenalizationClick();
    // Cancel must restore the whole earlier state: order, target, lap penalty and the result
    // caption.
    EXPECT_EQ(Order(), before);
    // Index 3 is competitor 8 again, with its old target of 1.
    EXPECT_EQ(run.run->GetCompetitor(3)->GetPositionPenaltyTarget(), 1);
    EXPECT_EQ(run.run->GetCompetitor(3)->GetLapsPenalty(), 0);
    EXPECT_EQ(form.lvResults->Item(3).Caption, QStringLiteral("4          (+1)"));
    EXPECT_TRUE(run.run->Comments().empty());
    // Cancel with a competitor still counts one save, unlike Cancel without one in the next test.
    EXPECT_EQ(event.saves, 1);
}

TEST_F(RunWindowPenalties, WithoutACompetitorOnlyTheCommentIsKept)
{
    // Clears the cell cursor, so the command runs with no competitor.
    form.lvResults->SelectItem(-1, -1);
    responder.Queue([this](const gui::TDialogRequest&) {
        dialog.show();
        // With no competitor there is no target place to edit.
        EXPECT_FALSE(dialog.eTargetPos->isEnabled());
        dialog.mComment->setPlainText("Red flag lap 2");
        dialog.Button1->click();
        return gui::TDialogAnswer{dialog.result(), QString()};
    });
    form.mCompetiorPenalizationClick();
    ASSERT_EQ(run.run->Comments().size(), 1u);
    EXPECT_EQ(event.saves, 1);
    // Cancel without a competitor ends the command: nothing saved.
    responder.Queue(gui::mrCancel);
    form.mCompetiorPenalizationClick();
    EXPECT_EQ(event.saves, 1);
    // An empty memo adds no comment.
    responder.Queue(gui::mrOk);
    form.mCompetiorPenalizationClick();
    EXPECT_EQ(run.run->Comments().size(), 1u);
    EXPECT_EQ(event.saves, 2);
    // No run shown: nothing at all.
    form.ShowRun(nullptr);
    form.mCompetiorPenalizationClick();
    EXPECT_EQ(event.saves, 2);
    EXPECT_TRUE(responder.AllAnswered());
}

TEST_F(RunWindowPenalties, ARunThatGoesWhileTheDialogIsOpenIsNotTouchedAfterwards)
{
    Cursor(0);
    responder.Queue([this](const gui::TDialogRequest&) {
        dialog.show();
        dialog.sbLapsPenalty->UpButton->click();
        // The run is announced as going: whoever holds it lets go.
        dialog.editor.Forget(run.run.get());
        form.ShowRun(nullptr);
        dialog.Button2->click();
        return gui::TDialogAnswer{dialog.result(), QString()};
    });
    form.mCompetiorPenalizationClick();
    EXPECT_EQ(event.saves, 0);
    // The +1 lap made before the run went stays, and nothing is saved.
    EXPECT_EQ(run.run->GetCompetitor(0)->GetLapsPenalty(), 1) << "left as it was when the run went";
}

TEST_F(RunWindowPenalties, AssignPointsButtonAndMenuItem)
{
    form.SetPages(&pages);
    // The button forwards to the pages object, and the counter proves exactly one call.
    form.bAssignPoints->click();
    EXPECT_EQ(pages.pointsAsked, 1);
    EXPECT_EQ(form.bAssignPoints->text(), QStringLiteral("Начислить очки"));
    EXPECT_EQ(form.mCompetiorPenalization->text(), QStringLiteral("Пенализация"));
}

} // namespace
