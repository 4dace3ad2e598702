// Race control of the run window: activation, the flag events, closing, and the 500 ms timer.
#include <algorithm>
#include <cstdio>

#include "platform/cformat.h"
#include "platform/clock.h"
#include "platform/strings.h"
#include "timing/RunWindowCodes.h"
#include "timing/TRunWindowLogic.h"

namespace {

using namespace runwindow;

// With a start by lights, the seconds and H:MM:SS countdowns go to the retranslator only once more
// than 5000 ms have elapsed. Other start modes use a threshold of 0, so they show as soon as any
// time has elapsed. The display-mode MM:SS text ignores the threshold.
constexpr int kLightsThresholdMs = 5000;
constexpr int kModelWithClock = 99;
constexpr int kModelRunTimeInLaps = 125;
// The flag-mode MM:SS text caps at 5999 s, which formats as 99:59, so the minutes never grow a
// third digit.
constexpr int kFlagModeMaxSeconds = 5999;

// Hours are not wrapped. For example, 3725 s gives "1:02:05" and 90000 s gives "25:00:00".
std::string Hms(int seconds) { return platform::Format("%d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60); }

} // namespace

// Packs the first eight bytes of the text into a 64-bit value with byte 0 lowest. Text shorter
// than eight bytes is padded with zero bytes, and anything past byte 7 is dropped.
uint64_t TRunWindowLogic::TextValue(const char* text)
{
    // Zero-filled and wider than any formatted value: nothing overruns, no stale byte goes out.
    char buffer[32] = {};
    std::snprintf(buffer, sizeof buffer, "%s", text);
    uint64_t value = 0;
    // Walking from byte 7 down to byte 0 leaves buffer[0] in the low byte. For "12:34" the value
    // is 0x00000034333A3231.
    for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(buffer[i]);
    return value;
}

// Needs a non-null activeRun, and every caller here checks for one first. The UTF-8 text is
// converted to ANSI before it is stored, and the time (default -1) is passed to AddHit as it is.
TRunHit* TRunWindowLogic::AddEvent(uint32_t flags, const char* utf8Text, int64_t time)
{
    return activeRun->AddHit(time, 0, flags, platform::Ansi(utf8Text), 1, 0, 0, 0);
}

// Scrolls the log to its end and refreshes the results. Without a view it does nothing.
void TRunWindowLogic::AfterEvent()
{
    if (!view_) return;
    view_->UpdateLog(true);
    view_->RefreshResults();
}

// Returns true when a run is already active, leaving it as it is even if another run is shown.
// Otherwise it makes the shown run active and returns true, and it returns false only when no run
// is active or shown. On activation it sets the open bit, tells the view, then seeds the RMonitor
// feed and commits it once at the end.
bool TRunWindowLogic::ActivateShownRun()
{
    if (activeRun || !shownRun) return activeRun != nullptr;
    TRun& run = *shownRun;
    activeRun = shownRun;
    run.SetRunState(run.GetRunState() | kStateOpen);
    if (view_) view_->ActiveRunChanged(activeRun);
    if (rmonitor_) {
        rmonitor_->StartRun(run.GetId(), run.GetName());
        const auto& best = run.GetBestLapOrder();
        // Competitors are added in best-lap order; the positions below use zero-based indexes,
        // first by best lap, then by laps.
        for (TRunCompetitor* c : best)
            rmonitor_->AddCompetitor(c->GetNumber(), c->GetName(), c->GetTransponder(), c->GetLastLapTime(),
                                     c->GetTotalTime());
        for (size_t j = 0; j < best.size(); ++j)
            rmonitor_->SetPracticePosition(static_cast<int32_t>(j), best[j]->GetTransponder(),
                                           best[j]->GetBestLapNumber(), best[j]->GetBestLapTime());
        const auto& laps = run.GetLapsOrder();
        for (size_t k = 0; k < laps.size(); ++k)
            rmonitor_->SetRacePosition(static_cast<int32_t>(k), laps[k]->GetTransponder(), laps[k]->GetLaps(),
                                       laps[k]->GetTotalTime());
        rmonitor_->Commit();
    }
    return true;
}

// Activates the shown run if needed before logging the warm-up. A clock-model board has its run
// stopped; any other board model gets ResetResults(1).
void TRunWindowLogic::sbWarmupClick()
{
    if (!ActivateShownRun()) return;
    AddEvent(hfWarmUpCmd | hfWarmUp, "Прогрев");
    AfterEvent();
    if (scoreboard) {
        if (scoreboard->GetModel() == kModelWithClock)
            scoreboard->StopRun();
        else
            scoreboard->ResetResults(1);
    }
}

// With a start by lights, a clock-model board is started before the start event is added. The view
// then runs the start lights, or switches the lights off for any other start mode.
void TRunWindowLogic::sbGreenFlagClick()
{
    if (!ActivateShownRun()) return;
    const bool byLights = activeRun->GetStartMode() == kStartByLights;
    if (scoreboard && byLights && scoreboard->GetModel() == kModelWithClock) scoreboard->StartRun();
    AddEvent(hfStartCmd | hfGreen, "Старт");
    if (view_) {
        view_->UpdateLog(true);
        if (byLights)
            view_->StartLights();
        else
            view_->LightsOff();
        view_->RefreshResults();
    }
}

// The yellow and red flags need an active run and, unlike warm-up and start, never activate the
// shown run.
void TRunWindowLogic::sbYellowFlagClick()
{
    if (!activeRun) return;
    AddEvent(hfYellowCmd | hfYellow, "Желтый флаг");
    AfterEvent();
}

void TRunWindowLogic::sbRedFlagClick()
{
    if (!activeRun) return;
    AddEvent(hfRedCmd | hfRed, "Красный флаг");
    AfterEvent();
}

// Logs the finish and stops the lights and scoreboard through the view; the run stays open and
// active.
void TRunWindowLogic::sbFinishClick()
{
    if (!activeRun) return;
    AddEvent(hfFinishCmd | hfFinished, "Финиш");
    AfterEvent();
    if (view_) {
        view_->StopLights();
        view_->ScoreboardStop();
    }
}

// Closes only when the active run is also the shown one; otherwise nothing happens. The close
// event is logged before the open bit is cleared. AssignPoints runs while activeRun still points
// at the run, and ActiveRunChanged(nullptr) and RecalcPilots come after it is cleared.
void TRunWindowLogic::sbStopClick()
{
    if (!activeRun || activeRun != shownRun) return;
    TRun& run = *activeRun;
    AddEvent(hfClosed, "Заезд закрыт");
    if (view_) view_->UpdateLog(true);
    run.SetRunState(run.GetRunState() & ~kStateOpen);
    if (!run.GetPointsSchemaName().empty() && view_) view_->AssignPoints();
    activeRun = nullptr;
    if (view_) view_->ActiveRunChanged(nullptr);
    if (retranslator) retranslator->SendClockFrame();
    if (view_) view_->RecalcPilots();
}

// Applies only once the leader has at least TotalLaps laps. The finish is stamped 1 ms before the
// leader's passing that completed lap TotalLaps. A zero time for that lap stops the rule with
// nothing added.
void TRunWindowLogic::LeaderRule()
{
    TRun& run = *activeRun;
    TRunCompetitor* leader = run.GetLeader();
    if (!leader || leader->GetLaps() < run.GetTotalLaps()) return;
    const uint64_t t = leader->GetLapHitTime(run.GetTotalLaps());
    if (t == 0) return;
    AddEvent(hfFinishCmd | hfFinished, "Финиш", static_cast<int64_t>(t) - 1);
    leader->AddHit(nullptr, run.GetMinLapTime(), run.GetZeroLap());
    run.CalculateResults();
    // The log and results refresh only when the active run is shown, but the lights and scoreboard
    // stop either way.
    if (view_) {
        if (activeRun == shownRun) {
            view_->UpdateLog(false);
            view_->RefreshResults();
        }
        view_->StopLights();
        view_->ScoreboardStop();
    }
}

// Writes the hits file at most once per 2000 ms while there are unsaved passings. For example,
// with the last save at 10000 ms, a tick at 11500 is skipped and a tick at 12000 writes. A clock
// now earlier than the last save writes at once.
void TRunWindowLogic::SaveUnsavedPassings()
{
    const int64_t now = platform::SystemClock().UnixTimeMs();
    // A PC clock set back does not hold the write off.
    if (!unsavedPassings_ || (now >= lastHitsSaveMs_ && now - lastHitsSaveMs_ < kUnsavedPassingsMs)) return;
    activeRun->SaveHitsFile();
    unsavedPassings_ = false;
    lastHitsSaveMs_ = now;
}

void TRunWindowLogic::updateRunTimerTimer()
{
    if (activeRun) SaveUnsavedPassings();
    if (activeRun) {
        TRun& run = *activeRun;
        const int state = run.GetRunState();
        // Integer division makes this hold for any remaining time under 1000 ms. A run already
        // marked finished is skipped.
        if (run.GetFinishMode() == kFinishByTime && run.GetRemainingTime() / 1000 == 0 && !(state & kStateFinished)) {
            // Stamped at the exact end of the run time, not at the tick that noticed it.
            const int64_t end = static_cast<int64_t>(run.GetStartHitTime()) + run.GetTotalTime();
            // Without extra laps, the run finishes at the end of its time. With extra laps, the
            // first tick logs the time-over event and later ticks apply the leader rule.
            if (run.GetExtraLaps() == 0) {
                AddEvent(hfFinishCmd | hfFinished, "Финиш", end);
                // WaitBeforeClose blocks for the operator's second, then sbStopClick closes the
                // run only if it is also shown. After it, activeRun can be null, hence the checks
                // that follow.
                if (run.GetCloseImmediately()) {
                    if (view_) view_->WaitBeforeClose();
                    sbStopClick();
                }
                if (view_) {
                    if (activeRun && activeRun == shownRun) {
                        view_->UpdateLog(false);
                        view_->RefreshResults();
                    }
                    view_->StopLights();
                }
                // Here the scoreboard controller is stopped directly; a manual finish goes through
                // the view instead.
                if (scoreboard) scoreboard->StopRun();
            } else if (!(state & kStateTimeOver)) {
                AddEvent(hfTimeOver, "Время заезда вышло", end);
                if (view_ && activeRun == shownRun) {
                    view_->UpdateLog(false);
                    view_->RefreshResults();
                }
            } else {
                LeaderRule();
            }
        } else if (run.GetFinishMode() == kFinishByLaps && !(state & kStateFinished)) {
            LeaderRule();
        }
    }
    // Checked again because an automatic close above may have cleared activeRun.
    if (!activeRun) return;
    Countdowns();
    TRun& run = *activeRun;
    const int64_t second = platform::SystemClock().UnixSeconds();
    // Sends the heartbeat once per PC second while the run is open. Laps left, or the remaining
    // seconds, is -1 when the finish mode does not use it.
    if ((run.GetRunState() & kStateOpen) && second != lastFeedSecond_) {
        lastFeedSecond_ = second;
        if (rmonitor_)
            rmonitor_->SetHeartbeat(run.GetFinishMode() == kFinishByLaps ? run.GetLapsLeft() : -1,
                                    run.GetFinishMode() == kFinishByTime ? run.GetRemainingTime() / 1000 : -1,
                                    static_cast<int32_t>(run.GetElapsedTime() / 1000), run.GetFlagState());
        if (view_) view_->RunInfoChanged(activeRun);
    }
}

void TRunWindowLogic::Countdowns()
{
    TRun& run = *activeRun;
    const bool finished = (run.GetRunState() & kStateFinished) != 0;
    const uint32_t elapsedMs = run.GetElapsedTime();
    const int e = static_cast<int>(elapsedMs / 1000);
    const int threshold = run.GetStartMode() == kStartByLights ? kLightsThresholdMs : 0;
    const bool pastThreshold = elapsedMs > static_cast<uint32_t>(threshold);
    const auto showText = [this](const std::string& text) {
        if (retranslator) retranslator->SetCommand(rcShowText, TextValue(text.c_str()));
    };
    switch (run.GetFinishMode()) {
    case kFinishByTime: {
        // For example, r = 3725 gives "01:02" (HH:MM) in display mode, "1:02:05" in start-lights
        // mode, or the raw 3725 seconds otherwise.
        const int r = run.GetRemainingTime() / 1000;
        if (finished) break;
        if (scoreboard) scoreboard->ShowRunTime(r);
        if (controllerMode_ == kModeDisplay)
            showText(r < 3600 ? platform::Format("%02d:%02d", r / 60, r % 60)
                              : platform::Format("%02d:%02d", r / 3600, r % 3600 / 60));
        else if (pastThreshold && controllerMode_ == kModeStartLights)
            showText(Hms(r));
        else if (pastThreshold && retranslator)
            retranslator->SetCommand(rcShowSeconds, static_cast<uint64_t>(r));
        break;
    }
    case kFinishByLaps: {
        // A model-125 board shows the elapsed seconds even after the finish.
        if (scoreboard && scoreboard->GetModel() == kModelRunTimeInLaps) scoreboard->ShowRunTime(e);
        if (finished) break;
        const int total = run.GetTotalLaps();
        // The leader's lap is clamped to 0..total, so lap 12 of 10 shows " 10/10". Start-lights
        // mode and any higher mode show laps left in four columns instead.
        const int lap = std::max(0, std::min(run.GetLeaderLap(), total));
        if (controllerMode_ >= kModeStartLights)
            showText(platform::Format("%4d", run.GetLapsLeft()));
        else
            showText(platform::Format("%3d/%d", lap, total));
        break;
    }
    default: {
        if (finished) break;
        // A clock-model board gets -1 in place of the elapsed seconds.
        if (scoreboard) scoreboard->ShowRunTime(scoreboard->GetModel() == kModelWithClock ? -1 : e);
        const int m = std::min(e, kFlagModeMaxSeconds);
        if (controllerMode_ == kModeDisplay)
            showText(platform::Format("%02d:%02d", m / 60, m % 60));
        else if (pastThreshold && controllerMode_ == kModeStartLights)
            showText(Hms(e));
        else if (pastThreshold && retranslator)
            retranslator->SetCommand(rcShowSeconds, static_cast<uint64_t>(e));
        break;
    }
    }
}

// Returns all texts empty when no run is active. In a mode that finishes neither by time nor by
// laps, the caption stays empty, so there is no second column.
TRunWindowLogic::TRunClock TRunWindowLogic::RunClock() const
{
    TRunClock clock;
    if (!activeRun) return clock;
    const TRun& run = *activeRun;
    clock.elapsed = Hms(static_cast<int>(run.GetElapsedTime() / 1000));
    if (run.GetFinishMode() == kFinishByTime) {
        clock.caption = u"Осталось времени";
        clock.value = Hms(run.GetRemainingTime() / 1000);
    } else if (run.GetFinishMode() == kFinishByLaps) {
        clock.caption = u"Осталось кругов";
        clock.value = platform::Format("%d", run.GetLapsLeft());
    }
    return clock;
}
