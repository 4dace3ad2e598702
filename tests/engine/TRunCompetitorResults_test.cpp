#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/TRunCompetitor.h"

namespace {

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
    fed.Laps({65000, 62000, 61000, 63000, 60000});
    const QualCase& c = GetParam();
    fed.competitor.SetQualLaps(c.mode, c.count, c.listed);
    fed.competitor.SelectQualifyingLaps();
    EXPECT_EQ(QualLapNumbers(fed.competitor), c.laps);
    EXPECT_EQ(fed.competitor.lapsByTime.size(), 5u);
    EXPECT_EQ(fed.competitor.GetSumOfLapTimes(), 311000);   // every lap, counted or not
}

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
    fed.competitor.lapHits[1]->lapTime = 0;
    fed.competitor.lapHits.push_back(nullptr);
    fed.competitor.SelectQualifyingLaps();
    EXPECT_EQ(QualLapNumbers(fed.competitor), (std::vector<int>{3, 1, 2, -1}));
    EXPECT_EQ(fed.competitor.GetQualLapTimeText(0), "1:01.000");
    EXPECT_EQ(fed.competitor.GetSumOfLapTimes(), 126000);

    fed.competitor.SetQualLaps(2, 1, {});
    fed.competitor.SelectQualifyingLaps();
    EXPECT_EQ(QualLapNumbers(fed.competitor), (std::vector<int>{3, 2}));   // no empty entry
}

TEST(QualifyingLaps, QualifyingModeDecidesWhichLapMaySetTheBestLap)
{
    FedCompetitor fed;
    fed.competitor.SetQualLaps(1, 2, {});
    fed.Laps({65000, 62000, 61000});
    EXPECT_EQ(fed.competitor.GetBestLapTime(), 62000);
    EXPECT_EQ(fed.competitor.GetBestLapNumber(), 2);
}

TEST(QualifyingLaps, RunSettingReachesCompetitorsOnlyWhenApplied)
{
    ClockInstalled clock;
    RunInFolder r;
    r.Show();
    r.Event(FedCompetitor::kT0, kStartEvent);
    r.Passing(FedCompetitor::kT0 + 60000, 5);
    r.run->SetQualLapsMode(3);
    r.run->AddQualLapsListItem(2);
    EXPECT_EQ(r.run->GetCompetitor(0)->qualMode, 0);
    r.run->ApplyQualLapsSettings();
    EXPECT_EQ(r.run->GetCompetitor(0)->qualMode, 3);
    EXPECT_EQ(r.run->GetCompetitor(0)->qualListedLaps, (std::vector<int32_t>{2}));
}

TEST(QualifyingLaps, ClearedRunLeavesNoCountedLapBehind)
{
    ClockInstalled clock;
    RunInFolder r;
    r.Show();
    r.Event(FedCompetitor::kT0, kStartEvent);
    r.Passing(FedCompetitor::kT0 + 60000, 5);
    r.Passing(FedCompetitor::kT0 + 120000, 5);
    r.run->CalculateResults();
    ASSERT_NE(r.run->GetCompetitor(0)->GetQualLapHit(0), nullptr);
    r.run->ClearRun();
    EXPECT_EQ(r.run->GetCompetitor(0)->GetQualLapHit(0), nullptr);
    EXPECT_EQ(r.run->GetCompetitor(0)->GetQualLapTimeText(0), "");
}

struct GapTextCase {
    const char* name;
    int gap;
    const char* utf8;
};

class GapText : public testing::TestWithParam<GapTextCase> {};

TEST_P(GapText, ShowsMillisecondsLapsOrSectors)
{
    TRunCompetitor c(1);
    c.printedGap = GetParam().gap;
    EXPECT_EQ(c.GetGapText(1, true), platform::Ansi(GetParam().utf8));
    // A printed gap wins over every other gap as well.
    EXPECT_EQ(c.GetGapText(0, false), platform::Ansi(GetParam().utf8));
}

INSTANTIATE_TEST_SUITE_P(Cases, GapText,
                         testing::Values(GapTextCase{"OneMs", 1, "+0.001"}, GapTextCase{"UnderMinute", 59999, "+59.999"},
                                         GapTextCase{"Minute", 60000, "+1:00.000"},
                                         GapTextCase{"OverAnHour", 3723004, "+62:03.004"},
                                         GapTextCase{"OneLap", -1, "+1 кр."},
                                         GapTextCase{"ManyLaps", -99999, "+99999 кр."},
                                         GapTextCase{"OneSector", -100000, "+1 сек."},
                                         GapTextCase{"TwoSectors", -250000, "+2 сек."},
                                         GapTextCase{"None", 0, ""},
                                         GapTextCase{"LowestValue", INT32_MIN, "+21474 сек."}),
                         [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_EQ(c.GetGap(1, &ref), -200000);
    EXPECT_EQ(c.GetGapText(1, false), platform::Ansi("+2 сек."));
    EXPECT_EQ(c.GetGapToReference(1), 0);   // no sector encoding here
}

TEST(Gaps, SameLapAndSectorGapIsTheTimeBetweenLastPassings)
{
    TRunCompetitor c(1), ref(2);
    c.rows.push_back(Row(3, 1000, 0, 181500));
    ref.rows.push_back(Row(3, 1000, 0, 180000));
    c.SetReference(&ref);
    ref.SetReference(&ref);
    EXPECT_EQ(c.GetGap(1, &ref), 1500);
    EXPECT_EQ(c.GetGapToReference(1), 1500);
    EXPECT_EQ(ref.GetGap(1, &ref), 0);
    EXPECT_EQ(ref.GetGapToReference(1), 0);
    c.SetTimePenalty(-2000);   // ahead after the penalty: the gap to the reference is never negative
    EXPECT_EQ(c.GetGap(1, &ref), -500);
    EXPECT_EQ(c.GetGapToReference(1), 0);
    c.SetLapsPenalty(-1);
    EXPECT_EQ(c.GetGap(1, &ref), -1);
    EXPECT_EQ(c.GetGapText(1, false), platform::Ansi("+1 кр."));
}

TEST(Gaps, GapsWithoutRowsOrOtherAreZero)
{
    TRunCompetitor c(1), other(2);
    EXPECT_EQ(c.GetGap(1, nullptr), 0);
    EXPECT_EQ(c.GetGap(1, &other), 0);
    EXPECT_EQ(c.GetGapToReference(1), 0);
    EXPECT_EQ(c.GetGapText(1, false), "");
}

TEST(Gaps, BestLapGapCountsPenaltiesOnlyAgainstAnotherCompetitor)
{
    FedCompetitor a(1), b(1);
    a.Laps({61000});
    b.Laps({62500});
    b.competitor.SetBestLapPenalty(1000);
    a.competitor.SetBestLapPenalty(500);
    b.competitor.SetReference(&a.competitor);
    EXPECT_EQ(b.competitor.GetGap(0, &a.competitor), 2000);
    EXPECT_EQ(b.competitor.GetGapToReference(0), 1500);
    FedCompetitor none(1);
    none.competitor.SetReference(&a.competitor);
    EXPECT_EQ(none.competitor.GetGap(0, &a.competitor), 0);
}

TEST(Gaps, SumOfLapsGapInLapsThenTime)
{
    FedCompetitor a, b, c;
    a.Laps({60000, 60000, 60000});
    b.Laps({61000, 61000, 61000});
    c.Laps({60000, 60000});
    for (FedCompetitor* f : {&a, &b, &c})
        f->competitor.SelectQualifyingLaps();
    EXPECT_EQ(b.competitor.GetGap(2, &a.competitor), 3000);
    EXPECT_EQ(c.competitor.GetGap(2, &a.competitor), -1);
    b.competitor.SetTimePenalty(1000);
    EXPECT_EQ(b.competitor.GetGap(2, &a.competitor), 4000);
}

TEST(Gaps, PrintedGapsOfASplitRunAndClearingThem)
{
    ClockInstalled clock;
    RunInFolder r;
    r.Show();
    r.run->SetSortMode(0);
    r.run->SetZeroLap(1);
    r.Event(FedCompetitor::kT0, kStartEvent);
    r.Passing(FedCompetitor::kT0 + 61000, 1);
    r.Passing(FedCompetitor::kT0 + 62000, 2);
    auto* idle = new TRunCompetitor(-50);   // no best lap
    r.run->Competitors().push_back(idle);
    r.run->CalculateResults();
    r.run->ComputeAllClassGaps();
    const TRunCompetitor* first = r.run->GetCompetitor(0);
    const TRunCompetitor* second = r.run->GetCompetitor(1);
    EXPECT_EQ(first->GetGapText(0, true), "");
    EXPECT_EQ(second->GetGapText(0, true), "+1.000");
    EXPECT_EQ(idle->GetGapText(0, true), "");
    EXPECT_EQ(second->GetGapToReference(1), 1000);   // the printed gap answers every query

    r.run->ClearGaps();
    EXPECT_EQ(second->printedGap, 0);
    EXPECT_EQ(second->GetGapText(1, false), "+1.000");   // back to the gap to the reference
}

TEST(Gaps, ClassGapsByLapsThenTotalOrSum)
{
    ClockInstalled clock;
    RunInFolder r;
    r.Show();
    r.run->SetZeroLap(1);
    r.Event(FedCompetitor::kT0, kStartEvent);
    r.Passing(FedCompetitor::kT0 + 60000, 1);
    r.Passing(FedCompetitor::kT0 + 61000, 2);
    r.Passing(FedCompetitor::kT0 + 62000, 3);
    r.Passing(FedCompetitor::kT0 + 120000, 1);
    r.Passing(FedCompetitor::kT0 + 123000, 2);
    // Laps and total time; laps and the sum of lap times (the first lap, lap 0, has no entry).
    const struct {
        int mode;
        int gap;
    } modes[] = {{1, 3000}, {2, 2000}};
    for (const auto& m : modes) {
        r.run->SetSortMode(m.mode);
        r.run->CalculateResults();
        r.run->ClearGaps();
        r.run->ComputeAllClassGaps();
        EXPECT_EQ(r.run->GetCompetitor(0)->printedGap, 0) << m.mode;
        EXPECT_EQ(r.run->GetCompetitor(1)->printedGap, m.gap) << m.mode;
        EXPECT_EQ(r.run->GetCompetitor(2)->printedGap, -1) << m.mode;
    }
}

struct TimeTextCase {
    const char* name;
    int mode;
    int bestLap;       // lap time of a single lap, zero lap on
    int penalty;       // best-lap penalty in mode 0, time penalty otherwise
    const char* text;
};

class TimeText : public testing::TestWithParam<TimeTextCase> {};

TEST_P(TimeText, FormatsWithPenalty)
{
    const TimeTextCase& c = GetParam();
    FedCompetitor fed(1);
    if (c.bestLap)
        fed.Laps({c.bestLap});
    fed.competitor.SelectQualifyingLaps();
    if (c.mode == 0)
        fed.competitor.SetBestLapPenalty(c.penalty);
    else
        fed.competitor.SetTimePenalty(c.penalty);
    EXPECT_EQ(fed.competitor.GetTimeText(c.mode), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeText,
                         testing::Values(TimeTextCase{"BestLapWithPenalty", 0, 83456, 1000, "1:23.456(+1.000)"},
                                         TimeTextCase{"TotalSeconds", 1, 5000, 0, "05.000"},
                                         TimeTextCase{"TotalHours", 1, 3723004, 0, "1:02:03.004"},
                                         TimeTextCase{"TotalWithBonus", 1, 61000, -2500, "1:01.000(-2.500)"},
                                         TimeTextCase{"NoBestLapButPenalty", 0, 0, 1000, ""},
                                         TimeTextCase{"GivenTime", -2500, 0, 0, "02.500"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResultTexts, LapsNumberAndBestLapTexts)
{
    FedCompetitor fed(1);
    EXPECT_EQ(fed.competitor.GetLapsText(), "");
    fed.competitor.SetLapsPenalty(1);
    EXPECT_EQ(fed.competitor.GetLapsText(), "(+1)");
    std::initializer_list<int> twelve = {60000, 60000, 60000, 60000, 60000, 60000,
                                         60000, 60000, 60000, 60000, 60000, 61000};
    fed.Laps(twelve);
    fed.competitor.SetLapsPenalty(-1);
    EXPECT_EQ(fed.competitor.GetLapsText(), "12(-1)");
    EXPECT_EQ(fed.competitor.GetNumberText(), "");
    fed.competitor.SetNumber(17);
    EXPECT_EQ(fed.competitor.GetNumberText(), "17");
    EXPECT_EQ(fed.competitor.GetBestLapText(), "1:00.000");

    FedCompetitor sum;
    sum.Laps({64000, 65000});
    sum.competitor.SelectQualifyingLaps();
    sum.competitor.SetTimePenalty(500);
    EXPECT_EQ(sum.competitor.GetTimeText(2), "2:09.000(+0.500)");
}

} // namespace
