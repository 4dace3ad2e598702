#include "engine/TRunHit.h"

#include <algorithm>
#include <ctime>

#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "platform/cformat.h"
#include "platform/clock.h"

TRunHit::TRunHit(uint64_t t) : time(t) {}

void THitFlagWord::Write(uint32_t bits)
{
    const uint32_t before = bits_;
    bits_ = bits;
    if (TRun* run = hit_.GetRun())
        run->HitFlagsWritten(hit_, before, bits);
}

AnsiString FormatLapTime(uint32_t ms)
{
    if (ms == 0)
        return {};
    if (ms >= 3600000u)
        return platform::Format("%d:%02u:%02u.%03u", static_cast<int>(ms / 3600000u), (ms % 3600000u) / 60000u,
                                (ms % 60000u) / 1000u, ms % 1000u);
    if (ms < 60000u)
        return platform::Format("%02u.%03u", ms / 1000u, ms % 1000u);
    return platform::Format("%d:%02u.%03u", static_cast<int>(ms / 60000u), (ms % 60000u) / 1000u, ms % 1000u);
}

AnsiString TRunHit::GetNumberText() const
{
    return number_ != 0 ? platform::Format("%d", number_) : AnsiString();
}

AnsiString TRunHit::GetTransponderText() const
{
    return transponder > 0 ? platform::Format("%u", static_cast<uint32_t>(transponder)) : AnsiString();
}

AnsiString TRunHit::GetVoltageText() const
{
    return voltage != 0 ? platform::Format("%.2fV", voltage / 1000.0) : AnsiString();
}

AnsiString TRunHit::GetClockTimeText() const
{
    if (time == 0)
        return {};
    std::tm local{};
    if (!platform::SystemClock().LocalTime(static_cast<int64_t>(time / 1000u), local))
        return {};
    return platform::Format("%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                            static_cast<int>(time % 1000u));
}

AnsiString TRunHit::GetPositionText() const
{
    if (Has(hfPitIn))
        return "PIT IN";
    if (Has(hfPitOut))
        return "PIT OUT";
    if (position == 0)
        return {};
    // A star marks a passing that the leader had already lapped.
    AnsiString text = leaderLap_ > lapNumber ? "*" : "";
    text += platform::Format("%d", position);
    return text;
}

int TRunHit::SectorLabelNumber() const
{
    if (competitor && competitor->directionInverted)
        return competitor->sectorCount - (sectorIndex + 1);
    return sectorIndex + 1;
}

AnsiString TRunHit::GetLapText() const
{
    if (!Has(hfPassing))
        return {};
    if (Has(hfSector))
        return competitor ? platform::Format("S%d/%d", SectorLabelNumber(), lapInProgress) : AnsiString();
    return lapNumber > 0 ? platform::Format("%d", lapNumber) : AnsiString();
}

AnsiString TRunHit::GetSectorText() const
{
    if (Has(hfSector))
        return competitor ? platform::Format("S%d", SectorLabelNumber()) : AnsiString();
    if (lapNumber > 0 && competitor)
        return platform::Format("%d", competitor->sectorCount);
    return {};
}

AnsiString TRunHit::GetColumnText(int columnId) const
{
    switch (columnId) {
    case rlcPosition:
        return GetPositionText();
    case rlcNumber:
        return GetNumberText();
    case rlcName:
        return GetText();
    case rlcLapTime:
        return Has(hfSector | hfPitIn) ? AnsiString() : FormatLapTime(static_cast<uint32_t>(lapTime));
    case rlcLap:
        return GetLapText();
    case rlcClockTime:
        return GetClockTimeText();
    case rlcVoltage:
        return GetVoltageText();
    case rlcTransponder:
        return GetTransponderText();
    default:
        break;
    }
    if (columnId >= 0 || Has(hfPitIn | hfPitOut) || !competitor)
        return {};
    const int64_t n = -static_cast<int64_t>(columnId);
    const int64_t count = competitor->sectorCount;
    if (n - 1 >= count)
        return {};
    int64_t slot = n - 1;
    if (competitor->directionInverted && n - 1 < count - 1)
        slot = count - 1 - n;
    // The run's sector count comes from the event file, so it can name slots a hit does not have.
    if (slot < 0 || slot >= kSectorSlots || sectorTimes[slot] == 0)
        return {};
    return FormatLapTime(static_cast<uint32_t>(sectorTimes[slot]));
}

void TRunHit::GetColumnColors(int columnId, uint32_t& background, uint32_t& textColor) const
{
    if (columnId == rlcLapTime) {
        if (competitor && lapTime != 0 && lapTime == competitor->GetBestLapTime()) {
            background = 0xFF0000;
            textColor = 0xFFFFFF;
        }
        return;
    }
    if (columnId == rlcVoltage) {
        if (voltage == 1)
            background = 0x0000FF;
        return;
    }
    if (columnId >= 0 || !competitor)
        return;
    int64_t i = -static_cast<int64_t>(columnId) - 1;
    if (i >= sectorCount || i >= competitor->sectorsSeen)
        return;
    if (competitor->directionInverted && i < competitor->sectorCount - 1)
        i = competitor->sectorCount - 2 - i;
    if (i < 0 || i >= kSectorSlots)
        return;
    if (sectorTimes[i] != 0 && sectorTimes[i] == competitor->bestSectors[i])
        background = 0xF0CAA6;
}

bool CompareStandingEntries(const TRunHit* a, const TRunHit* b)
{
    const int lapsA = std::max(a->lapNumber, a->lapInProgress);
    const int lapsB = std::max(b->lapNumber, b->lapInProgress);
    if (lapsA != lapsB)
        return lapsA > lapsB;
    if (a->sectorCount != b->sectorCount)
        return a->sectorCount > b->sectorCount;
    return a->time < b->time;
}

void TRunHit::UpdateStandings()
{
    TStandings::List& list = standings.Write();
    bool replaced = false;
    for (TRunHit*& entry : list) {
        if (entry->transponder == transponder && entry->time < time) {
            entry = this;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        list.push_back(this);
    std::sort(list.begin(), list.end(), CompareStandingEntries);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->position == 0)
            list[i]->position = static_cast<int32_t>(i + 1);
    }
}
