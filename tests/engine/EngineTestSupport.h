#pragma once
// Shared helpers of the engine tests: an installed manual clock and a run in a temporary folder.
#include <memory>

#include "engine/TRun.h"
#include "platform/clock.h"
#include "support/temp_folder.h"

class ClockInstalled {
public:
    explicit ClockInstalled(int64_t nowMs = 1700000000000LL)
    {
        clock.now_ms = nowMs;
        platform::SetClock(&clock);
    }
    ~ClockInstalled() { platform::SetClock(nullptr); }
    ClockInstalled(const ClockInstalled&) = delete;
    ClockInstalled& operator=(const ClockInstalled&) = delete;
    platform::ManualClock clock;
};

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

// A competitor fed by hand with hits that the test owns: a start at T0, then passings.
class FedCompetitor {
public:
    static constexpr int64_t kT0 = 1700000000000LL;
    explicit FedCompetitor(int zeroLap = 0, int registryId = 1) : competitor(registryId), zeroLap_(zeroLap)
    {
        competitor.SetTransponder(5);
        Give(0, kStartEvent);
    }
    // A hit at ms after the start.
    TRunHit* Give(int64_t ms, uint32_t flags, uint16_t loop = 0)
    {
        hits.push_back(std::make_unique<TRunHit>(static_cast<uint64_t>(kT0 + ms)));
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
