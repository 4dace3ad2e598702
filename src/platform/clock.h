#pragma once
// Every clock the code reads comes through here, so tests can replace it instead of sleeping.
#include <atomic>
#include <cstdint>
#include <ctime>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since 1970 (UTC).
    virtual int64_t UnixTimeMs() const;
    // The PC clock in whole seconds since 1970, as the C library's time().
    virtual int64_t UnixSeconds() const;
    // A monotonic clock in milliseconds (board and link timers).
    virtual int64_t MonotonicMs() const;
    // Local time of seconds since 1970 in the machine's time zone; false when it cannot convert.
    virtual bool LocalTime(int64_t seconds, std::tm& out) const;
    // Milliseconds since 1601 (the Windows file-time epoch).
    int64_t FileTimeMs() const { return UnixTimeMs() + 11644473600000LL; }
};

// The process-wide clock; a real one until SetClock replaces it. SetClock(nullptr) restores it.
const Clock& SystemClock();
Clock* SetClock(Clock* clock);

// A clock that tests set by hand while worker threads read it. Local time is UTC offset by
// local_offset_seconds.
class ManualClock : public Clock {
public:
    std::atomic<int64_t> now_ms{0};
    std::atomic<int64_t> monotonic_ms{0};
    std::atomic<int64_t> local_offset_seconds{0};
    int64_t UnixTimeMs() const override { return now_ms; }
    int64_t UnixSeconds() const override { return now_ms / 1000; }
    int64_t MonotonicMs() const override { return monotonic_ms; }
    bool LocalTime(int64_t seconds, std::tm& out) const override;
    void Advance(int64_t ms) { now_ms += ms; monotonic_ms += ms; }
};

} // namespace platform
