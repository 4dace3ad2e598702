/*
 * Checks, through GoogleTest, how a single passing (TRunHit) turns into text and colours for the
 * run log's columns and how it takes its place in the standings. Most tests build a bare hit, set
 * its public fields or flags, then read the output through the hit's own getters or the free
 * helpers HitColumnText, HitColumnColors, HitLapText and HitSectorText. Sector labels and sector
 * columns depend on a TRunCompetitor attached by pointer, and without one they stay empty.
 * Standings are a list that each hit copies from the hit before it and then updates with
 * UpdateStandings.
 */
#include <gtest/gtest.h>

#include "engine/RunLogCells.h"
#include "engine/TRunCompetitor.h"
#include "engine/TRunHit.h"
#include "support/engine_run.h"

using namespace testsupport;

namespace {

// One formatting case; name becomes the test's suffix through the naming lambda in the
// instantiation below.
struct LapTimeCase {
    const char* name;
    uint32_t ms;
    const char* text;
};

class FormatLapTimeTest : public testing::TestWithParam<LapTimeCase> {};

TEST_P(FormatLapTimeTest, FormatsDuration)
{
    EXPECT_EQ(FormatLapTime(GetParam().ms), GetParam().text);
}

// Zero gives an empty string, under a minute gives two-digit seconds, and hours appear from
// 3600000 ms. The wrapped -1 is 4294967295 ms, which is 1193 h 2 min 47.295 s.
INSTANTIATE_TEST_SUITE_P(Cases, FormatLapTimeTest,
                         testing::Values(LapTimeCase{"Zero", 0, ""}, LapTimeCase{"FiveSeconds", 5004, "05.004"},
                                         LapTimeCase{"JustUnderMinute", 59999, "59.999"},
                                         LapTimeCase{"OneMinute", 60000, "1:00.000"},
                                         LapTimeCase{"LapTime", 83456, "1:23.456"},
                                         LapTimeCase{"OneHour", 3600000, "1:00:00.000"},
                                         LapTimeCase{"HoursMinutesSeconds", 3723004, "1:02:03.004"},
                                         // A negative duration arrives as a large unsigned value.
                                         LapTimeCase{"NegativeShownAsHours", static_cast<uint32_t>(-1),
                                                     "1193:02:47.295"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The constructor takes only the time; every id and index starts at -1 and the number at 0.
TEST(TRunHit, NewHitHasDefaults)
{
    TRunHit hit(1234);
    EXPECT_EQ(hit.time, 1234u);
    EXPECT_EQ(hit.GetReserved(), -1);
    EXPECT_EQ(hit.GetRegistryId(), -1);
    EXPECT_EQ(hit.index, -1);
    EXPECT_EQ(hit.GetNumber(), 0);
    EXPECT_EQ(hit.flags, 0u);
    EXPECT_EQ(hit.competitor, nullptr);
    EXPECT_EQ(hit.GetNumberText(), "");
}

// When both pit flags are set the position text says PIT IN and the lap time is blanked; with PIT
// OUT alone the lap time (12000 ms, shown as 12.000) is still shown.
TEST(TRunHit, PitInWinsOverPitOut)
{
    TRunHit hit(1000);
    hit.flags = hfPassing | hfPitIn | hfPitOut;
    hit.lapTime = 12000;
    hit.position = 2;
    EXPECT_EQ(hit.GetPositionText(), "PIT IN");
    EXPECT_EQ(HitColumnText(hit, rlcLapTime), "");
    hit.flags = hfPassing | hfPitOut;
    EXPECT_EQ(hit.GetPositionText(), "PIT OUT");
    EXPECT_EQ(HitColumnText(hit, rlcLapTime), "12.000");
}

// A star marks a passing whose leader is on a later lap (8 against 7); an equal lap drops it, and
// position 0 shows nothing.
TEST(TRunHit, PositionIsStarredWhenTheLeaderIsALapAhead)
{
    TRunHit hit(1000);
    hit.flags = hfPassing;
    hit.position = 3;
    hit.lapNumber = 7;
    hit.SetLeaderLap(8);
    EXPECT_EQ(HitColumnText(hit, rlcPosition), "*3");
    hit.SetLeaderLap(7);
    EXPECT_EQ(HitColumnText(hit, rlcPosition), "3");
    hit.position = 0;
    EXPECT_EQ(HitColumnText(hit, rlcPosition), "");
}

// The colour outputs start at all-ones, so a call that leaves them unchanged shows that no colour
// was chosen.
TEST(TRunHit, VoltageTextAndMarkerColour)
{
    TRunHit hit(1000);
    uint32_t background = static_cast<uint32_t>(-1), text = static_cast<uint32_t>(-1);
    HitColumnColors(hit, rlcVoltage, background, text);
    EXPECT_EQ(HitColumnText(hit, rlcVoltage), "");
    EXPECT_EQ(background, static_cast<uint32_t>(-1));

    // Any nonzero voltage, even 1, gets the blue marker background and leaves the text colour
    // alone.
    hit.voltage = 1;
    HitColumnColors(hit, rlcVoltage, background, text);
    EXPECT_EQ(HitColumnText(hit, rlcVoltage), "0.00V");
    EXPECT_EQ(background, 0x0000FFu);
    EXPECT_EQ(text, static_cast<uint32_t>(-1));

    hit.voltage = 3300;
    EXPECT_EQ(hit.GetVoltageText(), "3.30V");
}

// An unknown column id (4242) gives an empty string rather than failing.
TEST(TRunHit, TransponderAndNumberTexts)
{
    TRunHit hit(1000);
    EXPECT_EQ(HitColumnText(hit, rlcTransponder), "");
    hit.transponder = 4711;
    hit.SetNumber(12);
    hit.SetText("Car");
    EXPECT_EQ(HitColumnText(hit, rlcTransponder), "4711");
    EXPECT_EQ(HitColumnText(hit, rlcNumber), "12");
    EXPECT_EQ(HitColumnText(hit, rlcName), "Car");
    EXPECT_EQ(HitColumnText(hit, 4242), "");
}

// ScopedClock sets the local offset to +3 h, so 11:05:09.250 UTC is shown as 14:05:09.250; time 0
// gives no text.
TEST(TRunHit, ClockTimeIsLocalTimeOfDayWithMilliseconds)
{
    ScopedClock installed;
    installed.clock.local_offset_seconds = 3 * 3600;
    TRunHit zero(0);
    EXPECT_EQ(zero.GetClockTimeText(), "");
    // 2024-01-01 11:05:09.250 UTC, shown three hours later in local time.
    TRunHit hit(1704107109250ULL);
    EXPECT_EQ(HitColumnText(hit, rlcClockTime), "14:05:09.250");
}

// A sector passing is labelled with its one-based sector and the lap in progress (index 1, lap 5
// gives S2/5), and only when a competitor is attached.
TEST(TRunHit, LapTextOfLinePassingsSectorsAndEvents)
{
    TRunCompetitor competitor(1);
    competitor.sectorCount = 3;
    TRunHit line(1000);
    line.flags = hfPassing;
    line.lapNumber = 4;
    EXPECT_EQ(HitLapText(line), "4");
    line.lapNumber = 0;
    EXPECT_EQ(HitLapText(line), "");

    TRunHit sector(1000);
    sector.flags = hfPassing | hfSector;
    sector.sectorIndex = 1;
    sector.lapInProgress = 5;
    EXPECT_EQ(HitLapText(sector), "");   // no competitor
    sector.competitor = &competitor;
    EXPECT_EQ(HitLapText(sector), "S2/5");
    EXPECT_EQ(HitSectorText(sector), "S2");

    // A race-control event shows no lap even when it has a lap number.
    TRunHit event(1000);
    event.flags = kStartEvent;
    event.lapNumber = 3;
    EXPECT_EQ(HitLapText(event), "");

    line.lapNumber = 2;
    line.competitor = &competitor;
    EXPECT_EQ(HitSectorText(line), "3");   // the line closes the last sector
}

// With the direction inverted, sector index 0 is labelled S2. The sector columns -1, -2 and -3
// read slots 1, 0 and 2, and a column past the competitor's three sectors is empty.
TEST(TRunHit, InvertedDirectionLabelsAndSectorColumns)
{
    TRunCompetitor competitor(1);
    competitor.sectorCount = 3;
    competitor.directionInverted = 1;
    TRunHit sector(1000);
    sector.flags = hfPassing | hfSector;
    sector.sectorIndex = 0;
    sector.competitor = &competitor;
    EXPECT_EQ(HitSectorText(sector), "S2");

    TRunHit line(2000);
    line.flags = hfPassing;
    line.competitor = &competitor;
    line.sectorCount = 3;
    line.sectorTimes[0] = 10000;
    line.sectorTimes[1] = 20000;
    line.sectorTimes[2] = 30000;
    EXPECT_EQ(HitColumnText(line, -1), "20.000");   // slot 1
    EXPECT_EQ(HitColumnText(line, -2), "10.000");   // slot 0
    EXPECT_EQ(HitColumnText(line, -3), "30.000");   // slot 2
    EXPECT_EQ(HitColumnText(line, -4), "");          // beyond the competitor's sectors

    // Without inversion, column -1 reads slot 0; a pit-out flag then blanks the sector column.
    competitor.directionInverted = 0;
    EXPECT_EQ(HitColumnText(line, -1), "10.000");
    line.flags |= hfPitOut;
    EXPECT_EQ(HitColumnText(line, -1), "");
}

TEST(TRunHit, SectorColumnOfAHugeSectorCountStaysInsideTheHit)
{
    // The run's sector count is read from the event file, so it can be anything.
    TRunCompetitor competitor(1);
    // With 1000 sectors on the competitor but 16 on the hit, far columns stay empty and colours
    // stay untouched (7), so no read goes beyond the hit's own sector slots.
    competitor.sectorCount = 1000;
    competitor.directionInverted = 1;
    competitor.sectorsSeen = 16;
    TRunHit line(2000);
    line.flags = hfPassing;
    line.competitor = &competitor;
    line.sectorCount = 16;
    EXPECT_EQ(HitColumnText(line, -1), "");
    EXPECT_EQ(HitColumnText(line, -999), "");
    uint32_t background = 7, text = 7;
    HitColumnColors(line, -1, background, text);
    EXPECT_EQ(background, 7u);
}

// The competitor's best is 30000 for sector 0 and 31000 for sector 1; the hit has 30000 and 31500.
TEST(TRunHit, BestLapAndBestSectorColours)
{
    TRunCompetitor competitor(1);
    competitor.sectorCount = 2;
    competitor.sectorsSeen = 2;
    competitor.bestSectors[0] = 30000;
    competitor.bestSectors[1] = 31000;
    TRunHit line(2000);
    line.flags = hfPassing;
    line.lapTime = 61000;
    line.sectorCount = 2;
    line.sectorTimes[0] = 30000;
    line.sectorTimes[1] = 31500;

    uint32_t background = static_cast<uint32_t>(-1), text = static_cast<uint32_t>(-1);
    HitColumnColors(line, rlcLapTime, background, text);
    EXPECT_EQ(background, static_cast<uint32_t>(-1));   // no competitor

    line.competitor = &competitor;
    // Slot 0 equals the best, so it gets the best-sector colour; slot 1 (31500 > 31000) and the
    // column beyond two sectors leave the background unchanged.
    HitColumnColors(line, -1, background, text);
    EXPECT_EQ(background, 0xF0CAA6u);
    background = static_cast<uint32_t>(-1);
    HitColumnColors(line, -2, background, text);
    EXPECT_EQ(background, static_cast<uint32_t>(-1));
    HitColumnColors(line, -3, background, text);
    EXPECT_EQ(background, static_cast<uint32_t>(-1));
}

// Each hit copies the previous standings and then updates them, so a2 replaces a's entry for
// transponder 5 and, with lap 2, moves ahead of b.
TEST(TRunHit, StandingsReplaceTheEarlierPassingOfTheSameTransponder)
{
    TRunHit a(1000), b(2000), a2(3000);
    a.transponder = 5;
    a.lapNumber = 1;
    b.transponder = 7;
    b.lapNumber = 1;
    a2.transponder = 5;
    a2.lapNumber = 2;

    a.UpdateStandings();
    EXPECT_EQ(a.position, 1);
    b.standings = a.standings;
    b.UpdateStandings();
    EXPECT_EQ(b.position, 2);
    a2.standings = b.standings;
    a2.UpdateStandings();
    ASSERT_EQ(a2.standings.Size(), 2u);
    EXPECT_EQ(a2.standings[0], &a2);
    EXPECT_EQ(a2.standings[1], &b);
    EXPECT_EQ(a2.position, 1);
    // Each passing keeps the position it had at its own moment.
    EXPECT_EQ(b.position, 2);
    EXPECT_EQ(a.position, 1);
}

// The test orders passings by laps, then by sectors, then by earlier time. An entry never compares
// before itself, as a strict ordering needs.
TEST(TRunHit, StandingsOrderByLapsThenSectorsThenTime)
{
    TRunHit early(1000), late(2000);
    early.lapNumber = 3;
    late.lapInProgress = 4;
    EXPECT_TRUE(CompareStandingEntries(&late, &early));
    late.lapInProgress = 3;
    late.sectorCount = 1;
    EXPECT_TRUE(CompareStandingEntries(&late, &early));
    late.sectorCount = 0;
    EXPECT_TRUE(CompareStandingEntries(&early, &late));
    EXPECT_FALSE(CompareStandingEntries(&early, &early));
}

} // namespace
