#pragma once
// The computed lines of a result protocol: built by the protocol computation, owned by the protocol
// definition (TComplexProtocol) and its source items. Plain values: destroying a line releases its
// texts and lap lists and nothing it points to.
#include <cstdint>
#include <vector>

#include "engine/RunModes.h"
#include "platform/strings.h"

// One lap of a protocol line.
struct TLapItem {
    int32_t time = 0;            // lap time of the passing that completed the lap
    int32_t bestLapPenalty = 0;  // the competitor's best-lap penalty when the line was built
    int32_t lapNumber = 0;
    int32_t excluded = 0;        // 1 when the passing is excluded from results
    std::vector<int32_t> sectors;
};

// One protocol line: a competitor's results in one source run, or merged over the source runs.
struct TPC {
    int32_t id = 0;              // merge key: free competitor id when 0 or more, else registry id
    int32_t classId = -1;
    int32_t registryId = 0;
    AnsiString name;
    AnsiString numberText;
    AnsiString model;
    std::vector<TLapItem> allLaps;
    std::vector<TLapItem> sortedLaps;
    std::vector<TLapItem> countedLaps;
    int32_t lapsPenalty = 0;
    int32_t totalTime = 0;
    int32_t timePenalty = 0;
    int32_t bestLap = 0;
    int32_t bestLapNumber = 0;
    int32_t bestLapPenalty = 0;
    int32_t lapTimeSum = 0;
    float points = 0.0f;
    int32_t finishOrder = 0;
    int32_t positionPenalty = 0;
    std::vector<int32_t> bestSectors;
    int32_t gap = 0;
    int32_t positionPenaltyTarget = 0;

    // Accumulates a line of the same competitor from another source run; null does nothing.
    void Add(const TPC* source);
};

// The keys lines are ordered and their gaps measured by: a value with its penalty.
int64_t BestLapKey(const TPC& line);     // best lap + best-lap penalty
int64_t LapSumKey(const TPC& line);      // sum of lap times + time penalty
int64_t TotalTimeKey(const TPC& line);   // total time + time penalty
int64_t LapCountKey(const TPC& line);    // laps + laps penalty

// Laps not excluded first, then the faster.
bool CompareLaps(const TLapItem& a, const TLapItem& b);
// Position shifts go in the order of the penalty's companion value, smallest first.
bool ComparePCPriority(const TPC* a, const TPC* b);

// The order of protocol lines by a sort mode; a mode outside the known ones leaves the order to chance.
struct TPCComparer {
    TSortMode mode = TSortMode::BestLap;
    bool operator()(const TPC* a, const TPC* b) const;
};

// One class group of a computed protocol; its lines belong to the protocol.
struct TProtocolClassResults {
    int32_t classId = -1;
    std::vector<TPC*> lines; // not owned
};
