// The run window's corrections on a real window (offscreen): the manual passing dialog answered
// after the clock moved on, with a run closed automatically, or the run, a competitor or the event
// gone while it is open; the log's keys, menu and renaming; a row dragged with the mouse, cancelled, refused over the results; and
// registered competitors dropped on the lists. Pictures of the dialog and of the log's menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QPainter>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include "controls/DragPayloads.h"
#include "platform/gui/keys.h"
#include "run_window_fixture.h"
#include "support/clock.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"
#include "support/quiet_session.h"
#include "support/temp_folder.h"
#include "timing/Frunform.h"
#include "timing/TselectManualPassForm.h"

namespace {

using testsupport::kStartEvent;
using testsupport::kStartTime;
using testsupport::ShownWindow;
using testsupport::TimedHit;

constexpr uint32_t kManual = hfPassing | hfManual;

class RunWindowCorrections : public RunWindowFixture {
protected:
    RunWindowCorrections()
    {
        event.Register({1, 7, "Ivanov Ivan", "Kart", -1}, 4711);
        event.Register({2, 12, "Petrov Petr", "Kart", -1}, 4712);
        event.Register({3, 21, "Sidorov Semen", "Kart", -1}, 4713);
        Listen();
        run.Show();
        Dock();
        form.selectManualPassForm = &dialog;
        form.SetPages(&pages);
        ShownWindow::Settle();
    }
    void Timed(std::initializer_list<TimedHit> hits)
    {
        testsupport::FeedHits(*run.run, hits);
        run.run->CalculateResults();
        form.SetActiveRun(run.run.get());
        form.ShowRun(run.run.get());
        ShownWindow::Settle();
    }
    // The dialog as the operator sees it: shown, then filled in by `fill`, confirmed with `result`.
    void AnswerDialog(std::function<void()> fill, int result = gui::mrOk)
    {
        responder.Queue([this, fill, result](const gui::TDialogRequest& r) {
            EXPECT_EQ(r.Window, &dialog);
            dialog.show();
            ShownWindow::Settle();
            fill();
            dialog.hide();
            return gui::TDialogAnswer{result, QString()};
        });
    }
    int Manuals()
    {
        int n = 0;
        for (const TRunHit* h : run.run->GetRunLog()) n += (h->flags & kManual) == kManual ? 1 : 0;
        return n;
    }
    QPoint RowPoint(TEditableListView* list, int row)
    {
        QRect r;
        EXPECT_TRUE(list->GetSubItemRect(row, 3, r));
        return r.center();
    }
    void MoveOverLog(bool ctrl)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 10), QPointF(20, 10), Qt::NoButton, Qt::NoButton,
                         ctrl ? Qt::ControlModifier : Qt::NoModifier);
        QApplication::sendEvent(form.lvRun->viewport(), &move);
    }

    TselectManualPassForm dialog;
    testsupport::ScriptedResponder responder;
};

TEST_F(RunWindowCorrections, TheManualPassingDialogConfirmed40SecondsLaterRecordsTheClick)
{
    run.run->AddCompetitor(3, "Sidorov Semen");
    Timed({{0, 0, kStartEvent}, {10000, 4711}, {11000, 4712}, {70000, 4711}, {130000, 4711}, {135000, 4712}});
    const int64_t click = kStartTime + 300000;
    AnswerDialog([this] {
        EXPECT_EQ(dialog.windowTitle(), "Ручной ввод датчика");
        ASSERT_EQ(dialog.lbOutOfLeaderCompetitors->count(), 2);
        EXPECT_EQ(dialog.lbOutOfLeaderCompetitors->item(0)->text(), "12 Petrov Petr");
        EXPECT_EQ(dialog.lbOutOfLeaderCompetitors->item(1)->text(), "21 Sidorov Semen");
        EXPECT_EQ(dialog.lbAllRunCompetitors->count(), 3);
        EXPECT_EQ(dialog.Source(), TselectManualPassForm::kOffLeader) << "the focus starts in the first list";
        dialog.lbOutOfLeaderCompetitors->setCurrentRow(1);
        const QImage picture = testsupport::SaveScreen(&dialog, QStringLiteral("manual_passing_dialog"));
        EXPECT_FALSE(testsupport::IsBlank(picture));
        EXPECT_EQ(testsupport::CutCaptions(&dialog), QStringList());
        // The operator thinks it over; passings keep coming.
        clock.clock.now_ms += 40000;
        testsupport::FeedHits(*run.run, {{190000, 4711}});
    });
    form.sbManualPass->click();
    ASSERT_EQ(Manuals(), 1);
    TRunHit* manual = nullptr;
    for (TRunHit* h : run.run->GetRunLog())
        if (h->Has(hfManual)) manual = h;
    EXPECT_EQ(static_cast<int64_t>(manual->time), click);
    EXPECT_EQ(manual->transponder, 4713);
    EXPECT_EQ(form.lvRun->ItemCount(), run.run->GetLogCount());
    EXPECT_TRUE(responder.AllAnswered());
}

// The dialog's own keys: Esc cancels, Enter confirms, a double click on a chosen line confirms; the
// choice comes from the control that took the focus last.
TEST(ManualPassingDialog, KeysAndTheSourceOfTheChoice)
{
    using F = TselectManualPassForm;
    F dialog;
    dialog.Prepare({"12 Petrov Petr"}, {"7 Ivanov Ivan", "12 Petrov Petr"});
    QWidget* offLeader = dialog.lbOutOfLeaderCompetitors;
    QWidget* all = dialog.lbAllRunCompetitors;
    QWidget* typed = dialog.eTransponderNum;
    struct Case {
        const char* what;
        QWidget* control;   // takes the focus, then gets the key (none: the double click)
        Qt::Key key;
        int result;
        int source;
    };
    const Case cases[] = {
        {"Esc in a list", offLeader, Qt::Key_Escape, gui::mrCancel, F::kOffLeader},
        {"Esc in the field", typed, Qt::Key_Escape, gui::mrCancel, F::kTransponder},
        {"Enter in the field, whatever is typed", typed, Qt::Key_Return, gui::mrOk, F::kTransponder},
        {"Enter in the list of all", all, Qt::Key_Return, gui::mrOk, F::kAllCompetitors},
        {"a double click on a chosen line", all, Qt::Key_unknown, gui::mrOk, F::kAllCompetitors},
    };
    for (const Case& c : cases) {
        dialog.setResult(gui::mrNone);
        dialog.show();
        ShownWindow::Settle();
        EXPECT_EQ(dialog.Source(), F::kOffLeader) << c.what << ": the focus starts in the first list";
        c.control->setFocus();
        ShownWindow::Settle();
        EXPECT_EQ(dialog.Source(), c.source) << c.what;
        if (c.key != Qt::Key_unknown) {
            QTest::keyClick(c.control, c.key);
        } else {
            dialog.lbAllRunCompetitors->setCurrentRow(1);
            dialog.lbAllRunCompetitorsDblClick();
        }
        EXPECT_EQ(dialog.result(), c.result) << c.what;
        EXPECT_FALSE(dialog.isVisible()) << c.what;
    }
    // A double click with no line chosen leaves the dialog open.
    dialog.setResult(gui::mrNone);
    dialog.show();
    dialog.lbOutOfLeaderCompetitors->clearSelection();
    dialog.lbOutOfLeaderCompetitorsDblClick();
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
}

// Restored from minimised, or sent a show event once more, the open dialog keeps the control the
// choice comes from: OK then records the typed transponder, not the first list's line.
TEST(ManualPassingDialog, ShownAgainItKeepsTheSourceOfTheChoice)
{
    using F = TselectManualPassForm;
    F dialog;
    dialog.Prepare({"12 Petrov Petr"}, {"7 Ivanov Ivan", "12 Petrov Petr"});
    dialog.show();
    ShownWindow::Settle();
    dialog.lbOutOfLeaderCompetitors->setCurrentRow(0);
    dialog.eTransponderNum->setFocus();
    QTest::keyClicks(dialog.eTransponderNum, "4713");
    ShownWindow::Settle();
    ASSERT_EQ(dialog.Source(), F::kTransponder);
    testsupport::MinimiseAndRestore(&dialog);
    EXPECT_EQ(dialog.Source(), F::kTransponder) << "restored";
    testsupport::ShowAgain(&dialog);
    EXPECT_EQ(dialog.Source(), F::kTransponder) << "shown again";
    EXPECT_EQ(dialog.eTransponderNum->text(), QStringLiteral("4713"));
    dialog.hide();
}

TEST_F(RunWindowCorrections, F10ActsOnlyWhileTheShownRunIsTheActiveOne)
{
    form.ShowRun(run.run.get());
    form.sbManualPassClick();
    EXPECT_TRUE(responder.Asked().empty()) << "no run active: no dialog";
    Timed({{0, 0, kStartEvent}, {10000, 4711}});
    testsupport::RunInFolder other(27, &event);
    other.Show();
    form.ShowRun(other.run.get());
    int key = gui::VK_F10;
    form.FormKeyDown(key);
    EXPECT_EQ(key, gui::VK_F10) << "not handled: another run is shown";
    EXPECT_TRUE(responder.Asked().empty());
    // The button records into the active run all the same.
    AnswerDialog([this] {
        dialog.eTransponderNum->setFocus();
        dialog.eTransponderNumEnter();
        dialog.eTransponderNum->setText(QStringLiteral("4712"));
    });
    form.sbManualPassClick();
    EXPECT_EQ(Manuals(), 1);
    EXPECT_EQ(other.run->GetLogCount(), 0);

    form.ShowRun(run.run.get());
    clock.clock.now_ms += 10000;
    AnswerDialog([this] { dialog.lbAllRunCompetitors->setCurrentRow(0), dialog.lbAllRunCompetitorsEnter(); });
    key = gui::VK_F10;
    form.FormKeyDown(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(Manuals(), 2);
}

TEST_F(RunWindowCorrections, ATypedTransponderMustBeAPositiveNumberThatIsNoReservedId)
{
    Timed({{0, 0, kStartEvent}, {10000, 4711}});
    struct Case {
        const char* typed;
        const char* message;   // null: none
        int manuals;
    };
    const Case cases[] = {{"", nullptr, 0},
                          {"12a", "Неверно указан номер датчика!", 0},
                          {"0", "Неверно указан номер датчика!", 0},
                          {"-5", "Неверно указан номер датчика!", 0},
                          {"65534", "Неверно указан номер датчика!", 0},
                          {"65535", "Неверно указан номер датчика!", 0},
                          {"4711", "Проход не записан: датчик № 4711 уже отмечен менее 5 секунд назад.", 0},
                          {"4799", nullptr, 1}};
    for (const Case& c : cases) {
        clock.clock.now_ms = kStartTime + 12000;
        const size_t asked = responder.Asked().size();
        AnswerDialog([this, &c] {
            dialog.eTransponderNum->setFocus();
            dialog.eTransponderNumEnter();
            dialog.eTransponderNum->setText(QString::fromUtf8(c.typed));
        });
        if (c.message) responder.Queue(IDOK);
        form.sbManualPassClick();
        ASSERT_EQ(responder.Asked().size(), asked + (c.message ? 2 : 1)) << c.typed;
        if (c.message) {
            EXPECT_EQ(responder.Asked().back().Text, QString::fromUtf8(c.message)) << c.typed;
        }
        EXPECT_EQ(Manuals(), c.manuals) << c.typed;
    }
    EXPECT_EQ(run.run->GetLogHit(run.run->GetLogCount() - 1)->transponder, 4799);
}

// The run finishes by time and closes at once while the dialog is open.
TEST_F(RunWindowCorrections, AnAutomaticCloseWhileTheDialogIsOpenRecordsNothing)
{
    run.run->SetFinishMode(2);
    run.run->SetTotalTime(300000);
    run.run->SetCloseImmediately(1);
    clock.clock.now_ms = kStartTime + 250000;
    Timed({{0, 0, kStartEvent}, {10000, 4711}, {11000, 4712}});
    AnswerDialog([this] {
        dialog.lbAllRunCompetitors->setCurrentRow(0);
        dialog.lbAllRunCompetitorsEnter();
        clock.clock.now_ms = kStartTime + 301000;
        form.updateRunTimer->Tick();
        ASSERT_EQ(form.Session().ActiveRun(), nullptr) << "closed by the run timer";
    });
    responder.Queue(IDOK);
    form.sbManualPassClick();
    EXPECT_EQ(Manuals(), 0);
    ASSERT_EQ(responder.Asked().size(), 2u);
    EXPECT_EQ(responder.Asked()[1].Text, "Заезд уже не активен: проход не записан.");
    EXPECT_TRUE(run.run->GetRunLog().back()->Has(hfClosed)) << "the close is the last row";
}

// Under the sanitizers: the run and its competitors are freed while the dialog is open.
TEST_F(RunWindowCorrections, ARunDeletedWhileTheDialogIsOpenIsNeverTouched)
{
    Timed({{0, 0, kStartEvent}, {10000, 4711}, {11000, 4712}});
    AnswerDialog([this] {
        dialog.lbAllRunCompetitors->setCurrentRow(1);
        dialog.lbAllRunCompetitorsEnter();
        notices.RunAboutToGo(*run.run);
        run.run.reset();
    });
    responder.Queue(IDOK);
    form.sbManualPassClick();
    EXPECT_EQ(form.Session().ActiveRun(), nullptr);
    EXPECT_EQ(form.lvRun->ItemCount(), 0);
}

// Under the sanitizers: the chosen competitor, or the whole event with its run, goes while the
// dialog is open; the dialog's answer then records nothing and reads nothing that went.
struct GoneCase {
    const char* name;
    enum { kCompetitor, kEvent } what;
};

class WhileTheManualPassingDialogIsOpen : public RunWindowCorrections, public testing::WithParamInterface<GoneCase> {};

TEST_P(WhileTheManualPassingDialogIsOpen, WhatGoesIsNeverTouched)
{
    // Sidorov is seated but has not passed yet, so he may still leave the run.
    (void)run.run->AddCompetitor(3, "Sidorov Semen");
    Timed({{0, 0, kStartEvent}, {10000, 4711}, {11000, 4712}});
    AnswerDialog([this] {
        const QList<QListWidgetItem*> sidorov = dialog.lbAllRunCompetitors->findItems(QStringLiteral("21 Sidorov Semen"), Qt::MatchExactly);
        ASSERT_EQ(sidorov.size(), 1);
        dialog.lbAllRunCompetitors->setCurrentItem(sidorov.front());
        dialog.lbAllRunCompetitorsEnter();
        if (GetParam().what == GoneCase::kCompetitor) {
            ASSERT_EQ(run.run->RemoveCompetitor(3), 2);
        } else {
            notices.EventAboutToClose(event);
            run.run.reset();
        }
    });
    form.sbManualPassClick();
    EXPECT_TRUE(responder.AllAnswered());
    EXPECT_EQ(responder.Asked().size(), 1u) << "nothing to tell: no passing was chosen";
    if (GetParam().what == GoneCase::kCompetitor) {
        EXPECT_EQ(Manuals(), 0);
        EXPECT_EQ(form.Session().ActiveRun(), run.run.get()) << "the run itself goes on";
    } else {
        EXPECT_EQ(form.Session().ActiveRun(), nullptr);
        EXPECT_EQ(form.lvRun->ItemCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WhileTheManualPassingDialogIsOpen,
                         testing::Values(GoneCase{"TheCompetitor", GoneCase::kCompetitor},
                                         GoneCase{"TheEvent", GoneCase::kEvent}),
                         [](const testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });

// The competitors to delete are the rows selected when the command began: a passing drained while
// the question is open re-sorts the results, and the row a competitor leaves is not deleted.
TEST_F(RunWindowCorrections, DeletingCompetitorsTakesTheRowsSelectedBeforeTheQuestion)
{
    for (const int id : {1, 2, 3}) (void)run.run->AddCompetitor(id, "");
    Timed({{0, 0, kStartEvent}});
    std::vector<int> before;
    for (int i = 0; i < run.run->GetCompetitorCount(); ++i) before.push_back(run.run->GetCompetitor(i)->GetRegistryId());
    ASSERT_EQ(before.size(), 3u);
    const int last = before[2];
    form.lvResults->SelectItem(2, 0);
    responder.Queue([&](const gui::TDialogRequest& r) {
        EXPECT_EQ(r.Text, "Удалить из списка участников?");
        // The selected competitor passes and leads: another one now stands on the selected row.
        (void)testsupport::FeedHits(*run.run, {{10000, 4710 + last}});
        run.run->CalculateResults();
        EXPECT_NE(run.run->GetCompetitor(2)->GetRegistryId(), last);
        return gui::TDialogAnswer{IDYES, QString()};
    });
    form.mDeleteCompetitorClick();
    EXPECT_TRUE(responder.AllAnswered());
    // The chosen one has passed and stays (a competitor with passings is not deleted); nobody else goes.
    EXPECT_EQ(run.run->GetCompetitorCount(), 3);
}

// Under the sanitizers: the passings to rename go with their run while the name is asked for.
TEST_F(RunWindowCorrections, ARunDeletedWhileANameIsAskedForIsNeverTouched)
{
    Timed({{0, 0, kStartEvent}, {10000, 4711}, {70000, 4711}});
    form.lvRun->SelectItem(1, 0);
    form.lvRun->SetSelected(2, true);
    responder.Queue([this](const gui::TDialogRequest& r) {
        EXPECT_EQ(r.Kind, gui::TDialogKind::InputBox);
        notices.RunAboutToGo(*run.run);
        run.run.reset();
        return gui::TDialogAnswer{IDOK, QStringLiteral("Иванов")};
    });
    form.N10Click();
    EXPECT_TRUE(responder.AllAnswered());
    EXPECT_EQ(form.lvRun->ItemCount(), 0);
}

TEST_F(RunWindowCorrections, DeleteWithCtrlDeletesEverySelectedRowAndCtrlDeleteRestores)
{
    Timed({{0, 0, kStartEvent}, {10000, 4711}, {11000, 4712}, {30000, 0, testsupport::kYellowEvent}, {70000, 4711},
           {72000, 4712}, {130000, 4711}});
    ASSERT_EQ(form.lvRun->ItemCount(), 7);
    TRunHit* passing = run.run->GetLogHit(1);
    for (int row : {1, 3, 5}) form.lvRun->SetSelected(row, true);
    form.lvRun->setFocus();
    MoveOverLog(false);
    QTest::keyClick(form.lvRun, Qt::Key_Delete);
    EXPECT_EQ(form.lvRun->ItemCount(), 7) << "without Ctrl only the first selected row: a passing stays, flagged";
    EXPECT_TRUE(passing->Has(hfDeleted));
    EXPECT_FALSE(run.run->GetLogHit(5)->Has(hfDeleted));

    form.lvRun->ClearSelection();
    form.lvRun->SetSelected(1, true);
    QTest::keyClick(form.lvRun, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(passing->Has(hfDeleted)) << "Ctrl+Delete restores";

    for (int row : {1, 3, 5}) form.lvRun->SetSelected(row, true);
    MoveOverLog(true);
    QTest::keyClick(form.lvRun, Qt::Key_Delete);
    EXPECT_EQ(form.lvRun->ItemCount(), 6) << "with Ctrl all three: the yellow flag leaves the log";
    EXPECT_TRUE(passing->Has(hfDeleted));
    int deleted = 0;
    for (const TRunHit* h : run.run->GetRunLog()) deleted += h->Has(hfDeleted) ? 1 : 0;
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(form.lvRun->ItemCount(), run.run->GetLogCount());
}

TEST_F(RunWindowCorrections, TheLogsMenuExcludesIncludesAndRenames)
{
    Timed({{0, 0, kStartEvent}, {10000, 4711}, {11000, 4712}, {70000, 4711}, {72000, 4712}});
    form.lvRun->SelectItem(3, 0);
    form.lvRun->SetSelected(1, true);
    form.lvRun->SetSelected(4, true);
    ShownWindow::Settle();
    QMenu* menu = form.puRun;
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->text();
    EXPECT_EQ(items, (QStringList{"Удалить", "Восстановить", "Исключить из результатов", "Включить в результаты", "Задать имя"}));
    menu->popup(form.lvRun->viewport()->mapToGlobal(RowPoint(form.lvRun, 3)));
    ShownWindow::Settle();
    // The log with its menu open over the selected rows, as the operator sees it.
    QImage screen = testsupport::Render(&form);
    {
        QPainter painter(&screen);
        painter.drawImage(form.mapFromGlobal(menu->pos()), testsupport::Render(menu));
    }
    QDir().mkpath(QStringLiteral(VARNETIK_SCREENS_DIR));
    ASSERT_TRUE(screen.save(QStringLiteral(VARNETIK_SCREENS_DIR "/run_log_menu.png")));
    menu->hide();

    TRunHit* lap = run.run->GetLogHit(1);   // the first selected row
    form.N4->trigger();
    EXPECT_TRUE(lap->Has(hfExcluded));
    form.N5->trigger();
    EXPECT_FALSE(lap->Has(hfExcluded));

    // Three passings of two transponders: one question, then the name for all three.
    responder.Queue(IDYES);
    responder.Queue(IDOK, QStringLiteral("Иванов И."));
    form.N10->trigger();
    ASSERT_EQ(responder.Asked().size(), 2u);
    EXPECT_EQ(responder.Asked()[0].Text, "Выбраны разные пилоты.\r\nПереименовать?");
    EXPECT_EQ(responder.Asked()[0].Caption, "");
    EXPECT_EQ(responder.Asked()[1].Caption, "Имя пилота");
    EXPECT_EQ(responder.Asked()[1].Value, "Ivanov Ivan") << "the first passing's name offered";
    for (int row : {1, 3, 4}) EXPECT_EQ(run.run->GetLogHit(row)->GetText(), platform::Ansi("Иванов И.")) << row;
    EXPECT_EQ(run.run->FindCompetitorByRegistryId(1)->GetName(), "Ivanov Ivan") << "the competitor keeps his name";

    // No to the question changes nothing.
    responder.Queue(IDNO);
    form.N10Click();
    EXPECT_EQ(run.run->GetLogHit(4)->GetText(), platform::Ansi("Иванов И."));

    // Two passings of one transponder: no question, only the name.
    form.lvRun->SelectItem(1, 0);
    form.lvRun->SetSelected(3, true);
    responder.Queue(IDOK, QStringLiteral("Ivanov"));
    const size_t asked = responder.Asked().size();
    form.N10Click();
    ASSERT_EQ(responder.Asked().size(), asked + 1);
    EXPECT_EQ(responder.Asked().back().Kind, gui::TDialogKind::InputBox);
    EXPECT_EQ(run.run->GetLogHit(3)->GetText(), "Ivanov");
}

TEST_F(RunWindowCorrections, TheStartDraggedWithTheMouseCancelledAndRefusedOverTheResults)
{
    Timed({{10000, 4711}, {11000, 4712}, {70000, 4711}, {72000, 4712}, {130000, 4711}, {150000, 0, kStartEvent}});
    TRunHit* start = run.run->GetLogHit(5);
    const uint64_t time = start->time;
    struct Stop {
        TEditableListView* list;
        int row;
    };
    // Pressed on the start's row, moved over the stops in turn, then released (or Esc).
    auto drag = [&](std::vector<Stop> stops, bool escape) {
        form.lvRun->SelectItem(5, 0);
        const QPoint from = RowPoint(form.lvRun, 5);
        QTest::mousePress(form.lvRun->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QPoint at = from;
        for (const Stop& stop : stops) {
            at = form.lvRun->viewport()->mapFromGlobal(stop.list->viewport()->mapToGlobal(RowPoint(stop.list, stop.row)));
            QTest::mouseMove(form.lvRun->viewport(), at);
            EXPECT_TRUE(gui::TDragSession::Active());
        }
        if (escape)
            QTest::keyClick(form.lvRun, Qt::Key_Escape);
        else
            QTest::mouseRelease(form.lvRun->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        ShownWindow::Settle();
        EXPECT_FALSE(gui::TDragSession::Active());
    };
    drag({{form.lvRun, 2}}, true);
    EXPECT_EQ(start->time, time) << "Esc puts it back";
    EXPECT_EQ(run.run->GetLogHit(5), start);
    drag({{form.lvRun, 2}, {form.lvResults, 0}}, false);
    EXPECT_EQ(start->time, time) << "refused over the results: back";
    EXPECT_EQ(run.run->GetLogHit(5), start);
    EXPECT_EQ(run.run->FindCompetitorByRegistryId(1)->GetLaps(), 0) << "no lap without a start before it";

    drag({{form.lvRun, 3}, {form.lvRun, 2}}, false);
    EXPECT_EQ(static_cast<int64_t>(start->time), kStartTime + 11001) << "1 ms after row 2";
    EXPECT_EQ(run.run->GetLogHit(2), start);
    EXPECT_EQ(form.lvRun->ItemIndex(), 2) << "the drop row is selected";
    EXPECT_GT(run.run->FindCompetitorByRegistryId(1)->GetLaps(), 0) << "laps counted from the moved start";
}

// The log follows new passings, but not while the operator aims at its rows: under a pressed button
// and under its open menu the rows stand still, and the view catches up to the end afterwards.
TEST_F(RunWindowCorrections, TheLogStandsStillUnderAPressAndItsMenuThenCatchesUp)
{
    std::vector<TimedHit> laps{{0, 0, kStartEvent}};
    for (int lap = 1; lap <= 60; ++lap) laps.push_back({lap * 61000, lap % 2 ? 4711 : 4712});
    testsupport::FeedHits(*run.run, laps);
    Timed({});
    TEditableListView* log = form.lvRun;
    log->MakeVisible(log->ItemCount() - 1);
    ShownWindow::Settle();
    ASSERT_GT(log->TopIndex(), 0) << "the log scrolls";
    int64_t next = 61 * 61000;
    const auto passing = [&] {
        testsupport::FeedHits(*run.run, {{next, 4711}});
        next += 61000;
        form.Session().HitsCorrected(*run.run, TLogFollow::kIfAtEnd);   // as a drained passing does
        ShownWindow::Settle();
    };
    passing();
    ASSERT_GE(log->TopIndex() + log->VisibleRowCount(), log->ItemCount()) << "at the end, the log follows";

    // The row under the pointer when the right button went down stays under it.
    const int aimed = log->TopIndex() + log->VisibleRowCount() / 2;
    const QPoint at = RowPoint(log, aimed);
    const TRunHit* hit = run.run->GetLogHit(aimed);
    const auto hitUnderPointer = [&] {
        int row = -1, column = -1;
        log->SubItemHitTest(at, row, column);
        return run.run->GetLogHit(row);
    };
    QTest::mousePress(log->viewport(), Qt::RightButton, Qt::NoModifier, at);
    passing();
    EXPECT_EQ(hitUnderPointer(), hit) << "held while the button is down";
    QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, at, log->viewport()->mapToGlobal(at));
    QApplication::sendEvent(log->viewport(), &menuRequest);
    ShownWindow::Settle();
    ASSERT_TRUE(form.puRun->isVisible());
    QTest::mouseRelease(log->viewport(), Qt::RightButton, Qt::NoModifier, at);
    passing();
    passing();
    EXPECT_EQ(hitUnderPointer(), hit) << "held while the menu is open";
    EXPECT_EQ(log->ItemCount(), run.run->GetLogCount()) << "the new rows are counted meanwhile";

    form.puRun->hide();
    ShownWindow::Settle();
    EXPECT_GE(log->TopIndex() + log->VisibleRowCount(), log->ItemCount()) << "caught up to the end";
    passing();
    EXPECT_GE(log->TopIndex() + log->VisibleRowCount(), log->ItemCount()) << "and follows again";

    // A left press held on a row: the same.
    const int top = log->TopIndex();
    QTest::mousePress(log->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    passing();
    EXPECT_EQ(log->TopIndex(), top);
    QTest::mouseRelease(log->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ShownWindow::Settle();
    EXPECT_GE(log->TopIndex() + log->VisibleRowCount(), log->ItemCount());
}

TEST_F(RunWindowCorrections, RegisteredCompetitorsDroppedOnTheListsShareNoTransponder)
{
    Timed({{0, 0, kStartEvent}, {10000, 4711}});
    event.Register({4, 33, "Kuznetsov", "Kart", -1}, 4711);   // registered later with Ivanov's transponder
    const auto drop = [&](std::vector<int32_t> ids, QWidget* on) {
        auto payload = std::make_unique<TCompetitorDragObject>();
        for (int32_t id : ids) payload->Add(id, platform::Cp1251ToUtf16(event.registry[static_cast<size_t>(id - 1)].name));
        gui::TDragSession::Begin(std::move(payload));
        const QPoint global = on->mapToGlobal(QPoint(40, 30));
        EXPECT_TRUE(gui::TDragSession::MoveTo(global));
        EXPECT_TRUE(gui::TDragSession::DropAt(global));
        ShownWindow::Settle();
    };
    responder.Queue(IDOK);
    drop({4}, form.lvRun->viewport());
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Text, "Одновременное участие\r\nв заезде с одинаковыми\r\nдатчиками недопустимо.");
    EXPECT_EQ(responder.Asked()[0].Caption, "Ошибка");
    EXPECT_EQ(gui::IconOf(responder.Asked()[0].Flags), static_cast<uint32_t>(MB_ICONERROR));
    EXPECT_NE(run.run->FindCompetitorByRegistryId(1), nullptr) << "Ivanov stays";
    EXPECT_EQ(run.run->FindCompetitorByRegistryId(4), nullptr);
    EXPECT_EQ(pages.competitorsDropped, 0);

    drop({2, 3}, form.lvResults->viewport());
    EXPECT_EQ(run.run->GetCompetitorCount(), 3);
    EXPECT_EQ(form.lvResults->ItemCount(), 3);
    EXPECT_EQ(event.saves, 1);
    EXPECT_EQ(pages.competitorsDropped, 1) << "the registration page's selection is cleared";

    // A pilot (free competitor) is refused over both lists.
    gui::TDragSession::Begin(std::make_unique<TFreeCompetitorDragObject>());
    EXPECT_FALSE(gui::TDragSession::MoveTo(form.lvRun->viewport()->mapToGlobal(QPoint(40, 30))));
    EXPECT_FALSE(gui::TDragSession::MoveTo(form.lvResults->viewport()->mapToGlobal(QPoint(40, 30))));
    gui::TDragSession::Cancel();
}

} // namespace
