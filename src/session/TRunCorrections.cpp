/*
 * Two kinds of state are held across a dialog or a drag: the manual passing (its run, the click
 * time and two competitor lists) and the drag (its run, hit, start row and time, and drop row).
 * Most entry points assert the GUI thread, find hits by pointer in the run's log, act through
 * TRun, then publish through the session. A drag runs BeginDrag, any number of DragOver calls,
 * then Drop or EndDrag. The observer callbacks clear what belongs to a run or competitor that
 * goes, and the event closing clears both.
 */
#include "session/TRunCorrections.h"

#include <algorithm>
#include <limits>

#include "platform/cformat.h"
#include "platform/clock.h"
#include "session/RunWindowCodes.h"
#include "session/TRunSession.h"

namespace {

// The retranslator's signal id; the other reserved id, kMoveStartTransponder, moves the start.
constexpr int64_t kSignalId = 0xFFFF;

} // namespace

// Spaces and tabs are trimmed, then an optional '+' and digits only are accepted. " +42 " gives
// 42; "-5" is invalid because '-' is not a digit.
TTypedTransponder ReadTypedTransponder(std::string_view text, int32_t& transponder)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return TTypedTransponder::kEmpty;
    if (text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return TTypedTransponder::kInvalid;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return TTypedTransponder::kInvalid;
        value = value * 10 + (c - '0');
        // Stopping as soon as int32 max is exceeded keeps the int64 accumulator from overflowing.
        if (value > std::numeric_limits<int32_t>::max()) return TTypedTransponder::kInvalid;
    }
    if (value == 0 || value == kMoveStartTransponder || value == kSignalId) return TTypedTransponder::kInvalid;
    transponder = static_cast<int32_t>(value);
    return TTypedTransponder::kValid;
}

TRunCorrections::TRunCorrections(TRunSession& session) : session_(session) {}

TRun* TRunCorrections::Shown() const { return session_.ShownRun(); }

int TRunCorrections::RowOf(const std::vector<TRunHit*>& log, const TRunHit* hit)
{
    const auto it = std::find(log.begin(), log.end(), hit);
    // The distance from begin is the row.
    return it == log.end() ? -1 : static_cast<int>(it - log.begin());
}

int TRunCorrections::ShownRowOf(const TRunHit* hit) const
{
    TRun* run = Shown();
    if (!run || !hit) return -1;
    const int count = run->GetLogCount();
    for (int i = 0; i < count; ++i)
        if (run->GetLogHit(i) == hit) return i;
    // -1 without a run, for a null hit, or for a hit not among the shown rows.
    return -1;
}

bool TRunCorrections::InShownLog(const TRunHit* hit) const { return ShownRowOf(hit) >= 0; }

// --- manual passing ---

bool TRunCorrections::BeginManualPassing()
{
    thread_.Assert("TRunCorrections::BeginManualPassing");
    // An earlier passing is let go first so the lists never accumulate.
    EndManualPassing();
    TRun* run = session_.ActiveRun();
    if (!run) return false;
    passingRun_ = run;
    // The moment of the click, whatever time the dialog stays open.
    passingTime_ = platform::SystemClock().UnixSeconds() * 1000;
    const TRunCompetitor* leader = run->GetLeader();
    for (int i = 0; i < run->GetCompetitorCount(); ++i) {
        TRunCompetitor* c = run->GetCompetitor(i);
        if (!c) continue;
        all_.push_back(c);
        // Without a leader the off-leader list stays empty. With one, it takes those whose laps
        // differ from the leader's or whose state is 0.
        if (leader && (c->GetLaps() != leader->GetLaps() || c->GetState() == 0)) offLeader_.push_back(c);
    }
    return true;
}

std::vector<AnsiString> TRunCorrections::Lines(const std::vector<TRunCompetitor*>& competitors)
{
    std::vector<AnsiString> lines;
    for (const TRunCompetitor* c : competitors) {
        AnsiString line;
        // A competitor nulled since gives an empty line, keeping lines aligned with the lists.
        if (c) {
            line = platform::Format("%d ", c->GetNumber());
            line += c->GetName();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

int32_t TRunCorrections::ChosenTransponder(int list, int line) const
{
    // Any list other than 0 picks all_.
    const std::vector<TRunCompetitor*>& competitors = list == 0 ? offLeader_ : all_;
    // 0 is returned for a line out of range or a competitor nulled since.
    if (line < 0 || static_cast<size_t>(line) >= competitors.size() || !competitors[static_cast<size_t>(line)]) return 0;
    return competitors[static_cast<size_t>(line)]->GetTransponder();
}

TManualPassResult TRunCorrections::RecordManualPassing(int32_t transponder)
{
    thread_.Assert("TRunCorrections::RecordManualPassing");
    TRun* run = passingRun_;
    const int64_t time = passingTime_;
    // The held state is cleared before any check, so every path ends the passing.
    EndManualPassing();
    if (transponder <= 0) return TManualPassResult::kNothing;
    // An automatic finish may have closed the run while the dialog was open: nothing goes into a
    // run that is no longer timed.
    if (!run || run != session_.ActiveRun()) return TManualPassResult::kRunGone;
    const size_t before = run->Hits().size();
    TRunHit* hit = run->AddHit(time, transponder, hfPassing | hfManual, "", 1, 0, 0, 0);
    // Only growth of Hits() counts as added; a returned hit without growth reports kRepeated.
    const bool added = hit && run->Hits().size() > before;
    run->CalculateResults();
    // The scoreboard is updated only while the run is not finished.
    if (!Has(run->GetRunState(), TRunState::Finished)) session_.UpdateScoreboard();
    session_.HitsCorrected(*run, TLogFollow::kToEnd);
    return added ? TManualPassResult::kRecorded : TManualPassResult::kRepeated;
}

void TRunCorrections::EndManualPassing()
{
    passingRun_ = nullptr;
    passingTime_ = 0;
    offLeader_.clear();
    all_.clear();
}

// --- the shown run's log ---

void TRunCorrections::DeleteHits(const std::vector<TRunHit*>& hits)
{
    thread_.Assert("TRunCorrections::DeleteHits");
    TRun* run = Shown();
    if (!run) return;
    bool any = false;
    for (TRunHit* hit : hits) {
        // Each by its row now: deleting an event or a manual passing shifts the rows below it.
        const int row = ShownRowOf(hit);
        if (row < 0) continue;
        run->DeleteShownHit(row);
        any = true;
    }
    // If nothing was deleted, nothing is published.
    if (!any) return;
    session_.HitsCorrected(*run, TLogFollow::kStay, true);
    session_.UpdateScoreboard();
}

void TRunCorrections::UndeleteHit(TRunHit* hit)
{
    thread_.Assert("TRunCorrections::UndeleteHit");
    TRun* run = Shown();
    const int row = ShownRowOf(hit);
    // No run, or a hit not among the shown rows: nothing happens.
    if (!run || row < 0) return;
    run->UndeleteHit(row);
    session_.HitsCorrected(*run, TLogFollow::kStay, true);
    session_.UpdateScoreboard();
}

void TRunCorrections::SetHitExcluded(TRunHit* hit, bool excluded)
{
    thread_.Assert("TRunCorrections::SetHitExcluded");
    TRun* run = Shown();
    const int row = ShownRowOf(hit);
    if (!run || row < 0) return;
    run->SetHitExcluded(row, excluded ? 1 : 0);
    session_.HitsCorrected(*run, TLogFollow::kStay);
    session_.UpdateScoreboard();
}

void TRunCorrections::RenamePassings(const std::vector<TRunHit*>& hits, const AnsiString& name)
{
    thread_.Assert("TRunCorrections::RenamePassings");
    // Hits not shown are skipped, yet LogEdited is still called.
    for (TRunHit* hit : hits)
        if (InShownLog(hit)) hit->SetText(name);
    session_.LogEdited();
}

// --- a hit dragged to another moment ---

bool TRunCorrections::Movable(const TRunHit& hit) { return !hit.Has(hfPassing | hfTimeOver) || hit.Has(hfManual); }

bool TRunCorrections::BeginDrag(int row)
{
    thread_.Assert("TRunCorrections::BeginDrag");
    // Any earlier drag is dropped even when this one is refused.
    drag_ = {};
    TRun* run = Shown();
    TRunHit* hit = run && row >= 0 && row < run->GetLogCount() ? run->GetLogHit(row) : nullptr;
    if (!hit) return false;
    // dropRow stays -1 until DragOver finds a target row.
    drag_ = {run, hit, row, hit->time, -1};
    return true;
}

bool TRunCorrections::DragAlive() const
{
    // Liveness is checked against the whole run log, not only the shown rows.
    return drag_.run && drag_.hit && RowOf(drag_.run->GetRunLog(), drag_.hit) >= 0;
}

namespace {

// Sorts the run's hits by time over the stretch of the whole log that holds the moved hit and every
// hit whose time lies between its old and its new time.
void ResortAround(TRun& run, const TRunHit* moved, uint64_t from, uint64_t to)
{
    const std::vector<TRunHit*>& log = run.GetRunLog();
    if (log.empty()) return;
    const uint64_t low = std::min(from, to), high = std::max(from, to);
    // Any match narrows these bounds. With none, first > last, the swap below makes it the whole
    // log: 5 hits give 4, 0 swapped to 0..4.
    int first = static_cast<int>(log.size()) - 1, last = 0;
    for (int i = 0; i < static_cast<int>(log.size()); ++i) {
        const TRunHit* hit = log[static_cast<size_t>(i)];
        if (hit == moved || (hit->time >= low && hit->time <= high)) {
            first = std::min(first, i);
            last = std::max(last, i);
        }
    }
    if (first > last) std::swap(first, last);
    run.ResortHits(first, last);
    // The filtered log is taken from the run log when the filter is set: set again, it follows.
    if (run.GetLogFilterOn()) run.SetLogFilter(run.GetFilterTransponder());
}

} // namespace

bool TRunCorrections::DragOver(int row)
{
    thread_.Assert("TRunCorrections::DragOver");
    // A drag on a run that is no longer shown is refused.
    if (!DragAlive() || drag_.run != Shown()) return false;
    TRun& run = *drag_.run;
    TRunHit* hit = drag_.hit;
    if (!Movable(*hit)) return false;
    TRunHit* target = row >= 0 && row < run.GetLogCount() ? run.GetLogHit(row) : nullptr;
    // With no row under the pointer the drag goes on unchanged.
    if (!target) return true;
    drag_.dropRow = row;
    // Where the hit stands now, found by pointer: passings that arrived during the drag move rows.
    const int current = ShownRowOf(hit);
    if (target == hit || current < 0) return true;
    const uint64_t before = hit->time;
    // Moving up, the hit takes 1 ms after the row above its new place. Moving down, it takes 1 ms
    // after the target. With a target at 5000 and the row above at 4000, moving up gives 4001 and
    // moving down gives 5001.
    if (row < current)
        hit->time = row == 0 ? target->time - 1 : run.GetLogHit(row - 1)->time + 1;
    else
        hit->time = target->time + 1;
    // Resorting spans both the old and the new time.
    ResortAround(run, hit, before, hit->time);
    session_.LogEdited();
    return true;
}

void TRunCorrections::ReplayFrom(TRun& run, TRunHit* moved, uint64_t time)
{
    run.ReplayHit(moved);
    // From the last hit before that moment on, searched back from the first log row at or after it.
    const std::vector<TRunHit*>& log = run.GetRunLog();
    const auto at = std::find_if(log.begin(), log.end(), [time](const TRunHit* h) { return h->time >= time; });
    // The index of the first hit at or after the time is found, and one more is passed. For times
    // 10, 20, 30 and time 20, index 1 gives ReplayFromHit(2, 20). With no such hit, the index is
    // the log size.
    run.ReplayFromHit(static_cast<int>(at - log.begin()) + 1, time);
    run.CalculateResults();
}

int TRunCorrections::Drop()
{
    thread_.Assert("TRunCorrections::Drop");
    if (!DragAlive() || drag_.run != Shown() || drag_.dropRow < 0 || !Movable(*drag_.hit)) return -1;
    TRun& run = *drag_.run;
    TRunHit* hit = drag_.hit;
    // The earlier moment is taken so the replay covers both the old and the new place.
    const uint64_t from = std::min(drag_.startTime, hit->time);
    drag_ = {};
    ReplayFrom(run, hit, from);
    session_.HitsCorrected(run, TLogFollow::kStay);
    // -1 when the hit is not among the shown rows.
    return ShownRowOf(hit);
}

void TRunCorrections::EndDrag()
{
    thread_.Assert("TRunCorrections::EndDrag");
    // A drag whose hit or run went is only cleared.
    if (!DragAlive()) {
        drag_ = {};
        return;
    }
    TRun& run = *drag_.run;
    TRunHit* hit = drag_.hit;
    const uint64_t moved = hit->time;
    const uint64_t start = drag_.startTime;
    drag_ = {};
    // Unmoved: nothing to undo.
    if (moved == start) return;
    // Back to its time and its place, and the competitors given the hits again over the stretch it
    // crossed, so the run is as it was before the drag.
    hit->time = start;
    ResortAround(run, hit, moved, start);
    ReplayFrom(run, hit, std::min(moved, start));
    session_.HitsCorrected(run, TLogFollow::kStay);
}

// --- registered competitors dropped on the shown run ---

TRunCorrections::TDropResult TRunCorrections::DropCompetitors(const std::vector<int32_t>& registryIds,
                                                              const std::vector<AnsiString>& names)
{
    thread_.Assert("TRunCorrections::DropCompetitors");
    TRun* run = Shown();
    if (!run) return TDropResult::kNoRun;
    // The check comes before anything is added, so a refusal leaves the run untouched.
    if (run->WouldShareTransponder(registryIds)) return TDropResult::kSharedTransponder;
    for (size_t i = 0; i < registryIds.size(); ++i)
        (void)run->AddCompetitor(registryIds[i], i < names.size() ? names[i] : AnsiString());
    run->Recalculate(false);
    run->CalculateResults();
    session_.LogEdited();
    session_.ResultsEdited();
    run->SaveEvent();
    return TDropResult::kAdded;
}

// --- what goes ---

void TRunCorrections::Forget(const TRun* run)
{
    // Only the drag and passing of this run are cleared.
    if (drag_.run == run) drag_ = {};
    if (passingRun_ == run) EndManualPassing();
}

void TRunCorrections::RunAboutToGo(TRun& run) { Forget(&run); }

void TRunCorrections::CompetitorAboutToGo(TRunCompetitor& competitor)
{
    // Competitors are nulled, not erased, so line numbers stay aligned and ChosenTransponder
    // returns 0 for them.
    for (auto* list : {&offLeader_, &all_})
        std::replace(list->begin(), list->end(), &competitor, static_cast<TRunCompetitor*>(nullptr));
}

void TRunCorrections::EventAboutToClose(TRunEventServices&)
{
    // The event closing drops both, whatever their run.
    drag_ = {};
    EndManualPassing();
}
