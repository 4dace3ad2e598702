#pragma once
// The clock of a test: one start time, and a ManualClock installed as the process clock for a scope.
#include <cstdint>

#include "platform/clock.h"

namespace testsupport {

// 14.11.2023 22:13:20 UTC: the time at which the tests' runs start and their clocks stand.
inline constexpr int64_t kStartTime = 1700000000000LL;

// Installs a ManualClock standing at nowMs as the process clock (platform::SetClock) and puts the
// previous clock back when it goes. The test moves time with clock.now_ms or clock.Advance.
class ScopedClock {
public:
    explicit ScopedClock(int64_t nowMs = kStartTime)
    {
        clock.now_ms = nowMs;
        previous_ = platform::SetClock(&clock);
    }
    ~ScopedClock() { platform::SetClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

    platform::ManualClock clock;

private:
    platform::Clock* previous_ = nullptr;
};

} // namespace testsupport
