// Results feed rows: the values of every column key for one run competitor.
#include <gtest/gtest.h>

#include <functional>

#include "support/engine_run.h"

using namespace testsupport;

namespace {

using V = TFeedValues;

// Wraps text as an AnsiString so the expected feed value holds the same string type that
// BuildFeedRow returns, not a char pointer.
AnsiString T(const char* text) { return AnsiString(text); }

// A competitor with two laps over three sectors, now in the first sector of its third lap:
//   lap 1: sectors 20000, 21000, 19000 (60000); lap 2: 19000, 20000, 18000 (57000); then 23000.
struct SectorCompetitor {
    // Loop 0 is the line and 0x10 and 0x20 are the two split loops. The first line crossing at
    // 10000 opens lap 1. 30000 and 51000 give sectors of 20000 and 21000, and the line at 70000
    // closes the lap with 19000. The lap that follows closes at 127000, and 150000 is 23000 into
    // lap 3.
    SectorCompetitor()
    {
        const struct {
            int64_t ms;
            uint16_t loop;
        } passings[] = {{10000, 0}, {30000, 0x10}, {51000, 0x20}, {70000, 0}, {89000, 0x10}, {109000, 0x20}, {127000, 0}, {150000, 0x10}};
        for (const auto& p : passings)
            fed.Give(p.ms, hfPassing, p.loop);
        TRunCompetitor& c = fed.competitor;
        c.SetPlace(4);
        c.SetNumber(7);
        c.SetName("Ivanov");
        c.positionChange = -2;
        // The best lap of 57000 plus this penalty gives the 58000 expected for best_lap_time; the
        // laps penalty of 1 turns 2 laps into the 3 of laps_count.
        c.SetBestLapPenalty(1000);
        c.SetLapsPenalty(1);
        c.SetGapToPrevious(1234);
        // The reference's only lap is 56000, so diff by best lap is 57000 plus the 1000 penalty
        // minus 56000, which is 2000.
        reference.Laps({56000});
        c.SetReference(&reference.competitor);
    }
    V Row(const char* key, const TRunCompetitor* holder = nullptr, const UnicodeString* shortName = nullptr, TSortMode sortMode = TSortMode::BestLap) const
    {
        return fed.competitor.BuildFeedRow(key, sortMode, runBest, holder, shortName);
    }
    FedCompetitor fed;
    FedCompetitor reference;
    // Sector 1's own best of 19000 equals the run's 19000, so it is flagged totalBest. Sector 2's
    // own 20000 is above 19500, so it is only personalBest.
    int32_t runBest[kSectorSlots] = {19000, 19500, 17000};
};

struct FeedCase {
    const char* name;
    const char* key;
    V expected;
    std::function<void(SectorCompetitor&)> setup = nullptr;
    bool holder = false;   // the competitor holds the run's best lap
};

void PrintTo(const FeedCase& c, std::ostream* os) { *os << c.name; }

class FeedRow : public ::testing::TestWithParam<FeedCase> {};

TEST_P(FeedRow, Values)
{
    const FeedCase& c = GetParam();
    SectorCompetitor s;
    ASSERT_EQ(s.fed.competitor.GetLaps(), 2);
    if (c.setup)
        c.setup(s);
    // The holder argument decides totalBest for laps: passing the competitor itself marks it as
    // holder of the run's best lap, otherwise the reference is passed.
    EXPECT_EQ(s.Row(c.key, c.holder ? &s.fed.competitor : &s.reference.competitor), c.expected);
}

// Keys must match exactly for "pos" ("POS" and "pos " give nothing), yet last_sector_1 still
// matches with " km" after the number. A slot number of 0, a negative one, one past the slots or
// 4294967297 (2^32 plus 1) gives an empty value.
const FeedCase kFeedCases[] = {
    {"Place", "pos", V{int32_t{4}}},
    {"KeysMatchWholeAndCaseSensitively", "POS", V{}},
    {"TrailingBlankDoesNotMatch", "pos ", V{}},
    {"UnknownKey", "speed", V{}},
    {"Number", "num", V{int32_t{7}}},
    {"Name", "name", V{T("Ivanov")}},
    {"PositionChange", "pos_change", V{int32_t{-2}}},
    {"BestLapWithPenaltyOfAnotherHolder", "best_lap_time", V{uint32_t{58000}, T("personalBest")}},
    {"BestLapOfTheHolder", "best_lap_time", V{uint32_t{58000}, T("totalBest")}, nullptr, true},
    {"NoBestLapStillGivesThePenalty", "best_lap_time", V{uint32_t{1000}, T("personalBest")},
     [](SectorCompetitor& s) { s.fed.competitor.ResetResults(); s.fed.competitor.SetBestLapPenalty(1000); }},
    {"State", "competitor_state", V{int32_t{2}}},
    {"LastSectorOfTheLatestPassing", "last_sector_1", V{int32_t{23000}}},
    {"LastSectorKeyWithTrailingText", "last_sector_1 km", V{int32_t{23000}}},
    {"LastSectorNotYetCarried", "last_sector_2", V{}},
    {"LastSectorZero", "last_sector_0", V{}},
    {"LastSectorNegative", "last_sector_-1", V{}},
    {"LastSectorBeyondTheSlots", "last_sector_17", V{}},
    {"LastSectorNumberThatWouldWrapToOne", "last_sector_4294967297", V{}},
    {"LastSectorWithoutNumber", "last_sector_x", V{}},
    {"LastSectorEqualToOwnBest", "last_sector_1", V{int32_t{23000}, T("personalBest")},
     [](SectorCompetitor& s) { s.fed.competitor.bestSectors[0] = 23000; }},
    {"LastSectorEqualToTheRunsBestWins", "last_sector_1", V{int32_t{23000}, T("totalBest")},
     [](SectorCompetitor& s) {
         // With the own best and the run's best both equal to the last sector, the value is
         // flagged totalBest rather than personalBest.
         s.fed.competitor.bestSectors[0] = 23000;
         s.runBest[0] = 23000;
     }},
    {"LastSectorBeyondTheSectorsSeenIsNoOwnBest", "last_sector_1", V{int32_t{23000}},
     [](SectorCompetitor& s) {
         s.fed.competitor.bestSectors[0] = 23000;   // left from an earlier calculation
         // With sectorsSeen at 0, the stale bestSectors entry no longer makes the last sector an
         // own best, so no flag is given.
         s.fed.competitor.sectorsSeen = 0;
     }},
    {"LastSectorAgainstAnEmptyRunsBest", "last_sector_1", V{int32_t{0}},
     [](SectorCompetitor& s) {
         s.fed.competitor.bestSectors[0] = 0;
         s.runBest[0] = 0;
         TRunHit* latest = s.fed.competitor.FindLastPassingUpToLap(s.fed.competitor.GetLaps());
         // With the latest passing's sector time, the own best and the run's best all at zero, the
         // value is 0 with no flag at all.
         latest->sectorTimes[0] = 0;
     }},
    {"LastLapIsPersonalBest", "last_lap_time_1", V{int32_t{57000}, T("personalBest")}},
    {"LastLapOfTheHolderIsTotalBest", "last_lap_time_1", V{int32_t{57000}, T("totalBest")}, nullptr, true},
    {"LapBeforeHasAnEmptyFlag", "last_lap_time_2", V{int32_t{60000}, T("")}},
    {"LapBeforeTheFirstLine", "last_lap_time_4", V{}},
    {"LapNumberFarBeyond", "last_lap_time_99999999999", V{}},
    {"LapsWithPenalty", "laps_count", V{int32_t{3}}},
    {"DiffToTheReferenceByBestLap", "diff", V{int32_t{2000}}},
    {"GapToTheOneAhead", "gap", V{int32_t{1234}}},
    {"BestSectorThatIsTheRunsBest", "best_sector_1", V{int32_t{19000}, T("totalBest")}},
    {"BestSectorThatIsOwnBest", "best_sector_2", V{int32_t{20000}, T("personalBest")}},
    {"BestSectorNotSeen", "best_sector_4", V{}},
    {"BestSectorZero", "best_sector_0", V{}},
    {"InvertedFirstSectorReadsTheSecondSlot", "best_sector_1", V{int32_t{20000}, T("personalBest")},
     [](SectorCompetitor& s) { s.fed.competitor.directionInverted = 1; }},
    {"InvertedSecondSectorReadsTheFirstSlot", "best_sector_2", V{int32_t{19000}, T("totalBest")},
     [](SectorCompetitor& s) { s.fed.competitor.directionInverted = 1; }},
    {"InvertedLastSectorStaysLast", "best_sector_3", V{int32_t{18000}, T("personalBest")},
     [](SectorCompetitor& s) { s.fed.competitor.directionInverted = 1; }},
    {"CombinedBestLap", "combined_best_lap_time", V{int32_t{57000}}},
};

// Each case's name becomes its test name, so a failure names the key case that broke.
INSTANTIATE_TEST_SUITE_P(Keys, FeedRow, ::testing::ValuesIn(kFeedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FeedRowClass, ShortNameOrAnEmptyTextWithoutClass)
{
    SectorCompetitor s;
    const UnicodeString shortName = u"СС";
    EXPECT_EQ(s.Row("short_class_name", nullptr, &shortName), V{shortName});
    // Without a short name the key still gives a value, an empty AnsiString, rather than no value.
    EXPECT_EQ(s.Row("short_class_name"), V{AnsiString()});
}

// Three passings cover the sectors of a lap, but no second line crossing closes it, so sectors are
// seen while the lap count stays 0.
TEST(FeedRowSectors, CompetitorWithoutLapsHasNoCombinedBestLap)
{
    FedCompetitor fed;
    fed.Give(10000, hfPassing);
    fed.Give(30000, hfPassing, 0x10);
    fed.Give(52000, hfPassing, 0x20);
    ASSERT_EQ(fed.competitor.GetLaps(), 0);
    ASSERT_GT(fed.competitor.sectorsSeen, 0);
    const int32_t runBest[kSectorSlots] = {};
    EXPECT_EQ(fed.competitor.BuildFeedRow("combined_best_lap_time", TSortMode::BestLap, runBest, nullptr, nullptr), V{});
}

// Two identical competitors both reach the run's best of 19000 in sector 1; each is flagged
// totalBest, so a tie is not given to just one of them.
TEST(FeedRowSectors, CompetitorsSharingTheRunsBestSectorAreBothTotalBest)
{
    SectorCompetitor a;
    SectorCompetitor b;
    for (const SectorCompetitor* s : {&a, &b})
        EXPECT_EQ(s->Row("best_sector_1"), (V{int32_t{19000}, T("totalBest")}));
}

} // namespace
