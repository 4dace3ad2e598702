#include "model/TFreeCompetitor.h"

#include <string_view>

#include "engine/TRun.h"

namespace {

// The series of a run is the first word of its name.
std::string_view SeriesOf(const AnsiString& name)
{
    const size_t blank = name.find(' ');
    return std::string_view(name).substr(0, blank);
}

} // namespace

double GetFreeCompetitorResult(const TFreeCompetitor& pilot, const TRun* run)
{
    if (!run) return 0;
    const std::string_view series = SeriesOf(run->GetName());
    const bool race = run->GetRunMode() == TRunMode::Race;
    const bool withPoints = RaceWithPoints(run);
    int32_t best = 0;
    double sum = 0;
    for (const TRun* q : pilot.runs) {
        if (!q || SeriesOf(q->GetName()) != series) continue;
        const TRunCompetitor* seat = nullptr;
        for (int i = 0; i < q->GetCompetitorCount() && !seat; ++i)
            if (q->GetCompetitor(i)->freeCompetitorId == pilot.id) seat = q->GetCompetitor(i);
        if (!seat) continue;
        if (race) {
            if (withPoints) {
                sum += seat->GetPoints();
            } else if (best == 0 || seat->GetPlace() < best) {
                // The test reads the place, the value kept is the position.
                best = seat->position;
            }
        } else if (best == 0 || seat->GetBestLapTime() < best) {
            // The test reads the bare best lap, the value kept carries its penalty.
            best = seat->GetBestLapTime() + seat->GetBestLapPenalty();
        }
        if (seat->GetLaps() == 0) {
            best = 0;
            break;
        }
    }
    return withPoints ? sum : best;
}

bool CompareFreeCompetitorsByName(const TFreeCompetitor& a, const TFreeCompetitor& b)
{
    // std::string compares its chars as unsigned bytes.
    return a.name < b.name;
}

bool RaceWithPoints(const TRun* run)
{
    return run && run->GetRunMode() == TRunMode::Race && run->HasPoints();
}

bool ResultGoesFirst(double a, double b, bool raceWithPoints)
{
    if (raceWithPoints) return a > b;
    // No result (0) goes last.
    if (a == 0 && b != 0) return false;
    if (b == 0 && a != 0) return true;
    return a < b;
}

bool CompareFreeCompetitorsByResult(const TFreeCompetitor& a, const TFreeCompetitor& b, const TRun* run)
{
    return ResultGoesFirst(GetFreeCompetitorResult(a, run), GetFreeCompetitorResult(b, run), RaceWithPoints(run));
}
