#pragma once
// Runs for the tests of whatever links the engine: a run in a temporary folder, the command words,
// a table of hits fed into a run, a competitor fed by hand.
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "engine/TRun.h"
#include "support/clock.h"
#include "support/temp_folder.h"

namespace testsupport {

// A run in a fresh event folder with its hits "loaded" (an empty hits file read), as the run
// window has it before timing it.
struct RunInFolder {
    explicit RunInFolder(int id = 26, TRunEventServices* event = nullptr)
    {
        HitsSaveCounter() = 0;
        run = std::make_unique<TRun>(id, "Race", folder.Path(), event, nullptr);
    }
    void Show() { run->GetLogCount(); }
    TRunHit* Passing(int64_t time, int32_t transponder, uint16_t loop = 0, int save = 1)
    {
        return run->AddHit(time, transponder, hfPassing, "", save, 0, loop, 0);
    }
    TRunHit* Event(int64_t time, uint32_t flags, const AnsiString& label = "", int save = 1)
    {
        return run->AddHit(time, 0, flags, label, save, 0, 0, 0);
    }
    testsupport::TempFolder folder;
    std::unique_ptr<TRun> run;
};

// Command words as the run window records them (command with its state bit).
inline constexpr uint32_t kWarmUpEvent = hfWarmUpCmd | hfWarmUp;
inline constexpr uint32_t kStartEvent = hfStartCmd | hfGreen;
inline constexpr uint32_t kYellowEvent = hfYellowCmd | hfYellow;
inline constexpr uint32_t kRedEvent = hfRedCmd | hfRed;
inline constexpr uint32_t kFinishEvent = hfFinishCmd | hfFinished;

// One row of a table of hits for a run: ms after the start, then a transponder's passing (with its
// loop) or, for transponder 0, a race-control event (its command word in `event`).
struct TimedHit {
    int64_t ms;
    int32_t transponder;
    uint32_t event = 0;
    uint16_t loop = 0;
};

// Feeds the rows to the run in their order, each saved as the intake saves it; passings carry the
// given transponder voltage. Returns the last hit.
inline TRunHit* FeedHits(TRun& run, std::span<const TimedHit> rows, int64_t start = kStartTime, int32_t voltage = 0)
{
    TRunHit* last = nullptr;
    for (const TimedHit& row : rows) {
        if (row.transponder)
            last = run.AddHit(start + row.ms, row.transponder, hfPassing, "", 1, voltage, row.loop, 0);
        else
            last = run.AddHit(start + row.ms, 0, row.event, "", 1, 0, 0, 0);
    }
    return last;
}
inline TRunHit* FeedHits(TRun& run, std::initializer_list<TimedHit> rows, int64_t start = kStartTime)
{
    return FeedHits(run, std::span<const TimedHit>(rows.begin(), rows.size()), start);
}

// Line passings of one transponder: the first firstMs after the start, then one per lap time.
inline TRunHit* FeedLaps(TRun& run, int32_t transponder, int64_t firstMs, std::initializer_list<int64_t> lapMs,
                         int64_t start = kStartTime)
{
    std::vector<TimedHit> rows{{firstMs, transponder}};
    for (int64_t lap : lapMs) rows.push_back({rows.back().ms + lap, transponder});
    return FeedHits(run, rows, start);
}

// A competitor fed by hand with hits that the test owns: a start at kStartTime, then passings.
class FedCompetitor {
public:
    explicit FedCompetitor(int zeroLap = 0, int registryId = 1) : competitor(registryId), zeroLap_(zeroLap)
    {
        competitor.SetTransponder(5);
        Give(0, kStartEvent);
    }
    // A hit at ms after the start.
    TRunHit* Give(int64_t ms, uint32_t flags, uint16_t loop = 0)
    {
        hits.push_back(std::make_unique<TRunHit>(static_cast<uint64_t>(kStartTime + ms)));
        TRunHit* hit = hits.back().get();
        hit->flags = flags;
        hit->loop = loop;
        hit->transponder = flags & hfPassing ? competitor.GetTransponder() : 0;
        competitor.AddHit(hit, 0, zeroLap_);
        return hit;
    }
    // Line passings: with zero lap off a first crossing 10 s after the start, then one per lap time.
    FedCompetitor& Laps(std::initializer_list<int> lapTimes)
    {
        if (!zeroLap_ && now_ == 0) {
            now_ = 10000;
            Give(now_, hfPassing);
        }
        for (int t : lapTimes) {
            now_ += t;
            Give(now_, hfPassing);
        }
        return *this;
    }
    std::vector<std::unique_ptr<TRunHit>> hits;
    TRunCompetitor competitor;

private:
    int zeroLap_;
    int64_t now_ = 0;
};

// Restores the program-wide tie-break key after a test that sets it.
class TieBreakKey {
public:
    explicit TieBreakKey(int key) : saved_(TieBreakColumnKey()) { TieBreakColumnKey() = key; }
    ~TieBreakKey() { TieBreakColumnKey() = saved_; }
    TieBreakKey(const TieBreakKey&) = delete;
    TieBreakKey& operator=(const TieBreakKey&) = delete;

private:
    int saved_;
};

} // namespace testsupport
