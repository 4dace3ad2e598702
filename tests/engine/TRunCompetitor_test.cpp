/*
 * Drives the lap engine through scripted and edited races and checks, hit by hit, the lap numbers,
 * lap times and flags it derives, then the competitor totals built from them. Most tests build a
 * run in a temporary folder with RunInFolder, install a ScopedClock first, and feed passings and
 * events at T0 plus whole seconds; others feed a lone TRunCompetitor or a FedCompetitor through
 * AddHit directly. Edits follow one pattern: set or clear hfDeleted on a hit, hand that same hit
 * to the competitor's AddHit again, sometimes followed by RemoveHitRow, then compare with a
 * competitor that never saw the hit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/RunLogCells.h"
#include "engine/TRunCompetitor.h"
#include "support/engine_run.h"

using namespace testsupport;

namespace {

// Every scripted hit time is T0 plus a count of seconds times S, so "at 135" means T0 + 135000 ms.
constexpr int64_t T0 = kStartTime;
constexpr int64_t S = 1000;   // one second in ms

// Loop codes carried by passings: the line, the two sector loops and the pit loops; kTogglePit is
// a single loop that the PitToggle tests show alternating between pit in and pit out.
constexpr uint16_t kLine = 0x00, kLoop1 = 0x10, kLoop2 = 0x20, kPitIn = 0x40, kPitOut = 0x50;
constexpr uint16_t kTogglePit = 0x80 | 0x40;

// One line of a scripted race: a hit and what the lap engine must make of it.
struct Step {
    // Label passed to SCOPED_TRACE and to failure messages, so a failing row names itself.
    const char* what;
    // Negative values fall before the start, as the warm-up rows do.
    int64_t at;            // seconds after the start
    int32_t transponder;   // 0 for events
    uint32_t flags;        // event word; passings get hfPassing
    uint16_t loop;
    // Expected lap number after the whole race has been played, not just up to this row.
    int lapNumber;
    // Events carry -1, so only passings have their lap time compared.
    int lapTime;           // ms; -1: not checked
    // Every bit here must be set on the hit once the race is played.
    uint32_t mustHave;
    // No bit here may be set on the hit once the race is played.
    uint32_t mustLack;
};

// Warm-up, start, line and sector loops, a pit stop under yellow, a repeated start, the finish
// and a passing after the finish.
const Step kRace[] = {
    {"warm-up", -60, 0, kWarmUpEvent, 0, 0, -1, hfWarmUp, hfGreen},
    {"11 warm-up lap", -30, 11, 0, kLine, 0, 0, hfWarmUp, 0},
    {"start", 0, 0, kStartEvent, 0, 0, -1, hfGreen, hfRepeatedStart | hfWarmUp},
    {"11 first crossing", 70, 11, 0, kLine, 0, 0, hfGreen, hfWarmUp},
    {"22 first crossing", 72, 22, 0, kLine, 0, 0, hfGreen, 0},
    // The line that follows takes the current-sector mark off both loops.
    {"11 loop 1", 100, 11, 0, kLoop1, 0, 30000, hfSector, hfCurrentSector},
    {"11 loop 2", 120, 11, 0, kLoop2, 0, 20000, hfSector, hfCurrentSector},
    {"11 lap 1", 135, 11, 0, kLine, 1, 65000, hfLeaderLap, hfSector | hfCurrentSector},
    {"22 lap 1", 137, 22, 0, kLine, 1, 65000, 0, hfLeaderLap},
    {"yellow", 150, 0, kYellowEvent, 0, 0, -1, hfYellow, hfGreen},
    {"11 pit in", 170, 11, 0, kPitIn, 0, 35000, hfPitIn | hfYellow, hfPitOut},
    {"11 pit out", 190, 11, 0, kPitOut, 0, 20000, hfPitOut | hfYellow, hfPitIn},
    {"22 lap 2", 198, 22, 0, kLine, 2, 61000, hfYellow | hfLeaderLap, 0},
    {"restart", 200, 0, kStartEvent, 0, 0, -1, hfGreen | hfRepeatedStart, hfYellow},
    {"11 lap 2", 205, 11, 0, kLine, 2, 70000, hfGreen, hfLeaderLap},
    {"finish", 260, 0, kFinishEvent, 0, 0, -1, hfFinished | hfGreen, 0},
    {"22 finishes lap 3", 262, 22, 0, kLine, 3, 64000, hfFinished | hfLeaderLap, hfAfterFinish},
    {"11 finishes lap 3", 270, 11, 0, kLine, 3, 65000, hfFinished, hfAfterFinish},
    {"22 after the finish", 330, 22, 0, kLine, 4, 68000, hfAfterFinish, 0},
};

// Feeds the rows of kRace in order: a row with a transponder becomes a passing on its loop through
// AddHit with hfPassing, a row with 0 becomes an event carrying the row's flags. The hits come
// back in row order, so hits[i] belongs to kRace[i]; a null hit is still pushed so that the
// indexes keep lining up.
std::vector<TRunHit*> PlayRace(RunInFolder& r)
{
    std::vector<TRunHit*> hits;
    for (const Step& step : kRace) {
        // Worked example: "11 lap 1" arrives at T0 + 135000 ms and is expected to get lap time
        // 65000, the 135 s less 70 s of that transponder's first crossing.
        TRunHit* hit = step.transponder ? r.run->AddHit(T0 + step.at * S, step.transponder, hfPassing, "", 1, 0,
                                                         step.loop, 0)
                                        : r.Event(T0 + step.at * S, step.flags);
        EXPECT_NE(hit, nullptr) << step.what;
        hits.push_back(hit);
    }
    return hits;
}

// Checks every row only after the whole race, so later rows that rewrite earlier hits (the line
// clearing hfCurrentSector, the finish) are taken into account.
TEST(LapEngine, ScriptedRaceRowByRow)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    const std::vector<TRunHit*> hits = PlayRace(r);
    for (size_t i = 0; i < hits.size(); ++i) {
        const Step& step = kRace[i];
        const TRunHit* hit = hits[i];
        // A missing hit has already failed in PlayRace; skipping it keeps the loop from
        // dereferencing null.
        if (!hit)
            continue;
        SCOPED_TRACE(step.what);
        EXPECT_EQ(hit->lapNumber, step.lapNumber);
        if (step.lapTime >= 0) {
            EXPECT_EQ(hit->lapTime, step.lapTime);
        }
        EXPECT_EQ(hit->flags & step.mustHave, step.mustHave);
        // Masking with mustLack must leave nothing: none of the forbidden bits may be set.
        EXPECT_EQ(hit->flags & step.mustLack, 0u);
        if (step.transponder) {
            ASSERT_NE(hit->competitor, nullptr);
            EXPECT_EQ(hit->competitor->GetTransponder(), step.transponder);
        } else {
            // Events belong to no competitor, while every passing names the competitor of its
            // transponder.
            EXPECT_EQ(hit->competitor, nullptr);
        }
    }

    // Index 0 is transponder 11 and index 1 is 22, as the checks below take them.
    ASSERT_EQ(r.run->GetCompetitorCount(), 2);
    const TRunCompetitor* c11 = r.run->GetCompetitor(0);
    const TRunCompetitor* c22 = r.run->GetCompetitor(1);
    EXPECT_EQ(c11->GetLaps(), 3);
    EXPECT_EQ(c11->GetBestLapTime(), 65000);
    EXPECT_EQ(c11->GetBestLapNumber(), 1);
    // 270000 is the time from the start at 0 s to 11's last counted crossing at 270 s; the pit
    // passings and the sectors add nothing of their own.
    EXPECT_EQ(c11->GetTotalTime(), 270000);
    EXPECT_EQ(c11->GetState(), 1);
    // Three sectors: start line to loop 1, loop 1 to loop 2, loop 2 to line, with best times 30000
    // (70 to 100 s), 20000 (100 to 120 s) and 15000 (120 to 135 s).
    EXPECT_EQ(c11->sectorCount, 3);
    EXPECT_EQ(c11->sectorsSeen, 3);
    EXPECT_EQ(c11->bestSectors[0], 30000);
    EXPECT_EQ(c11->bestSectors[1], 20000);
    EXPECT_EQ(c11->bestSectors[2], 15000);
    // Events get a row in each competitor: the five events plus 11's nine passings (warm-up lap,
    // first crossing, two loops, three laps, pit in, pit out) make 14.
    EXPECT_EQ(c11->rows.size(), 14u);   // five events and nine passings

    EXPECT_EQ(c22->GetLaps(), 3);
    // 22's best lap is lap 2, from 137 s to 198 s, which is faster than 11's 65000.
    EXPECT_EQ(c22->GetBestLapTime(), 61000);
    EXPECT_EQ(c22->GetBestLapNumber(), 2);
    EXPECT_EQ(c22->GetTotalTime(), 262000);
    EXPECT_EQ(c22->GetState(), 1);
    // Only 22's line crossings count here: 72, 137, 198, 262 and 330 s make five.
    EXPECT_EQ(c22->GetLinePassings(), 5);

    // The line after two loops closes the third sector: the time from loop 2 to the line.
    const TRunHit* lap1 = hits[7];
    // The line passing carries all the sector times of the lap it closes.
    EXPECT_EQ(lap1->sectorCount, 3);
    EXPECT_EQ(lap1->sectorTimes[0], 30000);
    EXPECT_EQ(lap1->sectorTimes[1], 20000);
    EXPECT_EQ(lap1->sectorTimes[2], 15000);
    // The sector hits are labelled by loop and lap, while the line that closes the lap shows only
    // the last sector's number.
    EXPECT_EQ(HitLapText(*hits[5]), "S1/1");
    EXPECT_EQ(HitLapText(*hits[6]), "S2/1");
    EXPECT_EQ(HitSectorText(*lap1), "3");
    // The lap list is zero-based (entry 0 is lap 1), while FindLapHit takes the lap number itself:
    // lap 2 is hits[14].
    EXPECT_EQ(c11->GetLapHit(0), lap1);
    EXPECT_EQ(c11->FindLapHit(2), hits[14]);
    // The last lap is lap 3, from 205 s to 270 s.
    EXPECT_EQ(c11->GetLastLapTime(), 65000);
    EXPECT_EQ(c11->FindNthValidPassing(1), lap1);
    // 22's passing at 330 s carries lap 4 but hfAfterFinish, so the search returns its lap 3
    // passing at 262 s.
    EXPECT_EQ(c22->FindLastPassingUpToLap(10), hits[16]);   // the after-finish passing is skipped
    EXPECT_EQ(r.run->GetFlagState(), 3);
}

// One case of the zero-lap setting: whether a start command comes first, and the expected lap
// numbers, lap times and totals for crossings at 70, 135 and 198 s.
struct ZeroLapCase {
    const char* name;
    int zeroLap;
    bool withStart;
    int lapNumbers[3];
    int lapTimes[3];
    int laps;
    int bestLap;
    int totalTime;
};

class ZeroLap : public testing::TestWithParam<ZeroLapCase> {};

// With zero lap off, the first crossing opens lap 1 and has time 0, giving 2 laps; with it on, the
// 70 s from the start count as a lap, giving 3. Without a start command the lap numbers are
// unchanged, but the total time stays 0.
TEST_P(ZeroLap, FirstCrossingCountsOnlyWithZeroLap)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    const ZeroLapCase& c = GetParam();
    // Set before any hit arrives, so every passing is evaluated under it.
    r.run->SetZeroLap(c.zeroLap);
    if (c.withStart)
        r.Event(T0, kStartEvent);
    TRunHit* h[3] = {r.Passing(T0 + 70 * S, 5), r.Passing(T0 + 135 * S, 5), r.Passing(T0 + 198 * S, 5)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h[i]->lapNumber, c.lapNumbers[i]) << i;
        EXPECT_EQ(h[i]->lapTime, c.lapTimes[i]) << i;
    }
    const TRunCompetitor* competitor = r.run->GetCompetitor(0);
    EXPECT_EQ(competitor->GetLaps(), c.laps);
    EXPECT_EQ(competitor->GetBestLapTime(), c.bestLap);
    EXPECT_EQ(competitor->GetTotalTime(), c.totalTime);
    EXPECT_EQ(competitor->GetState(), 2);
    if (c.zeroLap) {
        // Even when the first crossing counts as a lap, entry 0 of the lap list is the 135 s
        // passing.
        EXPECT_EQ(competitor->GetLapHit(0), h[1]);   // the first lap has no entry of its own
    }
}

// The last argument names each instance after its case, so a failure reports "Off", "On" or
// "NoStartCommand".
INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroLap,
    testing::Values(ZeroLapCase{"Off", 0, true, {0, 1, 2}, {0, 65000, 63000}, 2, 63000, 198000},
                    ZeroLapCase{"On", 1, true, {0, 1, 2}, {70000, 65000, 63000}, 3, 63000, 198000},
                    ZeroLapCase{"NoStartCommand", 0, false, {0, 1, 2}, {0, 65000, 63000}, 2, 63000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Crossings at 60, 120 and 180 s give two laps of 60000; withdrawing the middle one makes the last
// crossing lap 1 of 120000 (180 less 60 s), and bringing it back restores both laps.
TEST(LapEngine, DeletedOrIgnoredPassingKeepsARowAndCountsNothing)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    r.Passing(T0 + 60 * S, 5);
    TRunHit* middle = r.Passing(T0 + 120 * S, 5);
    TRunHit* last = r.Passing(T0 + 180 * S, 5);
    TRunCompetitor* competitor = r.run->GetCompetitor(0);
    ASSERT_EQ(competitor->GetLaps(), 2);

    middle->flags |= hfDeleted;
    // Handing the edited hit to AddHit again is how the competitor re-evaluates it; the checks on
    // last show that the later rows are evaluated again too.
    competitor->AddHit(middle, 0, 0);
    EXPECT_EQ(middle->lapNumber, 0);
    // The deleted passing keeps its row: the start plus three passings are still four rows.
    EXPECT_EQ(competitor->rows.size(), 4u);
    EXPECT_EQ(competitor->GetLaps(), 1);
    EXPECT_EQ(last->lapNumber, 1);
    EXPECT_EQ(last->lapTime, 120000);
    EXPECT_EQ(competitor->GetLapHit(0), last);
    EXPECT_EQ(competitor->GetLapHit(1), nullptr);   // no entry is left naming the withdrawn lap

    middle->flags &= ~hfDeleted;
    competitor->AddHit(middle, 0, 0);
    EXPECT_EQ(competitor->GetLaps(), 2);
    EXPECT_EQ(last->lapNumber, 2);
    EXPECT_EQ(last->lapTime, 60000);
}

TEST(LapEngine, DeletingThePassingBeforeALoopLeavesTheLoopAsIfThePassingNeverWas)
{
    // Start, a line crossing that begins the first lap, then loop 1. Deleting the crossing must
    // leave the loop's sector time and the best sector as a competitor without that crossing has
    // them, not the time to the deleted crossing.
    FedCompetitor withoutLine;
    TRunHit* alone = withoutLine.Give(40000, hfPassing, 0x10);

    FedCompetitor edited;
    TRunHit* line = edited.Give(10000, hfPassing);
    TRunHit* loop = edited.Give(40000, hfPassing, 0x10);
    // Before the edit, the loop's time is measured from the line crossing: 40000 less 10000.
    ASSERT_EQ(loop->lapTime, 30000);
    line->flags |= hfDeleted;
    edited.competitor.AddHit(line, 0, 0);

    // After the edit, the loop must be timed as if the crossing had never been, the same as the
    // competitor fed only the loop.
    EXPECT_EQ(loop->lapTime, alone->lapTime);
    EXPECT_EQ(loop->sectorTimes[0], alone->sectorTimes[0]);
    EXPECT_EQ(edited.competitor.bestSectors[0], withoutLine.competitor.bestSectors[0]);
}

// A withdrawn hit takes its part of the total time with it: the total is the time from the
// start to the latest passing that still counts.
struct WithdrawnCase {
    const char* name;
    // Index 0 is the start because a FedCompetitor begins with a start hit before the three given
    // passings.
    int withdrawn;   // index into the hits: 0 the start, 1 and 2 the crossings, 3 the loop
    int total;
};

class WithdrawnHit : public testing::TestWithParam<WithdrawnCase> {};

TEST_P(WithdrawnHit, TotalTimeFollowsThePassingsThatStillCount)
{
    FedCompetitor fed;
    fed.Give(70000, hfPassing);
    fed.Give(135000, hfPassing);
    fed.Give(150000, hfPassing, 0x10);
    // The loop passing at 150 s counts toward the total, as the latest counted passing after the
    // start.
    ASSERT_EQ(fed.competitor.GetTotalTime(), 150000);
    TRunHit* hit = fed.hits[static_cast<size_t>(GetParam().withdrawn)].get();
    hit->flags |= hfDeleted;
    fed.competitor.AddHit(hit, 0, 0);
    EXPECT_EQ(fed.competitor.GetTotalTime(), GetParam().total);
}

// Withdrawing the loop leaves the crossing at 135 s; withdrawing the start leaves no total;
// withdrawing the 70 s crossing leaves the later loop, so the total stays 150000.
INSTANTIATE_TEST_SUITE_P(Cases, WithdrawnHit,
                         testing::Values(WithdrawnCase{"LastLoop", 3, 135000}, WithdrawnCase{"Start", 0, 0},
                                         WithdrawnCase{"EarlierCrossing", 1, 150000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LapEngine, WithdrawingARestartAfterTheFinishLeavesTheLapListAsWithoutIt)
{
    // After the finish a restart lets laps count again; withdrawing the restart turns them back
    // into passings after the finish, and the lap list must end where a competitor that never saw
    // the restart has it end.
    auto race = [](FedCompetitor& fed, bool restart) -> TRunHit* {
        // Each lambda call builds an identical race, so the two competitors differ only in the
        // restart.
        fed.Laps({60000, 60000});
        fed.Give(140000, kFinishEvent);
        fed.Give(190000, hfPassing);   // finishing passing
        fed.Give(250000, hfPassing);   // after the finish
        TRunHit* restartHit = restart ? fed.Give(260000, kStartEvent) : nullptr;
        fed.Give(310000, hfPassing);
        return restartHit;
    };
    FedCompetitor plain;
    race(plain, false);
    FedCompetitor edited;
    TRunHit* restart = race(edited, true);
    // With the restart counted, the lap list holds five entries.
    ASSERT_EQ(edited.competitor.lapHits.size(), 5u);
    restart->flags |= hfDeleted;
    edited.competitor.AddHit(restart, 0, 0);
    // The re-evaluation through AddHit comes first, then the restart's row is taken out.
    edited.competitor.RemoveHitRow(restart);
    EXPECT_EQ(edited.competitor.GetLaps(), plain.competitor.GetLaps());
    ASSERT_EQ(edited.competitor.lapHits.size(), plain.competitor.lapHits.size());
    edited.competitor.SelectQualifyingLaps();
    plain.competitor.SelectQualifyingLaps();
    // The qualifying selection is made from the lap list, so it must come out the same size for
    // both competitors.
    EXPECT_EQ(edited.competitor.qualLaps.size(), plain.competitor.qualLaps.size());
}

TEST(LapEngine, WithdrawingTheStartGivesBackTheLapsBeforeIt)
{
    // Laps driven before the start count again once the start is withdrawn; the lap list must
    // name each lap's own passing, not keep what the start's laps left in it.
    FedCompetitor fed;
    // The FedCompetitor's first hit is its start, given before any passing.
    TRunHit* start = fed.hits.front().get();
    fed.Give(-100000, hfPassing);
    TRunHit* beforeStart = fed.Give(-40000, hfPassing);
    TRunHit* second = fed.Give(70000, hfPassing);
    TRunHit* third = fed.Give(135000, hfPassing);
    start->flags |= hfDeleted;
    fed.competitor.AddHit(start, 0, 0);
    fed.competitor.RemoveHitRow(start);
    EXPECT_EQ(fed.competitor.GetLaps(), 3);
    // The passing at -100 s opens the first lap, so the lap list begins with the -40 s passing,
    // followed by the two after the start.
    EXPECT_EQ(fed.competitor.lapHits, (std::vector<TRunHit*>{beforeStart, second, third}));
}

TEST(LapEngine, DeletingTheCurrentSectorPassingMakesTheOneBeforeItCurrentAgain)
{
    FedCompetitor fed;
    fed.Give(10000, hfPassing);
    TRunHit* loop1 = fed.Give(40000, hfPassing, 0x10);
    TRunHit* loop2 = fed.Give(60000, hfPassing, 0x20);
    // After two loops in one lap only the newest one, loop 2, has the current-sector mark.
    ASSERT_FALSE(loop1->Has(hfCurrentSector));
    loop2->flags |= hfDeleted;
    fed.competitor.AddHit(loop2, 0, 0);
    EXPECT_FALSE(loop2->Has(hfCurrentSector));
    EXPECT_TRUE(loop1->Has(hfCurrentSector));   // as its row says: the newest sector of the lap
}

// The 198 s passing arrives before the 135 s one: first it is lap 1 of 128000 (198 less 70 s),
// then, once the earlier passing is inserted, it becomes lap 2 of 63000.
TEST(LapEngine, PassingArrivingOutOfOrderRebuildsTheLaterRows)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    TRunHit* a = r.Passing(T0 + 70 * S, 5);
    TRunHit* c = r.Passing(T0 + 198 * S, 5);
    EXPECT_EQ(c->lapNumber, 1);
    EXPECT_EQ(c->lapTime, 128000);
    TRunHit* b = r.Passing(T0 + 135 * S, 5);
    EXPECT_EQ(a->lapNumber, 0);
    EXPECT_EQ(b->lapNumber, 1);
    EXPECT_EQ(b->lapTime, 65000);
    EXPECT_EQ(c->lapNumber, 2);
    EXPECT_EQ(c->lapTime, 63000);
    EXPECT_EQ(r.run->GetCompetitor(0)->GetLaps(), 2);
}

TEST(LapEngine, LoopsPassedInDescendingOrderTurnTheDirection)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    // A second competitor, whose passing comes before the start, shows that turning the direction
    // reaches every competitor and not just the one that drove it.
    r.run->AddHit(T0 + 5 * S, 9, hfPassing, "", 1, 0, kLine, 0);   // a second competitor
    r.Event(T0, kStartEvent);
    r.Passing(T0 + 60 * S, 5);
    TRunHit* loop2 = r.Passing(T0 + 80 * S, 5, kLoop2);
    // One loop alone cannot show the direction; loop 2 followed by loop 1 does.
    EXPECT_EQ(r.run->GetInvertDirection(), 0);
    TRunHit* loop1 = r.Passing(T0 + 100 * S, 5, kLoop1);
    TRunCompetitor* competitor = loop1->competitor;
    EXPECT_EQ(competitor->directionInverted, 1);
    EXPECT_EQ(r.run->GetInvertDirection(), 1);
    for (int i = 0; i < r.run->GetCompetitorCount(); ++i) {
        EXPECT_EQ(r.run->GetCompetitor(i)->directionInverted, 1);
        // After turning, every competitor counts three sectors.
        EXPECT_EQ(r.run->GetCompetitor(i)->sectorCount, 3);
    }
    // Once the direction is turned, loop 2 is the first loop met, so it is labelled S1.
    EXPECT_EQ(HitSectorText(*loop2), "S1");   // labelled in the driving direction
    r.Passing(T0 + 120 * S, 5);
    r.Passing(T0 + 140 * S, 5, kLoop2);
    // With the direction turned, the sector positions run loop 2 = 1, loop 1 = 2 and the line = 0.
    EXPECT_EQ(competitor->rows.back().sectorPosition, 1);
    r.Passing(T0 + 160 * S, 5, kLoop1);
    EXPECT_EQ(competitor->rows.back().sectorPosition, 2);
    r.Passing(T0 + 180 * S, 5);
    EXPECT_EQ(competitor->rows.back().sectorPosition, 0);

    // Loops in ascending order again set the run and every competitor back.
    r.Passing(T0 + 200 * S, 5, kLoop1);
    r.Passing(T0 + 220 * S, 5, kLoop2);
    EXPECT_EQ(r.run->GetInvertDirection(), 0);
    EXPECT_EQ(r.run->GetCompetitor(0)->directionInverted, 0);
    EXPECT_EQ(r.run->GetMaxSectorCount(), 3);
}

struct ToggleCase {
    const char* name;
    bool crossesLineFirst;
    // The toggle passings come 30 s apart, starting at 100 s after the start.
    std::vector<uint32_t> expected;   // hfPitIn or hfPitOut, one per toggle passing
};

class PitToggle : public testing::TestWithParam<ToggleCase> {};

// A competitor that has crossed the line is on the track, so its first toggle passing is pit in;
// one that has not crossed yet starts in the pit lane, so its first is pit out.
TEST_P(PitToggle, OneLoopAlternatesInAndOut)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    if (GetParam().crossesLineFirst)
        r.Passing(T0 + 60 * S, 5);
    int64_t at = T0 + 100 * S;
    for (uint32_t expected : GetParam().expected) {
        TRunHit* hit = r.Passing(at, 5, kTogglePit);
        at += 30 * S;
        EXPECT_TRUE(hit->Has(hfPitToggle));
        EXPECT_TRUE(hit->Has(expected));
        // Expected texts, one per flag: "PIT IN" for hfPitIn and "PIT OUT" for hfPitOut.
        EXPECT_EQ(hit->GetPositionText(), expected == hfPitIn ? "PIT IN" : "PIT OUT");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PitToggle,
                         testing::Values(ToggleCase{"FromTheTrack", true, {hfPitIn, hfPitOut, hfPitIn}},
                                         ToggleCase{"FromThePitLane", false, {hfPitOut, hfPitIn, hfPitOut}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Fed alone with no earlier rows, the first toggle passing is a pit out, and with no pit in before
// it gets no lap time.
TEST(LapEngine, PitOutWithoutPitInHasNoLapTimeEvenWithoutEarlierRows)
{
    TRunCompetitor competitor(1);
    competitor.SetTransponder(5);
    TRunHit hit(static_cast<uint64_t>(T0));
    hit.flags = hfPassing;
    hit.transponder = 5;
    hit.loop = kTogglePit;
    competitor.AddHit(&hit, 0, 0);
    EXPECT_TRUE(hit.Has(hfPitOut));
    EXPECT_FALSE(hit.Has(hfPitIn));
    EXPECT_EQ(hit.lapTime, 0);
}

// A passing on this loop code gets hfIgnored: no lap number, no line passing, and the competitor's
// state stays 0.
TEST(LapEngine, LoopCodeSevenIsIgnoredWhenACompetitorTakesIt)
{
    TRunCompetitor competitor(1);
    TRunHit hit(static_cast<uint64_t>(T0));
    hit.flags = hfPassing;
    hit.loop = 0x70;
    competitor.AddHit(&hit, 0, 0);
    EXPECT_TRUE(hit.Has(hfIgnored));
    EXPECT_EQ(hit.lapNumber, 0);
    EXPECT_EQ(competitor.GetLinePassings(), 0);
    EXPECT_EQ(competitor.GetState(), 0);
}

// After crossings at 60 and 120 s, a red flag and a second start at 140 s, the next crossing at
// 180 s is lap 2 of 60000: its lap keeps running from 120 s.
TEST(LapEngine, StartGivenTwiceIsARepeatedStart)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    r.Passing(T0 + 60 * S, 5);
    r.Passing(T0 + 120 * S, 5);
    r.Event(T0 + 130 * S, kRedEvent);
    TRunHit* again = r.Event(T0 + 140 * S, kStartEvent);
    TRunHit* after = r.Passing(T0 + 180 * S, 5);
    const TRunCompetitor* competitor = r.run->GetCompetitor(0);
    EXPECT_TRUE(again->Has(hfRepeatedStart));
    EXPECT_TRUE(again->Has(hfGreen));
    // The repeated start brings back green, so hfRed is gone from it.
    EXPECT_FALSE(again->Has(hfRed));
    EXPECT_TRUE(after->Has(hfGreen));
    EXPECT_EQ(competitor->GetLaps(), 2);
    // The competitor's start stays at the first start, T0, not at the repeated one.
    EXPECT_EQ(competitor->rows.back().start, T0);
    EXPECT_EQ(after->lapTime, 60000);
}

// A warm-up after two crossings clears the lap timing fields on the competitor's newest row but
// keeps the start; the laps already counted and the best lap of 65000 (125 less 60 s) survive.
TEST(LapEngine, WarmUpAfterLapsStartsTheLapAgainButKeepsLapsAndBest)
{
    TRunCompetitor competitor(1);
    competitor.SetTransponder(5);
    std::vector<std::unique_ptr<TRunHit>> hits;
    // Event hits get transponder 0 and passings get 5, the competitor's own transponder.
    auto give = [&](int64_t at, uint32_t flags) {
        hits.push_back(std::make_unique<TRunHit>(static_cast<uint64_t>(T0 + at * S)));
        hits.back()->flags = flags;
        hits.back()->transponder = flags & hfPassing ? 5 : 0;
        competitor.AddHit(hits.back().get(), 0, 0);
        return hits.back().get();
    };
    give(0, kStartEvent);
    give(60, hfPassing);
    give(125, hfPassing);
    give(130, kWarmUpEvent);
    const TRHC& row = competitor.rows.back();
    EXPECT_EQ(row.lapStart, 0);
    EXPECT_EQ(row.previousPassing, 0);
    EXPECT_EQ(row.pitIn, 0);
    EXPECT_EQ(row.lastCountedPassing, 0);
    EXPECT_EQ(row.lastLineOrSectorPassing, 0);
    EXPECT_EQ(row.start, T0);
    TRunHit* next = give(190, hfPassing);
    // The first passing after the warm-up opens a lap again, so it has no lap time and is itself
    // marked as warm-up.
    EXPECT_EQ(next->lapTime, 0);
    EXPECT_TRUE(next->Has(hfWarmUp));
    EXPECT_EQ(competitor.GetLaps(), 1);
    EXPECT_EQ(competitor.GetBestLapTime(), 65000);
}

TEST(LapEngine, PositionChangeIsShownForAtLeastTwoAndAHalfSeconds)
{
    ScopedClock clock;
    TRunCompetitor competitor(1);
    competitor.SetPlace(3);
    competitor.UpdatePositionChange();
    // The first place set has nothing to compare with, so no change is shown.
    EXPECT_EQ(competitor.positionChange, 0);

    competitor.SetPlace(2);
    competitor.UpdatePositionChange();
    // Moving from place 3 to place 2 gives a change of -1.
    EXPECT_EQ(competitor.positionChange, -1);

    clock.clock.Advance(2000);
    competitor.newPassing = 1;
    competitor.UpdatePositionChange();
    // A new passing at 2000 ms is too early to clear the change.
    EXPECT_EQ(competitor.positionChange, -1);

    clock.clock.Advance(600);
    competitor.UpdatePositionChange();   // no new passing: the change stays
    // At 2600 ms the change is kept, because it is cleared only by a new passing and none came.
    EXPECT_EQ(competitor.positionChange, -1);
    competitor.newPassing = 1;
    competitor.UpdatePositionChange();
    // A new passing after the 2.5 s have passed clears the change to 0.
    EXPECT_EQ(competitor.positionChange, 0);
}

TEST(LapEngine, RemovingARowKeepsCurrentSectorIndexesOnTheirRows)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    TRunHit* first = r.Passing(T0 + 60 * S, 5);
    TRunHit* loop = r.Passing(T0 + 80 * S, 5, kLoop1);
    TRunCompetitor* competitor = loop->competitor;
    // currentSectorRow is a row index: the start is row 0, the line crossing row 1 and the loop
    // row 2.
    ASSERT_EQ(competitor->rows.back().currentSectorRow, 2);
    r.run->WithdrawHit(first);
    EXPECT_EQ(competitor->rows.size(), 2u);
    // With the crossing's row removed, the loop's row moves to index 1, and the index follows it.
    EXPECT_EQ(competitor->rows.back().currentSectorRow, 1);
    TRunHit* line = r.Passing(T0 + 120 * S, 5);
    EXPECT_FALSE(loop->Has(hfCurrentSector));
    // The next line passing removes the mark from the loop, and it never marks itself.
    EXPECT_FALSE(line->Has(hfCurrentSector));
}

// Positive lap times sort ascending, a zero time after every positive one, and null after zero;
// equal items never compare less, so the comparison works with the standard sorts.
TEST(LapEngine, CompareLapHitsByTimePutsNullsAndZeroTimesLast)
{
    TRunHit fast(1), slow(2), zero(3);
    fast.lapTime = 60000;
    slow.lapTime = 61000;
    EXPECT_TRUE(CompareLapHitsByTime(&fast, &slow));
    EXPECT_FALSE(CompareLapHitsByTime(&slow, &fast));
    EXPECT_TRUE(CompareLapHitsByTime(&slow, &zero));
    EXPECT_FALSE(CompareLapHitsByTime(&zero, &slow));
    EXPECT_FALSE(CompareLapHitsByTime(&zero, &zero));
    EXPECT_TRUE(CompareLapHitsByTime(&zero, nullptr));
    EXPECT_FALSE(CompareLapHitsByTime(nullptr, &zero));
    EXPECT_FALSE(CompareLapHitsByTime(nullptr, nullptr));
}

// The rows' sort against a plain stable sort, for rows all in order but a new last one (the path
// that only moves that one), rows out of order elsewhere (the path that sorts), ties and every start.
TEST(LapEngine, SortingRowsByHitTimeGivesTheStableSortsOrder)
{
    // A fixed seed makes every round repeatable, so the round and row in a failure message are
    // enough to reproduce it.
    std::mt19937 random(35);
    std::vector<std::unique_ptr<TRunHit>> hits;
    for (int round = 0; round < 2000; ++round) {
        // Counts from 0 to 23, so empty and single-row lists are tested too.
        const size_t count = random() % 24;
        hits.clear();
        std::vector<TRHC> rows;
        // Few distinct times, so that ties are common.
        for (size_t i = 0; i < count; ++i) {
            // Hit times 0 to 7 only, so ties are frequent and stability matters.
            hits.push_back(std::make_unique<TRunHit>(random() % 8));
            rows.push_back(TRHC::Fresh(hits.back().get()));
        }
        // In even rounds all but the last row is sorted beforehand, which leaves SortRowsByHitTime
        // only one row to move.
        const bool inOrderButLast = round % 2 == 0;
        if (inOrderButLast && count > 1)
            std::stable_sort(rows.begin(), rows.end() - 1, CompareRowsByHitTime);
        // The index from which the rows are sorted, 0 for an empty list; the rows before it must
        // stay exactly as they were.
        const size_t first = count == 0 ? 0 : random() % count;
        std::vector<TRHC> expected = rows;
        std::stable_sort(expected.begin() + static_cast<std::ptrdiff_t>(first), expected.end(), CompareRowsByHitTime);
        SortRowsByHitTime(rows, first);
        ASSERT_EQ(rows.size(), expected.size());
        for (size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(rows[i].hit, expected[i].hit) << "round " << round << ", row " << i << " of " << count << " from " << first;
    }
}

// Points show as text only once set, with the fraction only when it has one; FormatHms(3723004) is
// 1 h, 2 min, 3 s and 4 ms, written "01:02:03.004".
TEST(LapEngine, TextsOfPointsPitStopsAndHms)
{
    TRunCompetitor competitor(1);
    EXPECT_EQ(competitor.GetPointsText(), "");
    competitor.SetPoints(12.5f);
    EXPECT_EQ(competitor.GetPointsText(), "12.5");
    competitor.SetPoints(3.0f);
    EXPECT_EQ(competitor.GetPointsText(), "3");
    EXPECT_EQ(competitor.GetPitStopsText(), "");
    EXPECT_EQ(competitor.FormatHms(3723004), "01:02:03.004");
}

} // namespace
