// Hit assignment and replay: the road from the run's hit list to its competitors' lap engines,
// and the run log that follows the hits.
#include <algorithm>

#include "engine/TRun.h"
#include "platform/cformat.h"

namespace {

// The name of a run competitor made for a transponder that the run did not know.
AnsiString UnknownCompetitorName(int32_t transponder)
{
    return platform::Ansi("Неизвестен (TR# ") + platform::Format("%d", transponder) + ")";
}

} // namespace

void TRun::AssignHit(TRunHit* hit, int zeroLap)
{
    if (!hit)
        return;
    if (!hit->Has(hfPassing)) {
        // An event is taken by every competitor and never makes one.
        for (TRunCompetitor* competitor : Competitors())
            competitor->AddHit(hit, minLapTime_, zeroLap);
        return;
    }

    TRunCompetitor* taker = nullptr;
    for (TRunCompetitor* competitor : Competitors()) {
        if (competitor->GetTransponder() == hit->transponder) {
            taker = competitor;
            break;
        }
    }
    if (!taker) {
        if (hit->transponder < 1)
            return;
        auto fresh = std::make_unique<TRunCompetitor>(-1);
        taker = fresh.get();
        taker->directionInverted = invertDirection_;
        if (sectorCount_ > 0)
            taker->sectorCount = sectorCount_;
        taker->SetName(UnknownCompetitorName(hit->transponder));
        taker->SetTransponder(hit->transponder);
        taker->SetQualLaps(qualLapsMode_, qualLapsCount_, listedLaps_);
        TRunRegistryEntry entry;
        if (event_ && event_->FindRegisteredByTransponder(hit->transponder, entry)) {
            taker->SetRegistryId(entry.id);
            taker->SetNumber(entry.number);
            taker->SetName(entry.name);
            taker->SetModel(entry.model);
        } else {
            // Below every id in the run: counting the competitors would repeat an id once one has
            // been removed, and a repeated id merges two competitors when the run is read back.
            int32_t lowest = 0;
            for (const TRunCompetitor* competitor : Competitors())
                lowest = std::min(lowest, competitor->GetRegistryId());
            taker->SetRegistryId(lowest - 1);
        }
        SeatCompetitor(std::move(fresh));
        for (TRunHit* held : Hits()) {
            if (!held->Has(hfPassing))
                taker->AddHit(held, minLapTime_, zeroLap);
        }
    }

    taker->newPassing = 1;
    taker->AddHit(hit, minLapTime_, zeroLap);

    sectorCount_ = std::max(sectorCount_, taker->sectorCount);
    invertDirection_ = taker->directionInverted;
    for (TRunCompetitor* competitor : Competitors()) {
        competitor->directionInverted = invertDirection_;
        competitor->sectorCount = std::max(competitor->sectorCount, sectorCount_);
    }
}

void TRun::Recalculate(bool save)
{
    runState_ &= ~TRunState::Finished;
    if (hits_.empty())
        return;
    SortHitsByTime(0, hits_.size());
    // The qualifying setting decides which laps may set a best lap, so it is in place before the replay.
    ApplyQualLapsSettings();
    // Every competitor is built again from its hits in time order, one row per hit, as the first
    // replay of the hits file builds it. Giving each hit to rows that still hold it would rebuild
    // every row after it: quadratic in a competitor's hits, seconds for a long race. The learnt
    // sector count and direction stay, as they do for a rebuild in place.
    for (TRunCompetitor* competitor : Competitors())
        competitor->BeginReplay();
    for (TRunHit* hit : Hits())
        AssignHit(hit, zeroLap_);
    for (TRunCompetitor* competitor : Competitors())
        competitor->EndReplay();
    for (size_t i = hits_.size(); i-- > 0;) {
        if (hits_[i]->Has(hfFinishCmd)) {
            runState_ |= TRunState::Finished;
            break;
        }
    }
    ApplyQualLapsSettings();
    UpdateLeaderLaps(0, 0);
    // Extra laps as the live intake gave them: the leader lap at the earliest time-over event.
    if (finishMode_ == 2 && extraLaps_ > 0) {
        const TPointerView<TRunHit> hits = Hits();
        auto timeOver = std::find_if(hits.begin(), hits.end(), [](const TRunHit* h) { return h->Has(hfTimeOver); });
        if (timeOver != hits.end())
            totalLaps_ = (*timeOver)->GetLeaderLap() + extraLaps_ + 1;
    }
    CalculateResults();
    UpdateLog(nullptr);
    if (save)
        SaveHitsFile();
}

void TRun::ReplayHitsInto(TRunCompetitor* competitor)
{
    if (!competitor)
        return;
    if (!hitsLoaded_)
        LoadHits();
    for (TRunHit* hit : Hits()) {
        if (hit->transponder == competitor->GetTransponder() || !hit->Has(hfPassing))
            competitor->AddHit(hit, minLapTime_, zeroLap_);
    }
    CalculateResults();
    if (hitsLoaded_)
        SaveHitsFile();
}

void TRun::ResortHits(int first, int last)
{
    if (runLog_.empty())
        return;
    const int size = static_cast<int>(runLog_.size());
    if (last == -1)
        last = size;
    last += 1;
    if (last >= size || last < 0)
        last = size - 1;
    const int firstEntry = std::clamp(first - 1, 0, size - 1);
    const int count = static_cast<int>(hits_.size());
    int e = runLog_[last]->index;
    int b = runLog_[firstEntry]->index;
    if (b < 0)
        b = 0;
    // Indexes are renewed by every leader-lap pass; a stale one must not reach past the list.
    if (e >= count || e < 0)
        e = count - 1;
    if (b > e)
        std::swap(b, e);
    SortHitsByTime(static_cast<size_t>(b), static_cast<size_t>(e) + 1);
    for (int i = b; i <= e; ++i)
        hits_[i]->index = i;
    UpdateLog(nullptr);
}

void TRun::ReplayFromHit(int logPosition, uint64_t time)
{
    if (hits_.empty())
        return;
    int i = 0;
    if (!runLog_.empty()) {
        const int entry = std::clamp(logPosition - 1, 0, static_cast<int>(runLog_.size()) - 1);
        i = std::clamp(runLog_[entry]->index, 0, static_cast<int>(hits_.size()) - 1);
    }
    while (i >= 0 && !(hits_[i]->time < time))
        --i;
    if (i < 0)
        i = 0;
    for (size_t k = static_cast<size_t>(i); k < hits_.size(); ++k)
        ReplayHit(hits_[k].get());
    UpdateLeaderLaps(i, hits_[i]->lapNumber);
}

void TRun::ReplayHit(TRunHit* hit)
{
    if (!hit)
        return;
    if (!hit->Has(hfPassing)) {
        for (TRunCompetitor* competitor : Competitors())
            competitor->AddHit(hit, minLapTime_, zeroLap_);
        return;
    }
    for (TRunCompetitor* competitor : Competitors()) {
        if (competitor->GetTransponder() == hit->transponder) {
            competitor->AddHit(hit, minLapTime_, zeroLap_);
            return;
        }
    }
}

void TRun::UpdateLog(TRunHit* hit)
{
    if (!hit) {
        runLog_.clear();
        for (TRunHit* held : Hits()) {
            if (!held->Has(hfSector) || held->Has(hfCurrentSector))
                runLog_.push_back(held);
        }
        return;
    }
    // Of each competitor's sector passings the log shows only the newest, until its next hit arrives.
    size_t sortFrom = 0;
    for (size_t i = runLog_.size(); i-- > 0;) {
        if (runLog_[i]->transponder == hit->transponder) {
            sortFrom = i;
            if (runLog_[i]->Has(hfSector))
                runLog_.erase(runLog_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // A passing that arrives late belongs before entries of other transponders too: the sort
    // reaches back to its place in time, so the log stays in time order.
    while (sortFrom > 0 && CompareHitsByTime(hit, runLog_[sortFrom - 1]))
        --sortFrom;
    runLog_.push_back(hit);
    std::stable_sort(runLog_.begin() + static_cast<std::ptrdiff_t>(sortFrom), runLog_.end(), CompareHitsByTime);
}

int TRun::GetFlagState() const
{
    if (hits_.empty())
        return 0;
    const TRunHit* last = hits_.back().get();
    if (last->Has(hfFinished))
        return 3;
    if (last->Has(hfYellow))
        return 1;
    if (last->Has(hfRed))
        return 2;
    if (last->Has(hfWarmUp))
        return 4;
    return 0;
}

void TRun::SetLogFilter(int transponder)
{
    if (transponder == -1) {
        logFilterOn_ = 0;
        filterTransponder_ = 0;
        return;
    }
    filterTransponder_ = transponder;
    logFilterOn_ = 1;
    RebuildFilteredLog();
}

void TRun::RebuildFilteredLog()
{
    filteredLog_.clear();
    if (!logFilterOn_)
        return;
    for (TRunHit* hit : runLog_) {
        if (hit->transponder == filterTransponder_ || !hit->Has(hfPassing))
            filteredLog_.push_back(hit);
    }
}

void TRun::SetStartHitTime(uint64_t time)
{
    waitingForFirstPassing_ = 0;
    if (hits_.empty() || !hits_.back()->Has(hfStartCmd))
        return;
    TRunHit* start = hits_.back().get();
    start->time = time;
    HitsReordered(hits_.size() - 1);
    for (TRunCompetitor* competitor : Competitors())
        competitor->AddHit(start, minLapTime_, zeroLap_);
}

void TRun::SortByColumn(int columnKey)
{
    TieBreakColumnKey() = columnKey;
    CalculateResults();
}

int TRun::GetMaxSectorCount() const
{
    int largest = 0;
    for (const TRunCompetitor* competitor : Competitors())
        largest = std::max(largest, competitor->largestSlotCount);
    return largest;
}

AnsiString TRun::GetGroupName() const
{
    if (!event_ || !owner_)
        return {};
    return event_->GetGroupName(owner_);
}

void TRun::SaveEvent()
{
    if (event_)
        event_->SaveEvent();
}
