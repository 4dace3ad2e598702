/*
 * Checks how a run orders its results. The Field fixture starts a run and seats competitors in one
 * of two ways: by feeding cumulative lap times through FeedHits, or with no hit at all. Order runs
 * CalculateResults and reads the names back in list order. Each test builds a field, may change
 * the sort mode, a penalty or the tie-break key, then calls Order again to see the new order.
 * Tests cover the sort modes, the column tie-break in CompareTieBreak, time, lap, best-lap and
 * position penalties, class groups, run best sectors and position changes. TieBreakKey objects set
 * the column key that CompareTieBreak reads.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ResultsOrdering.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"

using namespace testsupport;

namespace {

// Clock time of the start event each Field sends. Hit times are in milliseconds counted from it,
// so 60000 is the 60 s of the test comments, and a later Passing at T0 + 60000 + 65000 continues a
// lap fed by Add at 60000.
constexpr int64_t T0 = kStartTime;

// A started run (zero lap on, so every passing counts a lap) with competitors fed lap by lap.
struct Field {
    // The run is shown and its settings are made before the start event at T0, and Add feeds hits
    // relative to that start. With no event the run has no registry records, so all competitors
    // land in the class group -1 (see RunWithoutRegistryRecordsIsOneGroup).
    explicit Field(TSortMode sortMode, FakeRunEvent* event = nullptr) : r(26, event)
    {
        r.Show();
        r.run->SetSortMode(sortMode);
        // With zero lap on, the first crossing already closes a lap, so N lap times give N laps:
        // {60000, 60000, 61000} gives three laps totalling 181 s.
        r.run->SetZeroLap(1);
        r.Event(T0, kStartEvent);
    }
    // Laps of the given times for a transponder; names it "C<transponder>".
    TRunCompetitor* Add(int32_t transponder, std::initializer_list<int> lapTimes, int64_t startOffset = 0)
    {
        std::vector<TimedHit> rows;
        // Hit times are cumulative from startOffset: lapTimes {60000, 60000, 61000} give rows at
        // 60000, 120000 and 181000.
        int64_t t = startOffset;
        for (int lap : lapTimes) rows.push_back({t += lap, transponder});
        // The null check covers FeedHits giving back no hit; Add then names nobody and returns
        // null.
        TRunHit* last = FeedHits(*r.run, rows);
        TRunCompetitor* c = last ? last->competitor : nullptr;
        if (c)
            c->SetName("C" + std::to_string(transponder));
        return c;
    }
    // A competitor seated in the run that has taken no hit.
    TRunCompetitor* Idle(int registryId, const char* name)
    {
        // The run takes ownership of the new competitor and the returned pointer stays owned by
        // it. Having no hit, the competitor sorts behind every competitor with a crossing in the
        // tests below.
        TRunCompetitor* c = r.run->SeatCompetitor(std::make_unique<TRunCompetitor>(registryId));
        c->SetName(name);
        return c;
    }
    // Recalculates on every call, so penalties, sort modes or tie-break keys set between two calls
    // show up in the second result. Names are read from the run's competitor list in its sorted
    // order.
    std::vector<std::string> Order()
    {
        r.run->CalculateResults();
        std::vector<std::string> names;
        for (int i = 0; i < r.run->GetCompetitorCount(); ++i)
            names.push_back(r.run->GetCompetitor(i)->GetName());
        return names;
    }
    // Declared before r, so the clock is constructed before the run and destroyed after it,
    // whatever order the constructor's initializer list gives.
    ScopedClock clock;
    RunInFolder r;
};

using Names = std::vector<std::string>;

// Total times alone would give C2, C1, C3. C3's later sector passing puts it first, the two-lap C4
// follows all three-lappers, and the hitless C5 is last. Position then runs 1 to 5 down the list,
// and the leader is the first entry.
TEST(ResultsOrder, SortMode1LapsThenSectorThenLastPassing)
{
    Field f(TSortMode::LapsAndTime);
    f.Add(1, {60000, 60000, 61000});   // 3 laps at 181 s
    f.Add(2, {60000, 60000, 60500});   // 3 laps at 180.5 s
    f.Add(3, {60000, 60000, 62000});   // 3 laps at 182 s, then into the first sector
    // At 200 s, 18 s after C3 closed its third lap at 182 s.
    f.r.Passing(T0 + 200000, 3, 0x10);
    f.Add(4, {70000, 70000});
    f.Idle(-60, "C5");
    EXPECT_EQ(f.Order(), (Names{"C3", "C2", "C1", "C4", "C5"}));
    EXPECT_EQ(f.r.run->GetLeader()->GetName(), "C3");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.r.run->GetCompetitor(i)->position, i + 1);
}

TEST(ResultsOrder, SortMode0BestLapThenGridThenLapsAndTime)
{
    // With key 2, CompareTieBreak ties every pair (case OtherKeyTies below), so no column key can
    // decide the 63 s tie here.
    TieBreakKey key(2);
    Field f(TSortMode::BestLap);
    f.Add(1, {65000, 63000});
    f.Add(2, {64000, 63000})->SetStartPosition(1);
    // A single 61 s lap is the best lap of the field, so C3 leads even with fewer laps than C1 and
    // C2.
    f.Add(3, {61000});
    f.Idle(-60, "C5");
    // Both C1 and C2 have 63 s; the smaller grid position decides (C1 has 0).
    EXPECT_EQ(f.Order(), (Names{"C3", "C1", "C2", "C5"}));
    // The best-lap order is a separate list and agrees with the results list here.
    EXPECT_EQ(f.r.run->GetBestLapOrder()[1]->GetName(), "C1");
}

// Three kinds of competitor: one with no hit, one with a single crossing, one with a 70 s lap.
// Without any best lap the order falls back to laps and time, and a crossing still ranks above no
// hit.
TEST(ResultsOrder, SortMode0WithoutBestLapFollowsLapsAndTime)
{
    Field f(TSortMode::BestLap);
    f.Idle(-60, "Idle");
    // Zero lap off: a first crossing gives no lap and so no best lap.
    f.r.run->SetZeroLap(0);
    f.r.Passing(T0 + 10000, 7);
    // Index 1 because Idle was seated first and no calculation has reordered the list yet;
    // transponder 8, seated next, lands at index 2.
    f.r.run->GetCompetitor(1)->SetName("Crossed");
    f.r.Passing(T0 + 20000, 8);
    // 90 s minus 20 s gives transponder 8 one lap of 70 s.
    f.r.Passing(T0 + 90000, 8);
    f.r.run->GetCompetitor(2)->SetName("Lapped");
    EXPECT_EQ(f.Order(), (Names{"Lapped", "Crossed", "Idle"}));
}

TEST(ResultsOrder, PenalisedBestLap)
{
    Field f(TSortMode::BestLap);
    // 61 s plus the 2 s penalty is 63 s, slower than C2's 62.5 s, so the penalty reverses the
    // order.
    f.Add(1, {61000})->SetBestLapPenalty(2000);
    f.Add(2, {62500});
    EXPECT_EQ(f.Order(), (Names{"C2", "C1"}));
    // After the reorder, index 0 is C2, and it holds place 1.
    EXPECT_EQ(f.r.run->GetCompetitor(0)->GetPlace(), 1);
}

TEST(ResultsOrder, PenaltyWithoutBestLapIsNoLapTime)
{
    Field f(TSortMode::BestLap);
    f.Add(1, {61000});
    // The penalty lands on a competitor with no best lap and must not become a lap time that could
    // beat C1's 61 s.
    f.Idle(-60, "Penalised")->SetBestLapPenalty(1000);
    EXPECT_EQ(f.Order(), (Names{"C1", "Penalised"}));
    // Checked both ways because a sort comparator must be strict: C1 before Penalised is true and
    // the reverse is false.
    EXPECT_TRUE(CompareForSortMode0Penalized(f.r.run->GetCompetitor(0), f.r.run->GetCompetitor(1)));
    EXPECT_FALSE(CompareForSortMode0Penalized(f.r.run->GetCompetitor(1), f.r.run->GetCompetitor(0)));
}

TEST(ResultsOrder, SortMode1PenalisedLapsAndTime)
{
    Field f(TSortMode::LapsAndTime);
    f.Add(1, {60000, 60000});
    f.Add(2, {60000, 61000});
    f.Add(3, {61000, 61000});
    // Indices still follow seating order here, since Order has not run yet.
    f.r.run->GetCompetitor(0)->SetTimePenalty(1500);   // 121.5 s: behind C2
    // C3 has the slowest two laps (122 s), yet the extra lap puts it first whatever the time.
    f.r.run->GetCompetitor(2)->SetLapsPenalty(1);      // three laps
    EXPECT_EQ(f.Order(), (Names{"C3", "C2", "C1"}));
}

TEST(ResultsOrder, SortMode2LapsThenSumOfLapTimes)
{
    Field f(TSortMode::SumOfLapTimes);
    f.r.run->SetZeroLap(0);   // every lap after the first crossing has an entry to sum
    // Sums: C1 60 + 60 = 120 s, C2 59 + 60 = 119 s, C3 58 s over one lap. The 5, 6 and 7 s first
    // crossings give no lap.
    f.Add(1, {5000, 60000, 60000});
    f.Add(2, {6000, 59000, 60000});
    f.Add(3, {7000, 58000});
    // One calculation gives the order: the laps that count are chosen before the sort.
    EXPECT_EQ(f.Order(), (Names{"C2", "C1", "C3"}));
    // Index 0 now holds C2, because the Order call above sorted the list. 119 s plus 2 s is 121 s,
    // one second behind C1.
    f.r.run->GetCompetitor(0)->SetTimePenalty(2000);   // C2: 121 s
    EXPECT_EQ(f.Order(), (Names{"C1", "C2", "C3"}));
}

TEST(ResultsOrder, SortMode2EqualSumsUseTheTieBreak)
{
    Field f(TSortMode::SumOfLapTimes);
    f.r.run->SetZeroLap(0);
    // Both sums are 60 s, since the first crossings give no lap, so the tie-break column decides.
    f.Add(1, {5000, 60000});
    f.Add(2, {6000, 60000});
    // Index 0 is C1 because nothing has sorted yet; key 3 ranks its empty name last (case
    // EmptyNameLast below).
    f.r.run->GetCompetitor(0)->SetName("");
    {
        TieBreakKey key(3);
        EXPECT_EQ(f.Order(), (Names{"C2", ""}));
    }
}

TEST(ResultsOrder, PointsBothWays)
{
    // Descending points put 12.5 before 5 before 0.
    Field f(TSortMode::PointsDescending);
    f.Idle(-1, "A")->SetPoints(5.0f);
    f.Idle(-2, "B")->SetPoints(12.5f);
    f.Idle(-3, "C")->SetPoints(0.0f);
    EXPECT_EQ(f.Order(), (Names{"B", "A", "C"}));
    EXPECT_TRUE(f.r.run->HasPoints());
    // Ascending reverses this to 0, 5, 12.5.
    f.r.run->SetSortMode(TSortMode::PointsAscending);
    EXPECT_EQ(f.Order(), (Names{"C", "A", "B"}));
    f.r.run->SetSortMode(TSortMode{9});   // unknown: the list stays as it is
    // The same C, A, B as the previous calculation gave, not the seating order A, B, C.
    EXPECT_EQ(f.Order(), (Names{"C", "A", "B"}));
}

TEST(ResultsOrder, HasPoints)
{
    Field f(TSortMode::LapsAndTime);
    TRunCompetitor* a = f.Idle(-1, "A");
    f.Idle(-2, "B");
    // With no points set, HasPoints is false; a single competitor with 0.5 is enough to make it
    // true.
    EXPECT_FALSE(f.r.run->HasPoints());
    a->SetPoints(0.5f);
    EXPECT_TRUE(f.r.run->HasPoints());
}

// One tie-break case: the column key, the number, grid position and name of two competitors, and
// the expected CompareTieBreak result for (a, b) and for (b, a). Both false means the two tie.
struct TieCase {
    const char* name;
    int key;
    int numberA, gridA;
    const char* nameA;
    int numberB, gridB;
    const char* nameB;
    bool aFirst, bFirst;
};

class TieBreak : public testing::TestWithParam<TieCase> {};

TEST_P(TieBreak, OrdersByTheClickedColumn)
{
    const TieCase& c = GetParam();
    TieBreakKey key(c.key);
    // Built outside any run, so only the fields set here can decide the comparison.
    TRunCompetitor a(1), b(2);
    a.SetNumber(c.numberA);
    a.SetStartPosition(c.gridA);
    a.SetName(c.nameA);
    b.SetNumber(c.numberB);
    b.SetStartPosition(c.gridB);
    b.SetName(c.nameB);
    EXPECT_EQ(CompareTieBreak(&a, &b), c.aFirst);
    EXPECT_EQ(CompareTieBreak(&b, &a), c.bFirst);
}

// Key 0 compares grid position, then number. Key 1 compares number ascending, with 0 and -1 as a
// shared "no number" ranked last, then grid. Key 3 compares names byte by byte: a prefix comes
// before its extension, capitals before lower case, a byte above ASCII after it, and an empty name
// last. Key 2 orders nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TieBreak,
    testing::Values(TieCase{"GridFirst", 0, 9, 1, "", 1, 2, "", true, false},
                    TieCase{"GridTiedThenNumber", 0, 9, 1, "", 1, 1, "", false, true},
                    TieCase{"NumberFirst", 1, 3, 5, "", 4, 1, "", true, false},
                    TieCase{"SameNumberThenGrid", 1, 3, 5, "", 3, 1, "", false, true},
                    TieCase{"NoNumberGoesLast", 1, 0, 1, "", 7, 2, "", false, true},
                    // 0 and -1 are both "no number": one key, so the grid decides.
                    TieCase{"NoNumbersAreOneKey", 1, 0, 2, "", -1, 1, "", false, true},
                    TieCase{"NameBytes", 3, 0, 0, "Ab", 0, 0, "Ac", true, false},
                    TieCase{"PrefixFirst", 3, 0, 0, "Ab", 0, 0, "Abc", true, false},
                    TieCase{"UpperBeforeLower", 3, 0, 0, "Zed", 0, 0, "abe", true, false},
                    TieCase{"HighCodesAfterAscii", 3, 0, 0, "\xC0", 0, 0, "z", false, true},
                    TieCase{"EmptyNameLast", 3, 0, 0, "", 0, 0, "A", false, true},
                    TieCase{"TwoEmptyNamesTie", 3, 0, 0, "", 0, 0, "", false, false},
                    TieCase{"OtherKeyTies", 2, 1, 1, "A", 2, 2, "B", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TieBreak, NumberKeyIsAStrictWeakOrderOverManyCompetitors)
{
    TieBreakKey key(1);
    std::vector<std::unique_ptr<TRunCompetitor>> owned;
    std::vector<TRunCompetitor*> list;
    for (int i = 0; i < 200; ++i) {
        owned.push_back(std::make_unique<TRunCompetitor>(i));
        // For i = 0 to 4 the numbers are -2, 0, 2, -1, 1, so three of the five values share the
        // no-number key. Grid positions (i*13)%11 run from 0 to 10.
        owned.back()->SetNumber((i * 7) % 5 - 2);   // many numbers of 0 and below
        owned.back()->SetStartPosition((i * 13) % 11);
        list.push_back(owned.back().get());
    }
    // Incomparability must be transitive: check every triple of a sample.
    for (size_t i = 0; i < 30; ++i)
        for (size_t j = 0; j < 30; ++j)
            for (size_t k = 0; k < 30; ++k) {
                // Two competitors are incomparable when neither orders before the other. If i~j
                // and j~k then i~k must hold, as std::stable_sort requires of its comparator.
                const bool ij = !CompareTieBreak(list[i], list[j]) && !CompareTieBreak(list[j], list[i]);
                const bool jk = !CompareTieBreak(list[j], list[k]) && !CompareTieBreak(list[k], list[j]);
                const bool ik = !CompareTieBreak(list[i], list[k]) && !CompareTieBreak(list[k], list[i]);
                if (ij && jk) {
                    EXPECT_TRUE(ik) << i << " " << j << " " << k;
                }
            }
    std::stable_sort(list.begin(), list.end(), CompareTieBreak);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), CompareTieBreak));
    // 1 is the lowest positive number among the values, and numbers of 0 and below go last, so a
    // competitor numbered 1 leads.
    EXPECT_EQ(list.front()->GetNumber(), 1);
}

// order is the expected names of the single class group when split, otherwise of the whole results
// list.
struct PenaltyCase {
    const char* name;
    bool split;
    int who;       // index in the unpenalised order
    int places;
    Names order;
};

class PositionPenalty : public testing::TestWithParam<PenaltyCase> {};

// Four competitors of one class, with single laps of 61 to 64 s, finish C1 to C4 unpenalised.
TEST_P(PositionPenalty, MovesWithinTheList)
{
    const PenaltyCase& c = GetParam();
    FakeRunEvent event;
    for (int t = 1; t <= 4; ++t)
        event.Register({t, t, "", "", 7}, t);
    Field f(TSortMode::LapsAndTime, &event);
    f.r.run->SetSplitClasses(c.split ? 1 : 0);
    for (int t = 1; t <= 4; ++t)
        f.Add(t, {60000 + t * 1000});
    // The first calculation fixes the unpenalised order, so c.who picks the competitor at that
    // rank.
    f.Order();
    TRunCompetitor* penalised = f.r.run->GetCompetitor(c.who);
    penalised->SetPositionPenalty(c.places);
    // The target stamps the penalty; AppliedInTheOrderTheyWereGiven shows how stamps order several
    // penalties.
    penalised->SetPositionPenaltyTarget(1);
    const Names all = f.Order();
    const auto& groups = f.r.run->GetClassGroups();
    ASSERT_EQ(groups.size(), 1u);
    Names group;
    for (const TRunCompetitor* g : groups[0].competitors)
        group.push_back(g->GetName());
    EXPECT_EQ(c.split ? group : all, c.order);
    // The place keeps the unpenalised rank even though the penalty moved the competitor in the
    // list.
    EXPECT_EQ(penalised->GetPlace(), c.who + 1);   // the place of the unpenalised rank
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.r.run->GetCompetitor(i)->GetReference()->GetName(), "C1");
    if (!c.split) {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f.r.run->GetCompetitor(i)->position, i + 1);
    }
}

// Without split, a move past either end is dropped: index 1 plus 3 would be index 4 of four, so C2
// stays. With split, the move stops at the group's ends: index 1 plus 3 goes to the end, and index
// 2 minus 5 goes to the front.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionPenalty,
    testing::Values(PenaltyCase{"SecondPlusTwoToTheEnd", false, 1, 2, {"C1", "C3", "C4", "C2"}},
                    PenaltyCase{"SecondPlusThreeStays", false, 1, 3, {"C1", "C2", "C3", "C4"}},
                    PenaltyCase{"ThirdMinusFiveStays", false, 2, -5, {"C1", "C2", "C3", "C4"}},
                    PenaltyCase{"LeaderMovedDown", false, 0, 3, {"C2", "C3", "C4", "C1"}},
                    PenaltyCase{"SplitSecondPlusThreeToTheEnd", true, 1, 3, {"C1", "C3", "C4", "C2"}},
                    PenaltyCase{"SplitThirdMinusFiveToTheFront", true, 2, -5, {"C3", "C1", "C2", "C4"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Single laps of 61 to 64 s give C1, C2, C3, C4 before the penalties.
TEST(PositionPenalty, AppliedInTheOrderTheyWereGiven)
{
    Field f(TSortMode::LapsAndTime);
    for (int t = 1; t <= 4; ++t)
        f.Add(t, {60000 + t * 1000});
    f.Order();
    TRunCompetitor* b = f.r.run->GetCompetitor(1);
    TRunCompetitor* c = f.r.run->GetCompetitor(2);
    b->SetPositionPenalty(1);
    b->SetPositionPenaltyTarget(2);
    c->SetPositionPenalty(-1);
    // The lower target goes first: C3 moves up one to give C1, C3, C2, C4, then C2 moves down one
    // to give C1, C3, C4, C2. In the other order the result would be C3, C1, C2, C4.
    c->SetPositionPenaltyTarget(1);
    TRunCompetitor* d = f.r.run->GetCompetitor(3);
    d->SetPositionPenaltyTarget(5);   // without a penalty the stamp is cleared
    EXPECT_EQ(f.Order(), (Names{"C1", "C3", "C4", "C2"}));
    // The calculation has reset the stamp to 0.
    EXPECT_EQ(d->GetPositionPenaltyTarget(), 0);
}

// Groups follow the list order of their first member. A competitor whose id has two records, or no
// record at all, falls into class -1.
TEST(ClassGroups, GroupsInOrderOfTheirFirstCompetitor)
{
    FakeRunEvent event;
    event.Register({1, 1, "", "", 20}, 1);
    event.Register({2, 2, "", "", 10}, 2);
    event.Register({3, 3, "", "", 20}, 3);
    event.Register({4, 4, "", "", 10}, 4);
    event.Register({4, 4, "", "", 10}, 44);   // a second record with id 4: no single record
    Field f(TSortMode::LapsAndTime, &event);
    for (int t = 1; t <= 4; ++t)
        f.Add(t, {60000 + t * 1000});
    // Transponder 9 has no record, and its single 70 s lap places it last.
    f.Add(9, {70000});
    // Split is on before the first Order, so no unsplit calculation runs in this test.
    f.r.run->SetSplitClasses(1);
    f.Order();
    const auto& groups = f.r.run->GetClassGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].classId, 20);
    EXPECT_EQ(groups[1].classId, 10);
    EXPECT_EQ(groups[2].classId, -1);
    ASSERT_EQ(groups[0].competitors.size(), 2u);
    // C3 is the second competitor of class 20 after C1, in results order.
    EXPECT_EQ(groups[0].competitors[1]->GetName(), "C3");
    EXPECT_EQ(groups[1].competitors.size(), 1u);
    ASSERT_EQ(groups[2].competitors.size(), 2u);   // the ambiguous id 4 and the unregistered 9
    EXPECT_EQ(groups[2].competitors[0]->GetName(), "C4");
    // Places count within a class group; positions keep what the last unsplit calculation gave.
    EXPECT_EQ(f.r.run->GetCompetitor(2)->GetPlace(), 2);
    EXPECT_EQ(f.r.run->GetCompetitor(2)->position, 0);
    EXPECT_EQ(f.r.run->GetCompetitor(2)->GetReference()->GetName(), "C1");
}

// penalise applies one kind of penalty to the competitor at index who of the unpenalised order.
struct ClassPenaltyCase {
    const char* name;
    TSortMode sortMode;
    int who;   // index in the unpenalised order
    std::function<void(TRunCompetitor&)> penalise;
};

class ClassGroupsAfterPenalty : public testing::TestWithParam<ClassPenaltyCase> {};

// Each class group of an unsplit run lists its competitors in the order the results list shows
// them, whatever kind of penalty moved them there.
TEST_P(ClassGroupsAfterPenalty, ListTheirCompetitorsAsTheResultsListShowsThem)
{
    const ClassPenaltyCase& c = GetParam();
    FakeRunEvent event;
    for (int t = 1; t <= 6; ++t)
        event.Register({t, t, "", "", t % 2 ? 10 : 20}, t);
    Field f(c.sortMode, &event);
    for (int t = 1; t <= 6; ++t)
        f.Add(t, {60000 + t * 1000, 60000 + t * 1000});
    f.Order();
    TRunCompetitor* penalised = f.r.run->GetCompetitor(c.who);
    c.penalise(*penalised);
    f.Order();
    // Guards against a case that leaves the order unchanged, in which the group check below would
    // pass without testing anything.
    ASSERT_NE(f.r.run->GetCompetitor(c.who), penalised) << "the penalty moved the competitor";
    const auto& groups = f.r.run->GetClassGroups();
    ASSERT_EQ(groups.size(), 2u);
    for (const TClassResults& group : groups) {
        Names inGroup, inList;
        for (const TRunCompetitor* g : group.competitors)
            inGroup.push_back(g->GetName());
        for (int i = 0; i < f.r.run->GetCompetitorCount(); ++i) {
            const TRunCompetitor* l = f.r.run->GetCompetitor(i);
            // Recomputes each competitor's class from its registry id with the same parity rule as
            // the registration above.
            if ((l->GetRegistryId() % 2 ? 10 : 20) == group.classId)
                inList.push_back(l->GetName());
        }
        EXPECT_EQ(inGroup, inList) << "class " << group.classId;
    }
}

// PositionBack moves the leader from index 0 to 3, and PositionForward moves the last competitor
// from index 5 to 1; both stay inside the six-entry list.
INSTANTIATE_TEST_SUITE_P(
    Penalties, ClassGroupsAfterPenalty,
    testing::Values(ClassPenaltyCase{"Time", TSortMode::LapsAndTime, 0, [](TRunCompetitor& c) { c.SetTimePenalty(10000); }},
                    ClassPenaltyCase{"Laps", TSortMode::LapsAndTime, 0, [](TRunCompetitor& c) { c.SetLapsPenalty(-1); }},
                    ClassPenaltyCase{"BestLap", TSortMode::BestLap, 0, [](TRunCompetitor& c) { c.SetBestLapPenalty(5000); }},
                    ClassPenaltyCase{"PositionBack", TSortMode::LapsAndTime, 0,
                                     [](TRunCompetitor& c) {
                                         c.SetPositionPenalty(3);
                                         c.SetPositionPenaltyTarget(1);
                                     }},
                    ClassPenaltyCase{"PositionForward", TSortMode::LapsAndTime, 5,
                                     [](TRunCompetitor& c) {
                                         c.SetPositionPenalty(-4);
                                         c.SetPositionPenaltyTarget(1);
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// No event means no records: the single group has classId -1 and follows the results order, C2's
// 60 s ahead of C1's 61 s.
TEST(ClassGroups, RunWithoutRegistryRecordsIsOneGroup)
{
    Field f(TSortMode::LapsAndTime);
    f.Add(1, {61000});
    f.Add(2, {60000});
    f.Order();
    const auto& groups = f.r.run->GetClassGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].classId, -1);
    EXPECT_EQ(groups[0].competitors[0]->GetName(), "C2");
}

// With zero lap off, a first crossing only starts the timing. C1 crosses the line at 10 s, loop 1
// at 40 s, loop 2 at 60 s and the line at 80 s: sectors of 30, 20 and 20 s. C2 crosses the line at
// 11 s, loop 1 at 36 s and the line at 90 s: 25 s for the first slot. The best per slot is 25, 20
// and 20 s; slot 16 has no time and reads 0.
TEST(RunBestSectors, BestOfEverySlotOverAllCompetitors)
{
    Field f(TSortMode::LapsAndTime);
    f.r.run->SetZeroLap(0);
    // C1 passes loops 1 and 2; C2 only loop 1, faster.
    f.r.Passing(T0 + 10000, 1);
    f.r.Passing(T0 + 40000, 1, 0x10);
    f.r.Passing(T0 + 60000, 1, 0x20);
    f.r.Passing(T0 + 80000, 1);
    f.r.Passing(T0 + 11000, 2);
    f.r.Passing(T0 + 36000, 2, 0x10);
    f.r.Passing(T0 + 90000, 2);
    f.r.run->CalculateResults();
    EXPECT_EQ(f.r.run->GetRunBestSector(0), 25000);
    EXPECT_EQ(f.r.run->GetRunBestSector(1), 20000);   // C2 has no time here and clears nothing
    EXPECT_EQ(f.r.run->GetRunBestSector(2), 20000);
    EXPECT_EQ(f.r.run->GetRunBestSector(16), 0);
}

// Every points value is zero in ascending points mode, so the column sort decides. SortByColumn
// replaces the key 0 set above with 1, which orders by number: A (1) before B (2).
TEST(ResultsOrder, SortByColumnSetsTheProgramWideKey)
{
    TieBreakKey key(0);
    Field f(TSortMode::PointsAscending);
    f.Idle(-1, "B")->SetNumber(2);
    f.Idle(-2, "A")->SetNumber(1);
    f.r.run->SortByColumn(1);
    EXPECT_EQ(TieBreakColumnKey(), 1);
    EXPECT_EQ(f.r.run->GetCompetitor(0)->GetName(), "A");
}

// The first calculation puts C1 at 60 s ahead of C2 at 61 s.
TEST(ResultsOrder, PositionChangeFollowsPlaces)
{
    Field f(TSortMode::LapsAndTime);
    f.Add(1, {60000});
    f.Add(2, {61000});
    f.Order();
    f.clock.clock.Advance(3000);
    // C1's second lap of 65 s ends at 125 s, and C2's lap of 60 s ends at 121 s. With two laps
    // each, C2 takes the lead.
    f.r.Passing(T0 + 60000 + 65000, 1);
    f.r.Passing(T0 + 61000 + 60000, 2);
    f.Order();
    EXPECT_EQ(f.r.run->GetCompetitor(0)->GetName(), "C2");
    // Moving up one place gives -1, and moving down one gives +1.
    EXPECT_EQ(f.r.run->GetCompetitor(0)->positionChange, -1);
    EXPECT_EQ(f.r.run->GetCompetitor(1)->positionChange, 1);
}

} // namespace
