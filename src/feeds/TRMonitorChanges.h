#pragma once
// A producer's changes to the RMonitor feed, collected without the feed mutex and handed over in one
// hold (TRMonitorThread::Apply): the feed thread takes either none of them or all of them, so a
// client never receives half a batch (half a drain's passings, a run start without its positions).
// The operations are those of TRMonitorFeedState and are played on it in the order they were made.
#include <cstdint>
#include <functional>
#include <vector>

#include "feeds/TRMonitorFeedState.h"
#include "platform/strings.h"

class TRMonitorChanges {
public:
    void SetHeartbeat(int32_t lapsToGo, int32_t timeToGo, int32_t raceTime, int32_t flagState);
    void StartRun(int32_t runId, const AnsiString& runName);
    void AddCompetitor(int32_t number, const AnsiString& fullName, int32_t transponder, int32_t lastLapTime,
                       int32_t totalTime);
    void AddPassing(int32_t number, const AnsiString& fullName, int32_t transponder, int32_t lapTime,
                    int32_t totalTime);
    void AddPassingEx(int32_t number, const AnsiString& fullName, int32_t transponder, int32_t eventTime,
                      int32_t timeSinceStart, const AnsiString& label);
    void SetRacePosition(int32_t row, int32_t transponder, int32_t laps, int32_t totalTime);
    void SetPracticePosition(int32_t row, int32_t transponder, int32_t bestLapNumber, int32_t bestLapTime);
    void Commit();

    bool Empty() const { return steps_.empty(); }
    // Plays the changes on the state in their order; the caller holds the feed mutex.
    void ApplyTo(TRMonitorFeedState& state) const;

private:
    std::vector<std::function<void(TRMonitorFeedState&)>> steps_;
};
