#pragma once
// The run window "Хронометраж": the live timing page. It renders a live run's session (TRunSession:
// the runs, race control, the drain and the outputs), which its owner (app::TProgramWindows) holds
// and hands it, hands the session every message the controllers and feed threads post, and forwards
// the operator's commands to it. GUI thread only.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/TRunListView.h"
#include "engine/TEventNotices.h"
#include "platform/gui/imagelist.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/timer.h"
#include "platform/gui/window_bridge.h"
#include "session/RunWindowCodes.h"
#include "session/RunWindowLink.h"
#include "session/TRunCorrections.h"
#include "session/TRunSession.h"
#include "timing/RunWindowPages.h"

class QBoxLayout;
class TcompetitorPenalizationForm;
class TselectManualPassForm;

class TrunForm : public QWidget, public TRunWindowLink, private TRunSessionListener, private TEventObserver {
public:
    // Creates the form over the session, which outlives it.
    explicit TrunForm(TRunSession& session, QWidget* owner = nullptr);
    ~TrunForm() override;

    // Docks into dock (the main window's timing panel; may be null) and starts the session (the JSON
    // feed when the settings ask for it, the controllers and the scoreboard closure).
    void FormCreate(QWidget* dock);
    // Stops the three timers, then the session (controllers, retranslator first, then the feeds).
    void FormDestroy();
    // The window's message map: the four messages the libraries and feed threads post.
    void Dispatch(uint32_t msg, uintptr_t wParam, intptr_t lParam);

    HWND Handle() const { return bridge_.Handle(); }
    TRunSession& Session() { return session_; }
    void SetActiveRun(TRun* run) { session_.SetActiveRun(run); }
    void ShowRun(TRun* run) { session_.ShowRun(run); }
    // The window and its session listen to the event model: they let go of a run, a competitor or
    // every run of the event before they go (no event is added to a run and nothing is stored).
    void ListenTo(TEventNotices& notices);
    void StopListening(TEventNotices& notices);

    void Timer1Timer();
    // Race control: the session's.
    void sbWarmupClick() { session_.sbWarmupClick(); }
    void sbGreenFlagClick() { session_.sbGreenFlagClick(); }
    void sbYellowFlagClick() { session_.sbYellowFlagClick(); }
    void sbRedFlagClick() { session_.sbRedFlagClick(); }
    void sbFinishClick() { session_.sbFinishClick(); }
    void sbStopClick() { session_.sbStopClick(); }
    void updateRunTimerTimer();
    void lvRunGetItemType(int index, uint32_t& flags);
    void statusBarDrawPanel(gui::TStatusBar* bar, int panel, gui::TPaintCanvas& canvas, const QRect& rect);
    // The function keys the main window's actions hand over (F4 115, F5 116, F8 119, F9 120, F10
    // 121); they act only while sbWarmup is enabled. A handled key becomes 0.
    void FormKeyDown(int& key);
    // What the main window asks of the window (TRunWindowLink): the keys, the sectors box.
    void ActionKey(int key) override { FormKeyDown(key); }
    bool ShowSectors() const override { return checkboxShowSectors->isChecked(); }
    void SetShowSectors(bool shown) override { checkboxShowSectors->setChecked(shown); }
    // F10 and sbManualPass: a passing entered by hand into the active run, stamped with the moment
    // of the click (FrunformCorrections.cpp).
    void sbManualPassClick();
    // The dialog the command opens (null: the command does nothing).
    TselectManualPassForm* selectManualPassForm = nullptr;
    QPushButton* sbManualPass;

    // Corrections of the shown run's log (FrunformCorrections.cpp): "Удалить" (Delete; with Ctrl
    // held over the log every selected row), "Восстановить" (Ctrl+Delete), "Исключить из
    // результатов", "Включить в результаты", "Задать имя"; a race-control event or a manual passing
    // dragged to another moment; registered competitors dropped on the log or the results.
    void mDeleteItemClick();
    void mUndeleteItemClick();
    void N4Click();
    void N5Click();
    void N10Click();
    void lvRunKeyDown(int& key, gui::TShiftState shift);
    void lvRunStartDrag(std::unique_ptr<gui::TDragObjectEx>& dragObject);
    // overLog: the pointer is over the log (a dragged hit is taken there only), else over the results.
    bool lvRunDragOver(gui::TDragObjectEx& payload, QPoint pos, bool overLog);
    void lvRunDragDrop(gui::TDragObjectEx& payload, QPoint pos, bool overLog);
    void lvRunEndDrag();
    QMenu* puRun;
    QAction* mDeleteItem;
    QAction* mUndeleteItem;
    QAction* N4;
    QAction* N5;
    QAction* N10;
    TRunCorrections& Corrections() { return corrections_; }

    // The program's other pages that the window's commands open and ask (set once, before the window
    // is used; they outlive it). Null: those commands do nothing and the caption names no group.
    void SetPages(TRunWindowPages* pages) { pages_ = pages; }
    TRunWindowPages* Pages() const { return pages_; }

    // Run log and results lists (FrunformLists.cpp).
    // The log's columns without sector columns.
    static constexpr int kLogBaseColumns = 9;
    // The results list and the best-lap labels from the shown run.
    void RefreshResults();
    // The log's row count from the shown run's log, repainted.
    void SetLogCount();
    void OnPenaltyChanged();
    void checkboxShowSectorsClick();
    void lvRunData(gui::TListItem& item);
    void lvRunGetSubItemColor(int itemIndex, int subItemIndex, uint32_t& bkColor, uint32_t& textColor);
    void lvRunGetSubItemImageIndex(int itemIndex, int subItemIndex, int& index);
    void lvRunMouseMove(bool ctrl) { logCtrl_ = ctrl ? 1 : 0; }
    void lvRunDblClick();
    void lvResultsData(gui::TListItem& item);
    void lvResultsGetFontForItem(int itemIndex, gui::TFont* font);
    void lvResultsGetSubItemImageIndex(int itemIndex, int subItemIndex, int& index);
    void lvResultsBeforeEdit(int itemIndex, int subItemIndex);
    void lvResultsDataChanged(int itemIndex, int subItemIndex, const QString& text);
    void lvResultsMouseDown(bool ctrl) { resultsCtrl_ = ctrl ? 1 : 0; }
    void lvResultsDblClick();
    void lvResultsColumnClick(int column);
    void lvResultsKeyDown(int& key);
    void sbShowActiveClick();
    void sbClearRunClick();
    void mDeleteCompetitorClick();
    void N2Click();
    void N6Click();
    void N8Click();
    void sbUnfilterClick();
    void bPrintRunResultsClick();
    void bStartingGridClick();
    // Penalties, comments and points (FrunformPenalties.cpp).
    // "Пенализация": the penalty editor for the competitor under the results' cell cursor.
    void mCompetiorPenalizationClick();
    // "Начислить очки": the pages' AssignPoints (a closed run that names a points schema reaches the
    // same handler through the session's RunClosed).
    void bAssignPointsClick();
    // The penalty editor the command opens (null: the command does nothing).
    TcompetitorPenalizationForm* penalizationForm = nullptr;
    // The competitor last opened in the penalty dialog.
    TRunCompetitor* penalizedCompetitor = nullptr;

    // Start lights, display and scoreboards (FrunformBoard.cpp): the session's outputs.
    void bLightsOffClick() { session_.Outputs().bLightsOffClick(); }
    void bStopLightsClick() { session_.Outputs().bStopLightsClick(); }
    void bStartLightsClick() { session_.Outputs().bStartLightsClick(); }
    void tbLightsBrightnessChange() { session_.Outputs().tbLightsBrightnessChange(tbLightsBrightness->value()); }
    void Button1Click() { session_.Outputs().Button1Click(); }
    void Button2Click() { session_.Button2Click(); }
    void tbScoreboardBrightnessChange()
    {
        session_.Outputs().tbScoreboardBrightnessChange(tbScoreboardBrightness->value());
    }
    void ScoreboardStartSequence() { session_.Outputs().ScoreboardStartSequence(); }
    void UpdateScoreboard() { session_.UpdateScoreboard(); }

    QCheckBox* checkboxShowSectors;
    QPushButton* sbUnfilter;
    TEditableListView* lvResults;
    QLabel* lBestLapTime;
    QLabel* lBestLapName;
    QPushButton* bPrintRunResults;
    QPushButton* bStartingGrid;
    QPushButton* bAssignPoints;
    QAction* mCompetiorPenalization;
    QMenu* puCompetitors;
    QAction* mDeleteCompetitor;
    QAction* N2;
    QAction* N6;
    QAction* N8;
    QGroupBox* gbOutputs;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* bLightsOff;
    QPushButton* bStopLights;
    QPushButton* bStartLights;
    QSlider* tbScoreboardBrightness;
    QSlider* tbLightsBrightness;
    gui::TImageList competitorsStateImages{16, 16};
    gui::TImageList ilRunLogImages{16, 16};

    TControllerLibraries& Libraries() { return session_.Libraries(); }
    TRMonitorThread& RMonitor() { return session_.RMonitor(); }

    QGroupBox* gbTiming;
    QPushButton* sbWarmup;
    QPushButton* sbGreenFlag;
    QPushButton* sbYellowFlag;
    QPushButton* sbRedFlag;
    QPushButton* sbFinish;
    QPushButton* sbStop;
    QPushButton* sbShowActive;
    QPushButton* sbClearRun;
    QLabel* lCurrentTime;
    QLabel* pbRunState1;
    TRunListView* lvRun;
    gui::TStatusBar* statusBar;
    // Held by the window, not by Qt's parent: a timer is not a QObject of its own.
    std::unique_ptr<gui::TTimer> updateRunTimer;
    std::unique_ptr<gui::TTimer> scBrightTimer;
    std::unique_ptr<gui::TTimer> Timer1;
    // The buttons' pictures by their fixed indexes; each button shows its greyed one while disabled.
    gui::TImageList buttonImages;
    QWidget* pDateTimePanel = nullptr;
    // The run-state picture as last drawn on pbRunState1.
    const QPixmap& RunStatePicture() const { return runState_; }

private:
    // What the session publishes.
    void ShownRunChanged(TRun* run, bool isNew) override;
    void ActiveRunChanged(TRun* run, TActiveRunChange how) override;
    void LogChanged(TLogFollow follow) override;
    void ResultsChanged() override { RefreshResults(); }
    void StatusChanged(int newRetranslator) override;
    // The window's own pointers into runs.
    void RunAboutToGo(TRun& run) override;
    void CompetitorAboutToGo(TRunCompetitor& competitor) override;
    void EventAboutToClose(TRunEventServices& event) override;
    bool IsLogAtEnd();
    // The log stands still while the operator aims at its rows: from a press on them until the
    // release, and while its menu is open. Following new rows waits until then (CatchUpLog).
    bool LogHeld() const { return logPressed_ || logMenuOpen_; }
    void CatchUpLog();
    void UpdateButtons();
    // The lists, their menu and the group "Табло и светофор", built into the timing group.
    void BuildLists(QBoxLayout* timingLayout, QBoxLayout* controls);
    void BuildBoardControls(QBoxLayout* controls);
    void BuildCorrections();
    // The hits of the log's selected rows, top to bottom.
    std::vector<TRunHit*> SelectedHits() const;
    void FilterLog(int transponder);

    TRunSession& session_;
    TRunWindowPages* pages_ = nullptr;
    TRunCorrections corrections_{session_};
    int logCtrl_ = 0;
    int resultsCtrl_ = 0;
    bool logPressed_ = false;
    bool logMenuOpen_ = false;
    bool logFollowPending_ = false;
    TRunCompetitor* editedCompetitor_ = nullptr;
    // The retranslator shown by each panel from index 2 on, in panel order (the plain panel last: 0).
    std::vector<int> panelNumbers_;
    bool created_ = false;
    // Looks of the controls (FrunformControls.cpp): names, pictures, the time of day panel.
    void FinishControls();
    void DrawRunState();
    QPixmap runState_;
    gui::TWindowBridge bridge_;
};
