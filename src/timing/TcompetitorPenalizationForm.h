#pragma once
// "Пенализация": the penalty editor of one run competitor. Every change is applied to the
// competitor at once and the run window is told (WM_PENALTY_CHANGED), so the results behind the
// dialog follow it. The logic is TPenaltyEditor; this is its widgets. GUI thread only.
#include <QDialog>
#include <functional>

#include "engine/TEventNotices.h"
#include "platform/gui/events.h"
#include "platform/window_handle.h"
#include "session/TPenaltyEditor.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// A pair of small arrow buttons, up over down.
class TCSpinButton : public QWidget {
public:
    explicit TCSpinButton(QWidget* parent);
    QToolButton* UpButton;
    QToolButton* DownButton;
};

class TcompetitorPenalizationForm : public QDialog, public TEventObserver {
public:
    explicit TcompetitorPenalizationForm(QWidget* owner = nullptr);

    TPenaltyEditor editor;

    // Shows the dialog modally; 1 "Применить", 2 "Отменить" or closed otherwise.
    int Execute(HWND owner);
    // Writes every field from the competitor (the run is already recalculated by the editor).
    void UpdateView();
    // The run's results moved behind the dialog: the place and the fields follow.
    void ResultsChanged();

    // What the dialog hears of the event model: the run or the competitor it edits lets go of them.
    void RunAboutToGo(TRun& run) override { editor.Forget(&run); }
    void CompetitorAboutToGo(TRunCompetitor& competitor) override { editor.ForgetCompetitor(&competitor); }
    void EventAboutToClose(TRunEventServices&) override { editor.Forget(editor.Run()); }

    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void eTargetLapsChange();
    void eTargetTimeChange();
    void eTargetPosChange();
    void eTargetBestLapChange();
    void reject() override;

    QLabel* lCompetitorName;
    QLineEdit* eRunLaps;
    QLineEdit* eRunTime;
    QLineEdit* eRunPos;
    QLineEdit* eRunBestLap;
    QLineEdit* eTargetLaps;
    QLineEdit* eTargetTime;
    QLineEdit* eTargetPos;
    QLineEdit* eTargetBestLap;
    TCSpinButton* sbLapsPenalty;
    TCSpinButton* sbTimePenalty;
    TCSpinButton* sbPosPenalty;
    TCSpinButton* sbBestLapPenalty;
    QLabel* lLapsPenalty;
    QLabel* lTimePenalty;
    QLabel* lPosPenalty;
    QLabel* lBestLapPenalty;
    QPlainTextEdit* mComment;
    QPushButton* Button3;
    QPushButton* Button2;
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    gui::TOpening opening_;   // FormShow runs once per opening
    // A spin step, "Сброс" or a typed target went through the editor: the fields show the result,
    // all but the one being typed into (null: all, written under the guard).
    void Changed(bool accepted, const QLineEdit* typing);
    void UpdateViewBut(const QLineEdit* typing);
    void Post();

    HWND owner_ = nullptr;
};

// 1 while the dialog writes its own target fields, so their change handlers leave those writes alone.
extern int penalizationGuard;
