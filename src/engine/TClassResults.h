#pragma once
// One class group of a run's results: the class's competitors in result order (not owned).
#include <cstdint>
#include <vector>

class TRunCompetitor;

struct TClassResults {
    int32_t classId = -1;   // -1: no class, or no single registry record
    std::vector<TRunCompetitor*> competitors;
};
