#pragma once
// The run window's logic without its widgets: the controllers it drains, the active and shown
// runs, the controller and retranslator status, the drain of waiting passings into the active run
// and the RMonitor records each one produces. The window (TrunForm) wires it to its widgets through
// TRunWindowView; tests drive it directly. GUI thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/TRun.h"
#include "feeds/Trmonitorthread.h"
#include "plakora/plakora.h"
#include "tamberlo/tamberlo.h"

// What the logic asks of the window around a drain and a status change.
class TRunWindowView {
public:
    virtual ~TRunWindowView() = default;
    // Whether the run log shows its last rows (noted before a drain).
    virtual bool IsLogAtEnd() = 0;
    // After a drain with a shown run: new row count, scrolled to the end when it was there.
    virtual void UpdateLog(bool scrollToEnd) = 0;
    virtual void RefreshResults() = 0;
    virtual void UpdateScoreboard() = 0;
    // The race-control buttons the retranslator's signals press.
    virtual void GreenFlag() = 0;
    virtual void Finish() = 0;
    // A status text or colour changed; number > 0: that retranslator reported for the first time
    // and gets a panel of its own, left of the older ones.
    virtual void StatusChanged(int newRetranslator) = 0;

    // Race control. The shown run became the active run (the main window stores it in the event,
    // the window shows it) or the active run was closed (null).
    virtual void ActiveRunChanged(TRun* /*run*/) {}
    // Lights and scoreboard outputs of race control.
    virtual void StartLights() {}
    virtual void LightsOff() {}
    virtual void StopLights() {}
    virtual void ScoreboardStop() {}
    // The points of a closed run with a points schema; the pilots table after a close.
    virtual void AssignPoints() {}
    virtual void RecalcPilots() {}
    // The second the operator is given before an automatic close; blocks the GUI thread.
    virtual void WaitBeforeClose() {}
    // Once a PC second while the active run is open: the JSON feed's run header.
    virtual void RunInfoChanged(TRun* /*run*/) {}
};

// One retranslator's last state.
struct TRetranslatorState {
    int number = 0;      // 0: a free record
    int state = 0;       // signed 16-bit value
    int64_t stamp = 0;   // PC seconds when the last state came; 0: stale
};

class TRunWindowLogic {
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

    TRunWindowLogic(TRMonitorThread* rmonitor, TRunWindowView* view) : rmonitor_(rmonitor), view_(view) {}

    // The controllers, null when their library is missing.
    ItamberloController* retranslator = nullptr;
    ItamberloController* second = nullptr;
    IDynplakora* scoreboard = nullptr;

    TRun* activeRun = nullptr;
    TRun* shownRun = nullptr;

    int GetPendingHitCount();
    // The oldest waiting hit, the retranslator controller's first; id -1 when none waits.
    void PopHit(THitRecord& record);

    void OnTimingMessage(uintptr_t wParam, intptr_t lParam);
    void OnScoreboardStatus(uintptr_t wParam, intptr_t lParam);
    // Every second: a retranslator silent for more than 30 s has its stamp cleared. True when the
    // status bar needs a repaint.
    bool Timer1Timer();

    // Status texts and colours.
    int Connected() const { return connected_; }
    int ControllerMode() const { return controllerMode_; }
    const std::u16string& ControllerText() const { return controllerText_; }
    const std::u16string& ScoreboardText() const { return scoreboardText_; }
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
    // Every 500 ms: the automatic finish by time or laps, the countdowns, the feed heartbeat once
    // per PC second.
    void updateRunTimerTimer();
    // The texts the run-state picture shows: elapsed, and the second column's caption and text.
    struct TRunClock {
        std::string elapsed;
        std::u16string caption;   // empty: no second column
        std::string value;
    };
    TRunClock RunClock() const;

    // The 8 display bytes of a practice passing (competitor's number, else the transponder), as the
    // little-endian value the lights display command carries.
    static uint64_t DisplayValue(const TRunHit& hit);

    static uint64_t TextValue(const char* text);

private:
    bool ActivateShownRun();
    TRunHit* AddEvent(uint32_t flags, const char* utf8Text, int64_t time = -1);
    void AfterEvent();
    void LeaderRule();
    void Countdowns();
    void SaveUnsavedPassings();
    void Drain();
    void TakeRecord(const THitRecord& record, TRunHit*& lastPassing, bool& stopBatch);
    void QueueRMonitorRecords(const TRunHit& hit);
    void AfterDrain();

    TRMonitorThread* rmonitor_;
    TRunWindowView* view_;
    int connected_ = 0;
    int controllerMode_ = 0;
    std::u16string controllerText_ = kControllerOff;
    std::u16string scoreboardText_ = kScoreboardOff;
    std::array<TRetranslatorState, kRetranslatorRecords> retranslators_{};
    int64_t lastFeedSecond_ = -1;
    bool unsavedPassings_ = false;
    int64_t lastHitsSaveMs_ = 0;
};
