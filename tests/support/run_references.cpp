/*
 * Checks that every pointer a run keeps to a hit or competitor is one the run still holds.
 * TReferenceCheck copies the run's hit and competitor pointers into hash sets once. Each of its
 * methods walks one family of references and returns a description of the first one missing from
 * those sets, or an empty string. FirstDanglingReference builds the check and then tries the shown
 * log, the run log behind an active filter, hits, competitors and result orders, in that order.
 */
#include "support/run_references.h"

#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/TRun.h"

namespace testsupport {

namespace {

class TReferenceCheck {
public:
    // Pointers are copied, not objects, and membership is by address.
    explicit TReferenceCheck(const TRun& run)
        : hits_(run.Hits().begin(), run.Hits().end()), competitors_(run.Competitors().begin(), run.Competitors().end())
    {
    }

    bool HitHeld(const TRunHit* hit) const { return hits_.count(hit) == 1; }
    // Null is accepted where a reference may be empty, such as a hit with no competitor.
    bool HitHeldOrNone(const TRunHit* hit) const { return !hit || HitHeld(hit); }
    bool CompetitorHeld(const TRunCompetitor* competitor) const { return competitors_.count(competitor) == 1; }
    bool CompetitorHeldOrNone(const TRunCompetitor* competitor) const { return !competitor || CompetitorHeld(competitor); }

    // The shown log (the run log, or the filtered log with the filter on).
    std::string ShownLog(const TRun& run, const char* name) const
    {
        // The loop ends at the first index for which GetLogHit gives null.
        for (int i = 0; const TRunHit* hit = run.GetLogHit(i); ++i) {
            if (!HitHeld(hit))
                return std::string(name) + " entry " + std::to_string(i);
        }
        return {};
    }

    std::string Hits(const TRun& run) const
    {
        int index = 0;
        for (const TRunHit* hit : run.Hits()) {
            if (!CompetitorHeldOrNone(hit->competitor))
                return "competitor of hit " + std::to_string(index);
            for (const TRunHit* entry : hit->standings) {
                if (!HitHeld(entry))
                    return "standings of hit " + std::to_string(index);
            }
            ++index;
        }
        return {};
    }

    std::string Competitors(const TRun& run) const
    {
        for (const TRunCompetitor* competitor : run.Competitors()) {
            const std::string whose = " of transponder " + std::to_string(competitor->GetTransponder());
            // Each lap row must name a held hit; unlike in the lap lists, a null hit here is
            // reported.
            for (const TRHC& row : competitor->rows) {
                if (!HitHeld(row.hit))
                    return "lap row" + whose;
            }
            // The three lap lists are checked alike through pointers to them, and they may hold
            // null entries.
            for (const auto* list : {&competitor->lapHits, &competitor->lapsByTime, &competitor->qualLaps}) {
                for (const TRunHit* entry : *list) {
                    if (!HitHeldOrNone(entry))
                        return "lap list" + whose;
                }
            }
            if (!CompetitorHeldOrNone(competitor->GetReference()))
                return "gap reference" + whose;
        }
        return {};
    }

    std::string Results(TRun& run) const
    {
        for (const TRunCompetitor* competitor : run.GetLapsOrder()) {
            if (!CompetitorHeld(competitor))
                return "laps order";
        }
        for (const TRunCompetitor* competitor : run.GetBestLapOrder()) {
            if (!CompetitorHeld(competitor))
                return "best-lap order";
        }
        for (const TClassResults& group : run.GetClassGroups()) {
            for (const TRunCompetitor* competitor : group.competitors) {
                if (!CompetitorHeld(competitor))
                    return "class group " + std::to_string(group.classId);
            }
        }
        const std::vector<TRunCompetitor*>& grid = run.StartingGrid();
        for (size_t place = 0; place < grid.size(); ++place) {
            // Grid places may be empty, and places are reported counting from 1.
            if (!CompetitorHeldOrNone(grid[place]))
                return "starting grid place " + std::to_string(place + 1);
        }
        return {};
    }

private:
    std::unordered_set<const TRunHit*> hits_;
    std::unordered_set<const TRunCompetitor*> competitors_;
};

} // namespace

std::string FirstDanglingReference(TRun& run)
{
    const TReferenceCheck check(run);
    if (std::string found = check.ShownLog(run, run.GetLogFilterOn() ? "filtered log" : "run log"); !found.empty())
        return found;
    if (run.GetLogFilterOn()) {
        // Filter value -1 turns the filter off, and the saved transponder turns it back on, so the
        // run ends with the same filter.
        const int transponder = run.GetFilterTransponder();
        run.SetLogFilter(-1);
        std::string found = check.ShownLog(run, "run log");
        run.SetLogFilter(transponder);
        if (!found.empty())
            return found;
    }
    // All three checks run before the loop starts, and the first non-empty result in this order is
    // returned.
    for (std::string found : {check.Hits(run), check.Competitors(run), check.Results(run)}) {
        if (!found.empty())
            return found;
    }
    return {};
}

} // namespace testsupport
