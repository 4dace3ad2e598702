#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "support/run_references.h"

using namespace testsupport;

namespace {

constexpr int64_t T0 = kStartTime;
constexpr int64_t S = 1000;

// Everything the lap engine derives, of every competitor (by transponder) and every hit, as text.
std::string Fingerprint(TRun& run)
{
    std::ostringstream out;
    std::vector<TRunCompetitor*> competitors(run.Competitors().begin(), run.Competitors().end());
    std::sort(competitors.begin(), competitors.end(),
              [](const TRunCompetitor* a, const TRunCompetitor* b) { return a->GetTransponder() < b->GetTransponder(); });
    for (const TRunCompetitor* c : competitors) {
        out << "C" << c->GetTransponder() << " laps " << c->GetLaps() << " best " << c->GetBestLapTime() << "/"
            << c->GetBestLapNumber() << " total " << c->GetTotalTime() << " state " << c->GetState() << " sectors "
            << c->sectorCount << "/" << c->sectorsSeen << "\n";
        for (const TRHC& row : c->rows) {
            out << "  " << row.hit->time - T0 << " lp " << row.linePassings << " laps " << row.laps << " start "
                << row.start << " lapStart " << row.lapStart << " best " << row.bestLap << " slots " << row.slotCount
                << " fin " << row.finishCountdown << " st " << row.state << " pos " << row.sectorPosition << " cur "
                << row.currentSectorRow << "\n";
        }
    }
    for (const TRunHit* h : run.Hits()) {
        out << "H" << h->time - T0 << " tr " << h->transponder << " flags " << std::hex << h->flags << std::dec
            << " lap " << h->lapNumber << " time " << h->lapTime << " leader " << h->GetLeaderLap() << " pos "
            << h->position << " text " << h->GetText() << "\n";
    }
    return out.str();
}

// A race with sectors, a pit stop, flags, a finish, a passing under the minimum lap time and a
// passing that arrives late.
const TimedHit kRace[] = {
    {-60000, 0, kWarmUpEvent, 0}, {-20000, 11, 0, 0},           {0, 0, kStartEvent, 0},       {70000, 11, 0, 0},
    {72000, 22, 0, 0},            {75000, 33, 0, 0},            {100000, 11, 0, 0x10},        {120000, 11, 0, 0x20},
    {135000, 11, 0, 0},           {137000, 22, 0, 0},           {141000, 33, 0, 0},           {150000, 0, kYellowEvent, 0},
    {160000, 33, 0, 0},           {170000, 11, 0, 0xC0},        {190000, 11, 0, 0xC0},        {199000, 22, 0, 0},
    {200000, 0, kStartEvent, 0},  {205000, 11, 0, 0},           {215000, 33, 0, 0},           {260000, 0, kFinishEvent, 0},
    {262000, 22, 0, 0},           {270000, 11, 0, 0},           {330000, 22, 0, 0},           {265000, 33, 0, 0},
    {400000, 0, hfTimeOver, 0},   {410000, 0, hfClosed, 0},
};

void PlayRace(RunInFolder& r)
{
    r.run->SetMinLapTime(30000);
    r.run->SetFinishMode(2);
    r.run->SetExtraLaps(1);
    FeedHits(*r.run, kRace, T0, 3900);
}

TEST(Replay, RecalculateAgreesWithLiveIntake)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    PlayRace(r);
    const std::string live = Fingerprint(*r.run);
    const int totalLaps = r.run->GetTotalLaps();
    // The short lap of 33 is flagged at intake; the replay keeps the flag.
    auto shortLap = std::find_if(r.run->Hits().begin(), r.run->Hits().end(),
                                 [](const TRunHit* h) { return h->time == static_cast<uint64_t>(T0 + 160 * S); });
    ASSERT_NE(shortLap, r.run->Hits().end());
    EXPECT_TRUE((*shortLap)->Has(hfIgnored));
    r.run->SetTotalLaps(0);
    r.run->Recalculate(false);
    EXPECT_EQ(Fingerprint(*r.run), live);
    EXPECT_EQ(r.run->GetTotalLaps(), totalLaps);
    EXPECT_EQ(totalLaps, 4 + 1 + 1);   // the leader lap at time over, the extra lap, and one
}

TEST(Replay, HitsFileSavedAndLoadedAgainGivesTheSameRows)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    PlayRace(r);
    r.run->SaveHitsFile();
    TRun again(r.run->GetId(), "Race", r.folder.Path(), nullptr, nullptr);
    again.SetMinLapTime(30000);
    again.GetLogCount();
    EXPECT_EQ(Fingerprint(again), Fingerprint(*r.run));
}

TEST(Replay, LongRaceWithLappedCompetitorsAgreesWithRecalculation)
{
    // Ten competitors at different paces (the field spreads over several laps), sector loops, a
    // few passings that arrive late, and the results calculated after every passing.
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    std::mt19937 random(7);
    std::vector<int64_t> next(10);
    for (int i = 0; i < 10; ++i)
        next[i] = T0 + 20000 + i * 700;
    for (int n = 0; n < 600; ++n) {
        const int who = static_cast<int>(std::min_element(next.begin(), next.end()) - next.begin());
        const int64_t at = next[who] + static_cast<int64_t>(random() % 3000);
        const uint16_t loop = n % 3 == 1 ? 0x10 : 0;
        r.run->AddHit(at, 100 + who, hfPassing, "", 0, 0, loop, 0);
        next[who] += loop ? 25000 : 30000 + who * 1500;
        r.run->CalculateResults();
    }
    const std::string live = Fingerprint(*r.run);
    std::vector<std::vector<int>> liveLaps;
    for (TRunCompetitor* c : r.run->Competitors()) {
        liveLaps.emplace_back();
        for (const TRunHit* h : c->qualLaps)
            liveLaps.back().push_back(h ? h->lapTime : -1);
    }
    r.run->Recalculate(false);
    EXPECT_EQ(Fingerprint(*r.run), live);
    // The counted laps kept up to date passing by passing equal those selected afresh.
    size_t i = 0;
    for (TRunCompetitor* c : r.run->Competitors()) {
        c->MarkLapsChanged();
        c->SelectQualifyingLaps();
        std::vector<int> fresh;
        for (const TRunHit* h : c->qualLaps)
            fresh.push_back(h ? h->lapTime : -1);
        EXPECT_EQ(fresh, liveLaps[i++]);
    }
}

TEST(Replay, UnknownTransponderWithOneRegisteredHolderTakesItsRecord)
{
    ScopedClock clock;
    FakeRunEvent event;
    event.Register({12, 7, "Ivanov Ivan", "Kart", 3}, 4711);
    RunInFolder r(26, &event);
    r.Show();
    TRunHit* start = r.Event(T0, kStartEvent);
    TRunHit* yellow = r.Event(T0 + 10 * S, kYellowEvent);
    r.Passing(T0 + 20 * S, 4711);
    ASSERT_EQ(r.run->GetCompetitorCount(), 1);
    const TRunCompetitor* c = r.run->GetCompetitor(0);
    EXPECT_EQ(c->GetRegistryId(), 12);
    EXPECT_EQ(c->GetNumber(), 7);
    EXPECT_EQ(c->GetName(), "Ivanov Ivan");
    EXPECT_EQ(c->GetModel(), "Kart");
    ASSERT_EQ(c->rows.size(), 3u);   // every event first, then the passing
    EXPECT_EQ(c->rows[0].hit, start);
    EXPECT_EQ(c->rows[1].hit, yellow);
    EXPECT_EQ(r.run->Hits().back()->GetText(), "Ivanov Ivan");
}

struct HolderCase {
    const char* name;
    int holders;
};

class UnknownTransponder : public testing::TestWithParam<HolderCase> {};

TEST_P(UnknownTransponder, WithoutASingleHolderGetsANameAndAFreshNegativeId)
{
    ScopedClock clock;
    FakeRunEvent event;
    for (int i = 0; i < GetParam().holders; ++i)
        event.Register({20 + i, 5, "Twin", "", 1}, 4711);
    RunInFolder r(26, &event);
    r.Show();
    r.Passing(T0, 100);
    r.Passing(T0 + S, 4711);
    ASSERT_EQ(r.run->GetCompetitorCount(), 2);
    EXPECT_EQ(r.run->GetCompetitor(0)->GetRegistryId(), -1);
    EXPECT_EQ(r.run->GetCompetitor(1)->GetRegistryId(), -2);
    EXPECT_EQ(r.run->GetCompetitor(1)->GetName(), platform::Ansi("Неизвестен (TR# 4711)"));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnknownTransponder,
                         testing::Values(HolderCase{"NoHolder", 0}, HolderCase{"TwoHolders", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, UnknownCompetitorIdNeverRepeatsAfterARemoval)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Passing(T0, 1);
    r.Passing(T0 + S, 2);
    // Refreshed without a registry record, the first unknown competitor leaves the run.
    EXPECT_FALSE(r.run->AddCompetitor(-1, "").IsPlaced());
    ASSERT_EQ(r.run->GetCompetitorCount(), 1);
    r.Passing(T0 + 2 * S, 3);
    ASSERT_EQ(r.run->GetCompetitorCount(), 2);
    EXPECT_EQ(r.run->GetCompetitor(0)->GetRegistryId(), -2);
    EXPECT_EQ(r.run->GetCompetitor(1)->GetRegistryId(), -3);
}

TEST(Replay, PassingOfTransponderZeroAndEventsMakeNoCompetitor)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Passing(T0, 0);
    r.Event(T0 + 10 * S, kStartEvent);
    EXPECT_EQ(r.run->GetCompetitorCount(), 0);
    r.Passing(T0 + 20 * S, 5);
    r.Event(T0 + 30 * S, kYellowEvent);
    EXPECT_EQ(r.run->GetCompetitorCount(), 1);
    EXPECT_EQ(r.run->GetCompetitor(0)->rows.size(), 3u);
}

TEST(Replay, RecalculateWithoutHitsOnlyClearsTheFinishedBit)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.run->SetRunState(TRunState::Open | TRunState::Finished | TRunState::TimeOver);
    r.run->Recalculate(true);
    EXPECT_EQ(r.run->GetRunState(), TRunState::Open | TRunState::TimeOver);
}

TEST(Replay, RunWithAnyFinishCommandIsFinishedAfterRecalculation)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    r.Event(T0 + 60 * S, kFinishEvent);
    r.Event(T0 + 120 * S, kStartEvent);
    EXPECT_EQ(r.run->GetRunState() & TRunState::Finished, TRunState::None);
    r.run->Recalculate(true);
    EXPECT_EQ(r.run->GetRunState() & TRunState::Finished, TRunState::Finished);
    EXPECT_FALSE(testsupport::ReadFileBytes(r.run->GetHitsFileName()).empty());
}

TEST(Replay, RunLogShowsOnlyTheNewestSectorPassingOfEachCompetitor)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    r.Passing(T0 + 60 * S, 5);
    TRunHit* loop1 = r.Passing(T0 + 80 * S, 5, 0x10);
    ASSERT_EQ(r.run->GetLogCount(), 3);
    EXPECT_EQ(r.run->GetLogHit(2), loop1);
    TRunHit* loop2 = r.Passing(T0 + 100 * S, 5, 0x20);
    ASSERT_EQ(r.run->GetLogCount(), 3);
    EXPECT_EQ(r.run->GetLogHit(2), loop2);
    TRunHit* line = r.Passing(T0 + 120 * S, 5);
    ASSERT_EQ(r.run->GetLogCount(), 3);
    EXPECT_EQ(r.run->GetLogHit(2), line);
    // Rebuilt from the hits the log holds the same: no sector passing is current any more.
    r.run->UpdateLog(nullptr);
    EXPECT_EQ(r.run->GetLogCount(), 3);
}

TEST(Replay, RunLogStaysInTimeOrderWhenAPassingArrivesLate)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    r.Passing(T0 + 60 * S, 5);
    r.Passing(T0 + 70 * S, 6);
    r.Passing(T0 + 80 * S, 7);
    // Transponder 7's newest entry lies behind the late passing's place, and so does 6's passing.
    TRunHit* late = r.Passing(T0 + 65 * S, 7);
    ASSERT_EQ(r.run->GetLogCount(), 5);
    EXPECT_EQ(r.run->GetLogHit(2), late);
    for (int i = 1; i < r.run->GetLogCount(); ++i)
        EXPECT_LE(r.run->GetLogHit(i - 1)->time, r.run->GetLogHit(i)->time) << "entry " << i;
}

TEST(Replay, FlagStateFollowsTheLastHit)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    EXPECT_EQ(r.run->GetFlagState(), 0);
    r.Event(T0 - 60 * S, kWarmUpEvent);
    EXPECT_EQ(r.run->GetFlagState(), 4);
    r.Event(T0, kStartEvent);
    EXPECT_EQ(r.run->GetFlagState(), 0);
    r.Event(T0 + 10 * S, kYellowEvent);
    EXPECT_EQ(r.run->GetFlagState(), 1);
    r.Event(T0 + 20 * S, kRedEvent);
    EXPECT_EQ(r.run->GetFlagState(), 2);
    r.Event(T0 + 30 * S, kStartEvent);
    r.Event(T0 + 60 * S, kFinishEvent);
    r.Passing(T0 + 70 * S, 5);
    EXPECT_EQ(r.run->GetFlagState(), 3);
}

TEST(Replay, FilteredLogIsASnapshotUntilTheNextFilterCall)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    r.Passing(T0 + 60 * S, 5);
    r.Passing(T0 + 61 * S, 6);
    r.run->SetLogFilter(5);
    EXPECT_EQ(r.run->GetLogCount(), 2);
    r.Passing(T0 + 120 * S, 5);
    EXPECT_EQ(r.run->GetLogCount(), 2);
    r.run->SetLogFilter(5);
    EXPECT_EQ(r.run->GetLogCount(), 3);
    r.run->SetLogFilter(-1);
    EXPECT_EQ(r.run->GetLogCount(), 4);
    EXPECT_EQ(r.run->GetFilterTransponder(), 0);
}

TEST(Replay, SetStartHitTimeMovesOnlyALastStartCommand)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.run->SetStartMode(1);
    r.Passing(T0 - 100 * S, 5);
    TRunHit* start = r.Event(T0, kStartEvent);
    EXPECT_EQ(r.run->GetWaitingForFirstPassing(), 1);
    r.run->SetStartHitTime(static_cast<uint64_t>(T0 + 5 * S));
    EXPECT_EQ(r.run->GetWaitingForFirstPassing(), 0);
    EXPECT_EQ(start->time, static_cast<uint64_t>(T0 + 5 * S));
    EXPECT_EQ(r.run->GetCompetitor(0)->rows.back().start, T0 + 5 * S);

    r.Passing(T0 + 60 * S, 5);
    r.run->SetWaitingForFirstPassing(1);
    r.run->SetStartHitTime(static_cast<uint64_t>(T0 + 9 * S));
    EXPECT_EQ(r.run->GetWaitingForFirstPassing(), 0);
    EXPECT_EQ(start->time, static_cast<uint64_t>(T0 + 5 * S));
}

TEST(Replay, MovingTheStartBehindPassingsRebuildsThem)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    TRunHit* first = r.Passing(T0 + 60 * S, 5);
    TRunHit* second = r.Passing(T0 + 120 * S, 5);
    EXPECT_EQ(second->lapNumber, 1);
    // The start moves behind the first passing: that passing is now before the start.
    r.run->AddHit(T0 + 90 * S, kMoveStartTransponder, 0, "", 0, 0, 0, 0);
    EXPECT_FALSE(r.run->Hits()[1]->Has(hfRepeatedStart));
    EXPECT_EQ(first->lapNumber, 0);
    EXPECT_EQ(second->lapNumber, 0);
    EXPECT_EQ(r.run->GetCompetitor(0)->GetLaps(), 0);
    EXPECT_EQ(r.run->GetCompetitor(0)->GetTotalTime(), 30000);
}

TEST(Replay, ReplayHitsIntoGivesEveryEventAndOwnPassingToANewCompetitor)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    r.Passing(T0 + 60 * S, 5);
    r.Passing(T0 + 61 * S, 6);
    r.Passing(T0 + 120 * S, 5);
    TRunCompetitor* seated = r.run->SeatCompetitor(std::make_unique<TRunCompetitor>(40));
    seated->SetTransponder(5);
    r.run->ReplayHitsInto(seated);
    EXPECT_EQ(seated->rows.size(), 3u);
    EXPECT_EQ(seated->GetLaps(), 1);
    EXPECT_FALSE(testsupport::ReadFileBytes(r.run->GetHitsFileName()).empty());
}

TEST(Replay, ResortAndReplayFromAMovedManualPassing)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    r.Passing(T0 + 60 * S, 5);
    TRunHit* manual = r.run->AddHit(T0 + 130 * S, 5, hfPassing | hfManual, "", 0, 0, 0, 0);
    TRunHit* last = r.Passing(T0 + 180 * S, 5);
    EXPECT_EQ(last->lapNumber, 2);
    // Dragged in the run log to before the first passing.
    manual->time = static_cast<uint64_t>(T0 + 30 * S);
    r.run->ResortHits(0, -1);
    EXPECT_EQ(r.run->Hits()[1], manual);
    EXPECT_EQ(r.run->GetLogHit(1), manual);
    r.run->ReplayFromHit(1, manual->time);
    EXPECT_EQ(manual->lapNumber, 0);
    EXPECT_EQ(last->lapNumber, 2);
    EXPECT_EQ(last->lapTime, 120000);
    EXPECT_EQ(r.run->GetCompetitor(0)->GetLaps(), 2);
}

TEST(Replay, ReplayHitGivesAPassingOnlyToItsCompetitor)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    TRunHit* p = r.Passing(T0, 5);
    r.Passing(T0 + S, 6);
    r.run->ReplayHit(p);
    EXPECT_EQ(r.run->GetCompetitor(0)->rows.size(), 1u);
    EXPECT_EQ(r.run->GetCompetitor(1)->rows.size(), 1u);
    TRunHit stray(static_cast<uint64_t>(T0));
    stray.flags = hfPassing;
    stray.transponder = 99;
    r.run->ReplayHit(&stray);
    EXPECT_EQ(r.run->GetCompetitorCount(), 2);
}

// Everything a recalculation produces: every field of every competitor's rows, its lap list and
// counted laps, every field of every hit with its standings snapshot, the run log and both results
// orders. Hits and competitors are named by time and transponder, never by address. Sector positions
// may be left out (see RecalculationEqualsGivingEveryHitAgainInPlace).
std::string Everything(TRun& run, bool sectorPositions = true)
{
    std::ostringstream out;
    auto name = [](const TRunHit* h) {
        return h ? std::to_string(static_cast<int64_t>(h->time) - T0) + "/" + std::to_string(h->transponder)
                 : std::string("-");
    };
    auto competitorName = [](const TRunCompetitor* c) { return c ? std::to_string(c->GetTransponder()) : std::string("-"); };
    std::vector<TRunCompetitor*> competitors(run.Competitors().begin(), run.Competitors().end());
    std::sort(competitors.begin(), competitors.end(),
              [](const TRunCompetitor* a, const TRunCompetitor* b) { return a->GetTransponder() < b->GetTransponder(); });
    for (const TRunCompetitor* c : competitors) {
        out << "C" << c->GetTransponder() << " laps " << c->GetLaps() << " lp " << c->GetLinePassings() << " best "
            << c->GetBestLapTime() << "/" << c->GetBestLapNumber() << " total " << c->GetTotalTime() << " state "
            << c->GetState() << " sectors " << c->sectorCount << "/" << c->sectorsSeen << "/" << c->largestSlotCount
            << " dir " << c->directionInverted << " place " << c->GetPlace() << " sum " << c->GetSumOfLapTimes()
            << " ref " << competitorName(c->GetReference()) << " best sectors";
        // Only the entries that sectors seen makes valid: the rest keep what an earlier summary left.
        for (int i = 0; i < std::clamp(c->sectorsSeen, 0, kSectorSlots); ++i)
            out << " " << c->bestSectors[i];
        for (const auto* list : {&c->lapHits, &c->lapsByTime, &c->qualLaps}) {
            out << "\n  list";
            for (const TRunHit* h : *list)
                out << " " << name(h);
        }
        out << "\n";
        for (const TRHC& row : c->rows) {
            out << "  " << name(row.hit) << " cur " << row.currentSectorRow << " lp " << row.linePassings << " in "
                << row.sectorInLap << " prev " << row.previousPassing << " lapStart " << row.lapStart << " start "
                << row.start << " pit " << row.pitIn << " best " << row.bestLap << "/" << row.bestLapNumber << " slots "
                << row.slotCount;
            for (const TSectorSlot& slot : row.slots)
                out << " " << slot.time << ":" << slot.number << ":" << slot.passingTime << ":" << slot.filled;
            out << " bests";
            for (int32_t t : row.bestSectors)
                out << " " << t;
            out << " seen " << row.sectorsSeen << " fin " << row.finishCountdown << " st " << row.state << " laps "
                << row.laps << " pos " << (sectorPositions ? row.sectorPosition : -1) << " counted " << row.lastCountedPassing << " lineOrSector "
                << row.lastLineOrSectorPassing << "\n";
        }
    }
    for (const TRunHit* h : run.Hits()) {
        out << "H" << name(h);
        // A deleted or ignored hit shows only that it is one: what it kept of its last count is not read.
        if (h->Has(hfDeleted | hfIgnored)) {
            out << (h->Has(hfDeleted) ? " deleted" : " ignored");
        } else {
            out << " flags " << std::hex << h->flags << std::dec << " lap " << h->lapNumber << " time " << h->lapTime
                << " sectors " << h->sectorCount << "/" << h->sectorIndex << "/" << h->lapInProgress;
            for (int32_t t : h->sectorTimes)
                out << " " << t;
        }
        // No registry id: a run read from its hits file alone numbers unknown competitors in time
        // order, not in the order they first arrived.
        out << " leader " << h->GetLeaderLap() << " pos " << h->position << " index " << h->index << " by " << competitorName(h->competitor) << " no " << h->GetNumber() << " text " << h->GetText()
            << " standings";
        for (const TRunHit* s : h->standings)
            out << " " << name(s) << "@" << s->position;
        out << "\n";
    }
    out << "log";
    for (int i = 0; i < run.GetLogCount(); ++i)
        out << " " << name(run.GetLogHit(i));
    for (const auto* order : {&run.GetLapsOrder(), &run.GetBestLapOrder()}) {
        out << "\norder";
        for (const TRunCompetitor* c : *order)
            out << " " << competitorName(c);
    }
    return out.str() + "\n";
}

// A recalculation as giving every hit again to the rows that hold it makes it: each hit rebuilds
// its competitors' rows from its own to the last (quadratic in a competitor's hits).
void RebuildInPlace(TRun& run)
{
    run.ApplyQualLapsSettings();
    for (TRunHit* hit : run.Hits())
        run.AssignHit(hit, run.GetZeroLap());
    run.ApplyQualLapsSettings();
    run.UpdateLeaderLaps(0, 0);
    run.CalculateResults();
    run.UpdateLog(nullptr);
}

// A random race of four competitors on the line and a pit lane (a pit-in and pit-out loop, or
// one toggle loop), with flags, restarts, a finish, time over, passings that arrive late, manual
// passings, deletions, exclusions and restorations, the start moved, and the results calculated
// after every step, after which nothing the run keeps may name a freed hit or competitor. Sector
// loops stay out: the run learns its sector count and direction as
// passings arrive, so a replay may split early laps differently by design.
void PlayRandomRace(RunInFolder& r, unsigned seed, bool sectors = false)
{
    std::mt19937 random(seed);
    r.run->SetZeroLap(static_cast<int>(random() % 2));
    r.run->SetMinLapTime(random() % 3 == 0 ? 20000 : 0);
    r.run->SetSortMode(TSortMode::LapsAndTime);
    if (random() % 2) {
        r.Event(T0 - 100 * S, kWarmUpEvent);
        r.Passing(T0 - 60 * S, 1);
    }
    r.Event(T0, kStartEvent);
    int64_t now = T0 + 5 * S;
    int pit[5] = {};
    for (int step = 0; step < 120; ++step) {
        now += 5001 + static_cast<int64_t>(random() % 9000);
        const int kind = static_cast<int>(random() % 40);
        const int shown = r.run->GetLogCount();
        const int somewhere = shown > 1 ? 1 + static_cast<int>(random() % static_cast<unsigned>(shown - 1)) : 0;
        switch (kind) {
        case 0: r.Event(now, kYellowEvent); break;
        case 1: r.Event(now, kStartEvent); break;
        case 2: r.Event(now, step > 60 ? kFinishEvent : kRedEvent); break;
        case 3: r.Event(now, step > 80 ? hfTimeOver : kYellowEvent); break;
        case 4: r.run->DeleteShownHit(somewhere); break;
        case 5: r.run->SetHitExcluded(somewhere, 1); break;
        case 6: r.run->UndeleteHit(somewhere); break;
        case 7:
            r.run->AddHit(now - static_cast<int64_t>(random() % 20000), 1 + static_cast<int>(random() % 4),
                          hfPassing | hfManual, "", 0, 0, 0, 0);
            break;
        case 8:
            if (step < 20)
                r.run->AddHit(T0 + static_cast<int64_t>(random() % 8000) - 4000, kMoveStartTransponder, 0, "", 0, 0, 0, 0);
            break;
        default: {
            const int who = 1 + static_cast<int>(random() % 4);
            const int64_t at = random() % 6 == 0 ? now - static_cast<int64_t>(random() % 40000) : now;
            uint16_t loop = 0;
            if (pit[who]) {
                loop = pit[who] == 1 ? 0x50 : 0xC0;
                pit[who] = 0;
            } else if (random() % 8 == 0) {
                pit[who] = random() % 2 ? 1 : 2;
                loop = pit[who] == 1 ? 0x40 : 0xC0;
            } else if (sectors && random() % 3 == 0) {
                static constexpr uint16_t kSectorLoops[] = {0x10, 0x20, 0x30, 0x60, 0xE0};
                loop = kSectorLoops[random() % 5];
            }
            r.run->AddHit(at, who, hfPassing, "", 0, 0, loop, 0);
        }
        }
        r.run->CalculateResults();
        ASSERT_EQ(testsupport::FirstDanglingReference(*r.run), "") << "step " << step << ", kind " << kind;
    }
}

class RandomRace : public testing::TestWithParam<unsigned> {};

TEST_P(RandomRace, LiveIntakeRecalculationAndTheHitsFileAgree)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    ASSERT_NO_FATAL_FAILURE(PlayRandomRace(r, GetParam()));
    const std::string live = Everything(*r.run);
    r.run->Recalculate(false);
    const std::string recalculated = Everything(*r.run);
    EXPECT_EQ(live, recalculated);
    EXPECT_EQ(testsupport::FirstDanglingReference(*r.run), "");

    r.run->SaveHitsFile();
    TRun again(r.run->GetId(), "Race", r.folder.Path(), nullptr, nullptr);
    again.SetZeroLap(r.run->GetZeroLap());
    again.SetMinLapTime(r.run->GetMinLapTime());
    again.SetSortMode(TSortMode::LapsAndTime);
    again.GetLogCount();
    again.Recalculate(false);
    EXPECT_EQ(Everything(again), recalculated);
    EXPECT_EQ(testsupport::FirstDanglingReference(again), "");
}

// With sector loops the direction turns as passings arrive. Rebuilt in place, a row takes the direction
// that the competitor before it left after rebuilding all its rows to the last; replayed, it takes
// the direction known at its time, as live intake does. Sector positions differ there, and only there.
class RandomRaceRebuilt : public testing::TestWithParam<unsigned> {};

TEST_P(RandomRaceRebuilt, RecalculationEqualsGivingEveryHitAgainInPlace)
{
    for (const bool sectors : {false, true}) {
        SCOPED_TRACE(sectors ? "with sector loops" : "line and pit loops");
        ScopedClock clock;
        RunInFolder fresh;
        fresh.Show();
        ASSERT_NO_FATAL_FAILURE(PlayRandomRace(fresh, GetParam(), sectors));
        RunInFolder inPlace;
        inPlace.Show();
        ASSERT_NO_FATAL_FAILURE(PlayRandomRace(inPlace, GetParam(), sectors));
        ASSERT_EQ(Everything(*fresh.run), Everything(*inPlace.run));
        fresh.run->Recalculate(false);
        RebuildInPlace(*inPlace.run);
        EXPECT_EQ(Everything(*fresh.run, !sectors), Everything(*inPlace.run, !sectors));
    }
}

auto SeedName = [](const testing::TestParamInfo<unsigned>& info) { return "Seed" + std::to_string(info.param); };
INSTANTIATE_TEST_SUITE_P(Seeds, RandomRace, testing::Range(1u, 101u), SeedName);
// Each seed plays the race four times (two kinds of loops, two ways of replaying): fewer seeds.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomRaceRebuilt, testing::Range(1u, 41u), SeedName);

} // namespace
