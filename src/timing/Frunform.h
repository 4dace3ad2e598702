#pragma once
// The run window "Хронометраж": the live timing page. It loads the controller libraries, receives
// every message they and the feed threads post, and hands them to its logic (TRunWindowLogic).
// GUI thread only.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/TRunListView.h"
#include "feeds/Trmonitorthread.h"
#include "feeds/tresultssender.h"
#include "platform/gui/imagelist.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/timer.h"
#include "platform/gui/window_bridge.h"
#include "timing/TControllerLibraries.h"
#include "timing/TRunWindowLogic.h"

#define WM_PENALTY_CHANGED (WM_USER + 6000)

struct TrunFormSettings {
    // Where the controller libraries are loaded from; empty: the program's folder.
    std::string libraryFolder;
    uint16_t rmonitorPort = TRMonitorThread::kDefaultPort;
    // False: the RMonitor feed runs no thread and a test drives its Pass().
    bool startFeedThreads = true;
};

class TrunForm : public QWidget, private TRunWindowView {
public:
    // Creates the form and the RMonitor feed thread.
    explicit TrunForm(QWidget* owner = nullptr, TrunFormSettings settings = {});
    ~TrunForm() override;

    // Docks into dock (the main window's timing panel; may be null), creates the JSON feed thread
    // (see CreateResultsFeed), the controllers and the scoreboard closure.
    void FormCreate(QWidget* dock);
    // Destroys the controllers (retranslator first) after stopping the timers, then stops the feeds.
    void FormDestroy();
    // The window's message map: the four messages the libraries and feed threads post.
    void Dispatch(uint32_t msg, uintptr_t wParam, intptr_t lParam);

    HWND Handle() const { return bridge_.Handle(); }
    void SetActiveRun(TRun* run);
    // Lets go of the active and the shown run (their event is about to be freed): no event is
    // added and nothing is stored.
    void ReleaseRuns();
    int GetPendingHitCount() { return logic_.GetPendingHitCount(); }
    void PopHit(THitRecord& record) { logic_.PopHit(record); }

    void OnTimingMessage(uintptr_t wParam, intptr_t lParam) { logic_.OnTimingMessage(wParam, lParam); }
    void OnScoreboardStatus(uintptr_t wParam, intptr_t lParam) { logic_.OnScoreboardStatus(wParam, lParam); }
    void Timer1Timer();
    // Race control.
    void ShowRun(TRun* run);
    void sbWarmupClick() { logic_.sbWarmupClick(); }
    void sbGreenFlagClick() { logic_.sbGreenFlagClick(); }
    void sbYellowFlagClick() { logic_.sbYellowFlagClick(); }
    void sbRedFlagClick() { logic_.sbRedFlagClick(); }
    void sbFinishClick() { logic_.sbFinishClick(); }
    void sbStopClick() { logic_.sbStopClick(); }
    void updateRunTimerTimer();
    void lvRunGetItemType(int index, uint32_t& flags);
    void statusBarDrawPanel(gui::TStatusBar* bar, int panel, gui::TPaintCanvas& canvas, const QRect& rect);
    // The function keys the main window's actions hand over (F4 115, F5 116, F8 119, F9 120, F10
    // 121); they act only while sbWarmup is enabled. A handled key becomes 0.
    void FormKeyDown(int& key);
    // F10: the manual passing dialog (empty until it exists).
    std::function<void()> sbManualPassClick;

    // The JSON results feed is created here in FormCreate, step two; until it exists this hook is
    // where a caller creates it (null: none).
    std::function<void(HWND)> CreateResultsFeed;
    std::function<void()> DestroyResultsFeed;
    // What the main window and the other pages do around race control (each may be empty): store
    // the active run in the event (null clears), assign a closed run's points, recalculate the
    // pilots table, hand the run header to the JSON feed.
    std::function<void(TRun*)> OnActiveRunChanged;
    std::function<void()> OnAssignPoints;
    std::function<void()> OnRecalcPilots;
    std::function<void(TRun*)> OnRunInfo;
    // The schedule title of a run, for the caption of gbTiming.
    std::function<QString(TRun*)> GetRunScheduleTitle;
    std::function<void()> OnUpdateScoreboard;
    std::function<void()> OnRefreshResults;

    TRunWindowLogic& Logic() { return logic_; }
    TControllerLibraries& Libraries() { return libraries_; }
    TRMonitorThread& RMonitor() { return *rmonitor_; }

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
    bool IsLogAtEnd() override;
    void UpdateLog(bool scrollToEnd) override;
    void RefreshResults() override;
    void UpdateScoreboard() override;
    void GreenFlag() override;
    void Finish() override;
    void StatusChanged(int newRetranslator) override;
    void ActiveRunChanged(TRun* run) override;
    void AssignPoints() override;
    void RecalcPilots() override;
    void WaitBeforeClose() override;
    void RunInfoChanged(TRun* run) override;
    void UpdateButtons();

    std::unique_ptr<TRMonitorThread> rmonitor_;
    TRunWindowLogic logic_;
    TControllerLibraries libraries_;
    // The retranslator shown by each panel from index 2 on, in panel order (the plain panel last: 0).
    std::vector<int> panelNumbers_;
    bool created_ = false;
    // Looks of the controls (FrunformControls.cpp): names, pictures, the time of day panel.
    void FinishControls();
    void DrawRunState();
    QPixmap runState_;
    gui::TWindowBridge bridge_;
};
