#include "reports/RunReportFields.h"

#include <functional>
#include <stdexcept>
#include <strings.h>

#include "engine/PointsToStr.h"
#include "engine/TRun.h"
#include "model/TCompetitorInfo.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"
#include "platform/datetime.h"

namespace reports {

namespace {

enum class TKeyTest {
    Exact,          // the whole key, any letter case
    Pattern,        // read with the pattern alone: its prefix in exact case, then a number
    PrefixNumber,   // the prefix in any case decides; the number is read with the exact-case pattern
    Prefix,         // the key begins with the word, any letter case
};

struct TFieldContext {
    const TRun& run;
    const TSportEvent* event;
    int row;
    const TCompetitorList* list;
    const std::vector<const TRun*>& extraRuns;
    int n = 0;   // the number of a numbered key

    // The competitor of the row; null without a list (headers and footers).
    const TRunCompetitor* Competitor() const { return list ? list->at(static_cast<size_t>(row)) : nullptr; }
    // The competitor of extra run n with the row's registry id; null when there is none.
    const TRunCompetitor* InExtraRun() const
    {
        if (n < 0 || static_cast<size_t>(n) >= extraRuns.size()) return nullptr;
        const TRunCompetitor* c = Competitor();
        return c ? extraRuns[static_cast<size_t>(n)]->FindCompetitorByRegistryId(c->GetRegistryId()) : nullptr;
    }
};

using TFieldValue = std::function<AnsiString(const TFieldContext&)>;

struct TFieldKey {
    const char* word;      // the key, the prefix, or the pattern's prefix
    TKeyTest test;
    TFieldValue value;
};

// A value of the row's competitor; "" without a list.
TFieldValue OfCompetitor(std::function<AnsiString(const TRunCompetitor&)> value)
{
    return [value = std::move(value)](const TFieldContext& c) {
        const TRunCompetitor* competitor = c.Competitor();
        return competitor ? value(*competitor) : AnsiString();
    };
}

TFieldValue OfEvent(AnsiString (TSportEvent::*get)() const)
{
    return [get](const TFieldContext& c) { return c.event ? (c.event->*get)() : AnsiString(); };
}

TFieldValue CurrentTime(const char* format)
{
    return [format](const TFieldContext&) { return platform::FormatDateTime(format, platform::Now()); };
}

// The class of the registered competitor behind the row's competitor, by name or short name.
TFieldValue ClassOf(AnsiString (TSportEvent::*name)(int32_t) const)
{
    return [name](const TFieldContext& c) {
        const TRunCompetitor* competitor = c.Competitor();
        if (!competitor || !c.event) return AnsiString();
        const TCompetitorInfo* info = c.event->FindCompetitorById(competitor->GetRegistryId());
        return info ? (c.event->*name)(info->GetClassId()) : AnsiString();
    };
}

AnsiString Marshal(const TFieldContext& c)
{
    return c.event && c.n >= 1 ? c.event->GetMarshal(c.n - 1) : AnsiString();
}

AnsiString LapTimeText(const TRunHit* hit) { return hit ? FormatLapTime(static_cast<uint32_t>(hit->lapTime)) : AnsiString(); }

const std::vector<TFieldKey>& Keys()
{
    static const std::vector<TFieldKey> keys{
        {"total_time", TKeyTest::Exact, OfCompetitor([](const TRunCompetitor& r) { return r.GetTimeText(1); })},
        {"race_marshall_caption_", TKeyTest::Pattern,
         [](const TFieldContext& c) { return Marshal(c).empty() ? AnsiString() : platform::Ansi("Спорт. комиссар:"); }},
        {"race_marshall_name_", TKeyTest::Pattern, Marshal},
        {"current_datetime", TKeyTest::Exact, CurrentTime("dd.mm.yyyy hh:nn")},
        {"current_date", TKeyTest::Exact, CurrentTime("dd.mm.yyyy")},
        {"current_time", TKeyTest::Exact, CurrentTime("hh:nn")},
        {"race_name", TKeyTest::Exact, OfEvent(&TSportEvent::GetName)},
        {"race_place", TKeyTest::Exact, OfEvent(&TSportEvent::GetPlace)},
        {"race_date", TKeyTest::Exact,
         [](const TFieldContext& c) {
             if (c.run.GetUseRunDate()) return platform::FormatDateTime("dd.mm.yyyy", c.run.GetDate());
             return c.event ? platform::FormatDateTime("dd.mm.yyyy", c.event->GetStartDate()) : AnsiString();
         }},
        {"run_name", TKeyTest::Exact, [](const TFieldContext& c) { return c.run.GetName(); }},
        {"group_name", TKeyTest::Exact, [](const TFieldContext& c) { return c.run.GetGroupName(); }},
        {"organizators", TKeyTest::Exact, OfEvent(&TSportEvent::GetOrganizer)},
        {"runheader", TKeyTest::Exact, [](const TFieldContext& c) { return c.run.GetPrintHeader(); }},
        {"pos", TKeyTest::Exact, [](const TFieldContext& c) { return platform::Format("%i", c.row + 1); }},
        {"num", TKeyTest::Exact, OfCompetitor([](const TRunCompetitor& r) { return platform::Format("%d", r.GetNumber()); })},
        {"pilot_name", TKeyTest::Exact, OfCompetitor([](const TRunCompetitor& r) { return r.GetName(); })},
        {"pilot_class", TKeyTest::Exact, ClassOf(&TSportEvent::GetClassName)},
        {"model", TKeyTest::Exact, OfCompetitor([](const TRunCompetitor& r) { return r.GetModel(); })},
        {"pilot_class_short", TKeyTest::Exact, ClassOf(&TSportEvent::GetClassShortName)},
        {"sum_laps_time", TKeyTest::Prefix, OfCompetitor([](const TRunCompetitor& r) { return r.GetTimeText(2); })},
        {"best_lap_time_n:", TKeyTest::PrefixNumber,
         [](const TFieldContext& c) {
             const TRunCompetitor* r = c.Competitor();
             return r && c.n >= 1 ? r->GetQualLapTimeText(c.n - 1) : AnsiString();
         }},
        {"best_lap_time:", TKeyTest::PrefixNumber,
         [](const TFieldContext& c) {
             const TRunCompetitor* r = c.InExtraRun();
             return r ? r->GetBestLapText() : AnsiString();
         }},
        {"best_lap_time", TKeyTest::Exact, OfCompetitor([](const TRunCompetitor& r) { return r.GetBestLapText(); })},
        {"diff", TKeyTest::Exact,
         [](const TFieldContext& c) {
             const TRunCompetitor* r = c.Competitor();
             return r ? r->GetGapText(c.run.GetSortMode(), c.run.GetSplitClasses() != 0) : AnsiString();
         }},
        {"best_lap_n", TKeyTest::Exact, OfCompetitor([](const TRunCompetitor& r) {
             return r.GetBestLapNumber() ? platform::Format("%d", r.GetBestLapNumber()) : AnsiString();
         })},
        {"points:", TKeyTest::PrefixNumber,
         [](const TFieldContext& c) {
             const TRunCompetitor* r = c.InExtraRun();
             return r ? PointsToStr(r->GetPoints()) : AnsiString();
         }},
        {"lap_count", TKeyTest::Exact, OfCompetitor([](const TRunCompetitor& r) { return r.GetLapsText(); })},
        {"points", TKeyTest::Exact, OfCompetitor([](const TRunCompetitor& r) {
             return r.GetPoints() != 0.0f ? PointsToStr(r.GetPoints()) : AnsiString();
         })},
        {"lap_time:", TKeyTest::PrefixNumber,
         [](const TFieldContext& c) {
             const TRunCompetitor* r = c.Competitor();
             return r ? LapTimeText(r->FindLapHit(c.n)) : AnsiString();
         }},
        {"qual_lap_time:", TKeyTest::PrefixNumber,
         [](const TFieldContext& c) {
             const TRunCompetitor* r = c.Competitor();
             return r ? LapTimeText(r->FindNthValidPassing(c.n)) : AnsiString();
         }},
        {"race_chief_name", TKeyTest::Exact, OfEvent(&TSportEvent::GetRaceChief)},
        {"race_main_secr_name", TKeyTest::Exact, OfEvent(&TSportEvent::GetMainSecretary)},
        {"race_main_arbiter_name", TKeyTest::Exact, OfEvent(&TSportEvent::GetMainArbiter)},
    };
    return keys;
}

bool StartsNoCase(const AnsiString& key, const char* word, size_t n)
{
    return key.size() >= n && strncasecmp(key.data(), word, n) == 0;
}

// The number after the exact-case prefix; false when the key does not read with the pattern.
bool ReadNumber(const AnsiString& key, const char* prefix, int& n)
{
    const std::string pattern = std::string(prefix) + "%d";
    int32_t value = 0;
    if (platform::Scan(key, pattern.c_str(), value) != 1) return false;
    n = value;
    return true;
}

} // namespace

const TSportEvent* EventOf(const TRun& run) { return dynamic_cast<const TSportEvent*>(run.GetEvent()); }

AnsiString ExpandReportVariable(const TRun& run, const AnsiString& key, int row, const TCompetitorList* list,
                                const std::vector<const TRun*>& extraRuns)
{
    TFieldContext context{run, EventOf(run), row, list, extraRuns};
    for (const TFieldKey& entry : Keys()) {
        const size_t n = std::char_traits<char>::length(entry.word);
        switch (entry.test) {
        case TKeyTest::Exact:
            if (key.size() != n || !StartsNoCase(key, entry.word, n)) continue;
            break;
        case TKeyTest::Prefix:
            if (!StartsNoCase(key, entry.word, n)) continue;
            break;
        case TKeyTest::Pattern:
            if (!ReadNumber(key, entry.word, context.n)) continue;
            break;
        case TKeyTest::PrefixNumber:
            if (!StartsNoCase(key, entry.word, n)) continue;
            if (!ReadNumber(key, entry.word, context.n)) return AnsiString();
            break;
        }
        return entry.value(context);
    }
    return AnsiString();
}

} // namespace reports
