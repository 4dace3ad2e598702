#pragma once
// A live run's session, without widgets: the controllers it drains and drives, the active (timed)
// and the shown run, race control, the drain of waiting passings into the active run, the hits-file
// safety save, and all four outputs: the RMonitor feed, the JSON results feed, the scoreboards and
// the start lights. It publishes what changed to its listeners (the run window renders it, the
// program stores the timed run in the event); commands come from the window's handlers, the timers
// and the messages the controllers post. It listens to the event model and lets go of a run or of
// the event that goes. GUI thread only (checked in debug builds).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/TEventNotices.h"
#include "engine/TRun.h"
#include "feeds/Trmonitorthread.h"
#include "feeds/tresultssender.h"
#include "platform/thread_check.h"
#include "session/TControllerLibraries.h"
#include "session/TRunWindowOutputs.h"

struct TRunSessionSettings {
    // Where the controller libraries are loaded from; empty: the program's folder.
    std::string libraryFolder;
    uint16_t rmonitorPort = TRMonitorThread::kDefaultPort;
    // False: the feeds run no thread and a test drives their Pass().
    bool startFeedThreads = true;
    // The JSON results feed is made at Start (with the window's handle, to which it posts).
    bool resultsFeed = false;
    uint16_t resultsPort = ResultsSender::kDefaultPort;
    uint16_t resultsDiscoveryPort = ResultsSender::kDefaultPort;
    // The operator's pause before an automatic close (the GUI thread waits; passings wait in the
    // controllers meanwhile).
    int closePauseMs = 1000;
};

// How the timed run changed.
enum class TActiveRunChange {
    kRaceControl,   // activated by a flag, or closed (null): the event stores it
    kTaken,         // the event's own open run, taken as it stands when the event opens
    kReleased,      // it goes (deleted, or the event closes): nothing is stored
};

// How the run log's view follows new rows.
enum class TLogFollow {
    kIfAtEnd,   // scrolled to the end when it showed the last rows before (passings)
    kToEnd,     // always (an operator's race-control event)
    kStay,      // never (an automatic event)
};

// What a session publishes. Every call comes on the GUI thread, after the session's state changed.
class TRunSessionListener {
public:
    // The shown run changed (isNew) or is to be drawn again (its settings, its button states).
    virtual void ShownRunChanged(TRun* run, bool isNew) { (void)run, (void)isNew; }
    virtual void ActiveRunChanged(TRun* run, TActiveRunChange how) { (void)run, (void)how; }
    // The shown run's log has new rows.
    virtual void LogChanged(TLogFollow follow) { (void)follow; }
    // The shown run's results changed (or there is no shown run any more).
    virtual void ResultsChanged() {}
    // A status text or colour changed; number > 0: that retranslator reported for the first time.
    virtual void StatusChanged(int newRetranslator) { (void)newRetranslator; }
    // A run was cleared or closed: the schedules show its new state.
    virtual void ScheduleChanged() {}
    // The active run that names a points schema is being closed: its close event is in its log, it
    // is no longer active, and the event has not yet been saved without it. Its points go in here,
    // so that save holds them.
    virtual void PointsDue(TRun& run) { (void)run; }
    // The active run was closed (its close event is in its log); withPoints: it has a points schema.
    virtual void RunClosed(TRun& run, bool withPoints) { (void)run, (void)withPoints; }

protected:
    ~TRunSessionListener() = default;
};

// One retranslator's last state.
struct TRetranslatorState {
    int number = 0;      // 0: a free record
    int state = 0;       // signed 16-bit value
    int64_t stamp = 0;   // PC seconds when the last state came; 0: stale
};

class TRunSession : public TEventObserver {
public:
    // Status bar colours (0x00BBGGRR).
    static constexpr uint32_t kLightGreen = 0x0090E999;
    static constexpr uint32_t kRed = 0x004747FF;
    static constexpr uint32_t kYellow = 0x004EE6DE;
    static constexpr int kRetranslatorRecords = 16;
    static constexpr int kMaxRetranslatorNumber = 14;
    static constexpr int kLostAfterSeconds = 4;
    static constexpr int kStaleAfterSeconds = 30;
    // A start by the first participant is placed this long before that participant's passing.
    static constexpr int kFirstParticipantLeadMs = 100;
    // While a run is active, passings not yet in its hits file are written this long after the last
    // write at the latest (plus one timer interval), so a crash costs no more than that.
    static constexpr int kUnsavedPassingsMs = 2000;

    static const char16_t* const kControllerOff;
    static const char16_t* const kControllerOn;
    static const char16_t* const kScoreboardOff;

    // Creates the RMonitor feed (its thread runs when the settings say so).
    explicit TRunSession(TRunSessionSettings settings = {});
    ~TRunSession();
    TRunSession(const TRunSession&) = delete;
    TRunSession& operator=(const TRunSession&) = delete;

    void AddListener(TRunSessionListener* listener);
    void RemoveListener(TRunSessionListener* listener);

    // Makes the JSON feed (when the settings ask for it) and loads the controller libraries, each
    // posting to notify; the retranslator hands its scoreboard texts to the scoreboard controller.
    void Start(HWND notify);
    // Destroys the controllers (retranslator first), then stops and frees the feeds. Once only.
    void Stop();

    // The controllers, null when missing (tests put their own here: Libraries().UseRetranslator ...).
    TControllerLibraries& Libraries() { return libraries_; }
    TRMonitorThread& RMonitor() { return *rmonitor_; }
    // The JSON results feed; null before Start, after Stop, or when the settings make none.
    ResultsSender* ResultsFeed() const { return results_.get(); }
    TRunWindowOutputs& Outputs() { return outputs_; }

    TRun* ActiveRun() const { return activeRun_; }
    TRun* ShownRun() const { return shownRun_; }
    // The active run while it is being timed: started and not yet finished; null otherwise. Its
    // passings reach it only while its event stays open.
    TRun* RunBeingTimed() const;
    // The event's open run, taken as it stands: the feeds get its run data, competitors, laps and
    // positions at once; the boards and the JSON feed its standings (null: none).
    void SetActiveRun(TRun* run);
    void ShowRun(TRun* run);
    // The active run if any, else null; then the shown one.
    void ShowActiveRun();

    int GetPendingHitCount();
    // The oldest waiting hit, the retranslator controller's first; id -1 when none waits.
    void PopHit(THitRecord& record);

    // The messages the controllers and feeds post to the window.
    void OnTimingMessage(uintptr_t wParam, intptr_t lParam);
    void OnScoreboardStatus(uintptr_t wParam, intptr_t lParam);
    // A JSON client connected or asked for columns: the active run's rows.
    void OnResultsClient();
    // Every second: a retranslator silent for more than 30 s has its stamp cleared, and a change in
    // the files that could not be written (platform::SaveFailures) is published once. True when the
    // status bar needs a repaint.
    bool Timer1Timer();

    // Status texts and colours.
    int Connected() const { return connected_; }
    int ControllerMode() const { return outputs_.ControllerMode(); }
    const std::u16string& ControllerText() const { return controllerText_; }
    const std::u16string& ScoreboardText() const { return scoreboardText_; }
    // The files whose last write failed, as of the last Timer1Timer; empty while every save works.
    const std::u16string& SaveFailureText() const { return saveFailureText_; }
    static std::u16string SaveFailureText(const std::vector<std::string>& failedPaths);
    uint32_t ControllerColor() const { return connected_ == 1 ? kLightGreen : kRed; }
    const TRetranslatorState& Retranslator(int number) const { return retranslators_.at(number - 1); }
    // The colour of a retranslator's panel now; 0xFFFFFFFF for a number without a record.
    uint32_t RetranslatorColor(int number) const;
    static std::u16string RetranslatorText(int number);

    // Race control. Each flag handler works on the active run (warm-up and start first make the
    // shown run active when none is).
    void sbWarmupClick();
    void sbGreenFlagClick();
    void sbYellowFlagClick();
    void sbRedFlagClick();
    void sbFinishClick();
    void sbStopClick();
    // Every 500 ms: the time of day on the outputs while no run is active, the automatic finish by
    // time or laps, the countdowns, the safety save, the feed heartbeat and the JSON header once a
    // PC second.
    void updateRunTimerTimer();
    // The texts the run-state picture shows: elapsed, and the second column's caption and text.
    struct TRunClock {
        std::string elapsed;
        std::u16string caption;   // empty: no second column
        std::string value;
    };
    TRunClock RunClock() const;

    // Edits of the shown run made elsewhere (the lists, the editing pages): its results are
    // published again (the JSON feed included when it is the active run).
    void ResultsEdited();
    // The shown run's log rows changed under an edit.
    void LogEdited();
    // The operator corrected a run's hits by hand (a manual passing, a deleted, restored, excluded
    // or moved hit): the active run's hits file is written by the safety save, the shown log and the
    // results are published again, with `schedule` the schedules too.
    void HitsCorrected(const TRun& run, TLogFollow follow, bool schedule = false);
    // A competitor's new name; the RMonitor feed hears it when the shown run is the active run.
    void RenameCompetitor(TRunCompetitor& competitor, const AnsiString& name);
    // Empties the shown run (its passings and events), saves the event.
    void ClearShownRun();
    // The scoreboards show the active run's (else the shown run's) results again.
    void UpdateScoreboard();
    void Button2Click() { outputs_.Button2Click(BoardRun()); }

    // What the session hears of the event model.
    void RunAboutToGo(TRun& run) override;
    void EventAboutToClose(TRunEventServices& event) override;

    // The 8 display bytes of a practice passing (competitor's number, else the transponder), as the
    // little-endian value the lights display command carries.
    static uint64_t DisplayValue(const TRunHit& hit);
    static uint64_t TextValue(const char* text) { return TRunWindowOutputs::TextValue(text); }

private:
    void Publish(const std::function<void(TRunSessionListener&)>& tell);
    TRun* BoardRun() const { return activeRun_ ? activeRun_ : shownRun_; }
    void SendFeedOfShown();
    void PublishResults();
    void PublishLog(TLogFollow follow);
    void SendRunInfo();
    // The RMonitor feed's run: start data, competitors and positions, committed in one hand-over.
    void FeedRunStart(TRun& run);
    void FeedPositions(TRMonitorChanges& feed, TRun& run);
    void ReleaseActiveRun();
    bool ActivateShownRun();
    TRunHit* AddEvent(uint32_t flags, const char* utf8Text, int64_t time = -1);
    void AfterEvent(TLogFollow follow);
    void LeaderRule();
    void Countdowns();
    void SaveUnsavedPassings();
    void Drain();
    void TakeRecord(const THitRecord& record, TRunHit*& lastPassing, bool& stopBatch, TRMonitorChanges& feed);
    void QueueRMonitorRecords(TRMonitorChanges& feed, const TRunHit& hit);

    TRunSessionSettings settings_;
    platform::TThreadCheck thread_;
    std::unique_ptr<TRMonitorThread> rmonitor_;
    std::unique_ptr<ResultsSender> results_;
    TControllerLibraries libraries_;
    TRunWindowOutputs outputs_{libraries_};
    std::vector<TRunSessionListener*> listeners_;
    TRun* activeRun_ = nullptr;
    TRun* shownRun_ = nullptr;
    int connected_ = 0;
    std::u16string controllerText_ = kControllerOff;
    std::u16string scoreboardText_ = kScoreboardOff;
    std::u16string saveFailureText_;
    uint64_t saveFailuresSeen_ = 0;   // the version of platform::SaveFailures() shown
    std::array<TRetranslatorState, kRetranslatorRecords> retranslators_{};
    int64_t lastFeedSecond_ = -1;
    bool unsavedPassings_ = false;
    int64_t lastHitsSaveMs_ = 0;
    bool stopped_ = false;
};
