// The free competitors (pilots) of the event.
#include <algorithm>
#include <set>

#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/strings.h"

bool TSportEvent::NewFreeCompetitor()
{
    // Each new pilot gets this same placeholder name. Names are never checked for repeats, so
    // several pilots may carry it until they are renamed.
    return AddFreeCompetitor(platform::Ansi("Новый участник"));
}

bool TSportEvent::AddFreeCompetitor(const AnsiString& name)
{
    // Ids begin at 1 and skip every id a listed pilot already holds. When no id is left, the error
    // message is shown and false is returned.
    std::set<int32_t> taken;
    for (const TFreeCompetitor& pilot : freeCompetitors_) taken.insert(pilot.id);
    const std::optional<int32_t> id = TakeNewRecordId(nextFreeCompetitorId_, 1, taken);
    if (!id) return RefuseForNoIdLeft();
    freeCompetitors_.push_back(TFreeCompetitor{*id, name, {}});
    return true;
}

TFreeCompetitor* TSportEvent::GetFreeCompetitor(int index)
{
    // The unsigned cast turns a negative index into a very large value, so one comparison rejects
    // indexes both below zero and past the end.
    if (static_cast<unsigned>(index) >= freeCompetitors_.size()) return nullptr;
    return &freeCompetitors_[index];
}

int TSportEvent::DeleteFreeCompetitor(int index)
{
    // An out-of-range index deletes nothing. The same index comes back whether or not a pilot was
    // removed.
    if (static_cast<unsigned>(index) >= freeCompetitors_.size()) return index;
    const int32_t id = freeCompetitors_[static_cast<size_t>(index)].id;
    freeCompetitors_.erase(freeCompetitors_.begin() + index);
    // Pilot ids come back after a reload (the next id follows the largest one read): a seat that kept
    // the id would hand its results to whoever gets it next.
    for (const auto& group : groups_) {
        for (int r = 0; r < group->GetRunsCount(); ++r) {
            TRun* run = group->GetRun(r);
            for (int i = 0; i < run->GetCompetitorCount(); ++i) {
                TRunCompetitor* seat = run->GetCompetitor(i);
                if (seat->freeCompetitorId != id) continue;
                seat->SetName(AnsiString());
                // With its name cleared and its id set to -1, the seat is bound to no pilot.
                seat->freeCompetitorId = -1;
            }
        }
    }
    return index;
}

void TSportEvent::SetFreeCompetitorName(int index, const AnsiString& name)
{
    if (TFreeCompetitor* pilot = GetFreeCompetitor(index)) pilot->name = name;
}

void TSportEvent::SortFreeCompetitors(int mode, const TRun* run)
{
    // Mode 1 sorts by name, and mode 2 or above by each pilot's result in the given run. Mode 0 or
    // below leaves the order as it is.
    if (mode == 1) {
        std::sort(freeCompetitors_.begin(), freeCompetitors_.end(), CompareFreeCompetitorsByName);
    } else if (mode >= 2) {
        // Each pilot's result is worked out once, not at every comparison.
        const bool points = RaceWithPoints(run);
        std::vector<std::pair<double, TFreeCompetitor>> keyed;
        keyed.reserve(freeCompetitors_.size());
        for (TFreeCompetitor& p : freeCompetitors_) keyed.emplace_back(GetFreeCompetitorResult(p, run), std::move(p));
        // std::sort is not stable, so pilots with equal results may come out in either order.
        std::sort(keyed.begin(), keyed.end(),
                  [points](const auto& a, const auto& b) { return ResultGoesFirst(a.first, b.first, points); });
        // Every pilot was moved into the keyed list, so every slot must be written back. The sizes
        // match because nothing was added or removed.
        for (size_t i = 0; i < keyed.size(); ++i) freeCompetitors_[i] = std::move(keyed[i].second);
    }
}
