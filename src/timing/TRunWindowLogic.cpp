/*
 * Turns the timing controllers' window messages into run hits and status. OnTimingMessage records
 * connection, mode and retranslator states, and on waiting hits calls Drain. Drain pops records
 * from both controllers, lets TakeRecord turn signals into flag actions and passings into hits,
 * then recalculates once and publishes to the RMonitor output, the scoreboard and the view.
 * Timer1Timer ages the retranslator stamps that RetranslatorColor reads. The view is optional
 * everywhere.
 */
#include "timing/TRunWindowLogic.h"

#include <cstdio>
#include <cstring>

#include "platform/cformat.h"
#include "platform/clock.h"
#include "platform/strings.h"
#include "timing/RunWindowCodes.h"

const char16_t* const TRunWindowLogic::kControllerOff = u"Контроллер хронометража: не подключен";
const char16_t* const TRunWindowLogic::kControllerOn = u"Контроллер хронометража: подключен";
const char16_t* const TRunWindowLogic::kScoreboardOff = u"Табло: не подключено";

namespace {

using namespace runwindow;

constexpr uint16_t kLoopCodeMask = 0x70;
constexpr uint16_t kLoopCodeIgnored = 0x70;
constexpr uint64_t kAllLamps = 31;

bool IsStartSignal(uint16_t code) { return code == 1 || code == 4; }
bool IsFinishSignal(uint16_t code) { return code == 2 || code == 3; }

} // namespace

int TRunWindowLogic::GetPendingHitCount()
{
    int count = 0;
    // A missing controller adds nothing.
    if (retranslator) count += retranslator->GetHitCount();
    if (second) count += second->GetHitCount();
    return count;
}

// The retranslator is drained before the second controller. An id of all ones marks no record, and
// Drain skips it.
void TRunWindowLogic::PopHit(THitRecord& record)
{
    if (retranslator && retranslator->GetHitCount() > 0)
        (void)retranslator->GetHit(&record);
    else if (second && second->GetHitCount() > 0)
        (void)second->GetHit(&record);
    else
        record.id = static_cast<uint32_t>(-1);
}

void TRunWindowLogic::OnTimingMessage(uintptr_t wParam, intptr_t lParam)
{
    switch (wParam) {
    case xeConnected:
        controllerText_ = kControllerOn;
        connected_ = 1;
        if (view_) view_->StatusChanged(0);
        break;
    case xeSilent:
        controllerText_ = kControllerOff;
        connected_ = 0;
        if (view_) view_->StatusChanged(0);
        break;
    case xeControllerMode:
        controllerMode_ = static_cast<int>(lParam);
        break;
    case xeRetranslatorState: {
        // lParam carries the retranslator number in its low 16 bits and a signed 16-bit state
        // above it. For example, 0x00050003 gives number 3 and state 5, and a high half of 0xFFF9
        // gives -7.
        const int number = static_cast<int>(lParam & 0xFFFF);
        if (number < 1 || number > kMaxRetranslatorNumber) break;
        TRetranslatorState& record = retranslators_[static_cast<size_t>(number - 1)];
        const bool first = record.number == 0;
        record.number = number;
        record.state = static_cast<int16_t>(static_cast<uint16_t>((static_cast<uint64_t>(lParam) >> 16) & 0xFFFF));
        record.stamp = platform::SystemClock().UnixSeconds();
        // The number is passed only on a retranslator's first report, otherwise 0.
        if (view_) view_->StatusChanged(first ? number : 0);
        break;
    }
    case xeHitsWaiting:
        Drain();
        break;
    default:
        break;
    }
}

void TRunWindowLogic::Drain()
{
    if (!retranslator && !second) return;
    // Read before any hit is added, so the log keeps following only if it was already at its end.
    const bool logAtEnd = view_ && view_->IsLogAtEnd();
    int n = GetPendingHitCount();
    if (n == 0) return;
    TRunHit* lastPassing = nullptr;
    // The count is read again after each pass, so hits that arrive while draining are taken too.
    // stopBatch ends only the current pass, and the rest are taken on the next one.
    while (n > 0) {
        bool stopBatch = false;
        for (int i = 0; i < n && !stopBatch; ++i) {
            THitRecord record{};
            PopHit(record);
            if (record.id == static_cast<uint32_t>(-1)) continue;
            TakeRecord(record, lastPassing, stopBatch);
        }
        n = GetPendingHitCount();
    }

    // Results are recalculated and published once for the whole drain, not per hit.
    if (activeRun) {
        TRun& run = *activeRun;
        run.CalculateResults();
        if (rmonitor_) {
            const auto& best = run.GetBestLapOrder();
            for (size_t j = 0; j < best.size(); ++j)
                rmonitor_->SetPracticePosition(static_cast<int32_t>(j), best[j]->GetTransponder(),
                                               best[j]->GetBestLapNumber(), best[j]->GetBestLapTime());
            const auto& laps = run.GetLapsOrder();
            for (size_t k = 0; k < laps.size(); ++k)
                rmonitor_->SetRacePosition(static_cast<int32_t>(k), laps[k]->GetTransponder(), laps[k]->GetLaps(),
                                           laps[k]->GetTotalTime());
            // The heartbeat goes out only when the last passing is in position 1. Laps left are
            // sent only when finishing by laps, and remaining seconds only when finishing by time;
            // the other is -1.
            if (lastPassing && lastPassing->position == 1) {
                rmonitor_->SetHeartbeat(run.GetFinishMode() == kFinishByLaps ? run.GetLapsLeft() : -1,
                                        run.GetFinishMode() == kFinishByTime ? run.GetRemainingTime() / 1000 : -1,
                                        static_cast<int32_t>(run.GetElapsedTime() / 1000), run.GetFlagState());
            }
            rmonitor_->Commit();
        }
        // Once a run is finished the scoreboard is no longer updated from here.
        if (!(run.GetRunState() & kStateFinished) && view_) view_->UpdateScoreboard();
    }
    if (shownRun && view_) {
        view_->UpdateLog(logAtEnd);
        view_->RefreshResults();
    }
}

void TRunWindowLogic::TakeRecord(const THitRecord& record, TRunHit*& lastPassing, bool& stopBatch)
{
    // Signal records carry their code in y: 1 or 4 is a start and 2 or 3 is a finish. The view's
    // flag actions fire only while the run has no start or finish hit yet. The retranslator gets
    // its command on every signal.
    if (record.id == kRetranslatorSignalId) {
        const uint16_t code = record.y;
        if (activeRun) {
            if (IsStartSignal(code) && !activeRun->HasStartHit()) {
                if (view_) view_->GreenFlag();
            } else if (IsFinishSignal(code) && !activeRun->HasFinishHit()) {
                if (view_) view_->Finish();
            }
        }
        if (retranslator) {
            if (IsFinishSignal(code)) {
                retranslator->SetCommand(rcSetLamps, kAllLamps);
            } else if (IsStartSignal(code)) {
                retranslator->SetCommand(rcStartSequence, 0);
                // A start signal also starts a shown run that has no hits when no run is active.
                if (!activeRun && shownRun && shownRun->HasNoHits() && view_) view_->GreenFlag();
            }
        }
        return;
    }
    if (!activeRun) return;
    TRun& run = *activeRun;
    // A record whose loop bits equal the ignored code adds no hit and ends the current pass.
    if ((record.y & kLoopCodeMask) == kLoopCodeIgnored) {
        stopBatch = true;
        return;
    }
    if (run.GetStartMode() == kStartByFirstParticipant && run.GetFlagState() == 0) {
        // While the flag state is 0, the start is placed kFirstParticipantLeadMs before this
        // passing and the results are recalculated.
        run.SetStartHitTime(record.time - kFirstParticipantLeadMs);
        run.CalculateResults();
    }
    TRunHit* hit = run.AddHit(static_cast<int64_t>(record.time), static_cast<int32_t>(record.id), hfPassing, "", 1,
                              record.x, record.y, 0);
    // Set even when AddHit gives null; Drain's heartbeat check reads it only through a null test.
    lastPassing = hit;
    if (!hit) return;
    unsavedPassings_ = true;
    QueueRMonitorRecords(*hit);
    if (run.GetRunMode() == kPracticeMode && retranslator && controllerMode_ == kModeDisplay)
        retranslator->SetCommand(rcShowNumber, DisplayValue(*hit));
}

uint64_t TRunWindowLogic::DisplayValue(const TRunHit& hit)
{
    if (hit.competitor && hit.GetNumber() != 0)
        return TextValue(platform::Format("%4d\x1F\x1F\x1F\x1F", hit.GetNumber()).c_str());
    return TextValue(platform::Format("%04d    ", hit.transponder).c_str());
}

void TRunWindowLogic::QueueRMonitorRecords(const TRunHit& hit)
{
    if (!rmonitor_ || !activeRun) return;
    const int number = hit.GetNumber();
    const AnsiString& name = hit.GetText();
    const uint64_t start = activeRun->GetStartHitTime();
    // Without a start there is no time since it.
    const int32_t sinceStart = start ? static_cast<int32_t>(hit.time - start) : 0;
    const auto sectorTime = [&hit](int k) {
        // A sector index outside the slots gives a time of 0.
        return k >= 0 && k < kSectorSlots ? hit.sectorTimes[k] : 0;
    };
    if (hit.Has(hfSector)) {
        rmonitor_->AddPassingEx(number, name, hit.transponder, sectorTime(hit.sectorIndex), sinceStart,
                                hit.GetSectorText());
    } else if (hit.Has(hfPitIn)) {
        rmonitor_->AddPassingEx(number, name, hit.transponder, 0, sinceStart, "PITIN");
    } else if (hit.Has(hfPitOut)) {
        rmonitor_->AddPassingEx(number, name, hit.transponder, 0, sinceStart, "PITOUT");
    } else {
        // A plain passing with a sector index above 0 first sends that sector's record, then the
        // passing itself.
        if (hit.sectorIndex > 0)
            rmonitor_->AddPassingEx(number, name, hit.transponder, sectorTime(hit.sectorIndex), sinceStart,
                                    platform::Format("S%d", hit.sectorIndex));
        rmonitor_->AddPassing(number, name, hit.transponder, hit.lapTime,
                              hit.competitor ? hit.competitor->GetTotalTime() : 0);
    }
}

void TRunWindowLogic::OnScoreboardStatus(uintptr_t wParam, intptr_t lParam)
{
    if (!scoreboard) return;
    if (wParam == seBoardModel) {
        // The board model from lParam is written in decimal into the status text.
        scoreboardText_ = u"Табло: подключено, тип " + platform::Utf8ToUtf16(std::to_string(lParam));
    } else if (wParam == seBoardLost) {
        scoreboardText_ = kScoreboardOff;
    } else {
        return;
    }
    if (view_) view_->StatusChanged(0);
}

bool TRunWindowLogic::Timer1Timer()
{
    bool repaint = false;
    const int64_t now = platform::SystemClock().UnixSeconds();
    for (TRetranslatorState& record : retranslators_) {
        // A stamp older than kStaleAfterSeconds is cleared once. The return value tells the caller
        // whether any was cleared and a repaint is needed.
        if (record.number > 0 && record.stamp != 0 && now - record.stamp > kStaleAfterSeconds) {
            record.stamp = 0;
            repaint = true;
        }
    }
    return repaint;
}

uint32_t TRunWindowLogic::RetranslatorColor(int number) const
{
    if (number < 1 || number > kRetranslatorRecords) return 0xFFFFFFFFu;
    const TRetranslatorState& record = retranslators_[static_cast<size_t>(number - 1)];
    if (record.number <= 0) return 0xFFFFFFFFu;
    // Compared unsigned, as the stamp is: a cleared stamp is always lost.
    const uint64_t since = static_cast<uint64_t>(platform::SystemClock().UnixSeconds() - record.stamp);
    if (since >= kLostAfterSeconds) return kRed;
    // A state of 7 or more in either direction gives yellow, and anything nearer zero gives light
    // green.
    return (record.state >= 7 || record.state <= -7) ? kYellow : kLightGreen;
}

std::u16string TRunWindowLogic::RetranslatorText(int number)
{
    return u"Ретранслятор №" + platform::Utf8ToUtf16(std::to_string(number));
}
