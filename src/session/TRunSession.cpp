/*
 * Holds the live run session: it drains passings from the retranslator and second controller
 * libraries into the active run, and turns them into RMonitor records, JSON feed sends, scoreboard
 * updates and listener calls. The active (timed) run and the shown run are two separate pointers,
 * and several methods act only when both are set or when they are equal. Start creates the
 * libraries that post the timing messages, and Stop runs at most once, including from the
 * destructor. Each drain or run start collects its feed records in one TRMonitorChanges and hands
 * them over with a single Apply.
 */
#include "session/TRunSession.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/RunLogCells.h"
#include "platform/cformat.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/savefailures.h"
#include "platform/strings.h"
#include "session/RunWindowCodes.h"
#include "session/RunWindowFeed.h"

// The controller status texts: kControllerOff is the initial text and is set again on xeSilent,
// kControllerOn is set on xeConnected.
const char16_t* const TRunSession::kControllerOff = u"Контроллер хронометража: не подключен";
const char16_t* const TRunSession::kControllerOn = u"Контроллер хронометража: подключен";
const char16_t* const TRunSession::kScoreboardOff = u"Табло: не подключено";

namespace {

using namespace runwindow;
// The feed state whose filling operations a drain or a run start collects (TRMonitorChanges::Add).
using Feed = TRMonitorFeedState;

// A passing whose y has all the bits of kLoopCodeMask set is dropped and ends the current drain
// batch.
constexpr uint16_t kLoopCodeMask = 0x70;
constexpr uint16_t kLoopCodeIgnored = 0x70;
// The argument sent with rcSetLamps whenever a finish signal arrives.
constexpr uint64_t kAllLamps = 31;

// Both tests read the code from y of a retranslator signal record; codes 1 and 4 count as start, 2
// and 3 as finish.
bool IsStartSignal(uint16_t code) { return code == 1 || code == 4; }
bool IsFinishSignal(uint16_t code) { return code == 2 || code == 3; }

} // namespace

// The initializers read settings_, not the moved-from parameter; this works only because settings_
// is declared before rmonitor_ and libraries_. An empty library folder falls back to the program
// folder.
TRunSession::TRunSession(TRunSessionSettings settings)
    : settings_(std::move(settings)),
      rmonitor_(std::make_unique<TRMonitorThread>(settings_.rmonitorPort, nullptr, settings_.startFeedThreads)),
      libraries_(settings_.libraryFolder.empty() ? platform::ProgramFolder() : settings_.libraryFolder)
{
}

// Stop's stopped_ guard makes this a no-op after an explicit Stop.
TRunSession::~TRunSession() { Stop(); }

void TRunSession::AddListener(TRunSessionListener* listener)
{
    thread_.Assert("TRunSession::AddListener");
    // Null and duplicate listeners are ignored, so each listener is told at most once per Publish.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

// Not thread-checked; erases every equal entry.
void TRunSession::RemoveListener(TRunSessionListener* listener) { std::erase(listeners_, listener); }

void TRunSession::Publish(const std::function<void(TRunSessionListener&)>& tell)
{
    // A listener may remove itself (or another) while it is told.
    const std::vector<TRunSessionListener*> listeners = listeners_;
    // Each listener is checked again against the live list, so one removed by an earlier call is
    // skipped; one added during the loop waits for the next Publish.
    for (TRunSessionListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) tell(*listener);
}

void TRunSession::Start(HWND notify)
{
    thread_.Assert("TRunSession::Start");
    // The JSON feed is created only once, so a second Start keeps the existing sender.
    if (settings_.resultsFeed && !results_)
        results_ = std::make_unique<ResultsSender>(notify, settings_.resultsDiscoveryPort, settings_.resultsPort,
                                                   settings_.startFeedThreads);
    libraries_.Create(notify);
    // The scoreboard closure: the retranslator's link thread hands every "SCOREBOARD" text it
    // receives to the scoreboard library, which locks for itself.
    if (libraries_.Retranslator() && libraries_.Scoreboard()) {
        // The handler carries the scoreboard object as a void pointer; the captureless lambda
        // converts to a plain function pointer and casts the object back.
        TTextHandler handler{libraries_.Scoreboard(), [](void* object, const char16_t* text, const sockaddr_in* sender) {
                                 static_cast<IDynplakora*>(object)->ProcessDatagram(text, sender);
                             }};
        libraries_.Retranslator()->SetScoreboardCallback(handler);
    }
}

void TRunSession::Stop()
{
    if (stopped_) return;
    stopped_ = true;
    // The libraries go first, then each feed is told to terminate and is waited for before it is
    // freed, so no feed thread outlives its object.
    libraries_.Destroy();
    rmonitor_->Terminate();
    rmonitor_->WaitFor();
    if (results_) {
        results_->Terminate();
        results_->WaitFor();
        results_.reset();
    }
}

// --- the runs ---

void TRunSession::SetActiveRun(TRun* run)
{
    thread_.Assert("TRunSession::SetActiveRun");
    activeRun_ = run;
    if (run) {
        // A run timed before (the program was closed or killed mid-run) goes on where it stood: the
        // RMonitor feed gets its run data, competitors, laps and positions before any new passing,
        // and the JSON feed and the boards its standings.
        run->GetLogCount();   // its hits are read and its results calculated
        FeedRunStart(*run);
        if (results_) {
            runwindowfeed::SendRunInfo(*results_, *run);
            runwindowfeed::SendResults(*results_, *run);
        }
        // A finished run's boards are left as they are.
        if (!Has(run->GetRunState(), TRunState::Finished)) UpdateScoreboard();
    }
    Publish([run](TRunSessionListener& l) { l.ActiveRunChanged(run, TActiveRunChange::kTaken); });
}

TRun* TRunSession::RunBeingTimed() const
{
    // Null when there is no active run, when it has no start hit, or when it already has a finish
    // hit.
    return activeRun_ && activeRun_->HasStartHit() && !activeRun_->HasFinishHit() ? activeRun_ : nullptr;
}

void TRunSession::ShowRun(TRun* run)
{
    thread_.Assert("TRunSession::ShowRun");
    // Showing the same run again still publishes, with isNew false, so listeners redraw without
    // treating it as a new run.
    const bool isNew = run != shownRun_;
    shownRun_ = run;
    SendFeedOfShown();
    Publish([run, isNew](TRunSessionListener& l) { l.ShownRunChanged(run, isNew); });
}

void TRunSession::ShowActiveRun()
{
    if (activeRun_) ShowRun(activeRun_);
}

void TRunSession::ReleaseActiveRun()
{
    activeRun_ = nullptr;
    Publish([](TRunSessionListener& l) { l.ActiveRunChanged(nullptr, TActiveRunChange::kReleased); });
}

// If the active run goes, it is released. If the shown run goes, the view is emptied; if only the
// active one went, the shown run is re-published so its button states are redrawn.
void TRunSession::RunAboutToGo(TRun& run)
{
    thread_.Assert("TRunSession::RunAboutToGo");
    const bool active = activeRun_ == &run;
    if (active) ReleaseActiveRun();
    if (shownRun_ == &run) ShowRun(nullptr);
    else if (active) ShowRun(shownRun_);
}

void TRunSession::EventAboutToClose(TRunEventServices&)
{
    thread_.Assert("TRunSession::EventAboutToClose");
    ReleaseActiveRun();
    ShowRun(nullptr);
}

void TRunSession::SendRunInfo()
{
    // Only the JSON run info is sent, and only when both the feed and an active run exist.
    if (results_ && activeRun_) runwindowfeed::SendRunInfo(*results_, *activeRun_);
}

void TRunSession::SendFeedOfShown()
{
    // The JSON feed follows the active run's results while a run is shown.
    if (!shownRun_ || !activeRun_ || !results_) return;
    // Both sends use the active run even when another run is shown.
    runwindowfeed::SendRunInfo(*results_, *activeRun_);
    runwindowfeed::SendResults(*results_, *activeRun_);
}

void TRunSession::PublishResults()
{
    SendFeedOfShown();
    Publish([](TRunSessionListener& l) { l.ResultsChanged(); });
}

void TRunSession::PublishLog(TLogFollow follow)
{
    // Without a shown run there is no log view to tell.
    if (!shownRun_) return;
    Publish([follow](TRunSessionListener& l) { l.LogChanged(follow); });
}

void TRunSession::ResultsEdited()
{
    thread_.Assert("TRunSession::ResultsEdited");
    PublishResults();
}

void TRunSession::LogEdited() { PublishLog(TLogFollow::kStay); }

void TRunSession::HitsCorrected(const TRun& run, TLogFollow follow, bool schedule)
{
    thread_.Assert("TRunSession::HitsCorrected");
    // Marks the active run's hits file as due for the safety save.
    if (&run == activeRun_) unsavedPassings_ = true;
    if (&run == shownRun_) PublishLog(follow);
    PublishResults();
    if (schedule) Publish([](TRunSessionListener& l) { l.ScheduleChanged(); });
}

void TRunSession::RenameCompetitor(TRunCompetitor& competitor, const AnsiString& name)
{
    thread_.Assert("TRunSession::RenameCompetitor");
    competitor.SetName(name);
    // The feed update depends only on the shown run being the active run, not on which run the
    // competitor belongs to.
    if (shownRun_ == activeRun_)
        rmonitor_->State()->UpdateCompetitor(competitor.GetTransponder(), competitor.GetName());
}

void TRunSession::ClearShownRun()
{
    thread_.Assert("TRunSession::ClearShownRun");
    if (!shownRun_) return;
    // The results are published before the event is saved, and the schedules are told after the
    // save.
    shownRun_->ClearRun();
    PublishResults();
    shownRun_->SaveEvent();
    Publish([](TRunSessionListener& l) { l.ScheduleChanged(); });
}

void TRunSession::UpdateScoreboard()
{
    thread_.Assert("TRunSession::UpdateScoreboard");
    outputs_.UpdateScoreboard(BoardRun());
}

void TRunSession::OnResultsClient()
{
    thread_.Assert("TRunSession::OnResultsClient");
    if (activeRun_ && results_) runwindowfeed::SendResults(*results_, *activeRun_);
}

// --- the RMonitor feed ---

void TRunSession::FeedRunStart(TRun& run)
{
    // One hand-over: a client gets the whole field with its places, never the start data alone.
    TRMonitorChanges feed;
    // Order inside the hand-over: run data, competitors in best-lap order, positions, then Commit.
    feed.Add(&Feed::StartRun, run.GetId(), run.GetName());
    for (TRunCompetitor* c : run.GetBestLapOrder())
        feed.Add(&Feed::AddCompetitor, c->GetNumber(), c->GetName(), c->GetTransponder(), c->GetLastLapTime(),
                 c->GetTotalTime());
    FeedPositions(feed, run);
    feed.Add(&Feed::Commit);
    rmonitor_->Apply(feed);
}

void TRunSession::FeedPositions(TRMonitorChanges& feed, TRun& run)
{
    const auto& best = run.GetBestLapOrder();
    // Positions are zero-based indexes: the first competitor in best-lap order gets practice
    // position 0, and the first in laps order gets race position 0.
    for (size_t j = 0; j < best.size(); ++j)
        feed.Add(&Feed::SetPracticePosition, static_cast<int32_t>(j), best[j]->GetTransponder(),
                 best[j]->GetBestLapNumber(), best[j]->GetBestLapTime());
    const auto& laps = run.GetLapsOrder();
    for (size_t k = 0; k < laps.size(); ++k)
        feed.Add(&Feed::SetRacePosition, static_cast<int32_t>(k), laps[k]->GetTransponder(), laps[k]->GetLaps(),
                 laps[k]->GetTotalTime());
}

// --- the controllers ---

int TRunSession::GetPendingHitCount()
{
    // The sum of both libraries' waiting hits; a missing library adds nothing.
    int count = 0;
    if (libraries_.Retranslator()) count += libraries_.Retranslator()->GetHitCount();
    if (libraries_.Second()) count += libraries_.Second()->GetHitCount();
    return count;
}

void TRunSession::PopHit(THitRecord& record)
{
    // The retranslator's queue is emptied first. When neither library has a hit, the id becomes
    // 0xFFFFFFFF, the value Drain skips.
    if (libraries_.Retranslator() && libraries_.Retranslator()->GetHitCount() > 0)
        (void)libraries_.Retranslator()->GetHit(&record);
    else if (libraries_.Second() && libraries_.Second()->GetHitCount() > 0)
        (void)libraries_.Second()->GetHit(&record);
    else
        record.id = static_cast<uint32_t>(-1);
}

void TRunSession::OnTimingMessage(uintptr_t wParam, intptr_t lParam)
{
    thread_.Assert("TRunSession::OnTimingMessage");
    switch (wParam) {
    case xeConnected:
        controllerText_ = kControllerOn;
        connected_ = 1;
        Publish([](TRunSessionListener& l) { l.StatusChanged(0); });
        break;
    case xeSilent:
        controllerText_ = kControllerOff;
        connected_ = 0;
        Publish([](TRunSessionListener& l) { l.StatusChanged(0); });
        break;
    case xeControllerMode:
        outputs_.SetControllerMode(static_cast<int>(lParam));
        break;
    case xeRetranslatorState: {
        // lParam carries the number in its low 16 bits and a signed state in the next 16. For
        // example, 0xFFF90003 gives number 3 and state 0xFFF9, which is -7 as int16. Numbers
        // outside 1..kMaxRetranslatorNumber are dropped.
        const int number = static_cast<int>(lParam & 0xFFFF);
        if (number < 1 || number > kMaxRetranslatorNumber) break;
        TRetranslatorState& record = retranslators_[static_cast<size_t>(number - 1)];
        const bool first = record.number == 0;
        record.number = number;
        record.state = static_cast<int16_t>(static_cast<uint16_t>((static_cast<uint64_t>(lParam) >> 16) & 0xFFFF));
        record.stamp = platform::SystemClock().UnixSeconds();
        // Only the first report from a retranslator passes its number to listeners; later reports
        // pass 0.
        const int newRetranslator = first ? number : 0;
        Publish([newRetranslator](TRunSessionListener& l) { l.StatusChanged(newRetranslator); });
        break;
    }
    case xeHitsWaiting:
        Drain();
        break;
    default:
        break;
    }
}

// Returns early when no library is loaded or nothing waits.
void TRunSession::Drain()
{
    if (!libraries_.Retranslator() && !libraries_.Second()) return;
    int n = GetPendingHitCount();
    if (n == 0) return;
    TRunHit* lastPassing = nullptr;
    // The drain's records are collected here and handed to the feed in one hold at its end, so the
    // feed thread sends them together even when it passes while the drain runs. A start signal that
    // activates the run hands its start data over at once: no passing was taken before it.
    TRMonitorChanges feed;
    // Each batch pops as many records as were counted, or fewer when TakeRecord sets stopBatch.
    // The count is then taken again, so hits that arrive during the drain are taken in the same
    // drain.
    while (n > 0) {
        bool stopBatch = false;
        for (int i = 0; i < n && !stopBatch; ++i) {
            THitRecord record{};
            PopHit(record);
            // A skipped empty pop still uses up one of the batch's count.
            if (record.id == static_cast<uint32_t>(-1)) continue;
            TakeRecord(record, lastPassing, stopBatch, feed);
        }
        n = GetPendingHitCount();
    }

    if (activeRun_) {
        TRun& run = *activeRun_;
        run.CalculateResults();
        FeedPositions(feed, run);
        // The heartbeat goes out only when the drain's last record became a hit in position 1.
        // Laps left are sent for finish by laps, remaining seconds for finish by time, and -1
        // otherwise; remaining 95,500 ms becomes 95.
        if (lastPassing && lastPassing->position == 1) {
            feed.Add(&Feed::SetHeartbeat, run.GetFinishMode() == kFinishByLaps ? run.GetLapsLeft() : -1,
                     run.GetFinishMode() == kFinishByTime ? run.GetRemainingTime() / 1000 : -1,
                     static_cast<int32_t>(run.GetElapsedTime() / 1000), run.GetFlagState());
        }
        feed.Add(&Feed::Commit);
    }
    // Applied even without an active run, so records queued by a flag click during the drain are
    // not lost.
    rmonitor_->Apply(feed);
    if (activeRun_ && !Has(activeRun_->GetRunState(), TRunState::Finished)) UpdateScoreboard();
    if (shownRun_) {
        PublishLog(TLogFollow::kIfAtEnd);
        PublishResults();
    }
}

void TRunSession::TakeRecord(const THitRecord& record, TRunHit*& lastPassing, bool& stopBatch, TRMonitorChanges& feed)
{
    ItamberloController* retranslator = libraries_.Retranslator();
    // Signal records only press the flag buttons and drive the lights; they never become hits. A
    // start signal with no active run starts the shown run when it has no hits.
    if (record.id == kRetranslatorSignalId) {
        const uint16_t code = record.y;
        if (activeRun_) {
            if (IsStartSignal(code) && !activeRun_->HasStartHit())
                sbGreenFlagClick();
            else if (IsFinishSignal(code) && !activeRun_->HasFinishHit())
                sbFinishClick();
        }
        if (retranslator) {
            if (IsFinishSignal(code)) {
                retranslator->SetCommand(rcSetLamps, kAllLamps);
            } else if (IsStartSignal(code)) {
                retranslator->SetCommand(rcStartSequence, 0);
                if (!activeRun_ && shownRun_ && shownRun_->HasNoHits()) sbGreenFlagClick();
            }
        }
        return;
    }
    // Passings without an active run are dropped, and they never set stopBatch.
    if (!activeRun_) return;
    TRun& run = *activeRun_;
    if ((record.y & kLoopCodeMask) == kLoopCodeIgnored) {
        stopBatch = true;
        return;
    }
    // While the flag state is 0, each passing moves the start 100 ms before itself; a passing at
    // 60,000 ms puts the start at 59,900 ms.
    if (run.GetStartMode() == kStartByFirstParticipant && run.GetFlagState() == 0) {
        run.SetStartHitTime(record.time - kFirstParticipantLeadMs);
        run.CalculateResults();
    }
    TRunHit* hit = run.AddHit(static_cast<int64_t>(record.time), static_cast<int32_t>(record.id), hfPassing, "", 1,
                              record.x, record.y, 0);
    lastPassing = hit;
    // AddHit may return null; lastPassing then stays null, so Drain sends no heartbeat.
    if (!hit) return;
    unsavedPassings_ = true;
    QueueRMonitorRecords(feed, *hit);
    // The lights show the passing only in practice runs while the controller is in display mode.
    if (run.GetRunMode() == TRunMode::Practice && retranslator && outputs_.ControllerMode() == kModeDisplay)
        retranslator->SetCommand(rcShowNumber, DisplayValue(*hit));
}

uint64_t TRunSession::DisplayValue(const TRunHit& hit)
{
    // Gives 8 bytes: a competitor number right-aligned in 4 characters followed by four 0x1F bytes
    // (7 gives "   7" and four 0x1F), or else the transponder padded with zeros and then four
    // spaces (42 gives "0042    ").
    if (hit.competitor && hit.GetNumber() != 0)
        return TextValue(platform::Format("%4d\x1F\x1F\x1F\x1F", hit.GetNumber()).c_str());
    return TextValue(platform::Format("%04d    ", hit.transponder).c_str());
}

void TRunSession::QueueRMonitorRecords(TRMonitorChanges& feed, const TRunHit& hit)
{
    if (!activeRun_) return;
    const int number = hit.GetNumber();
    const AnsiString& name = hit.GetText();
    const uint64_t start = activeRun_->GetStartHitTime();
    // Without a start there is no time since it.
    const int32_t sinceStart = start ? static_cast<int32_t>(hit.time - start) : 0;
    const auto sectorTime = [&hit](int k) {
        // A sector index outside 0..kSectorSlots-1 yields a time of 0 instead of being read from
        // the array.
        return k >= 0 && k < kSectorSlots ? hit.sectorTimes[k] : 0;
    };
    if (hit.Has(hfSector)) {
        feed.Add(&Feed::AddPassingEx, number, name, hit.transponder, sectorTime(hit.sectorIndex), sinceStart,
                 HitSectorText(hit));
    } else if (hit.Has(hfPitIn)) {
        feed.Add(&Feed::AddPassingEx, number, name, hit.transponder, 0, sinceStart, "PITIN");
    } else if (hit.Has(hfPitOut)) {
        feed.Add(&Feed::AddPassingEx, number, name, hit.transponder, 0, sinceStart, "PITOUT");
    } else {
        // A plain passing with a sector index above 0 sends an "S<index>" record first, then the
        // lap passing with the competitor's total time (0 without a competitor).
        if (hit.sectorIndex > 0)
            feed.Add(&Feed::AddPassingEx, number, name, hit.transponder, sectorTime(hit.sectorIndex), sinceStart,
                     platform::Format("S%d", hit.sectorIndex));
        feed.Add(&Feed::AddPassing, number, name, hit.transponder, hit.lapTime,
                 hit.competitor ? hit.competitor->GetTotalTime() : 0);
    }
}

void TRunSession::OnScoreboardStatus(uintptr_t wParam, intptr_t lParam)
{
    thread_.Assert("TRunSession::OnScoreboardStatus");
    // Ignored when no scoreboard library is loaded; any other wParam publishes nothing.
    if (!libraries_.Scoreboard()) return;
    if (wParam == seBoardModel) {
        scoreboardText_ = u"Табло: подключено, тип " + platform::Utf8ToUtf16(std::to_string(lParam));
    } else if (wParam == seBoardLost) {
        scoreboardText_ = kScoreboardOff;
    } else {
        return;
    }
    Publish([](TRunSessionListener& l) { l.StatusChanged(0); });
}

bool TRunSession::Timer1Timer()
{
    thread_.Assert("TRunSession::Timer1Timer");
    bool repaint = false;
    const int64_t now = platform::SystemClock().UnixSeconds();
    for (TRetranslatorState& record : retranslators_) {
        // A stamp older than kStaleAfterSeconds is zeroed once; a stamp already zero is skipped,
        // so each retranslator causes one repaint.
        if (record.number > 0 && record.stamp != 0 && now - record.stamp > kStaleAfterSeconds) {
            record.stamp = 0;
            repaint = true;
        }
    }
    const uint64_t version = platform::SaveFailures().Version();
    // The text is rebuilt only when the failure version moves, and it is published only if the
    // text actually changed.
    if (version != saveFailuresSeen_) {
        saveFailuresSeen_ = version;
        std::u16string text = SaveFailureText(platform::SaveFailures().Failed());
        if (text != saveFailureText_) {
            saveFailureText_ = std::move(text);
            Publish([](TRunSessionListener& l) { l.StatusChanged(0); });
        }
    }
    return repaint;
}

std::u16string TRunSession::SaveFailureText(const std::vector<std::string>& failedPaths)
{
    // An empty list gives an empty text, which the status bar shows as no failure.
    if (failedPaths.empty()) return std::u16string();
    std::u16string text = u"Ошибка записи: ";
    for (size_t i = 0; i < failedPaths.size(); ++i) {
        if (i > 0) text += u", ";
        // Only the part after the last '/' is shown; {"a/b/c.hits", "x.txt"} lists "c.hits,
        // x.txt", and a path with no '/' is shown whole.
        const size_t slash = failedPaths[i].find_last_of('/');
        text += platform::Utf8ToUtf16(slash == std::string::npos ? failedPaths[i] : failedPaths[i].substr(slash + 1));
    }
    return text;
}

uint32_t TRunSession::RetranslatorColor(int number) const
{
    // This accepts numbers up to kRetranslatorRecords (16), while OnTimingMessage stores only up
    // to 14; unused records have number 0 and also give 0xFFFFFFFF.
    if (number < 1 || number > kRetranslatorRecords) return 0xFFFFFFFFu;
    const TRetranslatorState& record = retranslators_[static_cast<size_t>(number - 1)];
    if (record.number <= 0) return 0xFFFFFFFFu;
    // Compared unsigned, as the stamp is: a cleared stamp is always lost.
    const uint64_t since = static_cast<uint64_t>(platform::SystemClock().UnixSeconds() - record.stamp);
    // A stamp 3 s old (stamp 100, now 103) is not yet red; at 4 s it is.
    if (since >= kLostAfterSeconds) return kRed;
    // A state of 7 or more in either direction shows yellow, so -7 is yellow and 6 is light green.
    return (record.state >= 7 || record.state <= -7) ? kYellow : kLightGreen;
}

std::u16string TRunSession::RetranslatorText(int number)
{
    return u"Ретранслятор №" + platform::Utf8ToUtf16(std::to_string(number));
}
