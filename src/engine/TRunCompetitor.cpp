#include "engine/TRunCompetitor.h"

#include <algorithm>

TRunCompetitor::TRunCompetitor(int registryId) : registryId_(registryId) {}

void TRunCompetitor::AddHit(TRunHit* /*hit*/, int /*minLapTime*/, int /*zeroLap*/)
{
    // The lap engine arrives with the next change; until then a competitor takes no hits.
}

void TRunCompetitor::RemoveHitRow(TRunHit* hit)
{
    auto it = std::find_if(rows.begin(), rows.end(), [hit](const TRHC& row) { return row.hit == hit; });
    if (it != rows.end())
        rows.erase(it);
}

void TRunCompetitor::ResetResults()
{
    lastPlaceChange = 0;
    state_ = 0;
    reference_ = nullptr;
    totalTime_ = 0;
    bestLapTime_ = 0;
    points_ = 0.0f;
    laps_ = 0;
    timePenalty_ = 0;
    lapsPenalty_ = 0;
    positionPenalty_ = 0;
    bestLapPenalty_ = 0;
    largestSlotCount = 0;
    sectorsSeen = 0;
    std::fill(std::begin(bestSectors), std::end(bestSectors), 0);
    place_ = 0;
    previousPlace = 0;
    positionChange = 0;
    rows.clear();
    lapsByTime.clear();
    lapHits.clear();
    // The qualifying-lap list would otherwise name hits that a cleared run has deleted.
    qualLaps.clear();
}

void TRunCompetitor::ForgetHits()
{
    rows.clear();
    lapsByTime.clear();
    lapHits.clear();
    qualLaps.clear();
}

void TRunCompetitor::SetQualLaps(int mode, int count, std::vector<int32_t> listedLaps)
{
    qualMode = mode;
    qualCount = count;
    qualListedLaps = std::move(listedLaps);
}
