// Run queries: leader lap, laps left, start and finish times, elapsed and remaining time on the
// replaceable clock, and the points of class groups.
#include <gtest/gtest.h>

#include "support/engine_run.h"
#include "support/fake_run_event.h"

using namespace testsupport;

namespace {

// All times below are ms offsets from this start time.
constexpr int64_t T0 = kStartTime;

// A run of competitors with transponders 101, 102, ... that the registry knows, all of class 3.
struct TimedRun {
    // Registers registry ids 1, 2, … on transponders 101, 102, …, all of class 3, with the clock
    // set to nowMs.
    explicit TimedRun(int competitors = 1, int64_t nowMs = T0)
        : clock(nowMs), r(26, &event)
    {
        for (int i = 0; i < competitors; ++i)
            event.Register(TRunRegistryEntry{i + 1, i + 1, "C", "", 3}, 101 + i);
        r.Show();
    }
    // Line crossings of every competitor, one lap a minute, the first one leading.
    void Crossings(int count)
    {
        // crossings_ carries over between calls, so lap timing stays one minute per crossing.
        // Competitor i crosses i seconds after the first, so the first competitor leads.
        for (int n = 0; n < count; ++n, ++crossings_) {
            for (size_t i = 0; i < event.registry.size(); ++i)
                r.Passing(T0 + 10000 + crossings_ * 60000 + static_cast<int64_t>(i) * 1000, 101 + static_cast<int32_t>(i));
        }
        // Recomputes results after each batch so the queries below see them.
        r.run->CalculateResults();
    }
    // The members are built in declaration order. event and the replaced clock therefore exist
    // before r constructs the run with &event.
    FakeRunEvent event;
    ScopedClock clock;
    RunInFolder r;

private:
    int crossings_ = 0;
};

// With no competitors the leader lap is -1 and laps left is the full 10, until the run is
// finished.
TEST(RunQueries, RunWithoutCompetitorsHasNoLeader)
{
    TimedRun t(0);
    t.r.run->SetTotalLaps(10);
    EXPECT_EQ(t.r.run->GetLeaderLap(), -1);
    EXPECT_EQ(t.r.run->GetLapsLeft(), 10);
    EXPECT_EQ(t.r.run->HasNoHits(), 1);
    t.r.run->SetRunState(TRunState::Finished);
    EXPECT_EQ(t.r.run->GetLapsLeft(), 0);
}

struct LapsLeftCase {
    const char* name;
    int crossings;
    uint32_t lastEvent;   // a race-control event after the crossings, or 0
    int leaderLap;
    int lapsLeft;
};

void PrintTo(const LapsLeftCase& c, std::ostream* os) { *os << c.name; }

class LapsLeft : public ::testing::TestWithParam<LapsLeftCase> {};

TEST_P(LapsLeft, CountsFromTheLeadersLineCrossings)
{
    const LapsLeftCase& c = GetParam();
    TimedRun t(2);
    t.r.run->SetTotalLaps(10);
    t.r.Event(T0, kStartEvent);
    t.Crossings(c.crossings);
    if (c.lastEvent)
        t.r.Event(T0 + 2000000, c.lastEvent);
    EXPECT_EQ(t.r.run->GetLeaderLap(), c.leaderLap);
    EXPECT_EQ(t.r.run->GetLapsLeft(), c.lapsLeft);
}

// Total 10 laps. Ten crossings leave 1 lap, and eleven or more leave 0, never fewer. A warm-up
// resets the leader lap to 0 and gives all 10 laps back, and a finish gives 0 while the leader lap
// stays 3.
INSTANTIATE_TEST_SUITE_P(Cases, LapsLeft,
                         ::testing::Values(LapsLeftCase{"NoCrossingYet", 0, 0, -1, 10},
                                           LapsLeftCase{"FirstCrossing", 1, 0, 1, 10},
                                           LapsLeftCase{"TenCrossings", 10, 0, 10, 1},
                                           LapsLeftCase{"ElevenCrossings", 11, 0, 11, 0},
                                           LapsLeftCase{"FarBeyondTheLaps", 14, 0, 14, 0},
                                           LapsLeftCase{"WarmUpResetsTheLeaderAndGivesAllLaps", 4, kWarmUpEvent, 0, 10},
                                           LapsLeftCase{"FinishedGivesNone", 3, kFinishEvent, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// During a warm-up the flag state is 4. The leader lap still counts 3, but laps left does not
// fall.
TEST(RunQueries, WarmUpLapsDoNotCountDown)
{
    TimedRun t(1);
    t.r.run->SetTotalLaps(10);
    t.r.Event(T0, kWarmUpEvent);
    t.Crossings(3);
    ASSERT_EQ(t.r.run->GetFlagState(), 4);
    EXPECT_EQ(t.r.run->GetLeaderLap(), 3);
    EXPECT_EQ(t.r.run->GetLapsLeft(), 10);
}

// The latest start counts and a later warm-up cancels it. With no start the elapsed time is 0,
// even with the clock at +200 s. A new start at +180 s then gives 20 s elapsed.
TEST(RunQueries, StartTimeIsTheLatestStartAfterTheLatestWarmUp)
{
    TimedRun t(0);
    TRun& run = *t.r.run;
    EXPECT_EQ(run.GetStartHitTime(), 0u);
    t.r.Event(T0, kStartEvent);
    t.r.Event(T0 + 60000, kStartEvent);
    EXPECT_EQ(run.GetStartHitTime(), static_cast<uint64_t>(T0 + 60000));
    t.r.Event(T0 + 120000, kWarmUpEvent);
    EXPECT_EQ(run.GetStartHitTime(), 0u);
    // Sets the replaceable clock directly.
    t.clock.clock.now_ms = T0 + 200000;
    EXPECT_EQ(run.GetElapsedTime(), 0u);
    t.r.Event(T0 + 180000, kStartEvent);
    EXPECT_EQ(run.GetStartHitTime(), static_cast<uint64_t>(T0 + 180000));
    EXPECT_EQ(run.GetElapsedTime(), 20000u);
    EXPECT_EQ(run.HasNoHits(), 0);
}

// A single hit carrying both the start command and warm-up counts as no start.
TEST(RunQueries, HitWithWarmUpAndStartGivesNoStart)
{
    TimedRun t(0);
    t.r.Event(T0, kStartEvent);
    t.r.Event(T0 + 6000, hfStartCmd | hfWarmUp);
    EXPECT_EQ(t.r.run->GetStartHitTime(), 0u);
}

TEST(RunQueries, FinishTimeIsTheLatestFinish)
{
    TimedRun t(0);
    EXPECT_EQ(t.r.run->GetFinishHitTime(), 0u);
    t.r.Event(T0, kStartEvent);
    t.r.Event(T0 + 60000, kFinishEvent);
    t.r.Event(T0 + 90000, kFinishEvent);
    EXPECT_EQ(t.r.run->GetFinishHitTime(), static_cast<uint64_t>(T0 + 90000));
}

struct ClockCase {
    const char* name;
    int64_t startOffset;   // start hit relative to T0
    int64_t nowOffset;     // PC clock relative to T0
    TRunState runState;
    int startMode;         // 1: the run waits for its first passing after the start
    uint32_t elapsed;
    int remaining;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class RunClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(RunClock, ElapsedAndRemaining)
{
    const ClockCase& c = GetParam();
    TimedRun t(0, T0 + c.nowOffset);
    TRun& run = *t.r.run;
    run.SetTotalTime(600000);
    run.SetStartMode(c.startMode);
    t.r.Event(T0 + c.startOffset, kStartEvent);
    run.SetRunState(c.runState);
    EXPECT_EQ(run.GetElapsedTime(), c.elapsed);
    EXPECT_EQ(run.GetRemainingTime(), c.remaining);
}

// Total 600 s. With the start at T0 and the clock at +65.432 s, elapsed is 65000 in whole seconds
// and 535000 remain. A start at +0.5 s with the clock at +65 s gives 64500 and 535500. A start
// ahead of the clock gives 0 elapsed. Past the total, or when finished, remaining is 0 and not
// negative. Waiting for the first passing keeps elapsed at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunClock,
    ::testing::Values(ClockCase{"WholeSecondsOfThePcClock", 0, 65432, TRunState::None, 0, 65000, 535000},
                      ClockCase{"StartBetweenSeconds", 500, 65000, TRunState::None, 0, 64500, 535500},
                      ClockCase{"StartAheadOfTheClock", 5000, 1000, TRunState::None, 0, 0, 600000},
                      ClockCase{"RunTimeOver", 0, 700000, TRunState::None, 0, 700000, 0},
                      ClockCase{"FinishedKeepsCountingButHasNoTimeLeft", 0, 30000, TRunState::Finished, 0, 30000, 0},
                      ClockCase{"WaitingForTheFirstPassing", 0, 30000, TRunState::None, 1, 0, 600000}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- class points ----

// An event whose class 3 uses scheme 9 (25, 18, 15 points); class 4 has no scheme.
class PointsEvent : public FakeRunEvent {
public:
    // Class 3 maps to scheme 9. Class 4 is found but has scheme -1, and any other class is
    // reported as not found.
    bool FindClassPointsScheme(int32_t classId, int32_t& schemeId) const override
    {
        if (classId == 3)
            schemeId = 9;
        else if (classId == 4)
            schemeId = -1;
        else
            return false;
        return true;
    }
    // Places 0 to 2 of scheme 9 give 25, 18 and 15; every other place or scheme gives 0.
    float GetSchemePoints(int32_t schemeId, int placeIndex) const override
    {
        const float points[] = {25.0f, 18.0f, 15.0f};
        return schemeId == 9 && placeIndex >= 0 && placeIndex < 3 ? points[placeIndex] : 0.0f;
    }
};

// Three laps in which competitor i always crosses i seconds after competitor i-1, so places follow
// registry order.
struct PointsRun {
    explicit PointsRun(int32_t classId, int competitors = 5) : r(26, &event)
    {
        for (int i = 0; i < competitors; ++i)
            event.Register(TRunRegistryEntry{i + 1, i + 1, "C", "", classId}, 101 + i);
        r.Show();
        r.Event(T0, kStartEvent);
        for (int lap = 0; lap < 3; ++lap)
            for (int i = 0; i < competitors; ++i)
                r.Passing(T0 + 10000 + lap * 60000 + i * 1000, 101 + i);
        r.run->SetSortMode(TSortMode::LapsAndTime);
        r.run->CalculateResults();
    }
    // Points are listed by registry id, not by result place.
    std::vector<float> Points() const
    {
        std::vector<float> points;
        for (int id = 1; id <= static_cast<int>(event.registry.size()); ++id)
            points.push_back(r.run->FindCompetitorByRegistryId(id)->GetPoints());
        return points;
    }
    // clock and event are built before r, so the run sees the replaced clock and a live event.
    ScopedClock clock;
    PointsEvent event;
    RunInFolder r;
};

// With 5 competitors, places 4 and 5 fall outside the three-place scheme and get 0. Clearing sets
// every competitor back to 0.
TEST(ClassPoints, PlacesBeyondTheSchemeGetNone)
{
    PointsRun p(3);
    ASSERT_EQ(p.r.run->GetClassResultsCount(), 1);
    EXPECT_EQ(p.r.run->GetClassResultsId(0), 3);
    p.r.run->AssignClassPoints(3);
    EXPECT_EQ(p.Points(), (std::vector<float>{25, 18, 15, 0, 0}));
    p.r.run->ClearClassPoints(3);
    EXPECT_EQ(p.Points(), (std::vector<float>{0, 0, 0, 0, 0}));
}

// The points follow the places the results list shows: a leader moved two places back by a
// position penalty is shown third and gets the third place's points.
TEST(ClassPoints, FollowThePlacesAfterAPositionPenalty)
{
    // A 2-place penalty moves the leader from first to third. Listed by registry id, the points
    // become 15, 25, 18, 0.
    PointsRun p(3, 4);
    TRunCompetitor* leader = p.r.run->FindCompetitorByRegistryId(1);
    leader->SetPositionPenalty(2);
    leader->SetPositionPenaltyTarget(1);
    p.r.run->CalculateResults();
    ASSERT_EQ(p.r.run->GetCompetitor(2), leader);
    p.r.run->AssignClassPoints(3);
    EXPECT_EQ(p.Points(), (std::vector<float>{15, 25, 18, 0}));
}

TEST(ClassPoints, ClassWithoutSchemeOrGoneFromTheEventGivesNoPoints)
{
    // Class 4 has no scheme and class 8 is unknown to the event. In both cases the preset 7 points
    // are replaced by 0.
    for (int32_t classId : {4, 8}) {
        SCOPED_TRACE(classId);
        PointsRun p(classId, 2);
        for (int id : {1, 2})
            p.r.run->FindCompetitorByRegistryId(id)->SetPoints(7.0f);
        p.r.run->AssignClassPoints(classId);
        EXPECT_EQ(p.Points(), (std::vector<float>{0, 0}));
    }
}

// No class group for class 5 exists in this run, so assigning and clearing leave the 7 points
// alone. Group indices -1 and 1 are out of range and give -1.
TEST(ClassPoints, ClassIdWithoutGroupChangesNothing)
{
    PointsRun p(3, 2);
    p.r.run->FindCompetitorByRegistryId(1)->SetPoints(7.0f);
    p.r.run->AssignClassPoints(5);
    p.r.run->ClearClassPoints(5);
    EXPECT_EQ(p.Points(), (std::vector<float>{7, 0}));
    EXPECT_EQ(p.r.run->GetClassResultsId(-1), -1);
    EXPECT_EQ(p.r.run->GetClassResultsId(1), -1);
}

// This run has no event, so it has no class group (id -1). AssignClassPoints(-1) still sets the
// points back to 0.
TEST(ClassPoints, RunWithoutEventClearsTheGroupOnly)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    r.Passing(T0 + 10000, 101);
    r.run->CalculateResults();
    ASSERT_EQ(r.run->GetClassResultsId(0), -1);
    r.run->GetCompetitor(0)->SetPoints(3.0f);
    r.run->AssignClassPoints(-1);
    EXPECT_EQ(r.run->GetCompetitor(0)->GetPoints(), 0.0f);
}

} // namespace
