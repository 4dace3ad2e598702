#pragma once
// Announcements of the event model to the windows, dialogs and feeds that hold pointers into it:
// each is made BEFORE the object goes, so an observer drops its pointer while the object is still
// whole. The model makes them (the event, its groups, the runs through TRunEventServices); the
// engine only defines the seam, as the windows of the timing page see no model class.
// GUI thread only.
#include <vector>

class TRun;
class TRunCompetitor;
class TRunOwner;
class TRunEventServices;

class TEventObserver {
public:
    // A run is about to be freed (deleted alone, with its group or with the event). Its
    // competitors and hits go with it; they are not announced one by one.
    virtual void RunAboutToGo(TRun& run) { (void)run; }
    // A group (the run owner) is about to be freed; each of its runs has been announced first.
    virtual void GroupAboutToGo(TRunOwner& group) { (void)group; }
    // A run competitor is about to be freed while its run lives (removed, or replaced by a fresh one).
    virtual void CompetitorAboutToGo(TRunCompetitor& competitor) { (void)competitor; }
    // The event is about to close: everything in it goes (its runs are not announced one by one).
    virtual void EventAboutToClose(TRunEventServices& event) { (void)event; }

protected:
    ~TEventObserver() = default;
};

// The observers of the open event, in the order they were added. An observer added or removed
// while an announcement runs is honoured at once: a removed one hears nothing more of it.
class TEventNotices {
public:
    TEventNotices() = default;
    TEventNotices(const TEventNotices&) = delete;
    TEventNotices& operator=(const TEventNotices&) = delete;

    void Add(TEventObserver* observer);
    void Remove(TEventObserver* observer);
    bool Has(const TEventObserver* observer) const;

    void RunAboutToGo(TRun& run);
    void GroupAboutToGo(TRunOwner& group);
    void CompetitorAboutToGo(TRunCompetitor& competitor);
    void EventAboutToClose(TRunEventServices& event);

private:
    template <typename F>
    void Announce(F&& tell);

    std::vector<TEventObserver*> observers_;
};
