/*
 * Implements the real clock from the C library's realtime and monotonic clocks, and keeps one
 * process-wide Clock pointer that SetClock swaps atomically while other threads read it through
 * SystemClock.
 */
#include "platform/clock.h"

#include <atomic>
#include <time.h>

namespace platform {

int64_t Clock::UnixTimeMs() const
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t Clock::UnixSeconds() const { return static_cast<int64_t>(::time(nullptr)); }

int64_t Clock::MonotonicMs() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool Clock::LocalTime(int64_t seconds, std::tm& out) const
{
    const time_t t = static_cast<time_t>(seconds);
    return localtime_r(&t, &out) != nullptr;
}

bool ManualClock::LocalTime(int64_t seconds, std::tm& out) const
{
    // Shifting the seconds and then converting them as UTC keeps the result free of the machine's
    // time zone.
    const time_t t = static_cast<time_t>(seconds + local_offset_seconds);
    return gmtime_r(&t, &out) != nullptr;
}

namespace {
Clock g_system;
std::atomic<Clock*> g_current{&g_system};
} // namespace

const Clock& SystemClock() { return *g_current.load(); }

Clock* SetClock(Clock* clock)
{
    // Nothing is deleted here, so a clock set by a test must stay alive while any caller may still
    // hold the reference SystemClock returned.
    return g_current.exchange(clock ? clock : &g_system);
}

} // namespace platform
