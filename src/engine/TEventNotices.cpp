/*
 * Keeps the event's observers in a vector and calls each in turn for an announcement. Add skips
 * null and already listed observers, so each is told once.
 */
#include "engine/TEventNotices.h"

#include <algorithm>

void TEventNotices::Add(TEventObserver* observer)
{
    if (observer && !Has(observer)) observers_.push_back(observer);
}

void TEventNotices::Remove(TEventObserver* observer) { std::erase(observers_, observer); }

bool TEventNotices::Has(const TEventObserver* observer) const
{
    return std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
}

template <typename F>
void TEventNotices::Announce(F&& tell)
{
    // A copy, as an observer may add or remove observers; each is asked again whether it still listens.
    const std::vector<TEventObserver*> observers = observers_;
    // The copy is walked in adding order; an observer added during the announcement is not in the
    // copy and hears only later ones.
    for (TEventObserver* observer : observers)
        if (Has(observer)) tell(*observer);
}

void TEventNotices::RunAboutToGo(TRun& run)
{
    Announce([&run](TEventObserver& o) { o.RunAboutToGo(run); });
}

void TEventNotices::GroupAboutToGo(TRunOwner& group)
{
    Announce([&group](TEventObserver& o) { o.GroupAboutToGo(group); });
}

void TEventNotices::CompetitorAboutToGo(TRunCompetitor& competitor)
{
    Announce([&competitor](TEventObserver& o) { o.CompetitorAboutToGo(competitor); });
}

void TEventNotices::EventAboutToClose(TRunEventServices& event)
{
    Announce([&event](TEventObserver& o) { o.EventAboutToClose(event); });
}
