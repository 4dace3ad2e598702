/*
 * Builds the run log's text and colour for one cell of a hit. Fixed columns map to the hit's own
 * texts. A negative column id -n names sector column n, which is turned into a slot of the hit's
 * sector times. The slots are mirrored when the competitor's direction is inverted.
 */
#include "engine/RunLogCells.h"

#include "engine/TRunCompetitor.h"
#include "platform/cformat.h"

namespace {

// A one-based sector label; when inverted it counts from the far end, so with 4 sectors index 0
// reads 3 and index 2 reads 1.
int SectorLabelNumber(const TRunHit& hit)
{
    const TRunCompetitor* competitor = hit.competitor;
    if (competitor && competitor->directionInverted)
        return competitor->sectorCount - (hit.sectorIndex + 1);
    return hit.sectorIndex + 1;
}

} // namespace

// Only passings get a lap cell: a sector passing reads "S<label>/<lap in progress>", and a lap
// passing shows its lap number when above 0.
AnsiString HitLapText(const TRunHit& hit)
{
    if (!hit.Has(hfPassing))
        return {};
    if (hit.Has(hfSector))
        return hit.competitor ? platform::Format("S%d/%d", SectorLabelNumber(hit), hit.lapInProgress) : AnsiString();
    return hit.lapNumber > 0 ? platform::Format("%d", hit.lapNumber) : AnsiString();
}

AnsiString HitSectorText(const TRunHit& hit)
{
    if (hit.Has(hfSector))
        return hit.competitor ? platform::Format("S%d", SectorLabelNumber(hit)) : AnsiString();
    // A lap passing with a competitor shows the competitor's sector count.
    if (hit.lapNumber > 0 && hit.competitor)
        return platform::Format("%d", hit.competitor->sectorCount);
    return {};
}

AnsiString HitColumnText(const TRunHit& hit, int columnId)
{
    switch (columnId) {
    case rlcPosition:
        return hit.GetPositionText();
    case rlcNumber:
        return hit.GetNumberText();
    case rlcName:
        return hit.GetText();
    case rlcLapTime:
        return hit.Has(hfSector | hfPitIn) ? AnsiString() : FormatLapTime(static_cast<uint32_t>(hit.lapTime));
    case rlcLap:
        return HitLapText(hit);
    case rlcClockTime:
        return hit.GetClockTimeText();
    case rlcVoltage:
        return hit.GetVoltageText();
    case rlcTransponder:
        return hit.GetTransponderText();
    default:
        break;
    }
    const TRunCompetitor* competitor = hit.competitor;
    if (columnId >= 0 || hit.Has(hfPitIn | hfPitOut) || !competitor)
        return {};
    const int64_t n = -static_cast<int64_t>(columnId);
    const int64_t count = competitor->sectorCount;
    if (n - 1 >= count)
        return {};
    // When inverted, the slots of every sector column but the last are mirrored: with 4 sectors,
    // column -1 reads slot 2 and -3 reads slot 0, while -4 keeps slot 3.
    int64_t slot = n - 1;
    if (competitor->directionInverted && n - 1 < count - 1)
        slot = count - 1 - n;
    // The run's sector count comes from the event file, so it can name slots a hit does not have.
    if (slot < 0 || slot >= kSectorSlots || hit.sectorTimes[slot] == 0)
        return {};
    return FormatLapTime(static_cast<uint32_t>(hit.sectorTimes[slot]));
}

void HitColumnColors(const TRunHit& hit, int columnId, uint32_t& background, uint32_t& textColor)
{
    const TRunCompetitor* competitor = hit.competitor;
    if (columnId == rlcLapTime) {
        if (competitor && hit.lapTime != 0 && hit.lapTime == competitor->GetBestLapTime()) {
            background = 0xFF0000;
            textColor = 0xFFFFFF;
        }
        return;
    }
    if (columnId == rlcVoltage) {
        if (hit.voltage == 1)
            background = 0x0000FF;
        return;
    }
    if (columnId >= 0 || !competitor)
        return;
    int64_t i = -static_cast<int64_t>(columnId) - 1;
    // The column must lie within the hit's sector count and the sectors the competitor has seen;
    // the slot is then mirrored as in HitColumnText.
    if (i >= hit.sectorCount || i >= competitor->sectorsSeen)
        return;
    if (competitor->directionInverted && i < competitor->sectorCount - 1)
        i = competitor->sectorCount - 2 - i;
    if (i < 0 || i >= kSectorSlots)
        return;
    if (hit.sectorTimes[i] != 0 && hit.sectorTimes[i] == competitor->bestSectors[i])
        background = 0xF0CAA6;
}
