/*
 * Checks how TRun::AddHit takes hits in: what it refuses, repeats it drops, flag events, the
 * minimum lap time, insertion in time order, warm-up and start handling, time over, hits-file
 * saving, start moves, loading, leader laps and late arrivals. Each test fixes the clock with
 * ScopedClock, builds a RunInFolder and calls Show. It then feeds hits through Passing, Event or
 * AddHit and reads back the hit list, hit flags and run state. HitsSaveCounter is one counter
 * shared by every run, so the save tests set or reset it themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/engine_run.h"
#include "support/temp_folder.h"

using namespace testsupport;


namespace {

// Millisecond offsets are added to T0. Because T0 is a whole second, the flag test can expect a
// start stamped from a clock at T0 + 250 to land exactly on T0.
constexpr int64_t T0 = kStartTime;   // a whole second

// One live AddHit call with the given time, voltage and loop byte. taken says whether a hit comes
// back and is listed.
struct RefusalCase {
    const char* name;
    int64_t time;
    int32_t voltage;
    // The cases show the loop code sits in the high nibble: 0x60 is taken, 0x70 is refused, and
    // 0xF0 is still refused with the top bit set.
    uint16_t loop;
    bool taken;
};

class IntakeRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(IntakeRefusals, RefusesWhatCannotBeARealPassing)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    const RefusalCase& c = GetParam();
    // The last argument is 0 here, unlike the 1 used by the loading test further down.
    TRunHit* hit = r.run->AddHit(c.time, 5, hfPassing, "", 0, c.voltage, c.loop, 0);
    EXPECT_EQ(hit != nullptr, c.taken);
    EXPECT_EQ(r.run->Hits().size(), c.taken ? 1u : 0u);
}

// Times are in ms. 4294967295 * 1000 + 999 is the last millisecond whose whole second fits in 32
// bits, and one millisecond later is refused. Voltages 4444 and 1111 are refused while 4443 is
// taken, and a time of -1 (now) is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntakeRefusals,
    testing::Values(RefusalCase{"LastSecondThatFits32Bits", 4294967295LL * 1000 + 999, 0, 0, true},
                    RefusalCase{"OneSecondLater", 4294967296LL * 1000, 0, 0, false},
                    RefusalCase{"Voltage4444", T0, 4444, 0, false},
                    RefusalCase{"Voltage1111", T0, 1111, 0, false},
                    RefusalCase{"Voltage4443", T0, 4443, 0, true},
                    RefusalCase{"LoopCode7", T0, 0, 0x70, false},
                    RefusalCase{"LoopCode7WithToggle", T0, 0, 0xF0, false},
                    RefusalCase{"LoopCode6", T0, 0, 0x60, true},
                    RefusalCase{"TimeNow", -1, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct RepeatCase {
    const char* name;
    int64_t offset;         // from the held passing of transponder 5 at T0
    int32_t transponder;
    // Held: AddHit hands back the already held hit itself. Dropped: it returns nullptr. Taken: a
    // second hit is listed.
    enum { Held, Dropped, Taken } result;
};

class IntakeRepeats : public testing::TestWithParam<RepeatCase> {};

TEST_P(IntakeRepeats, DropsRepeatsWithinFiveSeconds)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    // Transponder 5 at T0 is the reference that every case's offset is measured from.
    TRunHit* held = r.Passing(T0, 5);
    ASSERT_NE(held, nullptr);
    const RepeatCase& c = GetParam();
    TRunHit* hit = r.Passing(T0 + c.offset, c.transponder);
    switch (c.result) {
    case RepeatCase::Held:
        EXPECT_EQ(hit, held);
        EXPECT_EQ(r.run->Hits().size(), 1u);
        EXPECT_EQ(HitsSaveCounter(), 1);   // the held hit is returned before anything counts
        break;
    case RepeatCase::Dropped:
        EXPECT_EQ(hit, nullptr);
        EXPECT_EQ(r.run->Hits().size(), 1u);
        break;
    case RepeatCase::Taken:
        ASSERT_NE(hit, nullptr);
        EXPECT_NE(hit, held);
        EXPECT_EQ(r.run->Hits().size(), 2u);
        break;
    }
}

// The window is symmetric: 4999 ms either side of the held passing is dropped and 5000 ms either
// side is taken. Another transponder only 100 ms later is always taken.
INSTANTIATE_TEST_SUITE_P(Cases, IntakeRepeats,
                         testing::Values(RepeatCase{"SameTimeReturnsTheHeldHit", 0, 5, RepeatCase::Held},
                                         RepeatCase{"Later4999", 4999, 5, RepeatCase::Dropped},
                                         RepeatCase{"Later5000", 5000, 5, RepeatCase::Taken},
                                         RepeatCase{"Earlier4999", -4999, 5, RepeatCase::Dropped},
                                         RepeatCase{"Earlier5000", -5000, 5, RepeatCase::Taken},
                                         RepeatCase{"OtherTransponder", 100, 6, RepeatCase::Taken}),
                         [](const auto& info) { return std::string(info.param.name); });

// Race-control events all carry transponder 0; the operator's flag changes a second apart (or in the
// same whole second) are each recorded, and the flag state follows the last of them.
struct FlagStep {
    int64_t after;          // ms after the step before (the first: after the start)
    uint32_t event;
    int flagState;          // TRun::GetFlagState after the step
};

// Steps that follow one start event, with the hit count expected before and after a
// save-and-reload round trip.
struct FlagCase {
    const char* name;
    std::vector<FlagStep> steps;
    size_t hits;            // the start included
};

// Lets gtest print the case name, since the struct holds a vector.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class IntakeFlags : public testing::TestWithParam<FlagCase> {};

TEST_P(IntakeFlags, EveryFlagChangeIsRecordedAndSurvivesTheHitsFile)
{
    // Events given time -1 take the clock's time. The start therefore lands on T0, the whole
    // second below T0 + 250.
    ScopedClock clock(T0 + 250);
    RunInFolder r;
    r.Show();
    TRunHit* start = r.Event(-1, kStartEvent, "Старт");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->time, static_cast<uint64_t>(T0));   // the PC clock in whole seconds
    const FlagCase& c = GetParam();
    for (size_t i = 0; i < c.steps.size(); ++i) {
        // Moves the replaceable clock forward, so each step's event is stamped that many ms after
        // the previous one.
        clock.clock.Advance(c.steps[i].after);
        EXPECT_NE(r.Event(-1, c.steps[i].event), nullptr) << "step " << i;
        EXPECT_EQ(r.run->GetFlagState(), c.steps[i].flagState) << "step " << i;
    }
    EXPECT_EQ(r.run->Hits().size(), c.hits);

    r.run->SaveHitsFile();
    // A second TRun on the same folder, so its hits can only come from the saved hits file.
    TRun reloaded(26, "Race", r.folder.Path(), nullptr, nullptr);
    // The call is made on the reloaded run before its hits and flag state are checked.
    reloaded.GetLogCount();
    EXPECT_EQ(reloaded.Hits().size(), c.hits) << "nothing dropped on reading";
    EXPECT_EQ(reloaded.GetFlagState(), c.steps.back().flagState);
}

// Flag states in these cases are 0 for green, 1 yellow, 2 red and 3 finish. Two different flags
// 300 ms apart are both recorded (3 hits with the start). The same flag twice within one second is
// a single event (2 hits).
INSTANTIATE_TEST_SUITE_P(
    Cases, IntakeFlags,
    testing::Values(FlagCase{"YellowThenGreenOneSecondApart", {{1000, kYellowEvent, 1}, {1000, kStartEvent, 0}}, 3},
                    FlagCase{"RedYellowFinishOneSecondApart",
                             {{1000, kRedEvent, 2}, {1000, kYellowEvent, 1}, {1000, kFinishEvent, 3}}, 4},
                    FlagCase{"YellowThenRedInTheSameSecond", {{1000, kYellowEvent, 1}, {300, kRedEvent, 2}}, 3},
                    FlagCase{"SameFlagTwiceInTheSameSecondIsOneEvent", {{1000, kYellowEvent, 1}, {300, kYellowEvent, 1}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Transponder 5 at +10 s, 7 at +11 s, then 5 again at +12 s. The repeat rule only compares with
// the latest earlier hit, transponder 7, so the third passing is kept.
TEST(Intake, RepeatRuleReachesOnlyTheLatestEarlierHit)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    // 3 s minimum lap; the 2 s between the two passings of transponder 5 falls below it.
    r.run->SetMinLapTime(3000);
    r.Passing(T0 + 10000, 5);
    r.Passing(T0 + 11000, 7);
    TRunHit* hit = r.Passing(T0 + 12000, 5);
    ASSERT_NE(hit, nullptr);
    // The minimum lap time walks further back than the repeat rule and still finds transponder 5.
    EXPECT_TRUE(hit->Has(hfIgnored));
}

// gap is measured from transponder 5's first passing, and previousEdit is ORed into that passing
// after it is taken.
struct MinLapCase {
    const char* name;
    int64_t gap;
    uint32_t previousEdit;   // flag added to the previous passing
    bool ignored;
};

class IntakeMinLap : public testing::TestWithParam<MinLapCase> {};

TEST_P(IntakeMinLap, FlagsLapsShorterThanTheMinimum)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    // 30 s minimum lap. The 20 s gap is short and the 30 s gap is not, so the boundary itself
    // counts as a full lap.
    r.run->SetMinLapTime(30000);
    TRunHit* previous = r.Passing(T0, 5);
    previous->flags |= GetParam().previousEdit;
    // Puts another transponder in between, so the minimum-lap check must walk back past it.
    r.Passing(T0 + 5000, 6);
    TRunHit* hit = r.Passing(T0 + GetParam().gap, 5);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Has(hfIgnored), GetParam().ignored);
}

// A previous passing marked deleted or ignored does not make a 20 s lap ignored.
INSTANTIATE_TEST_SUITE_P(Cases, IntakeMinLap,
                         testing::Values(MinLapCase{"TwentySeconds", 20000, 0, true},
                                         MinLapCase{"ThirtySeconds", 30000, 0, false},
                                         MinLapCase{"PreviousDeleted", 20000, hfDeleted, false},
                                         MinLapCase{"PreviousIgnored", 20000, hfIgnored, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// SetMinLapTime is never called here. The 6 s lap also lies outside the 5 s repeat window, so the
// passing is neither dropped nor flagged.
TEST(Intake, MinimumLapTimeZeroFlagsNothing)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Passing(T0, 5);
    r.Passing(T0 + 1000, 6);
    EXPECT_FALSE(r.Passing(T0 + 6000, 5)->Has(hfIgnored));
}

// The passing at +15 s arrives after the one at +20 s and must land between +10 s and +20 s, in
// both the hit list and the log.
TEST(Intake, APassingBeforeTheLastHitIsInsertedInTimeOrder)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    r.Passing(T0 + 10000, 1);
    r.Passing(T0 + 20000, 2);
    TRunHit* late = r.Passing(T0 + 15000, 3);
    ASSERT_NE(late, nullptr);
    const auto& hits = r.run->Hits();
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[2], late);
    for (size_t i = 0; i < hits.size(); ++i) {
        // Each hit's index field must match its slot after the insertion renumbers the list.
        EXPECT_EQ(hits[i]->index, static_cast<int>(i));
        if (i > 0) {
            EXPECT_LT(hits[i - 1]->time, hits[i]->time);
        }
    }
    ASSERT_EQ(r.run->GetLogCount(), 4);
    EXPECT_EQ(r.run->GetLogHit(2), late);
}

// A warm-up given after the finish turns the earlier start into a warm-up hit, flags earlier
// passings as warm-up and clears Finished from the run state.
TEST(Intake, WarmUpAfterStartTurnsTheRunBackToWarmUp)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    TRunHit* start = r.Event(T0, kStartEvent);
    TRunHit* passing = r.Passing(T0 + 10000, 1);
    r.Event(T0 + 20000, kFinishEvent);
    EXPECT_EQ(r.run->GetRunState() & TRunState::Finished, TRunState::Finished);
    // Set by hand so the test can see the warm-up clear yellow from earlier passings.
    passing->flags |= hfYellow;
    TRunHit* warmUp = r.Event(T0 + 30000, kWarmUpEvent);
    ASSERT_NE(warmUp, nullptr);
    EXPECT_FALSE(start->Has(hfStartCmd));
    EXPECT_TRUE(start->Has(hfWarmUp));
    EXPECT_FALSE(start->Has(hfGreen));
    EXPECT_TRUE(passing->Has(hfWarmUp));
    EXPECT_FALSE(passing->Has(hfYellow));
    EXPECT_EQ(r.run->GetRunState() & TRunState::Finished, TRunState::None);
    // The warm-up hit itself carries no lap number and no position.
    EXPECT_EQ(warmUp->lapNumber, 0);
    EXPECT_EQ(warmUp->position, 0);
}

// The operator's warm-up starts everyone again, penalties and points included; only a warm-up read
// back from the hits file leaves those to what the event file stored.
TEST(Intake, WarmUpGivenLiveStartsEveryoneAgainPenaltiesAndPointsIncluded)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    // The competitor is reached through the passing that created it.
    TRunCompetitor* c = r.Passing(T0 + 10000, 1)->competitor;
    ASSERT_NE(c, nullptr);
    c->SetTimePenalty(3000);
    c->SetLapsPenalty(1);
    c->SetPositionPenalty(1);
    c->SetBestLapPenalty(1000);
    c->SetPoints(10.0f);
    // Unlike a warm-up read back from the hits file, this live warm-up zeroes every penalty, the
    // points and the lap count.
    r.Event(T0 + 30000, kWarmUpEvent);
    EXPECT_EQ(c->GetTimePenalty(), 0);
    EXPECT_EQ(c->GetLapsPenalty(), 0);
    EXPECT_EQ(c->GetPositionPenalty(), 0);
    EXPECT_EQ(c->GetBestLapPenalty(), 0);
    EXPECT_EQ(c->GetPoints(), 0.0f);
    EXPECT_EQ(c->GetLaps(), 0);
}

// A second warm-up walks back through earlier hits and stops at the first warm-up. Hits before
// that point keep whatever flags they have.
TEST(Intake, WarmUpWalkStopsAtThePreviousWarmUp)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    TRunHit* before = r.Event(T0, kStartEvent);
    TRunHit* firstWarmUp = r.Event(T0 + 10000, kWarmUpEvent);
    before->flags = kStartEvent;   // as if it had never been turned
    TRunHit* start = r.Event(T0 + 20000, kStartEvent);
    // Turns only the start at +20 s. The first warm-up keeps its command, and the hand-reset start
    // before it keeps hfStartCmd.
    r.Event(T0 + 30000, kWarmUpEvent);
    EXPECT_TRUE(start->Has(hfWarmUp));
    EXPECT_TRUE(firstWarmUp->Has(hfWarmUpCmd));
    EXPECT_TRUE(before->Has(hfStartCmd));   // behind the previous warm-up: untouched
}

// Start mode 1 makes the start wait for the first passing, which GetWaitingForFirstPassing reports
// as 1.
TEST(Intake, StartWithFirstPassingModeWaitsForTheFirstPassing)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.run->SetStartMode(1);
    r.Event(T0, kStartEvent);
    EXPECT_EQ(r.run->GetWaitingForFirstPassing(), 1);
}

struct ExtraLapsCase {
    const char* name;
    int finishMode;
    int extraLaps;
    int totalLaps;
};

class IntakeTimeOver : public testing::TestWithParam<ExtraLapsCase> {};

// Finish mode 2 with 2 extra laps turns the total from 99 into 13 when the leader is on lap 10 at
// time over. With no extra laps, or with finish mode 1, the total stays 99.
TEST_P(IntakeTimeOver, ExtraLapsFollowTheLeaderLapAtTimeOver)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.run->SetFinishMode(GetParam().finishMode);
    r.run->SetExtraLaps(GetParam().extraLaps);
    r.run->SetTotalLaps(99);
    r.Event(T0, kStartEvent);
    // The leader's passing as the lap engine numbers it.
    TRunHit* leader = r.Passing(T0 + 600000, 1);
    leader->lapNumber = 10;
    r.Passing(T0 + 601000, 2)->lapNumber = 9;
    // The time-over event is given directly by its flag, hfTimeOver.
    TRunHit* timeOver = r.Event(T0 + 700000, hfTimeOver);
    ASSERT_NE(timeOver, nullptr);
    EXPECT_EQ(timeOver->GetLeaderLap(), 10);
    EXPECT_TRUE(Has(r.run->GetRunState(), TRunState::TimeOver));
    EXPECT_EQ(r.run->GetTotalLaps(), GetParam().totalLaps);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntakeTimeOver,
                         testing::Values(ExtraLapsCase{"FinishByTimeWithExtraLaps", 2, 2, 13},
                                         ExtraLapsCase{"NoExtraLaps", 2, 0, 99},
                                         ExtraLapsCase{"FinishByLaps", 1, 2, 99}),
                         [](const auto& info) { return std::string(info.param.name); });

// 999 counting intakes and one with save=0 leave the file unwritten. The next counting intake, the
// 1000th, writes it and resets the counter to 0. Start, finish and close events each write at
// once, while a yellow only counts.
TEST(Intake, SavesOnEveryThousandthSavingIntakeAndAtOnceOnStartFinishAndClose)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    const std::string file = r.run->GetHitsFileName();
    // Passings are 200 ms apart and transponders cycle through 50, so each transponder's passings
    // are 10 s apart. That keeps every one clear of the 5 s repeat window.
    for (int i = 0; i < 999; ++i)
        ASSERT_NE(r.Passing(T0 + i * 200, 1 + i % 50), nullptr) << i;
    r.Passing(T0 + 999 * 200, 1 + 999 % 50, 0, /*save=*/0);   // does not count
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(HitsSaveCounter(), 999);
    r.Passing(T0 + 1000 * 200, 1 + 1000 % 50);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(HitsSaveCounter(), 0);
    // Removed so the following checks see only new writes.
    std::filesystem::remove(file);

    r.Passing(T0 + 1001 * 200, 1 + 1001 % 50);
    EXPECT_EQ(HitsSaveCounter(), 1);
    struct {
        uint32_t flags;
    } events[] = {{kStartEvent}, {kFinishEvent}, {hfClosed}};
    // Events 10 s apart, so none merges with another inside one second.
    int64_t t = T0 + 300000;
    for (const auto& e : events) {
        std::filesystem::remove(file);
        r.Event(t, e.flags);
        t += 10000;
        EXPECT_TRUE(std::filesystem::exists(file)) << e.flags;
        EXPECT_EQ(HitsSaveCounter(), 0);
    }
    r.Event(t, kYellowEvent);
    EXPECT_EQ(HitsSaveCounter(), 1);
}

// The counter starts at 998. Run a's passing raises it to 999 without saving, and run b's raises
// it to 1000, so only b writes its file.
TEST(Intake, SaveCounterIsSharedByAllRuns)
{
    ScopedClock clock;
    RunInFolder a(1), b(2);
    a.Show();
    b.Show();
    HitsSaveCounter() = 998;
    a.Passing(T0, 1);
    b.Passing(T0, 1);
    EXPECT_FALSE(std::filesystem::exists(a.run->GetHitsFileName()));
    EXPECT_TRUE(std::filesystem::exists(b.run->GetHitsFileName()));
}

TEST(Intake, MoveStartWithoutAStartCommandGivesNothing)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Passing(T0, 5);
    // Nothing is moved or added while the run has no start command.
    EXPECT_EQ(r.run->AddHit(T0 - 5000, kMoveStartTransponder, 0, "", 1, 0, 0, 0), nullptr);
    EXPECT_EQ(r.run->Hits().size(), 1u);
}

// The start goes from +10 s to +30 s. The same hit is returned and is re-sorted after the passing
// at +20 s in both the hit list and the log, while the warm-up at T0 stays first.
TEST(Intake, MoveStartMovesTheFirstStartAndResortsHitsAndLog)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kWarmUpEvent);
    TRunHit* start = r.Event(T0 + 10000, kStartEvent);
    TRunHit* passing = r.Passing(T0 + 20000, 5);
    TRunHit* moved = r.run->AddHit(T0 + 30000, kMoveStartTransponder, 0, "", 1, 0, 0, 0);
    EXPECT_EQ(moved, start);
    EXPECT_EQ(start->time, static_cast<uint64_t>(T0 + 30000));
    const auto& hits = r.run->Hits();
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[1], passing);
    EXPECT_EQ(hits[2], start);
    ASSERT_EQ(r.run->GetLogCount(), 3);
    EXPECT_EQ(r.run->GetLogHit(1), passing);
    EXPECT_EQ(r.run->GetLogHit(2), start);
}

// Moving the start to now with the clock at T0 + 60.5 s stamps it at the whole second, T0 + 60000.
TEST(Intake, MoveStartToNowUsesTheClock)
{
    ScopedClock clock(T0 + 60500);
    RunInFolder r;
    r.Show();
    TRunHit* start = r.Event(T0, kStartEvent);
    EXPECT_EQ(r.run->AddHit(-1, kMoveStartTransponder, 0, "", 1, 0, 0, 0), start);
    EXPECT_EQ(start->time, static_cast<uint64_t>(T0 + 60000));
}

// With the last argument 1 (loading), a 10 s lap under a 30 s minimum is not flagged. Time -1 is
// stored as all bits set rather than taken from the clock.
TEST(Intake, LoadingKeepsTimeMinusOneAndFlagsNoShortLaps)
{
    ScopedClock clock;
    RunInFolder r;
    r.run->SetMinLapTime(30000);
    TRunHit* a = r.run->AddHit(T0, 5, hfPassing, "", 0, 0, 0, 1);
    TRunHit* b = r.run->AddHit(T0 + 10000, 5, hfPassing, "", 0, 0, 0, 1);
    TRunHit* c = r.run->AddHit(-1, 6, hfPassing, "", 0, 0, 0, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(b->Has(hfIgnored));
    EXPECT_EQ(c->time, ~0ULL);
    // A start moved to "now" while loading would land at the end of time: refused.
    TRunHit* start = r.run->AddHit(T0 - 60000, 0, kStartEvent, "", 0, 0, 0, 1);
    ASSERT_NE(start, nullptr);
    // Refused, and the start keeps the time it was loaded with.
    EXPECT_EQ(r.run->AddHit(-1, kMoveStartTransponder, 0, "", 0, 0, 0, 1), nullptr);
    EXPECT_EQ(start->time, static_cast<uint64_t>(T0 - 60000));
}

// Two competitors, with competitor 1 ahead on both laps. UpdateLeaderLaps marks the leader's
// passings, gives the follower's passings the leader lap and sets positions 1 and 2.
TEST(Intake, LeaderLapsAndStandingsFollowTheLapNumbers)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kStartEvent);
    TRunHit* a1 = r.Passing(T0 + 60000, 1);
    TRunHit* b1 = r.Passing(T0 + 61000, 2);
    TRunHit* a2 = r.Passing(T0 + 120000, 1);
    TRunHit* b2 = r.Passing(T0 + 125000, 2);
    // Lap numbers as the lap engine gives them.
    a1->lapNumber = 1;
    b1->lapNumber = 1;
    a2->lapNumber = 2;
    b2->lapNumber = 2;
    // Cleared so the positions checked below can only come from UpdateLeaderLaps.
    for (TRunHit* h : {a1, b1, a2, b2})
        h->position = 0;
    r.run->UpdateLeaderLaps(0, 0);
    EXPECT_TRUE(a1->Has(hfLeaderLap));
    EXPECT_FALSE(b1->Has(hfLeaderLap));
    EXPECT_TRUE(a2->Has(hfLeaderLap));
    EXPECT_EQ(b1->GetLeaderLap(), 1);
    EXPECT_EQ(b2->GetLeaderLap(), 2);
    EXPECT_EQ(a1->position, 1);
    EXPECT_EQ(b1->position, 2);
    EXPECT_EQ(a2->position, 1);
    EXPECT_EQ(b2->position, 2);
    ASSERT_EQ(b2->standings.Size(), 2u);

    // A start given again (after a red flag, say) keeps the leader lap and the standings.
    TRunHit* restart = r.Event(T0 + 200000, kStartEvent);
    // A start after an earlier start is marked as repeated and copies the latest leader lap and
    // standings.
    EXPECT_TRUE(restart->Has(hfRepeatedStart));
    EXPECT_EQ(restart->GetLeaderLap(), 2);
    EXPECT_EQ(restart->standings.Size(), 2u);
}

// WithdrawHit marks a competitor's hit deleted and empties its rows, but the hit stays listed. A
// start event in a run with no competitors is left unmarked.
TEST(Intake, WithdrawHitTakesTheHitOutOfEveryCompetitorButLeavesItListed)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    TRunHit* lone = r.Passing(T0, 5);
    ASSERT_EQ(r.run->GetCompetitorCount(), 1);
    r.run->WithdrawHit(lone);
    EXPECT_TRUE(lone->Has(hfDeleted));
    EXPECT_EQ(r.run->Hits().size(), 1u);
    EXPECT_TRUE(r.run->GetCompetitor(0)->rows.empty());

    RunInFolder empty;
    empty.Show();
    TRunHit* event = empty.Event(T0, kStartEvent);
    empty.run->WithdrawHit(event);
    EXPECT_FALSE(event->Has(hfDeleted));   // no competitors: unchanged
}

} // namespace

namespace {

// Captures each hit's leader lap and hfLeaderLap bit in hit order, so live intake can be compared
// with a full UpdateLeaderLaps pass.
std::vector<std::pair<int, uint32_t>> LeaderLaps(const TRun& run)
{
    std::vector<std::pair<int, uint32_t>> out;
    for (const TRunHit* h : run.Hits())
        out.emplace_back(h->GetLeaderLap(), h->flags & hfLeaderLap);
    return out;
}

// Leader-lap data built live during intake must equal what a full pass from the first hit gives,
// both after the start and after a later warm-up.
TEST(Intake, LiveLeaderLapsEqualAPassFromTheFirstHitAlsoAfterASecondWarmUp)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(T0, kWarmUpEvent);
    for (int lap = 1; lap <= 4; ++lap)
        r.Passing(T0 + lap * 60000, 5);   // warm-up laps numbered 0 to 3
    r.Event(T0 + 300000, kStartEvent);
    for (int lap = 1; lap <= 3; ++lap) {
        // Transponder 5 laps every 61 s and transponder 6 every 62 s, so 5 leads each lap.
        r.Passing(T0 + 300000 + lap * 61000, 5);
        r.Passing(T0 + 300000 + lap * 62000, 6);
    }
    auto live = LeaderLaps(*r.run);
    // Recomputes from the first hit; a mismatch would show live intake drifting from a full pass.
    r.run->UpdateLeaderLaps(0, 0);
    EXPECT_EQ(LeaderLaps(*r.run), live);

    // The second warm-up takes the start's command away: the warm-up laps count again.
    r.Event(T0 + 600000, kWarmUpEvent);
    live = LeaderLaps(*r.run);
    r.run->UpdateLeaderLaps(0, 0);
    EXPECT_EQ(LeaderLaps(*r.run), live);
}

// Passings in arrival order (a start among them), one of them watched: its closing sector, live and
// after a recalculation. A passing that arrives late rebuilds the rows from its own on, so earlier
// rows keep what they were built with; a recalculation splits every lap with the sector count the
// competitor has learnt by then.
struct LateArrivalCase {
    const char* name;
    // atSeconds is relative to T0. loop is the loop byte given to Passing, and start sends a start
    // event instead of a passing.
    struct Arrival {
        int64_t atSeconds;
        uint16_t loop;
        bool start;
    } arrivals[5];
    int watched;   // index into arrivals
    // The first three sector times of the watched hit once every arrival is in.
    int32_t liveSectors[3];
    int32_t recalculatedSectors[3];
};

class LateArrival : public testing::TestWithParam<LateArrivalCase> {};

TEST_P(LateArrival, EarlierRowsKeepTheirSectorsAndStandings)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    std::vector<TRunHit*> hits;
    std::vector<std::pair<int32_t, std::vector<TRunHit*>>> before;
    for (const LateArrivalCase::Arrival& a : GetParam().arrivals) {
        const int64_t time = T0 + a.atSeconds * 1000;
        // What the hits earlier in time than this one show before it arrives.
        before.clear();
        for (const TRunHit* h : r.run->Hits()) {
            if (h->time < static_cast<uint64_t>(time))
                before.emplace_back(h->position, h->standings);
        }
        hits.push_back(a.start ? r.Event(time, kStartEvent) : r.Passing(time, 5, a.loop));
        ASSERT_NE(hits.back(), nullptr);
    }
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(r.run->Hits()[i]->position, before[i].first) << i;
        EXPECT_EQ(r.run->Hits()[i]->standings, before[i].second) << i;
    }
    const TRunHit* watched = hits[static_cast<size_t>(GetParam().watched)];
    auto sectors = [watched] { return std::vector<int32_t>(watched->sectorTimes, watched->sectorTimes + 3); };
    const auto& p = GetParam();
    EXPECT_EQ(sectors(), std::vector<int32_t>(p.liveSectors, p.liveSectors + 3));
    // A full recalculation, after which the watched hit's sectors follow the split described
    // above.
    r.run->Recalculate(false);
    EXPECT_EQ(sectors(), std::vector<int32_t>(p.recalculatedSectors, p.recalculatedSectors + 3));
}

// Both orders give the 30 s passing the live sectors 0, 20000, 0, where 20000 is 30 s less the 10
// s passing. After recalculation both give 0, 0, 20000.
INSTANTIATE_TEST_SUITE_P(
    Cases, LateArrival,
    testing::Values(
        // A pre-start read delivered after the start: the line passing at +30 s closed the second
        // sector when it arrived, and the late one before the start leaves it so.
        LateArrivalCase{"PreStartPassingAfterTheStartEvent",
                        {{10, 0x10, false}, {30, 0x00, false}, {100, 0, true}, {120, 0x20, false}, {60, 0x00, false}},
                        1, {0, 20000, 0}, {0, 0, 20000}},
        LateArrivalCase{"AllInTimeOrder",
                        {{10, 0x10, false}, {30, 0x00, false}, {60, 0x00, false}, {100, 0, true}, {120, 0x20, false}},
                        1, {0, 20000, 0}, {0, 0, 20000}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
