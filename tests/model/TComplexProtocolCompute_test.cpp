// The protocol computation: lines ordered and given gaps by each sort mode, position shifts, merging
// lines of one competitor, and whole protocols computed from real runs of an event.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/TRun.h"
#include "model/TCompetitorInfo.h"
#include "model/TComplexProtocol.h"
#include "model/TGroup.h"
#include "model/TPointsSchemas.h"
#include "model/TClassInfo.h"
#include "model/TSportEvent.h"
#include "support/engine_run.h"
#include "support/event_fixture.h"
#include "support/registered_competitor.h"

using namespace testsupport;

namespace {

// Each test run gets its start hit at this time, and the fixture clock is set relative to it.
constexpr int64_t T0 = kStartTime;

// A protocol line by its results: the laps it drove (their count), penalties, times and points.
struct LineSpec {
    const char* name;
    int laps = 0;
    int32_t lapsPenalty = 0;
    int32_t totalTime = 0;
    int32_t timePenalty = 0;
    int32_t bestLap = 0;
    int32_t bestLapPenalty = 0;
    int32_t lapTimeSum = 0;
    float points = 0;
};

// Builds a protocol line from a spec. allLaps is only resized, so its count stands for the laps
// driven while the lap items stay default.
std::unique_ptr<TPC> MakeLine(const LineSpec& s)
{
    auto line = std::make_unique<TPC>();
    line->name = s.name;
    line->allLaps.resize(static_cast<size_t>(s.laps));
    line->lapsPenalty = s.lapsPenalty;
    line->totalTime = s.totalTime;
    line->timePenalty = s.timePenalty;
    line->bestLap = s.bestLap;
    line->bestLapPenalty = s.bestLapPenalty;
    line->lapTimeSum = s.lapTimeSum;
    line->points = s.points;
    return line;
}

// Line names in list order, so whole orders can be compared at once.
std::vector<std::string> Names(const TOwnedList<TPC>& lines)
{
    std::vector<std::string> names;
    for (const auto& l : lines) names.push_back(l->name);
    return names;
}

// ---- order and gaps by sort mode ----

struct OrderCase {
    const char* name;
    TSortMode mode;
    std::vector<LineSpec> lines;
    std::vector<std::string> order;
    std::vector<int32_t> gaps;   // in the order above
};

class LineOrder : public ::testing::TestWithParam<OrderCase> {};

// Sorts lines with the mode's comparer as Compute would, then checks both the order and the gaps
// that ComputeGaps writes to each line relative to the first one.
TEST_P(LineOrder, SortsByTheModeAndMeasuresGapsToTheFirst)
{
    const OrderCase& c = GetParam();
    TComplexProtocol protocol(nullptr);
    protocol.SetSortMode(c.mode);
    TOwnedList<TPC> lines;
    for (const LineSpec& s : c.lines) lines.push_back(MakeLine(s));
    const TPCComparer comparer{c.mode};
    // stable_sort keeps lines the comparer cannot tell apart in their input order, which the
    // unknown-mode case relies on.
    std::stable_sort(lines.begin(), lines.end(), [&](const auto& a, const auto& b) { return comparer(a.get(), b.get()); });
    EXPECT_EQ(Names(lines), c.order);
    std::vector<TPC*> list;
    for (const auto& l : lines) list.push_back(l.get());
    protocol.ComputeGaps(list);
    std::vector<int32_t> gaps;
    for (const TPC* l : list) gaps.push_back(l->gap);
    EXPECT_EQ(gaps, c.gaps);
}

// One minute in milliseconds.
constexpr int32_t kMin = 60000;

// BestLap adds the penalty: pen 60000+2000=62000 trails fast 61000 by 1000, and a line with no
// best lap goes last with gap 0-61000. In LapsAndTime, lapsPenalty counts against laps, a time gap
// uses time plus penalty (480000+50000-500000=30000), and being behind on laps gives minus the lap
// deficit: minus has 1-2=-1 laps, three behind two, so -3. A line with no laps still goes last.
// SumOfLapTimes adds the time penalty too. Points modes measure gaps by laps and time, and give 0
// where a line is ahead on the track.
INSTANTIATE_TEST_SUITE_P(
    Modes, LineOrder,
    ::testing::Values(
        OrderCase{"BestLapWithPenaltyNoLapLast", TSortMode::BestLap,
                  {{.name = "none"}, {.name = "pen", .bestLap = 60000, .bestLapPenalty = 2000}, {.name = "fast", .bestLap = 61000}},
                  {"fast", "pen", "none"}, {0, 1000, -61000}},
        OrderCase{"LapsThenTotalTime", TSortMode::LapsAndTime,
                  {{.name = "ten", .laps = 10, .totalTime = 10 * kMin},
                   {.name = "nine", .laps = 9, .totalTime = 9 * kMin},
                   {.name = "tenFaster", .laps = 10, .totalTime = 9 * kMin + 50000}},
                  {"tenFaster", "ten", "nine"}, {0, 10000, -1}},
        OrderCase{"LapsPenaltyAndTimePenaltyCount", TSortMode::LapsAndTime,
                  {{.name = "docked", .laps = 10, .lapsPenalty = -1, .totalTime = 500000},
                   {.name = "nine", .laps = 9, .totalTime = 520000},
                   {.name = "slowed", .laps = 9, .totalTime = 480000, .timePenalty = 50000}},
                  {"docked", "nine", "slowed"}, {0, 20000, 30000}},
        OrderCase{"NoLapsGoLastEvenAgainstAPenaltyBelowZero", TSortMode::LapsAndTime,
                  {{.name = "zero"}, {.name = "minus", .laps = 1, .lapsPenalty = -2, .totalTime = 1000},
                   {.name = "two", .laps = 2, .totalTime = 5000}},
                  {"two", "minus", "zero"}, {0, -3, -2}},
        OrderCase{"SumOfLapTimesNoSumLast", TSortMode::SumOfLapTimes,
                  {{.name = "five", .lapTimeSum = 5 * kMin}, {.name = "none"}, {.name = "fourFifty", .lapTimeSum = 290000}},
                  {"fourFifty", "five", "none"}, {0, 10000, -290000}},
        OrderCase{"SumOfLapTimesWithTimePenalty", TSortMode::SumOfLapTimes,
                  {{.name = "a", .timePenalty = 15000, .lapTimeSum = 300000}, {.name = "b", .lapTimeSum = 310000}},
                  {"b", "a"}, {0, 5000}},
        OrderCase{"PointsMostFirstGapsByLapsAndTime", TSortMode::PointsDescending,
                  {{.name = "short", .laps = 3, .totalTime = 80000, .points = 3},
                   {.name = "many", .laps = 4, .totalTime = 90000, .points = 12.5f},
                   {.name = "mid", .laps = 4, .totalTime = 95000, .points = 8}},
                  {"many", "mid", "short"}, {0, 5000, -1}},
        // Behind on points but ahead on laps or time: no gap, as a gap cannot say "ahead".
        OrderCase{"PointsLineAheadOnTheTrackHasNoGap", TSortMode::PointsDescending,
                  {{.name = "first", .laps = 4, .totalTime = 90000, .points = 10},
                   {.name = "moreLaps", .laps = 5, .totalTime = 99000, .points = 8},
                   {.name = "faster", .laps = 4, .totalTime = 88000, .points = 6}},
                  {"first", "moreLaps", "faster"}, {0, 0, 0}},
        OrderCase{"PointsFewestFirst", TSortMode::PointsAscending,
                  {{.name = "many", .laps = 3, .totalTime = 5000, .points = 10},
                   {.name = "few", .laps = 3, .totalTime = 4000, .points = 1}},
                  {"few", "many"}, {0, 1000}},
        OrderCase{"UnknownModeKeepsTheOrderAndMeasuresLikeLaps", TSortMode{7},
                  {{.name = "b", .laps = 3, .totalTime = 2000}, {.name = "a", .laps = 2, .totalTime = 1000}},
                  {"b", "a"}, {0, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineOrder, EqualPointsComeInEitherOrderButBothBeforeFewer)
{
    TOwnedList<TPC> lines;
    for (const LineSpec& s : {LineSpec{.name = "low", .points = 1}, LineSpec{.name = "x", .points = 5},
                              LineSpec{.name = "y", .points = 5}})
        lines.push_back(MakeLine(s));
    // std::sort is not stable, so only the low line's place and the comparer's answers are
    // checked, not the order of x and y.
    const TPCComparer comparer{TSortMode::PointsDescending};
    std::sort(lines.begin(), lines.end(), [&](const auto& a, const auto& b) { return comparer(a.get(), b.get()); });
    EXPECT_EQ(Names(lines).back(), "low");
    EXPECT_FALSE(comparer(lines[0].get(), lines[1].get()));
    // The comparer is a strict ordering: equal points compare false both ways.
    EXPECT_FALSE(comparer(lines[1].get(), lines[0].get()));
}

// ---- position shifts ----

struct ShiftCase {
    const char* name;
    // Each value moves its line that many places down the list (plus) or up (minus).
    std::vector<int32_t> penalties;   // per line A, B, C, D, E
    // The companion values that decide which penalised line moves first, smallest first.
    std::vector<int32_t> targets;
    std::string order;
    TSortMode mode = TSortMode::BestLap;
};

class PositionShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(PositionShift, MovesPenalisedLinesByTheirPlaces)
{
    const ShiftCase& c = GetParam();
    TComplexProtocol protocol(nullptr);
    protocol.SetSortMode(c.mode);
    for (size_t i = 0; i < c.penalties.size(); ++i) {
        auto line = std::make_unique<TPC>();
        line->name = std::string(1, static_cast<char>('A' + i));
        line->positionPenalty = c.penalties[i];
        line->positionPenaltyTarget = c.targets[i];
        // The gap is set to the line's starting index so the test can check that ShiftPositions
        // leaves gaps alone.
        line->gap = static_cast<int32_t>(i);
        protocol.lines.push_back(std::move(line));
    }
    protocol.ShiftPositions();
    std::string order;
    for (const auto& l : protocol.lines) {
        order += l->name;
        EXPECT_EQ(l->gap, l->name[0] - 'A');   // gaps are not recomputed
    }
    EXPECT_EQ(order, c.order);
}

// +2 at index 0 lands at index 2. A move that would go above the top (-3 from index 1) or past the
// end (+1 on the last line) is not clamped; the line stays put. In both points modes nothing
// moves.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionShift,
    ::testing::Values(ShiftCase{"PlusTwoAtTheTopMovesToIndexTwo", {2, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, "BCADE"},
                      ShiftCase{"MinusThreeAtIndexOneStays", {0, -3, 0, 0, 0}, {0, 0, 0, 0, 0}, "ABCDE"},
                      ShiftCase{"PastTheEndStays", {0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}, "ABCDE"},
                      ShiftCase{"MinusOneMovesUp", {0, 0, 0, -1, 0}, {0, 0, 0, 0, 0}, "ABDCE"},
                      // C (companion 2) moves first to ACBDE, then A (companion 5) to CABDE.
                      ShiftCase{"SmallerCompanionValueMovesFirst", {1, 0, -1, 0, 0}, {5, 0, 2, 0, 0}, "CABDE"},
                      ShiftCase{"OtherCompanionOrderGivesAnotherResult", {1, 0, -1, 0, 0}, {2, 0, 5, 0, 0}, "BCADE"},
                      ShiftCase{"OrderedByLapsAndTimeMoves", {2, 0, 0, -1, 0}, {1, 0, 0, 2, 0}, "BCDAE", TSortMode::LapsAndTime},
                      ShiftCase{"OrderedByLapSumsMoves", {2, 0, 0, -1, 0}, {1, 0, 0, 2, 0}, "BCDAE", TSortMode::SumOfLapTimes},
                      // Points are given by the places after the penalties: they carry them already.
                      ShiftCase{"OrderedByPointsMovesNone", {2, 0, 0, -1, 0}, {1, 0, 0, 2, 0}, "ABCDE", TSortMode::PointsDescending},
                      ShiftCase{"OrderedByFewestPointsMovesNone", {2, 0, 0, -1, 0}, {1, 0, 0, 2, 0}, "ABCDE",
                                TSortMode::PointsAscending}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- merging two lines of one competitor ----

TLapItem Lap(int32_t time, int32_t number, int32_t excluded = 0) { return TLapItem{time, 0, number, excluded, {}}; }

// Lap times in list order, for comparing lap lists.
std::vector<int32_t> Times(const std::vector<TLapItem>& laps)
{
    std::vector<int32_t> times;
    for (const TLapItem& l : laps) times.push_back(l.time);
    return times;
}

// A line merged into from a source, and the values expected after the merge.
struct AddCase {
    const char* name;
    TPC into;
    TPC source;
    int32_t finishOrder;
    int32_t bestLap, bestLapPenalty, bestLapNumber;
    std::vector<int32_t> bestSectors;
};

TPC Line(int32_t finishOrder, int32_t bestLap, int32_t bestLapPenalty, int32_t bestLapNumber, std::vector<int32_t> sectors)
{
    TPC l;
    l.finishOrder = finishOrder;
    l.bestLap = bestLap;
    l.bestLapPenalty = bestLapPenalty;
    l.bestLapNumber = bestLapNumber;
    l.bestSectors = std::move(sectors);
    return l;
}

class LineAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(LineAdd, TakesTheBetterOfBoth)
{
    const AddCase& c = GetParam();
    TPC line = c.into;
    // Merges the source into a copy, so each case starts from its own unchanged line.
    line.Add(&c.source);
    EXPECT_EQ(line.finishOrder, c.finishOrder);
    EXPECT_EQ(line.bestLap, c.bestLap);
    EXPECT_EQ(line.bestLapPenalty, c.bestLapPenalty);
    EXPECT_EQ(line.bestLapNumber, c.bestLapNumber);
    EXPECT_EQ(line.bestSectors, c.bestSectors);
}

// A finishOrder of 0 means no place: a real place beats it, and the smaller of two places wins.
// Best laps compare with their penalty: 60000+2000=62000 loses to 61000, while 60000+500=60500
// wins and brings its lap number 2. Sectors take the smaller non-zero time at each index, over the
// longer list: {20000,21000} with {19000,22000,15000} gives {19000,21000,15000}.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineAdd,
    ::testing::Values(
        AddCase{"ThirdThenFirstFinishesFirst", Line(3, 0, 0, 0, {}), Line(1, 0, 0, 0, {}), 1, 0, 0, 0, {}},
        AddCase{"NoPlaceTakesTheSourcesPlace", Line(0, 0, 0, 0, {}), Line(2, 0, 0, 0, {}), 2, 0, 0, 0, {}},
        AddCase{"SourceWithoutPlaceKeepsTheLinesPlace", Line(2, 0, 0, 0, {}), Line(0, 0, 0, 0, {}), 2, 0, 0, 0, {}},
        AddCase{"FasterLapWithPenaltyLosesToSlowerWithout", Line(0, 61000, 0, 4, {}), Line(0, 60000, 2000, 2, {}), 0,
                61000, 0, 4, {}},
        AddCase{"FasterSumWins", Line(0, 61000, 0, 4, {}), Line(0, 60000, 500, 2, {}), 0, 60000, 500, 2, {}},
        AddCase{"NoBestLapTakesTheSources", Line(0, 0, 0, 0, {}), Line(0, 60000, 500, 2, {}), 0, 60000, 500, 2, {}},
        AddCase{"SourceWithoutBestLapKeepsTheLines", Line(0, 59000, 0, 3, {}), Line(0, 0, 0, 0, {}), 0, 59000, 0, 3, {}},
        AddCase{"SectorsTakeTheSmallerAndTheLongerList", Line(0, 0, 0, 0, {20000, 21000}),
                Line(0, 0, 0, 0, {19000, 22000, 15000}), 0, 0, 0, 0, {19000, 21000, 15000}},
        AddCase{"ASectorWithoutTimeNeverReplacesOne", Line(0, 0, 0, 0, {20000, 0}), Line(0, 0, 0, 0, {0, 18000}), 0, 0,
                0, 0, {20000, 18000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineAdd, SumsValuesAndPutsTheLaterSourcesLapsFirst)
{
    TPC line;
    line.name = "old";
    line.totalTime = 100000;
    line.timePenalty = 1000;
    line.lapsPenalty = -1;
    line.positionPenalty = 1;
    line.points = 2.5f;
    line.lapTimeSum = 90000;
    line.positionPenaltyTarget = 7;
    line.allLaps = {Lap(30000, 1), Lap(29000, 2)};
    line.countedLaps = line.allLaps;
    TPC source;
    source.name = "new";
    source.numberText = "12";
    source.model = "M";
    source.totalTime = 50000;
    source.timePenalty = 500;
    source.lapsPenalty = -2;
    source.positionPenalty = 2;
    source.points = 1.5f;
    source.lapTimeSum = 45000;
    source.positionPenaltyTarget = 3;
    source.allLaps = {Lap(28000, 1, 1), Lap(31000, 2)};
    source.countedLaps = {Lap(31000, 2)};

    // Times and penalties add up (100000+50000=150000, -1-2=-3). Name, number and model come from
    // the source. positionPenaltyTarget keeps the line's 7. Adding nullptr changes nothing.
    line.Add(&source);
    line.Add(nullptr);
    EXPECT_EQ(line.name, "new");
    EXPECT_EQ(line.numberText, "12");
    EXPECT_EQ(line.model, "M");
    EXPECT_EQ(line.totalTime, 150000);
    EXPECT_EQ(line.timePenalty, 1500);
    EXPECT_EQ(line.lapsPenalty, -3);
    EXPECT_EQ(line.positionPenalty, 3);
    EXPECT_FLOAT_EQ(line.points, 4.0f);
    EXPECT_EQ(line.lapTimeSum, 135000);
    EXPECT_EQ(line.positionPenaltyTarget, 7);
    // The source's laps go in front of the line's own laps.
    EXPECT_EQ(Times(line.allLaps), (std::vector<int32_t>{28000, 31000, 30000, 29000}));
    // The excluded 28 s lap sorts after every lap that counts.
    EXPECT_EQ(Times(line.sortedLaps), (std::vector<int32_t>{29000, 30000, 31000, 28000}));
    // The counted laps are the line's two plus the source's one counted lap, sorted by time.
    EXPECT_EQ(Times(line.countedLaps), (std::vector<int32_t>{29000, 30000, 31000}));
}

// ---- whole protocols over real runs ----

class ProtocolComputeTest : public EventTest {
protected:
    ProtocolComputeTest() : EventTest("G") {}
    void SetUp() override
    {
        EventTest::SetUp();
        classA = event->AddClass("A");
        classB = event->AddClass("B");
    }

    // A registered competitor; transponder = 100 + its start number.
    int32_t Register(int32_t number, const char* name, int32_t classId)
    {
        // Transponder 100 + start number, so FeedLaps with 101 drives competitor number 1.
        return testsupport::Register(*event, {.number = number, .name = name, .classId = classId, .transponder = 100 + number})
            ->GetId();
    }

    // A run with the given competitors seated and started at T0.
    TRun* Heat(const char* name, std::initializer_list<int32_t> ids)
    {
        TRun* run = event->AddRun(group, name);
        run->GetLogCount();
        for (int32_t id : ids) Enter(run, id);
        // The start hit at T0 is fed after the seats are filled, so every competitor's laps count
        // from the same start.
        run->AddHit(T0, 0, kStartEvent, "", 0, 0, 0, 0);
        return run;
    }

    // Seats a registered competitor under its registry name.
    void Enter(TRun* run, int32_t id)
    {
        const TCompetitorInfo* info = event->GetCompetitor(event->IndexOfCompetitor(id));
        // The seat takes the registry name converted from UTF-16 to CP1251.
        run->AddCompetitor(id, platform::Utf16ToCp1251(info->GetName()));
    }

    TComplexProtocol* Protocol(std::initializer_list<TRun*> runs, TSortMode mode = TSortMode::LapsAndTime)
    {
        TComplexProtocol* p = event->AddProtocol("P");
        for (TRun* run : runs) {
            run->CalculateResults();   // as the run window leaves a run after its passings
            p->AddSourceRun(run);
        }
        // The sort mode is set after the sources are added.
        p->SetSortMode(mode);
        return p;
    }

    // Finds the run seat by registry id.
    static TRunCompetitor* Seat(TRun* run, int32_t id) { return run->FindCompetitorByRegistryId(id); }

    // Linear search by name; gives nullptr when no line has that name.
    static const TPC* LineOf(const TComplexProtocol& p, const char* name)
    {
        for (const auto& l : p.lines)
            if (l->name == name) return l.get();
        return nullptr;
    }

    // Holds the clock one hour (3600 × 1000 ms) after the start for the whole life of the fixture.
    ScopedClock clock{T0 + 3600 * 1000};
    int32_t classA = 0;
    int32_t classB = 0;
};

TEST_F(ProtocolComputeTest, TwoRunsAddUpPerCompetitorWithTheBestFinishAndTheLaterLapsFirst)
{
    const int32_t ann = Register(1, "Ann", classA);
    const int32_t bob = Register(2, "Bob", classB);
    const int32_t cat = Register(3, "Cat", classA);
    TRun* heat1 = Heat("Heat 1", {ann, bob, cat});
    // The 5000 is the first passing after the start, so it counts in the total time but is not a
    // lap.
    FeedLaps(*heat1, 101, 5000, {33000, 34000});   // Ann third: 2 laps, 72 s
    FeedLaps(*heat1, 102, 4000, {31000, 32000});   // Bob first
    FeedLaps(*heat1, 103, 4500, {32000, 32500});   // Cat second
    TRun* heat2 = Heat("Heat 2", {ann, bob, cat});
    FeedLaps(*heat2, 101, 4000, {30000, 31000});   // Ann first
    FeedLaps(*heat2, 102, 4500, {32000, 31500});
    FeedLaps(*heat2, 103, 5000, {33000, 33000});
    Seat(heat1, ann)->SetPoints(5);
    Seat(heat2, ann)->SetPoints(10);
    Seat(heat1, ann)->SetTimePenalty(5000);
    Seat(heat2, bob)->SetLapsPenalty(-1);

    // In LapsAndTime mode, Ann has (5000+33000+34000)+(4000+30000+31000)=137000 plus a 5000
    // penalty, 142000. Cat has 69000+71000=140000. So Cat leads, Ann's gap is 2000, and Bob's four
    // laps less one are a lap behind, giving a gap of -1.
    TComplexProtocol* p = Protocol({heat1, heat2});
    p->Compute();

    ASSERT_EQ(p->sources.size(), 2u);
    EXPECT_EQ(p->sources[0]->runName, "Heat 1");
    EXPECT_EQ(p->sources[1]->runName, "Heat 2");
    ASSERT_EQ(p->sources[0]->lines.size(), 3u);
    EXPECT_EQ(p->sources[0]->FindLine(ann)->finishOrder, 3);
    EXPECT_EQ(p->sources[1]->FindLine(ann)->finishOrder, 1);

    const TPC* a = LineOf(*p, "Ann");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->id, ann);
    EXPECT_EQ(a->registryId, ann);
    EXPECT_EQ(a->classId, classA);
    EXPECT_EQ(a->numberText, "1");
    // The best of places 3 and 1 is taken.
    EXPECT_EQ(a->finishOrder, 1);
    EXPECT_EQ(a->totalTime, (5000 + 33000 + 34000) + (4000 + 30000 + 31000));
    EXPECT_EQ(a->timePenalty, 5000);
    EXPECT_FLOAT_EQ(a->points, 15.0f);
    EXPECT_EQ(a->lapTimeSum, 33000 + 34000 + 30000 + 31000);
    // Heat 2's laps, from the later source, come first.
    EXPECT_EQ(Times(a->allLaps), (std::vector<int32_t>{30000, 31000, 33000, 34000}));
    EXPECT_EQ(a->bestLap, 30000);
    // The best lap's number is its number within its run: Ann's 30000 lap was lap 1 of heat 2.
    EXPECT_EQ(a->bestLapNumber, 1);

    // Mode 1: four laps each, Bob's laps penalty puts him last; the time decides between the others.
    EXPECT_EQ(Names(p->lines), (std::vector<std::string>{"Cat", "Ann", "Bob"}));
    const TPC* c = LineOf(*p, "Cat");
    EXPECT_EQ(c->gap, 0);
    EXPECT_EQ(a->gap, a->totalTime + a->timePenalty - c->totalTime);
    EXPECT_EQ(LineOf(*p, "Bob")->gap, -1);

    // Class groups in order of first appearance (Bob leads the first run's results), holding the
    // merged lines.
    ASSERT_EQ(p->classGroups.size(), 2u);
    EXPECT_EQ(p->classGroups[0]->classId, classB);
    EXPECT_EQ(p->classGroups[1]->classId, classA);
    EXPECT_EQ(p->classGroups[0]->lines, (std::vector<TPC*>{const_cast<TPC*>(LineOf(*p, "Bob"))}));
    EXPECT_EQ(p->classGroups[1]->lines.size(), 2u);

    // Computing again gives the same lines, not twice as many.
    const int32_t total = a->totalTime;
    // Compute rebuilds the lines from the sources, so running it again gives the same lines and
    // sums instead of doubled ones.
    p->Compute();
    EXPECT_EQ(p->lines.size(), 3u);
    EXPECT_EQ(LineOf(*p, "Ann")->totalTime, total);
}

TEST_F(ProtocolComputeTest, SplitByClassesMeasuresGapsWithinTheClassWhileTheOrderStaysOverall)
{
    const int32_t ann = Register(1, "Ann", classA);
    const int32_t bob = Register(2, "Bob", classB);
    const int32_t cat = Register(3, "Cat", classA);
    const int32_t dan = Register(4, "Dan", classB);
    TRun* heat = Heat("Heat", {ann, bob, cat, dan});
    FeedLaps(*heat, 101, 4000, {30000});
    FeedLaps(*heat, 102, 4000, {31000});
    FeedLaps(*heat, 103, 4000, {32000});
    FeedLaps(*heat, 104, 4000, {34000});
    TComplexProtocol* p = Protocol({heat}, TSortMode::BestLap);
    p->SetSplitClasses(1);
    // Gaps are measured to the class leader, not the overall leader: Cat 32000-30000 to Ann, and
    // Dan 34000-31000 to Bob. Bob leads class B, so his gap is 0.
    p->Compute();
    EXPECT_EQ(Names(p->lines), (std::vector<std::string>{"Ann", "Bob", "Cat", "Dan"}));
    EXPECT_EQ(LineOf(*p, "Ann")->gap, 0);
    EXPECT_EQ(LineOf(*p, "Bob")->gap, 0);
    EXPECT_EQ(LineOf(*p, "Cat")->gap, 2000);
    EXPECT_EQ(LineOf(*p, "Dan")->gap, 3000);
}

TEST_F(ProtocolComputeTest, PositionPenaltyOfARunMovesTheMergedLineAfterTheGaps)
{
    const int32_t ann = Register(1, "Ann", classA);
    const int32_t bob = Register(2, "Bob", classA);
    const int32_t cat = Register(3, "Cat", classA);
    TRun* heat = Heat("Heat", {ann, bob, cat});
    FeedLaps(*heat, 101, 4000, {30000});
    FeedLaps(*heat, 102, 4000, {31000});
    FeedLaps(*heat, 103, 4000, {32000});
    // +2 moves Ann from first to third after the gaps are measured with her still on top, so her
    // gap stays 0 and the others are measured to her.
    Seat(heat, ann)->SetPositionPenalty(2);
    TComplexProtocol* p = Protocol({heat}, TSortMode::BestLap);
    p->Compute();
    EXPECT_EQ(Names(p->lines), (std::vector<std::string>{"Bob", "Cat", "Ann"}));
    EXPECT_EQ(LineOf(*p, "Ann")->gap, 0);   // measured before the move
    EXPECT_EQ(LineOf(*p, "Bob")->gap, 1000);
}

// A qualification whose class points were given after a +3 position penalty, then a race: the
// protocol ordered by points takes the points as they are, and the penalty moves nobody again. The
// same protocol ordered by best lap still moves the penalised line.
TEST_F(ProtocolComputeTest, OrderedByPointsThePositionPenaltyIsInThePointsAlready)
{
    event->GetPointsSchemas()->AddScheme("Cup", {10.0f, 8.0f, 6.0f, 5.0f, 4.0f});
    event->FindClassById(classA)->SetPointsSchemeId(event->GetPointsSchemas()->GetScheme(0)->id);
    std::vector<int32_t> ids;
    for (const char* name : {"Ann", "Bob", "Cat", "Dan", "Eve"}) ids.push_back(Register(int32_t(ids.size() + 1), name, classA));
    // Each run seats all five; lap k of the order gets 30000+500·k, so lapOrder lists the fastest
    // first.
    const auto run = [&](const char* name, TRunMode mode, std::vector<int> lapOrder) {
        TRun* r = Heat(name, {ids[0], ids[1], ids[2], ids[3], ids[4]});
        r->SetRunMode(mode);
        for (size_t k = 0; k < lapOrder.size(); ++k)
            FeedLaps(*r, 101 + lapOrder[k], 4000, {30000 + 500 * static_cast<int64_t>(k)});
        return r;
    };
    // Ann is fastest in both; in the qualification +3 takes her from first to fourth.
    TRun* qualification = run("Qualification", TRunMode::Qualification, {0, 1, 2, 3, 4});
    Seat(qualification, ids[0])->SetPositionPenalty(3);
    qualification->CalculateResults();
    // Points go by the places after the penalty: Ann's +3 puts her fourth, worth 5 points.
    qualification->AssignClassPoints(classA);
    TRun* race = run("Race", TRunMode::Race, {0, 1, 2, 3, 4});
    race->CalculateResults();
    race->AssignClassPoints(classA);
    ASSERT_EQ(Seat(qualification, ids[0])->GetPoints(), 5.0f);
    ASSERT_EQ(Seat(race, ids[0])->GetPoints(), 10.0f);

    // Bob 10 + 8, Ann 5 + 10, Cat 8 + 6, Dan 6 + 5, Eve 4 + 4.
    TComplexProtocol* p = Protocol({qualification, race}, TSortMode::PointsDescending);
    p->Compute();
    EXPECT_EQ(Names(p->lines), (std::vector<std::string>{"Bob", "Ann", "Cat", "Dan", "Eve"}));
    p->SetSortMode(TSortMode::PointsAscending);
    p->Compute();
    EXPECT_EQ(Names(p->lines), (std::vector<std::string>{"Eve", "Dan", "Cat", "Ann", "Bob"}));
    p->SetSortMode(TSortMode::BestLap);
    p->Compute();
    // In best-lap order Ann is fastest, yet the merged +3 (3 from the qualification plus 0 from
    // the race) moves her from first to fourth.
    EXPECT_EQ(Names(p->lines), (std::vector<std::string>{"Bob", "Cat", "Dan", "Ann", "Eve"}));
}

struct QualCase {
    const char* name;
    int32_t mode;
    int32_t count;
    std::vector<int32_t> listed;
    // Lap numbers of the counted laps, fastest first.
    std::vector<int32_t> counted;   // lap numbers of the counted laps, best first
    int32_t bestLap;
};

class QualificationLaps : public ProtocolComputeTest, public ::testing::WithParamInterface<QualCase> {};

TEST_P(QualificationLaps, CountOnlyTheLapsOfTheMode)
{
    const QualCase& q = GetParam();
    const int32_t ann = Register(1, "Ann", classA);
    // The qualification lap settings are made on an empty run and Ann is seated only afterwards.
    TRun* heat = Heat("Heat", {});
    heat->SetQualLapsMode(q.mode);
    heat->SetQualLapsCount(q.count);
    for (int32_t lap : q.listed) heat->AddQualLapsListItem(lap);
    Enter(heat, ann);
    // 5000 is the first passing, then laps 1 to 4 take 34, 31, 33 and 32 seconds, 130 s in all.
    FeedLaps(*heat, 101, 4000, {34000, 31000, 33000, 32000});   // laps 1-4
    TComplexProtocol* p = Protocol({heat}, TSortMode::BestLap);
    p->Compute();
    const TPC* a = LineOf(*p, "Ann");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->allLaps.size(), 4u);
    std::vector<int32_t> counted;
    for (const TLapItem& lap : a->countedLaps) counted.push_back(lap.lapNumber);
    EXPECT_EQ(counted, q.counted);
    EXPECT_EQ(a->bestLap, q.bestLap);
    EXPECT_EQ(a->lapTimeSum, 130000);   // every lap, counted or not
}

// Mode 0 counts every lap (2, 4, 3, 1 by time). Mode 1 counts the first count laps (2, 1). Mode 2
// counts every lap after the first count (4, 3). Mode 3 counts the listed laps (3, 1, so the best
// is 33000). An unknown mode counts none and leaves the best lap at 0.
INSTANTIATE_TEST_SUITE_P(Modes, QualificationLaps,
                         ::testing::Values(QualCase{"AllLaps", 0, 0, {}, {2, 4, 3, 1}, 31000},
                                           QualCase{"FirstTwo", 1, 2, {}, {2, 1}, 31000},
                                           QualCase{"AllButTheFirstTwo", 2, 2, {}, {4, 3}, 32000},
                                           QualCase{"ListedLaps", 3, 0, {1, 3}, {3, 1}, 33000},
                                           QualCase{"UnknownModeCountsNone", 9, 0, {}, {}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProtocolComputeTest, AnExcludedFastestLapSortsLastAndTheBestIsTheFastestCountedOne)
{
    const int32_t ann = Register(1, "Ann", classA);
    const int32_t bob = Register(2, "Bob", classA);
    TRun* heat = Heat("Heat", {ann, bob});
    FeedLaps(*heat, 101, 4000, {34000, 29000, 33000});
    FeedLaps(*heat, 102, 4000, {30000});
    // GetLapHit(1) is Ann's second lap, the 29000 one.
    Seat(heat, ann)->GetLapHit(1)->flags |= hfExcluded;
    Seat(heat, bob)->GetLapHit(0)->flags |= hfExcluded;
    TComplexProtocol* p = Protocol({heat}, TSortMode::BestLap);
    p->Compute();
    const TPC* a = LineOf(*p, "Ann");
    EXPECT_EQ(Times(a->allLaps), (std::vector<int32_t>{34000, 29000, 33000}));
    // Excluded laps sort after every lap that counts, so the best is 33000 (lap 3), not 29000.
    EXPECT_EQ(Times(a->countedLaps), (std::vector<int32_t>{33000, 34000, 29000}));
    EXPECT_EQ(a->countedLaps.back().excluded, 1);
    EXPECT_EQ(a->bestLap, 33000);
    EXPECT_EQ(a->bestLapNumber, 3);
    // Every counted lap excluded: the fastest of them is still the best.
    EXPECT_EQ(LineOf(*p, "Bob")->bestLap, 30000);
}

struct SectorCase {
    const char* name;
    int32_t invert;
    std::vector<int32_t> times;   // t0..t3 of the lap's passing, by slot
    std::vector<int32_t> sectors;
    std::vector<int32_t> best;
};

class LapSectors : public ProtocolComputeTest, public ::testing::WithParamInterface<SectorCase> {};

TEST_P(LapSectors, FollowTheRunsDirection)
{
    const SectorCase& s = GetParam();
    const int32_t ann = Register(1, "Ann", classA);
    TRun* heat = Heat("Heat", {});
    // The sector count of 4 is set after the direction, and both before seating.
    heat->SetInvertDirection(s.invert);   // before seating: the competitors take the run's direction
    heat->SetSectorCount(4);
    Enter(heat, ann);
    FeedLaps(*heat, 101, 4000, {40000, 41000});
    TRunHit* first = Seat(heat, ann)->GetLapHit(0);
    TRunHit* second = Seat(heat, ann)->GetLapHit(1);
    first->sectorCount = 4;
    // The first lap has all four slot times, so the sectors come out of the slots in the run's
    // direction.
    std::copy(s.times.begin(), s.times.end(), first->sectorTimes);
    // The second lap knows two sectors, one of them without a time.
    second->sectorCount = 2;
    second->sectorTimes[0] = 5000;
    second->sectorTimes[1] = 0;
    second->sectorTimes[2] = 0;
    TComplexProtocol* p = Protocol({heat}, TSortMode::BestLap);
    p->Compute();
    const TPC* a = LineOf(*p, "Ann");
    ASSERT_EQ(a->allLaps.size(), 2u);
    EXPECT_EQ(a->allLaps[0].sectors, s.sectors);
    EXPECT_EQ(a->bestSectors, s.best);
    EXPECT_EQ(p->maxSectorCount, 4);
    EXPECT_EQ(p->sources[0]->maxSectorCount, 4);
}

// Forward, the sectors follow the slots, and the best takes the second lap's 5000 in sector 0
// while its zero sector leaves 11000.
INSTANTIATE_TEST_SUITE_P(
    Directions, LapSectors,
    ::testing::Values(
        SectorCase{"Forward", 0, {10000, 11000, 12000, 7000}, {10000, 11000, 12000, 7000}, {5000, 11000, 12000, 7000}},
        // Slots 2, 1, 0 in reverse, the last one last; the second lap's slots are 2 and 1.
        SectorCase{"Inverted", 1, {10000, 11000, 12000, 7000}, {12000, 11000, 10000, 7000}, {10000, 11000, 12000, 7000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProtocolComputeTest, AFreeCompetitorMergesByItsOwnIdAcrossRuns)
{
    // Eight registered competitors, so that registry id 7 exists: a free competitor with id 7 finds
    // that record's class, as a free competitor's id doubles as a registry id in look-ups.
    for (int i = 0; i < 8; ++i) Register(10 + i, "R", i == 7 ? classB : classA);
    const int32_t ann = 0;
    TRun* heat1 = Heat("Heat 1", {ann});
    TRun* heat2 = Heat("Heat 2", {ann});
    for (TRun* heat : {heat1, heat2}) {
        // Both seats carry free competitor id 7, so the two runs merge into one line under id 7.
        Seat(heat, ann)->freeCompetitorId = 7;
        Seat(heat, ann)->SetName(heat == heat1 ? "Pilot one" : "Pilot two");
    }
    // Transponder 110 is number 10, the seated competitor.
    FeedLaps(*heat1, 110, 4000, {30000});
    FeedLaps(*heat2, 110, 4000, {31000});
    TComplexProtocol* p = Protocol({heat1, heat2});
    p->Compute();
    ASSERT_EQ(p->lines.size(), 1u);
    const TPC& line = *p->lines[0];
    EXPECT_EQ(line.id, 7);
    EXPECT_EQ(line.registryId, ann);
    // The class comes from the eighth registered record (class B), not from the seated
    // competitor's own class A.
    EXPECT_EQ(line.classId, classB);
    EXPECT_EQ(line.name, "Pilot two");   // the last source names it
    EXPECT_EQ(line.allLaps.size(), 2u);
    EXPECT_EQ(line.finishOrder, 0);   // no competitor of the laps order has registry id 7
}

TEST_F(ProtocolComputeTest, ADeletedSourceRunKeepsItsNameAndGivesNoLines)
{
    const int32_t ann = Register(1, "Ann", classA);
    TRun* heat1 = Heat("Heat 1", {ann});
    TRun* heat2 = Heat("Heat 2", {ann});
    FeedLaps(*heat1, 101, 4000, {30000});
    FeedLaps(*heat2, 101, 4000, {31000});
    TComplexProtocol* p = Protocol({heat1, heat2});
    p->Compute();
    EXPECT_EQ(LineOf(*p, "Ann")->allLaps.size(), 2u);

    // Deleting the run leaves its source in the protocol under its old name, but the source gives
    // no lines.
    group->DeleteRun(heat2);
    p->Compute();
    ASSERT_EQ(p->sources.size(), 2u);
    EXPECT_EQ(p->sources[1]->runName, "Heat 2");
    EXPECT_TRUE(p->sources[1]->lines.empty());
    EXPECT_EQ(p->sources[1]->maxSectorCount, 0);
    EXPECT_EQ(Times(LineOf(*p, "Ann")->allLaps), (std::vector<int32_t>{30000}));
}

TEST_F(ProtocolComputeTest, ACompetitorMissingFromTheRegistryFormsClassMinusOne)
{
    const int32_t ann = Register(1, "Ann", classA);
    TRun* heat = Heat("Heat", {ann});
    FeedLaps(*heat, 101, 4000, {30000});
    // Transponder 555 belongs to no registered competitor.
    FeedLaps(*heat, 555, 4000, {31000});   // an unregistered transponder gets a run competitor of its own
    TComplexProtocol* p = Protocol({heat}, TSortMode::BestLap);
    p->Compute();
    ASSERT_EQ(p->lines.size(), 2u);
    ASSERT_EQ(p->classGroups.size(), 2u);
    // Ann's 30000 lap puts her first, so her class group comes first and the unregistered line's
    // group, class -1, comes second.
    EXPECT_EQ(p->classGroups[1]->classId, -1);
}

TEST_F(ProtocolComputeTest, WithoutSourcesThereAreNoLines)
{
    TComplexProtocol* p = Protocol({});
    // Set to 9 beforehand to show that Compute resets it to 0 even with no sources.
    p->maxSectorCount = 9;
    p->Compute();
    EXPECT_TRUE(p->lines.empty());
    EXPECT_TRUE(p->classGroups.empty());
    EXPECT_EQ(p->maxSectorCount, 0);
}

} // namespace
