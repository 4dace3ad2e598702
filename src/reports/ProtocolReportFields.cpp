/*
 * Turns one field key of a protocol's report template into its text. GetFieldValue packs the
 * protocol, its event, the row and the table's lines into a context and hands it to
 * ExpandFieldKey, which walks the key table from Keys and returns the value of the first entry the
 * key passes. Row values read the row's line of the list. Numbered keys read a source run or a lap
 * by the number that the key test leaves in the context's n. FormatGap and FormatLapCount give the
 * gap and lap-count texts.
 */
#include "reports/ProtocolReportFields.h"

#include "engine/PointsToStr.h"
#include "engine/TRunHit.h"
#include "model/TComplexProtocol.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"
#include "reports/ReportFieldKeys.h"

namespace reports {

namespace {

// Everything a key's value reads, built afresh by GetFieldValue for each key; the key test sets n
// before the value runs.
struct TProtocolFieldContext {
    const TComplexProtocol& protocol;
    // Comes from protocol.GetEvent(); every event value gives "" when it is null.
    const TSportEvent* event;
    int row;
    const std::vector<TPC*>* list;
    int n = 0;   // the number of a numbered key

    // The line of the row; null without a list (headers and footers).
    const TPC* Line() const { return list ? list->at(static_cast<size_t>(row)) : nullptr; }
    // The line of the row's competitor in source run n; null when there is none.
    const TPC* InSource() const
    {
        // Here n is an index from 0 into the source runs, like the "points:0", "points:1" keys
        // that ReadData builds for a multicolumn, one per multicolumn name.
        const auto& sources = protocol.sources;
        if (n < 0 || static_cast<size_t>(n) >= sources.size()) return nullptr;
        const TPC* line = Line();
        return line ? sources[static_cast<size_t>(n)]->FindLine(line->id) : nullptr;
    }
};

using TFieldValue = std::function<AnsiString(const TProtocolFieldContext&)>;

// A value of the row's line; "" without a list.
TFieldValue OfLine(std::function<AnsiString(const TPC&)> value)
{
    return [value = std::move(value)](const TProtocolFieldContext& c) {
        const TPC* line = c.Line();
        return line ? value(*line) : AnsiString();
    };
}

// The class of the registered competitor whose id is the line's competitor id.
TFieldValue ClassOf(AnsiString (TSportEvent::*name)(int32_t) const)
{
    return [name](const TProtocolFieldContext& c) {
        const TPC* line = c.Line();
        return line ? RegisteredClassText(c.event, line->id, name) : AnsiString();
    };
}

AnsiString LapTimeText(int32_t ms) { return FormatLapTime(static_cast<uint32_t>(ms)); }

// Entry n (counted from 1) of a lap list; "" outside it.
AnsiString NthLapTime(const std::vector<TLapItem>& laps, int n)
{
    // With n = 3 this reads laps[2]; with n = 0, or n past the list's end, it gives "".
    return n >= 1 && static_cast<size_t>(n) <= laps.size() ? LapTimeText(laps[static_cast<size_t>(n) - 1].time)
                                                           : AnsiString();
}

// Built once, on the first call. The first entry a key passes wins. A numbered key whose any-case
// prefix matches but whose number cannot be read ends the search with "", so "best_lap_time:x"
// never reaches a later entry.
const std::vector<TFieldKey<TProtocolFieldContext>>& Keys()
{
    static const std::vector<TFieldKey<TProtocolFieldContext>> keys{
        {"total_time", TKeyTest::Exact,
         [](const TProtocolFieldContext& c) {
             const TPC* l = c.Line();
             if (!l) return AnsiString();
             // Under the sum-of-lap-times order the printed total is the line's lap-time sum;
             // under any other order it is its total time.
             return LapTimeText(c.protocol.GetSortMode() == TSortMode::SumOfLapTimes ? l->lapTimeSum : l->totalTime);
         }},
        {"race_marshall_caption_", TKeyTest::Pattern,
         [](const TProtocolFieldContext& c) { return MarshalCaption(c.event, c.n); }},
        {"race_marshall_name_", TKeyTest::Pattern, [](const TProtocolFieldContext& c) { return MarshalName(c.event, c.n); }},
        {"current_datetime", TKeyTest::Exact, CurrentTime<TProtocolFieldContext>("dd.mm.yyyy hh:nn")},
        {"current_date", TKeyTest::Exact, CurrentTime<TProtocolFieldContext>("dd.mm.yyyy")},
        {"current_time", TKeyTest::Exact, CurrentTime<TProtocolFieldContext>("hh:nn")},
        {"race_name", TKeyTest::Exact, OfEvent<TProtocolFieldContext>(&TSportEvent::GetName)},
        {"race_place", TKeyTest::Exact, OfEvent<TProtocolFieldContext>(&TSportEvent::GetPlace)},
        {"race_date", TKeyTest::Exact, [](const TProtocolFieldContext& c) { return EventDateText(c.event); }},
        {"organizators", TKeyTest::Exact, OfEvent<TProtocolFieldContext>(&TSportEvent::GetOrganizer)},
        {"runheader", TKeyTest::Exact, [](const TProtocolFieldContext& c) { return c.protocol.GetHeader(); }},
        {"pos", TKeyTest::Exact, [](const TProtocolFieldContext& c) { return platform::Format("%i", c.row + 1); }},
        {"model", TKeyTest::Exact, OfLine([](const TPC& l) { return l.model; })},
        {"num", TKeyTest::Exact, OfLine([](const TPC& l) { return l.numberText; })},
        {"pilot_name", TKeyTest::Exact, OfLine([](const TPC& l) { return l.name; })},
        {"pilot_class", TKeyTest::Exact, ClassOf(&TSportEvent::GetClassName)},
        {"pilot_class_short", TKeyTest::Exact, ClassOf(&TSportEvent::GetClassShortName)},
        {"best_lap_time_n:", TKeyTest::PrefixNumber,
         [](const TProtocolFieldContext& c) {
             const TPC* l = c.Line();
             // Counts from 1 into the counted laps: "best_lap_time_n:2" prints the second entry.
             return l ? NthLapTime(l->countedLaps, c.n) : AnsiString();
         }},
        {"best_lap_time:", TKeyTest::PrefixNumber,
         [](const TProtocolFieldContext& c) {
             // "best_lap_time:1" prints the best lap of the row's competitor in the second source
             // run, and "" when that run has no line for them.
             const TPC* s = c.InSource();
             return s ? LapTimeText(s->bestLap) : AnsiString();
         }},
        {"best_lap_time", TKeyTest::Exact, OfLine([](const TPC& l) { return LapTimeText(l.bestLap); })},
        {"diff", TKeyTest::Exact,
         [](const TProtocolFieldContext& c) {
             const TPC* l = c.Line();
             return l ? FormatGap(*l, c.protocol.GetSortMode()) : AnsiString();
         }},
        {"best_lap_n", TKeyTest::Exact,
         OfLine([](const TPC& l) { return l.bestLapNumber ? platform::Format("%d", l.bestLapNumber) : AnsiString(); })},
        {"points:", TKeyTest::PrefixNumber,
         [](const TProtocolFieldContext& c) {
             // "points:0" gives, through PointsToStr, the points the competitor has in the first
             // source run.
             const TPC* s = c.InSource();
             return s ? PointsToStr(s->points) : AnsiString();
         }},
        {"lap_count", TKeyTest::Exact, OfLine([](const TPC& l) { return FormatLapCount(l); })},
        {"points", TKeyTest::Exact,
         OfLine([](const TPC& l) { return l.points != 0.0f ? PointsToStr(l.points) : AnsiString(); })},
        {"lap_time:", TKeyTest::PrefixNumber,
         [](const TProtocolFieldContext& c) {
             // Unlike the source-run keys, this number counts from 1, over every lap of the line:
             // "lap_time:1" is its first lap.
             const TPC* l = c.Line();
             return l ? NthLapTime(l->allLaps, c.n) : AnsiString();
         }},
        // Protocol lines keep no passings, so there is no N-th valid passing to print.
        {"qual_lap_time:", TKeyTest::PrefixNumber, [](const TProtocolFieldContext&) { return AnsiString(); }},
        {"race_chief_name", TKeyTest::Exact, OfEvent<TProtocolFieldContext>(&TSportEvent::GetRaceChief)},
        {"race_main_secr_name", TKeyTest::Exact, OfEvent<TProtocolFieldContext>(&TSportEvent::GetMainSecretary)},
        {"race_main_arbiter_name", TKeyTest::Exact, OfEvent<TProtocolFieldContext>(&TSportEvent::GetMainArbiter)},
    };
    return keys;
}

} // namespace

AnsiString GetFieldValue(const TComplexProtocol& protocol, const AnsiString& key, int row,
                         const std::vector<TPC*>* list)
{
    TProtocolFieldContext context{protocol, protocol.GetEvent(), row, list};
    return ExpandFieldKey(Keys(), key, context);
}

AnsiString FormatGap(const TPC& line, TSortMode sortMode)
{
    // A line without a result of its own has no gap to print (its difference would read as
    // hundreds of thousands of laps or a negative time). Its result is the key the order ranks it
    // by: a penalty that cancels the value leaves none, as it puts the line last.
    const bool noResult = sortMode == TSortMode::BestLap         ? BestLapKey(line) == 0
                          : sortMode == TSortMode::SumOfLapTimes ? LapSumKey(line) == 0
                                                                 : LapCountKey(line) == 0 && TotalTimeKey(line) == 0;
    if (noResult || line.gap == 0) return AnsiString();
    // A positive gap is a time behind: a gap of 1500 prints "+" followed by LapTimeText(1500).
    if (line.gap > 0) {
        AnsiString text = "+";
        return text += LapTimeText(line.gap);
    }
    // A negative gap counts laps behind: -2 prints "+2 кр".
    return platform::Format("+%lld ", -static_cast<long long>(line.gap)) + platform::Ansi("кр");
}

AnsiString FormatLapCount(const TPC& line)
{
    // A line with no laps gives "" even when it has a laps penalty.
    if (line.allLaps.empty()) return AnsiString();
    AnsiString text = platform::Format("%zu", line.allLaps.size());
    // %+d always shows the sign: 12 laps with a penalty of -1 read "12(-1)", and with 2 they read
    // "12(+2)".
    if (line.lapsPenalty != 0) text += platform::Format("(%+d)", line.lapsPenalty);
    return text;
}

} // namespace reports
