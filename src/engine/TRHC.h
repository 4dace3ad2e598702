#pragma once
// One lap row of a run competitor: its complete lap state just after one hit that it took.
// Plain fixed-size data, so that rebuilding a row is a copy of the previous one plus a few updates.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/TRunHit.h"

struct TSectorSlot {
    int32_t time = 0;          // sector time, ms
    int32_t number = 0;        // 1-based sector number
    int64_t passingTime = 0;   // 0 = empty slot
    int32_t filled = 0;
};

struct TRHC {
    int32_t currentSectorRow = -1;
    int32_t linePassings = 0;
    int32_t sectorInLap = 0;
    int64_t previousPassing = 0;
    int64_t lapStart = 0;
    int64_t start = 0;
    int64_t pitIn = 0;
    int32_t bestLap = 0;
    int32_t bestLapNumber = 0;
    TSectorSlot slots[kSectorSlots] = {};
    int32_t slotCount = 0;
    int32_t bestSectors[kSectorSlots] = {};
    int32_t sectorsSeen = 0;
    int32_t finishCountdown = -1;
    int32_t state = 0;
    int32_t laps = 0;
    int32_t sectorPosition = 0;
    int64_t lastCountedPassing = 0;
    int64_t lastLineOrSectorPassing = 0;
    TRunHit* hit = nullptr;   // not owned

    // A fresh row: everything 0 and empty slots, no current sector row, no finish given.
    static TRHC Fresh(TRunHit* hit)
    {
        TRHC row;
        row.hit = hit;
        return row;
    }
};

bool CompareRowsByHitTime(const TRHC& a, const TRHC& b);

// Puts rows[first, end) in hit time order, rows of equal times keeping their order: what a stable
// sort gives. Rows are large, and a hit given to every competitor (a race-control event) is sorted
// in from the first row: when every row but the last is in order already, as it is but after an
// edit, the last one is only moved to its place and the others are not sorted again.
void SortRowsByHitTime(std::vector<TRHC>& rows, size_t first);
