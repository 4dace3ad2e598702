#pragma once
// The run window "Хронометраж": the live timing page. It loads the controller libraries, receives
// every message they and the feed threads post, and hands them to its logic (TRunWindowLogic).
// GUI thread only.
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
#include "feeds/Trmonitorthread.h"
#include "feeds/tresultssender.h"
#include "platform/gui/imagelist.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/timer.h"
#include "platform/gui/window_bridge.h"
#include "timing/RunWindowCodes.h"
#include "timing/TControllerLibraries.h"
#include "timing/TRunWindowLogic.h"
#include "timing/TRunWindowOutputs.h"

struct TrunFormSettings {
    // Where the controller libraries are loaded from; empty: the program's folder.
    std::string libraryFolder;
    uint16_t rmonitorPort = TRMonitorThread::kDefaultPort;
    // False: the RMonitor feed runs no thread and a test drives its Pass().
    bool startFeedThreads = true;
};

class QBoxLayout;
class TcompetitorPenalizationForm;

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

    // Run log and results lists (FrunformLists.cpp).
    // The log's columns without sector columns.
    static constexpr int kLogBaseColumns = 9;
    // The one refresh of the results list, the best-lap labels and the JSON feed of the active run.
    void RefreshResults() override;
    void OnSendResults();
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
    // "Начислить очки", and the close of a run that names a points schema: OnAssignPoints.
    void bAssignPointsClick();
    // The penalty editor the command opens (null: the command does nothing).
    TcompetitorPenalizationForm* penalizationForm = nullptr;
    // The JSON results feed that CreateResultsFeed made (null: none); the window hands it the active
    // run's header and rows.
    ResultsSender* resultsFeed = nullptr;
    // The competitor last opened in the penalty dialog.
    TRunCompetitor* penalizedCompetitor = nullptr;
    // Windows of other pages that the lists' commands open (each may be empty): the comment list, the
    // results print of a run, the starting grid editor of a run (possibly none).
    std::function<void()> OnShowComments;
    std::function<void(TRun*)> OnPrintRunResults;
    std::function<void(TRun*)> OnStartingGrid;
    // Saves the open event (the run's own save path when empty), and repaints the main window's schedule.
    std::function<void()> OnScheduleChanged;

    // Start lights, display and scoreboards (FrunformBoard.cpp).
    void bLightsOffClick() { outputs_.bLightsOffClick(); }
    void bStopLightsClick() { outputs_.bStopLightsClick(); }
    void bStartLightsClick() { outputs_.bStartLightsClick(); }
    void tbLightsBrightnessChange() { outputs_.tbLightsBrightnessChange(tbLightsBrightness->value()); }
    void Button1Click() { outputs_.Button1Click(); }
    void Button2Click() { outputs_.Button2Click(); }
    void tbScoreboardBrightnessChange() { outputs_.tbScoreboardBrightnessChange(tbScoreboardBrightness->value()); }
    void ScoreboardStartSequence() { outputs_.ScoreboardStartSequence(); }
    void ShowTimeOfDay() { outputs_.ShowTimeOfDay(); }
    void UpdateScoreboard() override;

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
    void GreenFlag() override;
    void Finish() override;
    void StatusChanged(int newRetranslator) override;
    void ActiveRunChanged(TRun* run) override;
    void AssignPoints() override;
    void RecalcPilots() override;
    void WaitBeforeClose() override;
    void RunInfoChanged(TRun* run) override;
    void StartLights() override { outputs_.bStartLightsClick(); }
    void LightsOff() override { outputs_.bLightsOffClick(); }
    void StopLights() override { outputs_.bStopLightsClick(); }
    void ScoreboardStop() override { outputs_.ScoreboardStop(); }
    void UpdateButtons();
    // The lists, their menu and the group "Табло и светофор", built into the timing group.
    void BuildLists(QBoxLayout* timingLayout, QBoxLayout* controls);
    void BuildBoardControls(QBoxLayout* controls);
    void SetLogCount();
    void FilterLog(int transponder);

    std::unique_ptr<TRMonitorThread> rmonitor_;
    TRunWindowLogic logic_;
    TRunWindowOutputs outputs_{logic_};
    int logCtrl_ = 0;
    int resultsCtrl_ = 0;
    TRunCompetitor* editedCompetitor_ = nullptr;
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
