// Race control of a live run session: activation, the flag events, closing, and the 500 ms timer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/cformat.h"
#include "platform/clock.h"
#include "platform/strings.h"
#include "session/RunWindowCodes.h"
#include "session/RunWindowFeed.h"
#include "session/TRunSession.h"

namespace {

using namespace runwindow;

// Under a start by lights, the lights display gets the run clock only once more than this many
// milliseconds have elapsed; any other start mode uses a threshold of 0.
constexpr int kLightsThresholdMs = 5000;
// Caps the mm:ss text of a run without a time or lap finish: 5999 s gives 5999 / 60 = 99 and 5999
// % 60 = 59, so "99:59", the largest value with two-digit minutes.
constexpr int kFlagModeMaxSeconds = 5999;

// Hours are neither padded nor capped: 3725 s gives 1, 2 and 5, so "1:02:05"; 90000 s gives
// "25:00:00".
std::string Hms(int seconds) { return platform::Format("%d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60); }

} // namespace

// Needs an active run, so every caller checks activeRun_ first; the text is converted from UTF-8
// to the ANSI code page the run's hits store.
TRunHit* TRunSession::AddEvent(uint32_t flags, const char* utf8Text, int64_t time)
{
    return activeRun_->AddHit(time, 0, flags, platform::Ansi(utf8Text), 1, 0, 0, 0);
}

// The log goes out before the results, and the follow mode decides whether the log view jumps to
// the new line or stays where it is.
void TRunSession::AfterEvent(TLogFollow follow)
{
    PublishLog(follow);
    PublishResults();
}

// Returns true without any change when a run is already active, even if it is not the shown one.
// Returns false when nothing is shown. Otherwise the shown run becomes active and Open, listeners
// are told, the run is shown again and its start goes to the feed.
bool TRunSession::ActivateShownRun()
{
    if (activeRun_ || !shownRun_) return activeRun_ != nullptr;
    TRun& run = *shownRun_;
    activeRun_ = shownRun_;
    run.SetRunState(run.GetRunState() | TRunState::Open);
    TRun* active = activeRun_;
    Publish([active](TRunSessionListener& l) { l.ActiveRunChanged(active, TActiveRunChange::kRaceControl); });
    ShowRun(shownRun_);
    FeedRunStart(run);
    return true;
}

void TRunSession::sbWarmupClick()
{
    thread_.Assert("TRunSession::sbWarmupClick");
    if (!ActivateShownRun()) return;
    // Warm-up, like the green flag, may activate the shown run; the yellow, red and finish flags
    // need a run that is already active.
    AddEvent(hfWarmUpCmd | hfWarmUp, "Прогрев");
    AfterEvent(TLogFollow::kToEnd);
    if (IDynplakora* scoreboard = libraries_.Scoreboard()) {
        // A board with its own clock stops it; any other model has its results cleared.
        if (scoreboard->GetModel() == kModelWithClock)
            scoreboard->StopRun();
        else
            scoreboard->ResetResults(1);
    }
}

void TRunSession::sbGreenFlagClick()
{
    thread_.Assert("TRunSession::sbGreenFlagClick");
    if (!ActivateShownRun()) return;
    // The start mode decides both whether the board is started and which lights command is sent
    // after the log.
    const bool byLights = activeRun_->GetStartMode() == kStartByLights;
    if (IDynplakora* scoreboard = libraries_.Scoreboard(); scoreboard && byLights) {
        const int model = scoreboard->GetModel();
        if (model == kModelWithClock)
            scoreboard->StartRun();
        else if (model == kModelStartSignal || model == kModelRunTimeInLaps)
            scoreboard->SignalStart();
    }
    AddEvent(hfStartCmd | hfGreen, "Старт");
    PublishLog(TLogFollow::kToEnd);
    if (byLights)
        outputs_.bStartLightsClick();
    else
        outputs_.bLightsOffClick();
    PublishResults();
}

void TRunSession::sbYellowFlagClick()
{
    thread_.Assert("TRunSession::sbYellowFlagClick");
    // Ignored without an active run: the flag events never activate a run.
    if (!activeRun_) return;
    AddEvent(hfYellowCmd | hfYellow, "Желтый флаг");
    AfterEvent(TLogFollow::kToEnd);
}

void TRunSession::sbRedFlagClick()
{
    thread_.Assert("TRunSession::sbRedFlagClick");
    if (!activeRun_) return;
    AddEvent(hfRedCmd | hfRed, "Красный флаг");
    AfterEvent(TLogFollow::kToEnd);
}

void TRunSession::sbFinishClick()
{
    thread_.Assert("TRunSession::sbFinishClick");
    // Nothing is activated here; the stop of the lights and board follows the event and its
    // publication.
    if (!activeRun_) return;
    AddEvent(hfFinishCmd | hfFinished, "Финиш");
    AfterEvent(TLogFollow::kToEnd);
    outputs_.bStopLightsClick();
    outputs_.ScoreboardStop();
}

void TRunSession::sbStopClick()
{
    thread_.Assert("TRunSession::sbStopClick");
    // Closing works only when the active run is the one on screen; a timer close of a run that is
    // not shown does nothing here.
    if (!activeRun_ || activeRun_ != shownRun_) return;
    TRun& run = *activeRun_;
    // The closing event is logged while the run is still active and Open.
    AddEvent(hfClosed, "Заезд закрыт");
    PublishLog(TLogFollow::kToEnd);
    run.SetRunState(run.GetRunState() & ~TRunState::Open);
    const bool withPoints = !run.GetPointsSchemaName().empty();
    // Cleared before the listeners are called, so PointsDue sees no active run; a run activated
    // during the points window shows up as a non-null activeRun_ afterwards.
    activeRun_ = nullptr;
    if (withPoints) {
        // The points come before the save that lets go of the run: a crash after it keeps them.
        Publish([&run](TRunSessionListener& l) { l.PointsDue(run); });
        // The points window has a loop of its own: a run no longer shown went meanwhile.
        if (shownRun_ != &run) {
            // The run was replaced on screen during the points window: the release happens only if
            // no new run was activated meanwhile, and ActiveRunChanged and RunClosed are not sent.
            if (!activeRun_) ReleaseActiveRun();
            return;
        }
    }
    Publish([](TRunSessionListener& l) { l.ActiveRunChanged(nullptr, TActiveRunChange::kRaceControl); });
    ShowRun(shownRun_);
    if (libraries_.Retranslator()) libraries_.Retranslator()->SendClockFrame();
    // The run is passed by reference, so it must outlive the listeners' handling; clearing
    // activeRun_ does not free it.
    Publish([&run, withPoints](TRunSessionListener& l) { l.RunClosed(run, withPoints); });
}

// Needs an active run. The run finishes once the leader has completed the total laps and that lap
// has a hit time.
void TRunSession::LeaderRule()
{
    TRun& run = *activeRun_;
    TRunCompetitor* leader = run.GetLeader();
    if (!leader || leader->GetLaps() < run.GetTotalLaps()) return;
    const uint64_t t = leader->GetLapHitTime(run.GetTotalLaps());
    if (t == 0) return;
    // The finish is stamped 1 ms before the leader's closing passing: a passing at 120000 ms gives
    // a finish event at 119999 ms.
    AddEvent(hfFinishCmd | hfFinished, "Финиш", static_cast<int64_t>(t) - 1);
    leader->AddHit(nullptr, run.GetMinLapTime(), run.GetZeroLap());
    run.CalculateResults();
    // The log stays where the operator left it, and nothing is published for a run that is not on
    // screen.
    if (activeRun_ == shownRun_) AfterEvent(TLogFollow::kStay);
    outputs_.bStopLightsClick();
    outputs_.ScoreboardStop();
}

void TRunSession::SaveUnsavedPassings()
{
    // Writes at most once per kUnsavedPassingsMs. With the last save at 10000 ms and now at 10400
    // ms, the write waits if that interval exceeds 400 ms, but now at 9000 ms writes at once.
    const int64_t now = platform::SystemClock().UnixTimeMs();
    // A write that failed (a full disk) counts as passings not yet saved: it is tried again.
    if (activeRun_->HitsFileWriteFailed()) unsavedPassings_ = true;
    // A PC clock set back does not hold the write off.
    if (!unsavedPassings_ || (now >= lastHitsSaveMs_ && now - lastHitsSaveMs_ < kUnsavedPassingsMs)) return;
    activeRun_->SaveHitsFile();
    unsavedPassings_ = false;
    lastHitsSaveMs_ = now;
}

void TRunSession::updateRunTimerTimer()
{
    thread_.Assert("TRunSession::updateRunTimerTimer");
    // The time of day is shown only between runs; an active run's clock goes out through
    // Countdowns.
    if (!activeRun_) outputs_.ShowTimeOfDay();
    if (activeRun_) SaveUnsavedPassings();
    if (activeRun_) {
        TRun& run = *activeRun_;
        const TRunState state = run.GetRunState();
        // A timed run reaches its end when less than one whole second remains and the run is not
        // yet finished.
        if (run.GetFinishMode() == kFinishByTime && run.GetRemainingTime() / 1000 == 0 && !Has(state, TRunState::Finished)) {
            // Stamped at the exact end of the run time, not at the tick that noticed it.
            const int64_t end = static_cast<int64_t>(run.GetStartHitTime()) + run.GetTotalTime();
            // Without extra laps the run finishes at once. With extra laps the time-over event
            // comes first, and once the state holds TimeOver, later ticks apply LeaderRule
            // instead.
            if (run.GetExtraLaps() == 0) {
                AddEvent(hfFinishCmd | hfFinished, "Финиш", end);
                // The pause sleeps on the GUI thread, so the window does not respond until it
                // ends.
                if (run.GetCloseImmediately()) {
                    // The operator's moment before the close; passings wait in the controllers.
                    if (settings_.closePauseMs > 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(settings_.closePauseMs));
                    // sbStopClick closes only a run that is shown, so activeRun_ may or may not be
                    // null afterwards; the next line checks it again.
                    sbStopClick();
                }
                if (activeRun_ && activeRun_ == shownRun_) AfterEvent(TLogFollow::kStay);
                outputs_.bStopLightsClick();
                if (libraries_.Scoreboard()) libraries_.Scoreboard()->StopRun();
            } else if (!Has(state, TRunState::TimeOver)) {
                AddEvent(hfTimeOver, "Время заезда вышло", end);
                if (activeRun_ == shownRun_) AfterEvent(TLogFollow::kStay);
            } else {
                LeaderRule();
            }
        } else if (run.GetFinishMode() == kFinishByLaps && !Has(state, TRunState::Finished)) {
            LeaderRule();
        }
    }
    // The branches above may have closed the run.
    if (!activeRun_) return;
    Countdowns();
    TRun& run = *activeRun_;
    const int64_t second = platform::SystemClock().UnixSeconds();
    // The heartbeat and run info go out at most once per wall-clock second and only while the run
    // is Open. Laps left and the remaining seconds are -1 when the finish mode is not by laps or
    // by time.
    if (Has(run.GetRunState(), TRunState::Open) && second != lastFeedSecond_) {
        lastFeedSecond_ = second;
        rmonitor_->State()->SetHeartbeat(run.GetFinishMode() == kFinishByLaps ? run.GetLapsLeft() : -1,
                                run.GetFinishMode() == kFinishByTime ? run.GetRemainingTime() / 1000 : -1,
                                static_cast<int32_t>(run.GetElapsedTime() / 1000), run.GetFlagState());
        SendRunInfo();
    }
}

// Needs an active run. Sends the run clock to the scoreboard and to the lights display, in the
// form the controller mode asks for.
void TRunSession::Countdowns()
{
    TRun& run = *activeRun_;
    ItamberloController* retranslator = libraries_.Retranslator();
    IDynplakora* scoreboard = libraries_.Scoreboard();
    const int mode = outputs_.ControllerMode();
    const bool finished = Has(run.GetRunState(), TRunState::Finished);
    const uint32_t elapsedMs = run.GetElapsedTime();
    const int e = static_cast<int>(elapsedMs / 1000);
    const int threshold = run.GetStartMode() == kStartByLights ? kLightsThresholdMs : 0;
    // With a start by lights and 4200 ms elapsed, the lights display does not get seconds yet;
    // with any other start mode it gets them from the first millisecond.
    const bool pastThreshold = elapsedMs > static_cast<uint32_t>(threshold);
    const auto showText = [retranslator](const std::string& text) {
        if (retranslator) retranslator->SetCommand(rcShowText, TextValue(text.c_str()));
    };
    switch (run.GetFinishMode()) {
    case kFinishByTime: {
        // Below an hour the display shows mm:ss and from an hour on hh:mm: 125 s gives "02:05",
        // and 4000 s gives "01:06".
        const int r = run.GetRemainingTime() / 1000;
        if (finished) break;
        if (scoreboard) scoreboard->ShowRunTime(r);
        if (mode == kModeDisplay)
            showText(r < 3600 ? platform::Format("%02d:%02d", r / 60, r % 60)
                              : platform::Format("%02d:%02d", r / 3600, r % 3600 / 60));
        else if (pastThreshold && mode == kModeStartLights)
            showText(Hms(r));
        else if (pastThreshold && retranslator)
            retranslator->SetCommand(rcShowSeconds, static_cast<uint64_t>(r));
        break;
    }
    case kFinishByLaps: {
        // This board keeps getting the elapsed time even after the finish, unlike the texts below.
        if (scoreboard && scoreboard->GetModel() == kModelRunTimeInLaps) scoreboard->ShowRunTime(e);
        if (finished) break;
        const int total = run.GetTotalLaps();
        // The leader's lap is clamped to 0..total, so the display never shows more laps than the
        // run has.
        const int lap = std::max(0, std::min(run.GetLeaderLap(), total));
        // Modes from kModeStartLights up get the laps left, right-aligned in four characters.
        // Lower modes get lap/total: lap 12 of 30 gives " 12/30".
        if (mode >= kModeStartLights)
            showText(platform::Format("%4d", run.GetLapsLeft()));
        else
            showText(platform::Format("%3d/%d", lap, total));
        break;
    }
    default: {
        if (finished) break;
        // A board with its own clock is sent -1 rather than the elapsed seconds.
        if (scoreboard) scoreboard->ShowRunTime(scoreboard->GetModel() == kModelWithClock ? -1 : e);
        // Only the mm:ss text is capped: at 7200 s it shows "99:59", while the start-lights text
        // shows "2:00:00".
        const int m = std::min(e, kFlagModeMaxSeconds);
        if (mode == kModeDisplay)
            showText(platform::Format("%02d:%02d", m / 60, m % 60));
        else if (pastThreshold && mode == kModeStartLights)
            showText(Hms(e));
        else if (pastThreshold && retranslator)
            retranslator->SetCommand(rcShowSeconds, static_cast<uint64_t>(e));
        break;
    }
    }
}

// With no active run every field stays empty. Caption and value are set only for finishes by time
// or by laps; elapsed is always set when a run is active.
TRunSession::TRunClock TRunSession::RunClock() const
{
    TRunClock clock;
    if (!activeRun_) return clock;
    const TRun& run = *activeRun_;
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
