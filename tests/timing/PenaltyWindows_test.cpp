// The penalty dialog and the comment list as widgets (offscreen): what the operator sees and types,
// the messages to the run window, and the comment list across a cleared run.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "controls/TEditableListView.h"
#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "engine/TextLimits.h"
#include "platform/gui/clipboard.h"
#include "platform/strings.h"
#include "support/clock.h"
#include "support/engine_run.h"
#include "support/qt/cell_editing.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"
#include "support/recording_window.h"
#include "session/RunWindowCodes.h"
#include "timing/TcompetitorPenalizationForm.h"
#include "timing/TpenalizationListForm.h"

using testsupport::FeedLaps;
using testsupport::kStartEvent;
using testsupport::kStartTime;
using testsupport::ShownWindow;
using testsupport::TypeIntoCell;

namespace {

class PenaltyWindows : public ::testing::Test {
protected:
    PenaltyWindows()
    {
        run.run->SetSortMode(TSortMode::LapsAndTime);
        run.Show();
        run.Event(kStartTime, kStartEvent);
        FeedLaps(*run.run, 1, 5000, {25000, 25000, 25000});
        FeedLaps(*run.run, 2, 5100, {25000, 25000, 26000});
        run.run->CalculateResults();
        run.run->GetCompetitor(0)->SetName("Ivanov");
        run.run->GetCompetitor(0)->SetNumber(7);
    }
    testsupport::ScopedClock clock{kStartTime + 3600000};
    testsupport::RunInFolder run;
    testsupport::ScriptedResponder responder;
    testsupport::RecordingWindow owner;
    TcompetitorPenalizationForm dialog;
};

TEST_F(PenaltyWindows, TheDialogShowsTheCompetitorAndAppliesEachStepAndTypedTarget)
{
    TRunCompetitor* c = run.run->GetCompetitor(0);
    dialog.editor.Open(run.run.get(), c, 0);
    responder.Queue([this, c](const gui::TDialogRequest& r) {
        EXPECT_EQ(r.Window, &dialog);
        EXPECT_EQ(r.Caption, QStringLiteral("Пенализация"));
        dialog.show();
        ShownWindow::Settle();
        EXPECT_EQ(dialog.lCompetitorName->text(), QStringLiteral("7. Ivanov"));
        EXPECT_EQ(dialog.eRunLaps->text(), "3");
        EXPECT_EQ(dialog.eRunTime->text(), "00:01:20.000");
        EXPECT_EQ(dialog.eRunPos->text(), "1");
        EXPECT_EQ(dialog.eTargetTime->text(), "00:01:20.000");
        EXPECT_EQ(dialog.lTimePenalty->text(), "0.000");
        EXPECT_TRUE(dialog.eTargetLaps->isEnabled());
        EXPECT_FALSE(dialog.eRunLaps->isEnabled());
        EXPECT_EQ(owner.Count(WM_PENALTY_CHANGED, 0), 1u);   // the show recalculates and tells the run window

        dialog.sbLapsPenalty->UpButton->click();
        EXPECT_EQ(dialog.lLapsPenalty->text(), "+1");
        EXPECT_EQ(dialog.eTargetLaps->text(), "4");
        EXPECT_EQ(owner.Count(WM_PENALTY_CHANGED, 0), 2u);

        // The operator types a target time into the masked field.
        dialog.eTargetTime->setFocus();
        dialog.eTargetTime->selectAll();
        QTest::keyClicks(dialog.eTargetTime, "000130500");
        EXPECT_EQ(dialog.eTargetTime->displayText(), "00:01:30.500");
        EXPECT_EQ(c->GetTimePenalty(), 10500);
        EXPECT_EQ(dialog.lTimePenalty->text(), "+10.500");

        dialog.eTargetLaps->setFocus();
        dialog.eTargetLaps->setText("x");   // ignored until it is a number
        EXPECT_EQ(c->GetLapsPenalty(), 1);
        dialog.eTargetLaps->setText("2");
        EXPECT_EQ(c->GetLapsPenalty(), -1);
        EXPECT_EQ(dialog.eTargetLaps->text(), "2");   // the typed text stays as typed

        dialog.Button3->click();   // "Сброс"
        EXPECT_EQ(PenaltiesOf(c), TPenalties{});
        EXPECT_EQ(dialog.lTimePenalty->text(), "0.000");
        dialog.mComment->setPlainText("note");
        dialog.Button1->click();
        return gui::TDialogAnswer{dialog.result(), QString()};
    });
    EXPECT_EQ(dialog.Execute(owner.Handle()), 1);
    EXPECT_TRUE(responder.AllAnswered());
}

// Restored from minimised, or shown again, the dialog neither recalculates nor takes a new order
// stamp: the run window hears of the penalties once.
TEST_F(PenaltyWindows, ShownAgainTheDialogAppliesNothingAgain)
{
    dialog.editor.Open(run.run.get(), run.run->GetCompetitor(0), 0);
    responder.Queue([this](const gui::TDialogRequest&) {
        dialog.show();
        ShownWindow::Settle();
        EXPECT_EQ(owner.Count(WM_PENALTY_CHANGED, 0), 1u);
        testsupport::MinimiseAndRestore(&dialog);
        testsupport::ShowAgain(&dialog);
        EXPECT_EQ(owner.Count(WM_PENALTY_CHANGED, 0), 1u);
        dialog.Button2->click();
        return gui::TDialogAnswer{dialog.result(), QString()};
    });
    (void)dialog.Execute(owner.Handle());
    EXPECT_TRUE(responder.AllAnswered());
}

TEST_F(PenaltyWindows, WithoutACompetitorTheFieldsStayDisabledAndNothingChanges)
{
    dialog.editor.Open(run.run.get(), nullptr, 5);
    dialog.show();
    ShownWindow::Settle();
    EXPECT_FALSE(dialog.eTargetLaps->isEnabled());
    EXPECT_FALSE(dialog.eTargetTime->isEnabled());
    dialog.sbLapsPenalty->UpButton->click();
    dialog.Button3->click();
    EXPECT_EQ(dialog.lLapsPenalty->text(), "");
    EXPECT_EQ(owner.Count(WM_PENALTY_CHANGED, 0), 0u);
    dialog.Button2->click();
    EXPECT_EQ(dialog.result(), gui::mrCancel);
}

TEST_F(PenaltyWindows, TheCommentListAddsEditsAndDeletesTheShownRunsComments)
{
    TRun* shown = run.run.get();
    TpenalizationListForm form;
    form.comments.shownRun = [&] { return shown; };
    form.show();
    form.Button3->click();
    form.Button3->click();
    ASSERT_EQ(form.lvPenalizations->ItemCount(), 2);
    TypeIntoCell(form.lvPenalizations, 0, 2, QStringLiteral("Фальстарт №7"));
    TypeIntoCell(form.lvPenalizations, 1, 2, QStringLiteral("Срезка"));
    EXPECT_EQ(run.run->Comments()[0].text, platform::Ansi("Фальстарт №7"));
    EXPECT_EQ(form.lvPenalizations->Item(0).SubItems.value(1), QStringLiteral("Фальстарт №7"));
    EXPECT_EQ(form.lvPenalizations->Item(1).Caption, "2");

    form.lvPenalizations->SetItemIndex(0);
    responder.Queue(IDNO);
    form.Button1->click();
    EXPECT_EQ(run.run->Comments().size(), 2u);
    responder.Queue(IDYES);
    form.Button1->click();
    ASSERT_EQ(run.run->Comments().size(), 1u);
    EXPECT_EQ(run.run->Comments()[0].text, platform::Ansi("Срезка"));
    EXPECT_EQ(responder.Asked().back().Text, QStringLiteral("Точно удалить?"));
    EXPECT_EQ(responder.Asked().back().Caption, QStringLiteral("Подтверждение"));
    // Nothing selected: nothing is asked and nothing erased.
    form.lvPenalizations->ClearSelection();
    form.Button1->click();
    EXPECT_EQ(run.run->Comments().size(), 1u);

    testsupport::SaveScreen(&form, "penalization_list_form");
    EXPECT_TRUE(responder.AllAnswered());
}

// A comment is stored on one line of the event file: its box and its cell in the list hold it to
// the comment's limit, the box over its lines joined, the cell with a pasted line end a blank.
TEST_F(PenaltyWindows, CommentsPastedAreHeldToOneLineOfTheirLimit)
{
    gui::SetClipboardText(QString(600, QLatin1Char('a')) + QStringLiteral("\r\n") + QString(600, QLatin1Char('b')));
    dialog.mComment->paste();
    EXPECT_EQ(dialog.mComment->toPlainText(),
              QString(600, QLatin1Char('a')) + QStringLiteral("\n") + QString(kMaxCommentLength - 601, QLatin1Char('b')));

    TRun* shown = run.run.get();
    TpenalizationListForm form;
    form.comments.shownRun = [&] { return shown; };
    form.show();
    form.Button3->click();
    testsupport::PasteIntoCell(form.lvPenalizations, 0, 2,
                               QStringLiteral("Срезка\rCOMMENT:1") + QString(kMaxCommentLength, QLatin1Char('c')));
    EXPECT_EQ(run.run->Comments()[0].text,
              platform::Ansi("Срезка COMMENT:1") + std::string(kMaxCommentLength - 16, 'c'));
}

TEST_F(PenaltyWindows, TheCommentListAfterTheRunIsClearedEditsNothing)
{
    TRun* shown = run.run.get();
    TpenalizationListForm form;
    form.comments.shownRun = [&] { return shown; };
    form.show();
    run.run->Comments() = {{1, "one"}, {2, "two"}};
    form.ShowComments();
    // An editor is open on row 1 when the run is cleared behind it; the list is not told yet.
    TypeIntoCell(form.lvPenalizations, 1, 2, "late", false);
    run.run->ClearRun();
    QTest::keyClick(form.lvPenalizations->EditControl(), Qt::Key_Return);
    ShownWindow::Settle();
    EXPECT_TRUE(run.run->Comments().empty());
    // Rows beyond the comments paint blank, and a delete on them does nothing.
    testsupport::Render(&form);
    EXPECT_EQ(form.lvPenalizations->Item(1).SubItems.size(), 0);
    form.lvPenalizations->SetItemIndex(1);
    form.Button1->click();
    form.ShowComments();
    EXPECT_EQ(form.lvPenalizations->ItemCount(), 0);
    // Cleared and shown run gone.
    shown = nullptr;
    form.Button3->click();
    form.ShowComments();
    EXPECT_EQ(form.lvPenalizations->ItemCount(), 0);
    EXPECT_TRUE(responder.AllAnswered());
}

} // namespace
