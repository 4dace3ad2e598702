/*
 * Tests a run competitor's result figures: which laps count for qualifying and in what order, gaps
 * to another competitor or to the reference under each sort mode, and the texts of gaps, times and
 * laps. Most cases feed a lone competitor by hand with FedCompetitor. A few build a whole run in a
 * temporary folder under a scoped clock, to see run settings, clearing and class gaps reach the
 * competitors. In gaps, small negative values count laps and multiples of -100000 count sectors.
 */
#include <gtest/gtest.h>

#include "engine/TRunCompetitor.h"
#include "support/engine_run.h"

using namespace testsupport;

namespace {

// An empty entry in qualLaps is listed as -1 so the tests can show where nulls were sorted.
std::vector<int> QualLapNumbers(const TRunCompetitor& c)
{
    std::vector<int> laps;
    for (const TRunHit* hit : c.qualLaps)
        laps.push_back(hit ? hit->lapNumber : -1);
    return laps;
}

struct QualCase {
    const char* name;
    int mode;
    int count;
    std::vector<int32_t> listed;
    std::vector<int> laps;   // lap numbers of the counted laps, fastest first
};

class QualifyingLaps : public testing::TestWithParam<QualCase> {};

TEST_P(QualifyingLaps, CountedLapsFastestFirst)
{
    FedCompetitor fed;
    // Laps 1 to 5 take 65000, 62000, 61000, 63000 and 60000. Fastest first that is laps 5, 3, 2,
    // 4, 1, and their sum is 311000.
    fed.Laps({65000, 62000, 61000, 63000, 60000});
    const QualCase& c = GetParam();
    fed.competitor.SetQualLaps(c.mode, c.count, c.listed);
    fed.competitor.SelectQualifyingLaps();
    EXPECT_EQ(QualLapNumbers(fed.competitor), c.laps);
    EXPECT_EQ(fed.competitor.lapsByTime.size(), 5u);
    EXPECT_EQ(fed.competitor.GetSumOfLapTimes(), 311000);   // every lap, counted or not
}

// Mode 1 keeps the first count laps, mode 2 drops them and mode 3 keeps the listed lap numbers;
// mode 0 keeps all, mode 4 none. For example, AllButFirstTwo leaves laps 3, 4 and 5 and sorts them
// to 5, 3, 4.
INSTANTIATE_TEST_SUITE_P(Cases, QualifyingLaps,
                         testing::Values(QualCase{"FirstTwo", 1, 2, {}, {2, 1}},
                                         QualCase{"AllButFirstTwo", 2, 2, {}, {5, 3, 4}},
                                         QualCase{"Listed", 3, 0, {4, 1}, {4, 1}},
                                         QualCase{"All", 0, 0, {}, {5, 3, 2, 4, 1}},
                                         QualCase{"FirstNone", 1, 0, {}, {}},
                                         QualCase{"AllButNone", 2, 0, {}, {5, 3, 2, 4, 1}},
                                         QualCase{"EmptyList", 3, 0, {}, {}},
                                         QualCase{"UnknownMode", 4, 2, {1}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QualifyingLaps, CompetitorWithoutLapsHasEmptyLists)
{
    FedCompetitor fed;
    fed.competitor.SelectQualifyingLaps();
    EXPECT_TRUE(fed.competitor.lapsByTime.empty());
    EXPECT_TRUE(fed.competitor.qualLaps.empty());
    EXPECT_EQ(fed.competitor.GetQualLapHit(0), nullptr);
    EXPECT_EQ(fed.competitor.GetQualLapTimeText(0), "");
}

TEST(QualifyingLaps, ZeroTimesAndEmptyEntriesGoLast)
{
    FedCompetitor fed;
    fed.Laps({65000, 62000, 61000});
    // Lap 2 gets a zero time and an empty entry is added. Both sort after the timed laps, giving
    // 3, 1, 2, -1, and the sum is 61000 plus 65000.
    fed.competitor.lapHits[1]->lapTime = 0;
    fed.competitor.lapHits.push_back(nullptr);
    fed.competitor.SelectQualifyingLaps();
    EXPECT_EQ(QualLapNumbers(fed.competitor), (std::vector<int>{3, 1, 2, -1}));
    EXPECT_EQ(fed.competitor.GetQualLapTimeText(0), "1:01.000");
    EXPECT_EQ(fed.competitor.GetSumOfLapTimes(), 126000);

    // Dropping the first lap leaves lap 3, lap 2 and the empty entry; the empty entry is left out
    // of the result.
    fed.competitor.SetQualLaps(2, 1, {});
    fed.competitor.SelectQualifyingLaps();
    EXPECT_EQ(QualLapNumbers(fed.competitor), (std::vector<int>{3, 2}));   // no empty entry
}

TEST(QualifyingLaps, QualifyingModeDecidesWhichLapMaySetTheBestLap)
{
    FedCompetitor fed;
    // Setting the mode before the laps arrive limits the best lap to laps 1 and 2, so 62000 wins
    // although lap 3 took 61000.
    fed.competitor.SetQualLaps(1, 2, {});
    fed.Laps({65000, 62000, 61000});
    EXPECT_EQ(fed.competitor.GetBestLapTime(), 62000);
    EXPECT_EQ(fed.competitor.GetBestLapNumber(), 2);
}

TEST(QualifyingLaps, RunSettingReachesCompetitorsOnlyWhenApplied)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(kStartTime, kStartEvent);
    r.Passing(kStartTime + 60000, 5);
    // Changing the run's mode and list alone does not touch the competitors; ApplyQualLapsSettings
    // copies them over.
    r.run->SetQualLapsMode(3);
    r.run->AddQualLapsListItem(2);
    EXPECT_EQ(r.run->GetCompetitor(0)->qualMode, 0);
    r.run->ApplyQualLapsSettings();
    EXPECT_EQ(r.run->GetCompetitor(0)->qualMode, 3);
    EXPECT_EQ(r.run->GetCompetitor(0)->qualListedLaps, (std::vector<int32_t>{2}));
}

TEST(QualifyingLaps, ClearedRunLeavesNoCountedLapBehind)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.Event(kStartTime, kStartEvent);
    r.Passing(kStartTime + 60000, 5);
    r.Passing(kStartTime + 120000, 5);
    r.run->CalculateResults();
    ASSERT_NE(r.run->GetCompetitor(0)->GetQualLapHit(0), nullptr);
    // ClearRun also empties the counted laps, so no pointer to a cleared hit stays behind.
    r.run->ClearRun();
    EXPECT_EQ(r.run->GetCompetitor(0)->GetQualLapHit(0), nullptr);
    EXPECT_EQ(r.run->GetCompetitor(0)->GetQualLapTimeText(0), "");
}

// Fills only the row fields that the gap code reads, so a gap can be checked without feeding
// passings.
TRHC Row(int laps, int64_t lapStart, int sectorPosition, int64_t lastCounted, int sectorsSeen = 0)
{
    TRHC row;
    row.laps = laps;
    row.lapStart = lapStart;
    row.sectorPosition = sectorPosition;
    row.lastCountedPassing = lastCounted;
    row.sectorsSeen = sectorsSeen;
    return row;
}

TEST(Gaps, BehindInSectorsWhileTheLapHasNoStart)
{
    TRunCompetitor c(1), ref(2);
    c.rows.push_back(Row(0, 0, 1, 5000));
    ref.rows.push_back(Row(0, 1000, 2, 4000, 3));
    c.SetReference(&ref);
    // Neither row has started a lap, so the gap is counted in sectors and encoded as a negative
    // multiple of 100000, which prints as "+2 сек.".
    EXPECT_EQ(c.GetGap(TSortMode::LapsAndTime, &ref), -200000);
    EXPECT_EQ(c.GetGapText(TSortMode::LapsAndTime, false), platform::Ansi("+2 сек."));
    EXPECT_EQ(c.GetGapToReference(TSortMode::LapsAndTime), 0);   // no sector encoding here
}

TEST(Gaps, SameLapAndSectorGapIsTheTimeBetweenLastPassings)
{
    TRunCompetitor c(1), ref(2);
    // Both are on lap 3 at the same sector position, so the gap is 181500 minus 180000, which is
    // 1500.
    c.rows.push_back(Row(3, 1000, 0, 181500));
    ref.rows.push_back(Row(3, 1000, 0, 180000));
    c.SetReference(&ref);
    ref.SetReference(&ref);
    EXPECT_EQ(c.GetGap(TSortMode::LapsAndTime, &ref), 1500);
    EXPECT_EQ(c.GetGapToReference(TSortMode::LapsAndTime), 1500);
    EXPECT_EQ(ref.GetGap(TSortMode::LapsAndTime, &ref), 0);
    EXPECT_EQ(ref.GetGapToReference(TSortMode::LapsAndTime), 0);
    // The penalty of -2000 turns 1500 into -500.
    c.SetTimePenalty(-2000);   // ahead after the penalty: the gap to the reference is never negative
    EXPECT_EQ(c.GetGap(TSortMode::LapsAndTime, &ref), -500);
    EXPECT_EQ(c.GetGapToReference(TSortMode::LapsAndTime), 0);
    // A laps penalty of -1 leaves c one lap behind, so the gap becomes -1 and is printed as one
    // lap.
    c.SetLapsPenalty(-1);
    EXPECT_EQ(c.GetGap(TSortMode::LapsAndTime, &ref), -1);
    EXPECT_EQ(c.GetGapText(TSortMode::LapsAndTime, false), platform::Ansi("+1 кр."));
}

TEST(Gaps, GapsWithoutRowsOrOtherAreZero)
{
    TRunCompetitor c(1), other(2);
    // With no other competitor, or with no rows on either side, every gap is 0 and the gap text is
    // empty.
    EXPECT_EQ(c.GetGap(TSortMode::LapsAndTime, nullptr), 0);
    EXPECT_EQ(c.GetGap(TSortMode::LapsAndTime, &other), 0);
    EXPECT_EQ(c.GetGapToReference(TSortMode::LapsAndTime), 0);
    EXPECT_EQ(c.GetGapText(TSortMode::LapsAndTime, false), "");
}

TEST(Gaps, BestLapGapCountsPenaltiesOnlyAgainstAnotherCompetitor)
{
    FedCompetitor a(1), b(1);
    a.Laps({61000});
    b.Laps({62500});
    b.competitor.SetBestLapPenalty(1000);
    a.competitor.SetBestLapPenalty(500);
    b.competitor.SetReference(&a.competitor);
    // Against a: 62500 plus 1000 minus 61000 plus 500 is 2000. To the reference, without
    // penalties: 62500 minus 61000 is 1500.
    EXPECT_EQ(b.competitor.GetGap(TSortMode::BestLap, &a.competitor), 2000);
    EXPECT_EQ(b.competitor.GetGapToReference(TSortMode::BestLap), 1500);
    FedCompetitor none(1);
    none.competitor.SetReference(&a.competitor);
    // A competitor with no laps has no best lap, so its gap by best lap is 0.
    EXPECT_EQ(none.competitor.GetGap(TSortMode::BestLap, &a.competitor), 0);
}

TEST(Gaps, SumOfLapsGapInLapsThenTime)
{
    FedCompetitor a, b, c;
    a.Laps({60000, 60000, 60000});
    b.Laps({61000, 61000, 61000});
    c.Laps({60000, 60000});
    for (FedCompetitor* f : {&a, &b, &c})
        f->competitor.SelectQualifyingLaps();
    // With zero lap off, the 10 s crossing is no lap; sums are 180000 for a and 183000 for b, a
    // gap of 3000.
    EXPECT_EQ(b.competitor.GetGap(TSortMode::SumOfLapTimes, &a.competitor), 3000);
    // c has one lap fewer than a, so the gap is -1 lap whatever the times.
    EXPECT_EQ(c.competitor.GetGap(TSortMode::SumOfLapTimes, &a.competitor), -1);
    b.competitor.SetTimePenalty(1000);
    EXPECT_EQ(b.competitor.GetGap(TSortMode::SumOfLapTimes, &a.competitor), 4000);
}

TEST(Gaps, PrintedGapsOfASplitRunAndClearingThem)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.run->SetSortMode(TSortMode::BestLap);
    r.run->SetZeroLap(1);
    r.Event(kStartTime, kStartEvent);
    r.Passing(kStartTime + 61000, 1);
    r.Passing(kStartTime + 62000, 2);
    // The seated competitor has no passings and so no best lap; its printed gap text stays empty.
    TRunCompetitor* idle = r.run->SeatCompetitor(std::make_unique<TRunCompetitor>(-50));   // no best lap
    r.run->CalculateResults();
    // With zero lap on, each single passing is a lap: 61000 and 62000, so the second competitor
    // prints +1.000.
    r.run->ComputeAllClassGaps();
    const TRunCompetitor* first = r.run->GetCompetitor(0);
    const TRunCompetitor* second = r.run->GetCompetitor(1);
    EXPECT_EQ(first->GetGapText(TSortMode::BestLap, true), "");
    EXPECT_EQ(second->GetGapText(TSortMode::BestLap, true), "+1.000");
    EXPECT_EQ(idle->GetGapText(TSortMode::BestLap, true), "");
    // While a printed gap is set it is returned even for a different sort mode.
    EXPECT_EQ(second->GetGapToReference(TSortMode::LapsAndTime), 1000);   // the printed gap answers every query

    r.run->ClearGaps();
    EXPECT_EQ(second->printedGap, 0);
    // After ClearGaps the text falls back to the gap to the reference: last passings at 61000 and
    // 62000 differ by 1000.
    EXPECT_EQ(second->GetGapText(TSortMode::LapsAndTime, false), "+1.000");   // back to the gap to the reference
}

TEST(Gaps, ClassGapsByLapsThenTotalOrSum)
{
    ScopedClock clock;
    RunInFolder r;
    r.Show();
    r.run->SetZeroLap(1);
    r.Event(kStartTime, kStartEvent);
    r.Passing(kStartTime + 60000, 1);
    r.Passing(kStartTime + 61000, 2);
    r.Passing(kStartTime + 62000, 3);
    // Transponders 1 and 2 get a second lap, transponder 3 keeps one, so the third competitor's
    // gap is -1 lap in both modes.
    r.Passing(kStartTime + 120000, 1);
    r.Passing(kStartTime + 123000, 2);
    // Laps and total time; laps and the sum of lap times (the first lap, lap 0, has no entry).
    const struct {
        int mode;
        int gap;
    } modes[] = {{1, 3000}, {2, 2000}};
    for (const auto& m : modes) {
        r.run->SetSortMode(TSortMode{m.mode});
        r.run->CalculateResults();
        // ClearGaps before each ComputeAllClassGaps keeps the previous mode's printed gaps from
        // carrying over.
        r.run->ClearGaps();
        r.run->ComputeAllClassGaps();
        EXPECT_EQ(r.run->GetCompetitor(0)->printedGap, 0) << m.mode;
        EXPECT_EQ(r.run->GetCompetitor(1)->printedGap, m.gap) << m.mode;
        EXPECT_EQ(r.run->GetCompetitor(2)->printedGap, -1) << m.mode;
    }
}

// Every gap, time and laps text of the results, in one table. Gaps are given as printed gaps;
// times come from one lap of the given length (zero lap on, so it is also the total time).
struct ResultTextCase {
    const char* name;
    enum { Gap, Time, Laps } kind;
    int mode;      // sort mode of a gap, time mode of a time
    int value;     // gap value, lap time, or number of laps
    int penalty;   // best-lap penalty in time mode 0, time penalty in the others, laps penalty
    const char* utf8;
};

class ResultText : public testing::TestWithParam<ResultTextCase> {};

// A gap case sets printedGap directly. A time case feeds one lap and a penalty; a laps case feeds
// that many laps and a laps penalty.
TEST_P(ResultText, Shows)
{
    const ResultTextCase& c = GetParam();
    // Zero lap is on, so the first passing is itself a lap and the given lap time is also the
    // total time.
    FedCompetitor fed(1);
    TRunCompetitor& competitor = fed.competitor;
    switch (c.kind) {
    case ResultTextCase::Gap:
        competitor.printedGap = c.value;
        EXPECT_EQ(competitor.GetGapText(TSortMode{c.mode}, true), platform::Ansi(c.utf8));
        // A printed gap wins over every other gap as well.
        EXPECT_EQ(competitor.GetGapText(TSortMode{c.mode}, false), platform::Ansi(c.utf8));
        break;
    case ResultTextCase::Time:
        if (c.value)
            fed.Laps({c.value});
        if (c.mode == 0)
            competitor.SetBestLapPenalty(c.penalty);
        else
            competitor.SetTimePenalty(c.penalty);
        EXPECT_EQ(competitor.GetTimeText(c.mode), c.utf8);
        break;
    case ResultTextCase::Laps:
        for (int i = 0; i < c.value; ++i)
            fed.Laps({60000});
        competitor.SetLapsPenalty(c.penalty);
        EXPECT_EQ(competitor.GetLapsText(), c.utf8);
        break;
    }
}

// GapOverAnHour keeps 62 minutes where TotalHours shows 1:02:03.004. INT32_MIN over -100000
// truncates to 21474 sectors. GivenTime passes -2500 as the mode with no lap and expects 02.500.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultText,
    testing::Values(ResultTextCase{"GapOneMs", ResultTextCase::Gap, 1, 1, 0, "+0.001"},
                    ResultTextCase{"GapUnderMinute", ResultTextCase::Gap, 1, 59999, 0, "+59.999"},
                    ResultTextCase{"GapMinute", ResultTextCase::Gap, 1, 60000, 0, "+1:00.000"},
                    ResultTextCase{"GapOverAnHour", ResultTextCase::Gap, 1, 3723004, 0, "+62:03.004"},
                    ResultTextCase{"GapOneLap", ResultTextCase::Gap, 1, -1, 0, "+1 кр."},
                    ResultTextCase{"GapManyLaps", ResultTextCase::Gap, 1, -99999, 0, "+99999 кр."},
                    ResultTextCase{"GapOneSector", ResultTextCase::Gap, 1, -100000, 0, "+1 сек."},
                    ResultTextCase{"GapTwoSectors", ResultTextCase::Gap, 1, -250000, 0, "+2 сек."},
                    ResultTextCase{"GapNone", ResultTextCase::Gap, 0, 0, 0, ""},
                    ResultTextCase{"GapLowestValue", ResultTextCase::Gap, 1, INT32_MIN, 0, "+21474 сек."},
                    ResultTextCase{"BestLapWithPenalty", ResultTextCase::Time, 0, 83456, 1000, "1:23.456(+1.000)"},
                    ResultTextCase{"TotalSeconds", ResultTextCase::Time, 1, 5000, 0, "05.000"},
                    ResultTextCase{"TotalHours", ResultTextCase::Time, 1, 3723004, 0, "1:02:03.004"},
                    ResultTextCase{"TotalWithBonus", ResultTextCase::Time, 1, 61000, -2500, "1:01.000(-2.500)"},
                    ResultTextCase{"NoBestLapButPenalty", ResultTextCase::Time, 0, 0, 1000, ""},
                    ResultTextCase{"GivenTime", ResultTextCase::Time, -2500, 0, 0, "02.500"},
                    ResultTextCase{"LapsWithPenalty", ResultTextCase::Laps, 0, 12, -1, "12(-1)"},
                    ResultTextCase{"OnlyLapsPenalty", ResultTextCase::Laps, 0, 0, 1, "(+1)"},
                    ResultTextCase{"NoLaps", ResultTextCase::Laps, 0, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResultTexts, NumberBestLapAndSumTexts)
{
    FedCompetitor fed(1);
    EXPECT_EQ(fed.competitor.GetNumberText(), "");
    fed.competitor.SetNumber(17);
    EXPECT_EQ(fed.competitor.GetNumberText(), "17");
    fed.Laps({61000, 60000});
    EXPECT_EQ(fed.competitor.GetBestLapText(), "1:00.000");

    FedCompetitor sum;
    sum.Laps({64000, 65000});
    sum.competitor.SelectQualifyingLaps();
    sum.competitor.SetTimePenalty(500);
    // In mode 2 the time is the sum of the two laps, 64000 plus 65000, which is 129000, followed
    // by the penalty in brackets.
    EXPECT_EQ(sum.competitor.GetTimeText(2), "2:09.000(+0.500)");
}

} // namespace
