#pragma once
// A run's mode, state and result order. Each value is the number the event file, the run settings'
// lists and the results feed carry: a number read from them becomes a value with a plain cast, so a
// number this program does not know is kept and written back as it was read.
#include <cstdint>

// RUNMODE.
enum class TRunMode : int32_t {
    Practice = 0,
    Qualification = 1,
    Race = 2,
};

// SORTMODE of a run, and the sort of a result protocol's lines.
enum class TSortMode : int32_t {
    BestLap = 0,
    LapsAndTime = 1,
    SumOfLapTimes = 2,
    PointsDescending = 3,
    PointsAscending = 4,
};

// RUNSTATE: a set of bits, combined with the operators below and tested with Has.
enum class TRunState : int32_t {
    None = 0,
    Open = 1,
    Finished = 2,
    TimeOver = 4,   // the run's time is up (finish by time)
};

constexpr TRunState operator|(TRunState a, TRunState b)
{
    return static_cast<TRunState>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr TRunState operator&(TRunState a, TRunState b)
{
    return static_cast<TRunState>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr TRunState operator~(TRunState a) { return static_cast<TRunState>(~static_cast<int32_t>(a)); }
constexpr TRunState& operator|=(TRunState& a, TRunState b) { return a = a | b; }
constexpr TRunState& operator&=(TRunState& a, TRunState b) { return a = a & b; }
// True when the set holds any of the bits.
constexpr bool Has(TRunState set, TRunState bits) { return (set & bits) != TRunState::None; }
