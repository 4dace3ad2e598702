#pragma once
// A pilot entered by name only, who can be seated on run competitors of the event's runs.
#include <cstdint>
#include <vector>

#include "platform/strings.h"

class TRun;

struct TFreeCompetitor {
    int32_t id = 0;
    AnsiString name;
    std::vector<TRun*> runs; // runs the pilot sits in, as the last results rebuild found them; not owned
};

// The pilot's result in the series of run: points summed in a race with points, else the best
// position (race) or best lap with its penalty (other runs); 0 for none.
double GetFreeCompetitorResult(const TFreeCompetitor& pilot, const TRun* run);
// Whether result a goes before result b; raceWithPoints as RaceWithPoints of the series' run says.
bool ResultGoesFirst(double a, double b, bool raceWithPoints);
bool RaceWithPoints(const TRun* run);
// Byte order of the names.
bool CompareFreeCompetitorsByName(const TFreeCompetitor& a, const TFreeCompetitor& b);
// Result order in the series of run: most points first in a race with points, else the smallest
// result first with pilots without a result last.
bool CompareFreeCompetitorsByResult(const TFreeCompetitor& a, const TFreeCompetitor& b, const TRun* run);
