/*
 * Each method turns one call on the feed state into a step and appends it to an ordered list,
 * which ApplyTo plays later. The lambdas capture their arguments by copy, so the strings passed in
 * need not outlive the call. Nothing touches the state until ApplyTo runs.
 */
#include "feeds/TRMonitorChanges.h"

void TRMonitorChanges::SetHeartbeat(int32_t lapsToGo, int32_t timeToGo, int32_t raceTime, int32_t flagState)
{
    steps_.push_back([=](TRMonitorFeedState& state) { state.SetHeartbeat(lapsToGo, timeToGo, raceTime, flagState); });
}

void TRMonitorChanges::StartRun(int32_t runId, const AnsiString& runName)
{
    steps_.push_back([=](TRMonitorFeedState& state) { state.StartRun(runId, runName); });
}

void TRMonitorChanges::AddCompetitor(int32_t number, const AnsiString& fullName, int32_t transponder,
                                     int32_t lastLapTime, int32_t totalTime)
{
    steps_.push_back([=](TRMonitorFeedState& state) {
        state.AddCompetitor(number, fullName, transponder, lastLapTime, totalTime);
    });
}

void TRMonitorChanges::AddPassing(int32_t number, const AnsiString& fullName, int32_t transponder, int32_t lapTime,
                                  int32_t totalTime)
{
    steps_.push_back(
        [=](TRMonitorFeedState& state) { state.AddPassing(number, fullName, transponder, lapTime, totalTime); });
}

void TRMonitorChanges::AddPassingEx(int32_t number, const AnsiString& fullName, int32_t transponder,
                                    int32_t eventTime, int32_t timeSinceStart, const AnsiString& label)
{
    steps_.push_back([=](TRMonitorFeedState& state) {
        state.AddPassingEx(number, fullName, transponder, eventTime, timeSinceStart, label);
    });
}

void TRMonitorChanges::SetRacePosition(int32_t row, int32_t transponder, int32_t laps, int32_t totalTime)
{
    steps_.push_back([=](TRMonitorFeedState& state) { state.SetRacePosition(row, transponder, laps, totalTime); });
}

void TRMonitorChanges::SetPracticePosition(int32_t row, int32_t transponder, int32_t bestLapNumber,
                                           int32_t bestLapTime)
{
    steps_.push_back([=](TRMonitorFeedState& state) {
        state.SetPracticePosition(row, transponder, bestLapNumber, bestLapTime);
    });
}

// Commit is a step too, so it takes effect only after the steps added before it.
void TRMonitorChanges::Commit()
{
    steps_.push_back([](TRMonitorFeedState& state) { state.Commit(); });
}

void TRMonitorChanges::ApplyTo(TRMonitorFeedState& state) const
{
    // Steps run in the order they were added. The list is not cleared, so applying it again
    // repeats every step, including the records the steps queue.
    for (const auto& step : steps_) step(state);
}
