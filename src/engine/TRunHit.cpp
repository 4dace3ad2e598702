/*
 * Turns a hit's fields into the run log's texts, passes each flag-word write and line-field change
 * on to the hit's keeper, and builds standings snapshots. A flag write reaches the keeper through
 * THitFlagWord::Write, and a line-field change through LineChanged. UpdateStandings edits this
 * hit's own copy of the shared list.
 */
#include "engine/TRunHit.h"

#include <algorithm>
#include <ctime>

#include "platform/cformat.h"
#include "platform/clock.h"

TRunHit::TRunHit(uint64_t t) : time(t) {}

void THitFlagWord::Write(uint32_t bits)
{
    // The keeper gets both words so it can tell which bits turned; bits_ is already updated when
    // it is called.
    const uint32_t before = bits_;
    bits_ = bits;
    if (THitKeeper* keeper = hit_.GetKeeper())
        keeper->HitFlagsWritten(hit_, before, bits);
}

void TRunHit::LineChanged()
{
    if (keeper_) keeper_->HitLineChanged(*this);
}

AnsiString FormatLapTime(uint32_t ms)
{
    if (ms == 0)
        return {};
    // For example, 3723456 ms gives "1:02:03.456".
    if (ms >= 3600000u)
        return platform::Format("%d:%02u:%02u.%03u", static_cast<int>(ms / 3600000u), (ms % 3600000u) / 60000u,
                                (ms % 60000u) / 1000u, ms % 1000u);
    // For example, 5123 ms gives "05.123".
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
    // The time is in milliseconds since the epoch; a failed local-time conversion gives an empty
    // text.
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

bool CompareStandingEntries(const TRunHit* a, const TRunHit* b)
{
    // A lap in progress counts as much as a completed lap of the same number.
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
        // Only the first entry of this transponder that is earlier than this hit is replaced.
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
        // Entries that already carry a position keep it; only those at 0 take their sorted place,
        // 1-based.
        if (list[i]->position == 0)
            list[i]->position = static_cast<int32_t>(i + 1);
    }
}
