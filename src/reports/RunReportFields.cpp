/*
 * Turns a field key of a run report template into its text for one run. A single table of keys is
 * searched by ExpandFieldKey; each key has a test (exact, prefix, pattern or prefix with a number)
 * and a function of a TFieldContext. ExpandReportVariable builds that context from the run, its
 * event, the row index, the row list and the runs compared with. Every row value reaches its
 * competitor through the context, so a call without a list gives "" for those keys. Numbered keys
 * read the number they carry from the context's n.
 */
#include "reports/RunReportFields.h"

#include <functional>
#include <stdexcept>

#include "engine/PointsToStr.h"
#include "engine/TRun.h"
#include "model/TCompetitorInfo.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"
#include "platform/datetime.h"
#include "reports/ReportFieldKeys.h"

namespace reports {

namespace {

// Built anew for each ExpandReportVariable call and holding references to the run and to
// extraRuns, so it must not outlive that call.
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
        // A number outside the compared runs gives null, so the key's text is "". n indexes
        // extraRuns directly, from 0.
        if (n < 0 || static_cast<size_t>(n) >= extraRuns.size()) return nullptr;
        const TRunCompetitor* c = Competitor();
        // The competitor is looked up by registry id, not by row, so its place in the other run
        // does not matter.
        return c ? extraRuns[static_cast<size_t>(n)]->FindCompetitorByRegistryId(c->GetRegistryId()) : nullptr;
    }
};

using TFieldValue = std::function<AnsiString(const TFieldContext&)>;
using TRunFieldKey = TFieldKey<TFieldContext>;

// A value of the row's competitor; "" without a list.
TFieldValue OfCompetitor(std::function<AnsiString(const TRunCompetitor&)> value)
{
    // The value function is moved into the closure. The competitor check lives here once for every
    // key built with OfCompetitor.
    return [value = std::move(value)](const TFieldContext& c) {
        const TRunCompetitor* competitor = c.Competitor();
        return competitor ? value(*competitor) : AnsiString();
    };
}

// The class of the registered competitor behind the row's competitor, by name or short name.
TFieldValue ClassOf(AnsiString (TSportEvent::*name)(int32_t) const)
{
    // The member pointer chooses the full class name or the short one, so one helper serves both
    // "pilot_class" keys.
    return [name](const TFieldContext& c) {
        const TRunCompetitor* competitor = c.Competitor();
        return competitor ? RegisteredClassText(c.event, competitor->GetRegistryId(), name) : AnsiString();
    };
}

// A null hit, meaning no such lap or passing, gives "", so a number past the competitor's laps
// prints an empty cell.
AnsiString LapTimeText(const TRunHit* hit) { return hit ? FormatLapTime(static_cast<uint32_t>(hit->lapTime)) : AnsiString(); }

const std::vector<TRunFieldKey>& Keys()
{
    // A function-local static, built once on the first call. No entry captures anything of a call;
    // all of them read the context only.
    static const std::vector<TRunFieldKey> keys{
        {"total_time", TKeyTest::Exact, OfCompetitor([](const TRunCompetitor& r) { return r.GetTimeText(1); })},
        {"race_marshall_caption_", TKeyTest::Pattern, [](const TFieldContext& c) { return MarshalCaption(c.event, c.n); }},
        {"race_marshall_name_", TKeyTest::Pattern, [](const TFieldContext& c) { return MarshalName(c.event, c.n); }},
        {"current_datetime", TKeyTest::Exact, CurrentTime<TFieldContext>("dd.mm.yyyy hh:nn")},
        {"current_date", TKeyTest::Exact, CurrentTime<TFieldContext>("dd.mm.yyyy")},
        {"current_time", TKeyTest::Exact, CurrentTime<TFieldContext>("hh:nn")},
        {"race_name", TKeyTest::Exact, OfEvent<TFieldContext>(&TSportEvent::GetName)},
        {"race_place", TKeyTest::Exact, OfEvent<TFieldContext>(&TSportEvent::GetPlace)},
        {"race_date", TKeyTest::Exact,
         [](const TFieldContext& c) {
             // The run's own date when the run is set to use it, otherwise the event's date text.
             if (c.run.GetUseRunDate()) return platform::FormatDateTime("dd.mm.yyyy", c.run.GetDate());
             return EventDateText(c.event);
         }},
        {"run_name", TKeyTest::Exact, [](const TFieldContext& c) { return c.run.GetName(); }},
        {"group_name", TKeyTest::Exact, [](const TFieldContext& c) { return c.run.GetGroupName(); }},
        {"organizators", TKeyTest::Exact, OfEvent<TFieldContext>(&TSportEvent::GetOrganizer)},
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
             // The key's number counts from 1 and GetQualLapTimeText from 0: number 1 reads
             // qualifying lap index 0. A number of 0 or below gives "".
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
             // The gap text depends on the run's sort mode and on whether classes are split.
             return r ? r->GetGapText(c.run.GetSortMode(), c.run.GetSplitClasses() != 0) : AnsiString();
         }},
        {"best_lap_n", TKeyTest::Exact, OfCompetitor([](const TRunCompetitor& r) {
             // A best lap number of 0 prints as "", not "0".
             return r.GetBestLapNumber() ? platform::Format("%d", r.GetBestLapNumber()) : AnsiString();
         })},
        {"points:", TKeyTest::PrefixNumber,
         [](const TFieldContext& c) {
             const TRunCompetitor* r = c.InExtraRun();
             return r ? PointsToStr(r->GetPoints()) : AnsiString();
         }},
        {"lap_count", TKeyTest::Exact, OfCompetitor([](const TRunCompetitor& r) { return r.GetLapsText(); })},
        {"points", TKeyTest::Exact, OfCompetitor([](const TRunCompetitor& r) {
             // Zero points print as "" here. "points:" for a compared run prints every value
             // through PointsToStr, zero included.
             return r.GetPoints() != 0.0f ? PointsToStr(r.GetPoints()) : AnsiString();
         })},
        {"lap_time:", TKeyTest::PrefixNumber,
         [](const TFieldContext& c) {
             const TRunCompetitor* r = c.Competitor();
             // The key's number goes to FindLapHit unchanged. A missing lap gives "" through
             // LapTimeText.
             return r ? LapTimeText(r->FindLapHit(c.n)) : AnsiString();
         }},
        {"qual_lap_time:", TKeyTest::PrefixNumber,
         [](const TFieldContext& c) {
             const TRunCompetitor* r = c.Competitor();
             return r ? LapTimeText(r->FindNthValidPassing(c.n)) : AnsiString();
         }},
        {"race_chief_name", TKeyTest::Exact, OfEvent<TFieldContext>(&TSportEvent::GetRaceChief)},
        {"race_main_secr_name", TKeyTest::Exact, OfEvent<TFieldContext>(&TSportEvent::GetMainSecretary)},
        {"race_main_arbiter_name", TKeyTest::Exact, OfEvent<TFieldContext>(&TSportEvent::GetMainArbiter)},
    };
    return keys;
}

} // namespace

// Null when the run has no event or its event is not a TSportEvent; the key functions receive this
// pointer as it is.
const TSportEvent* EventOf(const TRun& run) { return dynamic_cast<const TSportEvent*>(run.GetEvent()); }

AnsiString ExpandReportVariable(const TRun& run, const AnsiString& key, int row, const TCompetitorList* list,
                                const std::vector<const TRun*>& extraRuns)
{
    // n stays 0 here; only numbered keys give it a value.
    TFieldContext context{run, EventOf(run), row, list, extraRuns};
    return ExpandFieldKey(Keys(), key, context);
}

} // namespace reports
