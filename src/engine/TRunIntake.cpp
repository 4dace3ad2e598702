// Passing intake: the one entrance of hits into a run, and the leader-lap pass.
#include <algorithm>

#include "engine/TRun.h"
#include "platform/clock.h"

namespace {

uint64_t Distance(uint64_t a, uint64_t b)
{
    return a > b ? a - b : b - a;
}

constexpr uint64_t kRepeatWindowMs = 5000;
constexpr int32_t kSaveEvery = 1000;
constexpr int32_t kRaceControlTransponder = 0;

// What an event is: its commands and kinds. The state bits may have been turned since (a warm-up
// turns earlier hits back), so they do not tell two events apart.
constexpr uint32_t kEventKinds = hfWarmUpCmd | hfStartCmd | hfYellowCmd | hfRedCmd | hfFinishCmd | hfClosed | hfTimeOver;

bool SameEvent(uint32_t held, uint32_t given)
{
    return (held & kEventKinds) == (given & kEventKinds);
}

} // namespace

bool CompareHitsByTime(const TRunHit* a, const TRunHit* b)
{
    return a->time < b->time;
}

void TRun::SortHitsByTime(size_t first, size_t last)
{
    if (first >= last)
        return;
    TouchHitLine(first);
    // A new hit at the end (not in the run yet) only finds its place; anything else that moves
    // may change which hit is the latest of a kind.
    const size_t held = hits_[last - 1]->GetKeeper() ? last : last - 1;
    if (!std::is_sorted(hits_.begin() + static_cast<std::ptrdiff_t>(first), hits_.begin() + static_cast<std::ptrdiff_t>(held),
                        [](const std::unique_ptr<TRunHit>& a, const std::unique_ptr<TRunHit>& b) {
                            return CompareHitsByTime(a.get(), b.get());
                        }))
        HitsReordered(first);
    std::stable_sort(hits_.begin() + static_cast<std::ptrdiff_t>(first), hits_.begin() + static_cast<std::ptrdiff_t>(last),
                     [](const std::unique_ptr<TRunHit>& a, const std::unique_ptr<TRunHit>& b) {
                         return CompareHitsByTime(a.get(), b.get());
                     });
}

TRunHit* TRun::AddHit(int64_t time, int32_t transponder, uint32_t flags, const AnsiString& text, int save,
                      int32_t voltage, uint16_t loop, int loading)
{
    // 1. Refusals: a time whose seconds do not fit 32 bits, the retranslator's marker voltages,
    // and passings of the loop that must not be counted.
    if (time / 1000 > 4294967295LL)
        return nullptr;
    if (voltage == 4444 || voltage == 1111)
        return nullptr;
    if (LoopCode(loop) == lcNotCounted)
        return nullptr;

    TRunHit* hit = nullptr;
    size_t insertAt = 0;
    bool movedStart = false;
    bool warmUpWalked = false;

    if (transponder == kMoveStartTransponder) {
        // 2. Move the start instead of recording a passing.
        const TPointerView<TRunHit> hits = Hits();
        auto it = std::find_if(hits.begin(), hits.end(), [](const TRunHit* h) { return h->Has(hfStartCmd); });
        if (it == hits.end())
            return nullptr;
        if (time == -1) {
            // "Now", as for every other event; a moved start must never land at the end of time.
            if (loading)
                return nullptr;
            time = platform::SystemClock().UnixSeconds() * 1000;
        }
        hit = *it;
        hit->time = static_cast<uint64_t>(time);
        HitsReordered(0);
        movedStart = true;
    } else {
        // 3. Now.
        if (!loading && time == -1)
            time = platform::SystemClock().UnixSeconds() * 1000;
        const uint64_t t = static_cast<uint64_t>(time);

        // 4. Duplicates and repeats: every later hit, and the latest earlier one. The repeat rule
        // is for transponder reads; a race-control event is the operator's word and is never
        // dropped by it, and only the same event at the same time is one already held.
        const bool raceControl = transponder == kRaceControlTransponder;
        for (size_t i = hits_.size(); i-- > 0;) {
            TRunHit* held = hits_[i].get();
            if (held->transponder == transponder) {
                if (held->time == t && (!raceControl || SameEvent(held->flags, flags)))
                    return held;
                if (!raceControl && Distance(held->time, t) < kRepeatWindowMs)
                    return nullptr;
            }
            if (held->time < t) {
                if (!loading)
                    insertAt = i;
                break;
            }
        }

        // 5. Minimum lap time.
        if (!loading && insertAt >= 1 && minLapTime_ > 0) {
            const uint64_t minLap = static_cast<uint64_t>(minLapTime_);
            for (size_t i = insertAt + 1; i-- > 0;) {
                const TRunHit* held = hits_[i].get();
                const uint64_t distance = Distance(held->time, t);
                if (held->transponder == transponder && held->Has(hfPassing) && !held->Has(hfDeleted | hfIgnored)
                    && distance < minLap) {
                    flags |= hfIgnored;
                    break;
                }
                if (distance >= minLap)
                    break;
            }
        }

        // The run window ends the wait for the first passing when it takes a transponder's passing
        // in green. The hits file does not keep the wait, so reading it back ends the wait at the
        // same passing; else a run started by its first passing would stand at 0:00:00 after a
        // restart until the next passing came.
        if (loading && waitingForFirstPassing_ && (flags & hfPassing) && !(flags & hfManual) && GetFlagState() == 0)
            waitingForFirstPassing_ = 0;

        // 6. The new hit.
        hits_.push_back(std::make_unique<TRunHit>(t));
        hit = hits_.back().get();
        hit->transponder = transponder;
        hit->flags = flags;
        hit->SetText(text);
        hit->voltage = voltage;
        hit->loop = loop;
    }

    // 7. Order; arrival order is kept among equal times.
    if (!loading)
        SortHitsByTime(insertAt, hits_.size());
    if (!movedStart) {
        // The new hit is in place: from here on the run hears of every write to its flags.
        AttachHit(hit, insertAt);
    }

    // 8. Hand-over.
    if (hit->Has(hfPassing)) {
        AssignHit(hit, zeroLap_);
    } else {
        if (hit->Has(hfStartCmd | hfWarmUp)) {
            if (hit->Has(hfStartCmd) && startMode_ == 1)
                waitingForFirstPassing_ = 1;
            if (hit->Has(hfWarmUp)) {
                warmUpWalked = true;
                // A warm-up read back from the hits file starts the laps again, but the penalties
                // and points the event file gave the competitors were set after it: they stay.
                for (TRunCompetitor* competitor : Competitors()) {
                    if (loading)
                        competitor->ResetTiming();
                    else
                        competitor->ResetResults();
                }
                if (!hits_.empty()) {
                    for (size_t i = std::min(insertAt, hits_.size() - 1) + 1; i-- > 0;) {
                        TRunHit* held = hits_[i].get();
                        if (held->Has(hfWarmUp))
                            break;
                        held->flags &= ~(hfStartCmd | hfGreen | hfYellow | hfRed | hfFinished);
                        held->flags |= hfWarmUp;
                    }
                }
                hit->position = 0;
                hit->lapNumber = 0;
            }
            runState_ &= ~TRunState::Finished;
        }
        if (hit->Has(hfFinishCmd))
            runState_ |= TRunState::Finished;
        for (TRunCompetitor* competitor : Competitors())
            competitor->AddHit(hit, minLapTime_, zeroLap_);
    }

    // 9. Live follow-up.
    if (!loading) {
        // A warm-up has just turned earlier hits back (a start may have lost its command), so it
        // takes the general rule; every other hit leaves what lies before it as it was.
        if (warmUpWalked)
            UpdateLeaderLaps(static_cast<int>(insertAt), hit->lapNumber);
        else
            PassLeaderLaps(LiveLeaderLapsStart(static_cast<int>(insertAt), hit->lapNumber), static_cast<int>(insertAt));
        if (movedStart)
            std::stable_sort(runLog_.begin(), runLog_.end(), CompareHitsByTime);
        else
            UpdateLog(hit);
        if (hit->Has(hfTimeOver)) {
            runState_ |= TRunState::TimeOver;
            if (finishMode_ == 2 && extraLaps_ > 0)
                totalLaps_ = hit->GetLeaderLap() + extraLaps_ + 1;
        }
    }

    // 10. Save at the moments that matter, and every 1000th saving intake of the process.
    if (save) {
        int32_t& counter = HitsSaveCounter();
        if (flags & (hfStartCmd | hfFinishCmd | hfClosed)) {
            counter = 0;
            SaveHitsFile();
        } else if (++counter >= kSaveEvery) {
            counter = 0;
            SaveHitsFile();
        }
    }
    return hit;
}

void TRun::UpdateLeaderLaps(int startPosition, int lapNumber)
{
    // 1. Restart at the last leader-lap hit below the given lap, not at the start of the run.
    int from = 0;
    if (startPosition >= 0 && startPosition < static_cast<int>(hits_.size())) {
        for (int i = startPosition; i >= 0; --i) {
            if (hits_[i]->Has(hfLeaderLap) && hits_[i]->lapNumber < lapNumber) {
                from = i;
                break;
            }
        }
    }
    PassLeaderLaps(from, startPosition);
}

int TRun::LiveLeaderLapsStart(int startPosition, int lapNumber) const
{
    // Live intake changes nothing before the insertion point, so any earlier hit that begins a new
    // maximum (a leader-lap hit or a fresh start) is as good a place to restart as the one the
    // general rule finds, and the passing of a lapped competitor does not walk back to the
    // leader's lap of long ago.
    if (startPosition < 0 || startPosition >= static_cast<int>(hits_.size()))
        return 0;
    for (int i = startPosition; i >= 0; --i) {
        const TRunHit* hit = hits_[i].get();
        if (hit->Has(hfLeaderLap) && hit->lapNumber < lapNumber)
            return i;
        if (i < startPosition && (hit->Has(hfLeaderLap) || (hit->Has(hfStartCmd) && !hit->Has(hfRepeatedStart))))
            return i;
    }
    return 0;
}

void TRun::PassLeaderLaps(int from, int startPosition)
{
    const int count = static_cast<int>(hits_.size());

    // 2. Leader laps.
    int maximum = 0;
    for (int i = from; i < count; ++i) {
        TRunHit* hit = hits_[i].get();
        hit->index = i;
        hit->flags &= ~hfLeaderLap;
        if (hit->Has(hfPassing) && !hit->Has(hfSector | hfPitIn | hfPitOut) && hit->lapNumber > maximum) {
            hit->flags |= hfLeaderLap;
            maximum = hit->lapNumber;
        }
        if (hit->Has(hfStartCmd) && !hit->Has(hfRepeatedStart))
            maximum = 0;
        hit->SetLeaderLap(maximum);
    }

    // 3. Standings. The first hit has no previous one: it starts from an empty snapshot, so it never
    // keeps references to hits that have since been deleted.
    for (int i = std::max(startPosition, 0); i < count; ++i) {
        TRunHit* hit = hits_[i].get();
        if (i == 0 || (hit->Has(hfStartCmd) && !hit->Has(hfRepeatedStart)))
            hit->standings.Clear();
        else
            hit->standings = hits_[i - 1]->standings;
        if (hit->Has(hfPassing) && !hit->Has(hfSector)) {
            hit->position = 0;
            hit->UpdateStandings();
        }
    }
}

void TRun::WithdrawHit(TRunHit* hit)
{
    if (!hit)
        return;
    for (TRunCompetitor* competitor : Competitors()) {
        hit->flags |= hfDeleted;
        competitor->AddHit(hit, minLapTime_, zeroLap_);
        competitor->RemoveHitRow(hit);
    }
}
