#pragma once
// A producer's changes to the RMonitor feed, collected without the feed mutex and handed over in one
// hold (TRMonitorThread::Apply): the feed thread takes either none of them or all of them, so a
// client never receives half a batch (half a drain's passings, a run start without its positions).
// A change is one of TRMonitorFeedState's filling operations with its arguments, converted to the
// operation's parameter types when it is added; the changes are played on the state in that order.
#include <functional>
#include <tuple>
#include <type_traits>
#include <vector>

#include "feeds/TRMonitorFeedState.h"

class TRMonitorChanges {
public:
    // feed.Add(&TRMonitorFeedState::AddPassing, number, name, transponder, lapTime, totalTime);
    template <class... Params, class... Args>
    void Add(void (TRMonitorFeedState::*operation)(Params...), Args&&... args)
    {
        static_assert(sizeof...(Params) == sizeof...(Args), "every argument of the operation, none left to defaults");
        steps_.push_back([operation, values = std::tuple<std::decay_t<Params>...>(std::forward<Args>(args)...)](
                             TRMonitorFeedState& state) {
            std::apply([&state, operation](const auto&... value) { (state.*operation)(value...); }, values);
        });
    }

    bool Empty() const { return steps_.empty(); }
    // Plays the changes on the state in their order; the caller holds the feed mutex.
    void ApplyTo(TRMonitorFeedState& state) const
    {
        for (const auto& step : steps_) step(state);
    }

private:
    std::vector<std::function<void(TRMonitorFeedState&)>> steps_;
};
