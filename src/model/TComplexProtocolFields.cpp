// The texts that a protocol's report template asks for by field key.
#include <optional>
#include <string_view>

#include "engine/PointsToStr.h"
#include "engine/TRunHit.h"
#include "model/TCompetitorInfo.h"
#include "model/TComplexProtocol.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"
#include "platform/datetime.h"

namespace {

// Folds ASCII capitals only: every other byte must match exactly in the key comparisons.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// An empty prefix matches any text.
bool StartsText(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (FoldAscii(text[i]) != FoldAscii(prefix[i])) return false;
    return true;
}

// Equal length plus a folded prefix match means equal under folding: "Total_Time" equals
// "total_time".
bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsText(a, b); }

// The number of a key read with its exact-case pattern ("prefix%d"); none when it cannot be read.
std::optional<int32_t> KeyNumber(std::string_view key, const char* pattern)
{
    int32_t n = 0;
    // A key whose number is missing or unreadable gives none, and its branch prints nothing.
    if (platform::Scan(key, pattern, n) != 1) return std::nullopt;
    return n;
}

AnsiString LapTimeAt(const std::vector<TLapItem>& laps, int32_t n)
{
    // n counts from 1: with three laps, n = 3 gives the last lap, while n = 0 or n = 4 gives the
    // empty text.
    if (n < 1 || static_cast<size_t>(n) > laps.size()) return AnsiString();
    return FormatLapTime(static_cast<uint32_t>(laps[static_cast<size_t>(n) - 1].time));
}

} // namespace

// Mode 0 tests the best lap, mode 2 the lap-time sum, and any other mode the laps, laps penalty,
// total time and time penalty.
AnsiString FormatGap(const TPC& line, int32_t sortMode)
{
    // A line without a result of its own has no gap to print (its difference would read as
    // hundreds of thousands of laps or a negative time).
    const bool noResult = sortMode == 0   ? line.bestLap == 0 && line.bestLapPenalty == 0
                          : sortMode == 2 ? line.lapTimeSum == 0 && line.timePenalty == 0
                                          : line.allLaps.empty() && line.lapsPenalty == 0 && line.totalTime == 0 &&
                                                line.timePenalty == 0;
    // A zero gap, as the first line has, prints nothing.
    if (noResult || line.gap == 0) return AnsiString();
    // Positive gaps are times behind and negative ones laps behind, as ComputeGaps writes them: a
    // gap of -2 prints "+2 " and the laps suffix.
    if (line.gap > 0) return "+" + FormatLapTime(static_cast<uint32_t>(line.gap));
    return platform::Format("+%lld ", -static_cast<long long>(line.gap)) + platform::Ansi("кр");
}

AnsiString FormatLapCount(const TPC& line)
{
    // A line without laps prints nothing, even when it has a laps penalty.
    if (line.allLaps.empty()) return AnsiString();
    AnsiString text = platform::Format("%zu", line.allLaps.size());
    // The penalty keeps its sign beside the count rather than changing it: 12 laps with a penalty
    // of -1 print "12(-1)".
    if (line.lapsPenalty != 0) text += platform::Format("(%+d)", line.lapsPenalty);
    return text;
}

// list->at checks row, so a row outside the list throws std::out_of_range; a negative row becomes
// a huge index and throws as well.
AnsiString TComplexProtocol::GetFieldValue(const AnsiString& key, int row, const std::vector<TPC*>* list) const
{
    const TSportEvent* event = event_;
    // Row keys read the line first; without a list (header and footer texts) they print nothing.
    const auto line = [&]() -> const TPC* { return list ? list->at(static_cast<size_t>(row)) : nullptr; };
    // Without an event, every event text is empty.
    const auto fromEvent = [event](AnsiString (TSportEvent::*get)() const) {
        return event ? (event->*get)() : AnsiString();
    };
    const auto classText = [&](AnsiString (TSportEvent::*get)(int32_t) const) -> AnsiString {
        const TPC* l = line();
        if (!l || !event) return AnsiString();
        // The class is looked up in the registry by the line's id at print time rather than taken
        // from the line's classId; when no competitor has that id, nothing is printed.
        const TCompetitorInfo* info = event->FindCompetitorById(l->id);
        return info ? (event->*get)(info->GetClassId()) : AnsiString();
    };
    // A source line of the same competitor, for the keys that name a source item by its index.
    const auto sourceLine = [&](int32_t n) -> const TPC* {
        // Source indices count from 0: points:0 reads this competitor's line in the first source
        // run, and a competitor absent from that source prints nothing.
        if (n < 0 || static_cast<size_t>(n) >= sources.size()) return nullptr;
        const TPC* l = line();
        return l ? sources[static_cast<size_t>(n)]->FindLine(l->id) : nullptr;
    };

    if (SameText(key, "total_time")) {
        const TPC* l = line();
        if (!l) return AnsiString();
        // Ordered by lap-time sum (mode 2), the sum of lap times is printed, otherwise the run's
        // total time; neither adds the time penalty.
        return FormatLapTime(static_cast<uint32_t>(sortMode_ == 2 ? l->lapTimeSum : l->totalTime));
    }
    // n counts marshals from 1: race_marshall_caption_1 asks for GetMarshal(0) and prints the
    // caption only when that marshal's name is not empty.
    if (const auto n = KeyNumber(key, "race_marshall_caption_%d")) {
        const AnsiString marshal = event ? event->GetMarshal(*n - 1) : AnsiString();
        return marshal.empty() || *n < 1 ? AnsiString() : platform::Ansi("Спорт. комиссар:");
    }
    // Here n is checked before the call, so n = 0 prints nothing.
    if (const auto n = KeyNumber(key, "race_marshall_name_%d"))
        return event && *n >= 1 ? event->GetMarshal(*n - 1) : AnsiString();
    // Each of these keys reads the clock afresh on every call.
    if (SameText(key, "current_datetime")) return platform::FormatDateTime("dd.mm.yyyy hh:nn", platform::Now());
    if (SameText(key, "current_date")) return platform::FormatDateTime("dd.mm.yyyy", platform::Now());
    if (SameText(key, "current_time")) return platform::FormatDateTime("hh:nn", platform::Now());
    if (SameText(key, "race_name")) return fromEvent(&TSportEvent::GetName);
    if (SameText(key, "race_place")) return fromEvent(&TSportEvent::GetPlace);
    if (SameText(key, "race_date"))
        return event ? platform::FormatDateTime("dd.mm.yyyy", event->GetStartDate()) : AnsiString();
    if (SameText(key, "organizators")) return fromEvent(&TSportEvent::GetOrganizer);
    if (SameText(key, "runheader")) return header_;
    // Row 0 prints 1, and no list is needed.
    if (SameText(key, "pos")) return platform::Format("%i", row + 1);
    if (SameText(key, "model")) {
        const TPC* l = line();
        return l ? l->model : AnsiString();
    }
    if (SameText(key, "num")) {
        const TPC* l = line();
        return l ? l->numberText : AnsiString();
    }
    if (SameText(key, "pilot_name")) {
        const TPC* l = line();
        return l ? l->name : AnsiString();
    }
    if (SameText(key, "pilot_class")) return classText(&TSportEvent::GetClassName);
    if (SameText(key, "pilot_class_short")) return classText(&TSportEvent::GetClassShortName);
    // Counted laps are sorted with excluded laps after the rest and then by time, so
    // best_lap_time_n:2 gives the second-fastest counted lap. A key that matches only when case is
    // ignored finds no number here and prints nothing.
    if (StartsText(key, "best_lap_time_n:")) {
        const auto n = KeyNumber(key, "best_lap_time_n:%d");
        const TPC* l = n ? line() : nullptr;
        return l ? LapTimeAt(l->countedLaps, *n) : AnsiString();
    }
    // Unlike best_lap_time_n:, the number here names a source run counted from 0, not a lap.
    if (StartsText(key, "best_lap_time:")) {
        const auto n = KeyNumber(key, "best_lap_time:%d");
        const TPC* s = n ? sourceLine(*n) : nullptr;
        return s ? FormatLapTime(static_cast<uint32_t>(s->bestLap)) : AnsiString();
    }
    if (SameText(key, "best_lap_time")) {
        const TPC* l = line();
        return l ? FormatLapTime(static_cast<uint32_t>(l->bestLap)) : AnsiString();
    }
    if (SameText(key, "diff")) {
        const TPC* l = line();
        return l ? FormatGap(*l, sortMode_) : AnsiString();
    }
    // Lap number 0 means there is no best lap, so it prints nothing.
    if (SameText(key, "best_lap_n")) {
        const TPC* l = line();
        return l && l->bestLapNumber != 0 ? platform::Format("%d", l->bestLapNumber) : AnsiString();
    }
    if (StartsText(key, "points:")) {
        const auto n = KeyNumber(key, "points:%d");
        const TPC* s = n ? sourceLine(*n) : nullptr;
        return s ? PointsToStr(s->points) : AnsiString();
    }
    if (SameText(key, "lap_count")) {
        const TPC* l = line();
        return l ? FormatLapCount(*l) : AnsiString();
    }
    if (SameText(key, "points")) {
        const TPC* l = line();
        // Zero points print nothing, while points:N of a source prints even zero.
        return l && l->points != 0.0f ? PointsToStr(l->points) : AnsiString();
    }
    // allLaps keeps run order, with a later source's laps first after merging, so n is a position
    // and not a ranking.
    if (StartsText(key, "lap_time:")) {
        const auto n = KeyNumber(key, "lap_time:%d");
        const TPC* l = n ? line() : nullptr;
        return l ? LapTimeAt(l->allLaps, *n) : AnsiString();
    }
    // Protocol lines keep no passings, so there is no N-th valid passing to print.
    if (StartsText(key, "qual_lap_time:")) return AnsiString();
    if (SameText(key, "race_chief_name")) return fromEvent(&TSportEvent::GetRaceChief);
    if (SameText(key, "race_main_secr_name")) return fromEvent(&TSportEvent::GetMainSecretary);
    if (SameText(key, "race_main_arbiter_name")) return fromEvent(&TSportEvent::GetMainArbiter);
    // Any key not matched above prints nothing.
    return AnsiString();
}
