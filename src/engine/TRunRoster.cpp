// Run roster and hit editing: seating and removing competitors, deleting, restoring and excluding
// hits of the run log. What these operations destroy leaves every list of the run at once, so that
// no class group, hit, lap list, log, order, snapshot or grid place points at a freed object.
#include <algorithm>

#include "engine/TRun.h"

namespace {

TRunCompetitor* FirstWithTransponder(TPointerView<TRunCompetitor> competitors, int32_t transponder)
{
    auto it = std::find_if(competitors.begin(), competitors.end(),
                           [transponder](const TRunCompetitor* c) { return c->GetTransponder() == transponder; });
    return it == competitors.end() ? nullptr : *it;
}

// The entry of the list that owns this object; end() when none does.
template <typename T>
auto FindOwned(TOwnedList<T>& list, const T* object)
{
    return std::find_if(list.begin(), list.end(), [object](const std::unique_ptr<T>& held) { return held.get() == object; });
}

bool IsTimedPassing(const TRunHit* hit)
{
    return hit->Has(hfPassing) && !hit->Has(hfManual);
}

} // namespace

TAddedCompetitor TRun::AddCompetitor(int registryId, const AnsiString& name)
{
    TRunRegistryEntry record;
    const bool hasRecord = event_ && event_->FindRegisteredById(registryId, record);

    auto fresh = std::make_unique<TRunCompetitor>(registryId);
    int rememberedStart = 0;
    if (TRunCompetitor* seated = FindCompetitorByRegistryId(registryId)) {
        if (hasRecord) {
            seated->SetName(name);
            seated->SetNumber(record.number);
        }
        ReplayHitsInto(seated);
        if (hasRecord && record.transponder != 0 && record.transponder == seated->GetTransponder())
            return TAddedCompetitor(seated);
        // Rebuilt from the record: its grid place goes to the new competitor when there is one.
        rememberedStart = seated->GetStartPosition();
        DestroyCompetitor(seated, hasRecord ? fresh.get() : nullptr);
    }

    fresh->SetQualLaps(qualLapsMode_, qualLapsCount_, listedLaps_);
    if (!hasRecord)
        return TAddedCompetitor(std::move(fresh));

    fresh->SetModel(record.model);
    fresh->SetNumber(record.number);
    fresh->SetName(name);
    fresh->SetTransponder(record.transponder);
    fresh->directionInverted = invertDirection_;
    fresh->sectorCount = std::max(fresh->sectorCount, sectorCount_);

    if (record.transponder != 0) {
        if (TRunCompetitor* holder = FirstWithTransponder(Competitors(), record.transponder)) {
            // Takes over the holder's place and, by the replay, its passings: seated right behind
            // the holder, it moves up into its place when the holder goes.
            TRunCompetitor* added = fresh.get();
            competitors_.insert(std::next(FindOwned(competitors_, holder)), std::move(fresh));
            DestroyCompetitor(holder, added);
            ReplayHitsInto(added);
            return TAddedCompetitor(added);
        }
    }

    TRunCompetitor* added = SeatCompetitor(std::move(fresh));
    added->SetStartPosition(rememberedStart != 0 ? rememberedStart : static_cast<int>(competitors_.size()));
    return TAddedCompetitor(added);
}

void TRun::SortCompetitorsByStartPosition()
{
    std::stable_sort(competitors_.begin(), competitors_.end(),
                     [](const std::unique_ptr<TRunCompetitor>& a, const std::unique_ptr<TRunCompetitor>& b) {
                         return a->GetStartPosition() < b->GetStartPosition();
                     });
}

bool TRun::WouldShareTransponder(const std::vector<int32_t>& registryIds) const
{
    std::vector<int32_t> transponders;
    for (const int32_t id : registryIds) {
        TRunRegistryEntry record;
        // An id the registry lacks has no transponder to share.
        transponders.push_back(event_ && event_->FindRegisteredById(id, record) ? record.transponder : 0);
    }
    for (size_t i = 0; i < registryIds.size(); ++i) {
        const int32_t transponder = transponders[i];
        if (transponder == 0)
            continue;
        if (std::find(transponders.begin() + static_cast<std::ptrdiff_t>(i) + 1, transponders.end(), transponder) != transponders.end())
            return true;
        for (const TRunCompetitor* c : Competitors()) {
            if (c->GetTransponder() == transponder && c->GetRegistryId() >= 0 && c->GetRegistryId() != registryIds[i])
                return true;
        }
    }
    return false;
}

int TRun::RemoveCompetitor(int registryId)
{
    for (size_t i = 0; i < competitors_.size();) {
        TRunCompetitor* competitor = competitors_[i].get();
        if (competitor->GetRegistryId() == registryId && competitor->GetState() == 0)
            DestroyCompetitor(competitor, nullptr);   // takes it out of competitors_ too
        else
            ++i;
    }
    return static_cast<int>(competitors_.size());
}

int TRun::RemoveCompetitors(const std::vector<TRunCompetitor*>& chosen)
{
    for (TRunCompetitor* competitor : chosen) {
        // Compared by address only: an entry may already be gone.
        if (FindOwned(competitors_, competitor) != competitors_.end() && competitor->GetState() == 0)
            DestroyCompetitor(competitor, nullptr);
    }
    return static_cast<int>(competitors_.size());
}

void TRun::DeleteShownHit(int index)
{
    std::vector<TRunHit*>& shown = ShownLog();
    if (static_cast<unsigned>(index) >= shown.size())
        return;
    TRunHit* hit = shown[static_cast<unsigned>(index)];
    if (IsTimedPassing(hit)) {
        // Stays in the log, so that it can be restored.
        hit->flags |= hfDeleted;
        if (TRunCompetitor* taker = FirstWithTransponder(Competitors(), hit->transponder))
            taker->AddHit(hit, minLapTime_, zeroLap_);
    } else {
        WithdrawHit(hit);
        DestroyHit(hit);
        if (logFilterOn_)
            UpdateLog(nullptr);
    }
    UpdateLeaderLaps(0, 0);
    CalculateResults();
}

void TRun::DeleteHit(unsigned index)
{
    if (index >= runLog_.size())
        return;
    TRunHit* hit = runLog_[index];
    if (IsTimedPassing(hit)) {
        hit->flags |= hfDeleted;
        if (TRunCompetitor* taker = FirstWithTransponder(Competitors(), hit->transponder)) {
            taker->AddHit(hit, minLapTime_, zeroLap_);
            taker->RemoveHitRow(hit);
        }
    } else {
        WithdrawHit(hit);
    }
    DestroyHit(hit);
    UpdateLeaderLaps(0, 0);
    CalculateResults();
}

void TRun::SetHitExcluded(int index, uint8_t excluded)
{
    std::vector<TRunHit*>& shown = ShownLog();
    if (static_cast<unsigned>(index) >= shown.size())
        return;
    TRunHit* hit = shown[static_cast<unsigned>(index)];
    if (hit->Has(hfPassing)) {
        if (excluded & 1)
            hit->flags |= hfExcluded;
        else
            hit->flags &= ~hfExcluded;
        if (TRunCompetitor* taker = FirstWithTransponder(Competitors(), hit->transponder))
            taker->AddHit(hit, minLapTime_, zeroLap_);
    }
    CalculateResults();
    SaveHitsFile();
}

void TRun::UndeleteHit(int index)
{
    std::vector<TRunHit*>& shown = ShownLog();
    if (static_cast<unsigned>(index) >= shown.size())
        return;
    TRunHit* hit = shown[static_cast<unsigned>(index)];
    if (!hit->Has(hfDeleted | hfIgnored))
        return;
    hit->flags &= ~(hfDeleted | hfIgnored);
    AssignHit(hit, zeroLap_);
    UpdateLeaderLaps(0, 0);
    CalculateResults();
}

int TRun::HasStartHit() const
{
    return startCommands_ > 0 ? 1 : 0;
}

int TRun::HasFinishHit() const
{
    return finishCommands_ > 0 ? 1 : 0;
}

void TRun::DestroyCompetitor(TRunCompetitor* competitor, TRunCompetitor* replacement)
{
    // Whatever holds the competitor lets go of it while it is still whole.
    if (event_ && competitor) event_->CompetitorAboutToGo(*competitor);
    std::unique_ptr<TRunCompetitor> owned;
    if (auto held = FindOwned(competitors_, competitor); held != competitors_.end()) {
        owned = std::move(*held);
        competitors_.erase(held);
    }
    std::erase(lapsOrder_, competitor);
    std::erase(bestLapOrder_, competitor);
    for (TClassResults& group : classGroups_)
        std::erase(group.competitors, competitor);
    std::erase_if(classGroups_, [](const TClassResults& group) { return group.competitors.empty(); });

    // One grid place per competitor: the replacement takes the first place of the old one, unless
    // it already has a place of its own.
    const bool replacementOnGrid =
        replacement && std::find(startingGrid_.begin(), startingGrid_.end(), replacement) != startingGrid_.end();
    auto place = std::find(startingGrid_.begin(), startingGrid_.end(), competitor);
    if (place != startingGrid_.end() && replacement && !replacementOnGrid)
        *place++ = replacement;
    startingGrid_.erase(std::remove(place, startingGrid_.end(), competitor), startingGrid_.end());

    for (TRunHit* hit : Hits()) {
        if (hit->competitor == competitor)
            hit->competitor = nullptr;
    }
    for (TRunCompetitor* other : Competitors()) {
        if (other->GetReference() == competitor)
            other->SetReference(nullptr);
    }
    // `owned` frees the competitor here, now that nothing names it.
}

void TRun::DestroyHit(TRunHit* hit)
{
    std::unique_ptr<TRunHit> owned;
    if (auto held = FindOwned(hits_, hit); held != hits_.end()) {
        DetachHit(hit, static_cast<size_t>(held - hits_.begin()));
        owned = std::move(*held);
        hits_.erase(held);
    }
    std::erase(runLog_, hit);
    std::erase(filteredLog_, hit);
    // The positions of the later hits go down by one.
    for (size_t i = 0; i < hits_.size(); ++i) {
        hits_[i]->index = static_cast<int32_t>(i);
        hits_[i]->standings.Erase(hit);
    }
    for (TRunCompetitor* competitor : Competitors())
        competitor->ForgetHit(hit);
    // `owned` frees the hit here, now that nothing names it.
}
