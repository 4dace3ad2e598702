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
