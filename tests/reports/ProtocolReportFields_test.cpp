// The texts of a protocol report's field keys, and the gap and lap count texts.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/TCompetitorInfo.h"
#include "model/TComplexProtocol.h"
#include "model/TSportEvent.h"
#include "reports/ProtocolReportFields.h"
#include "support/clock.h"
#include "support/event_fixture.h"
#include "support/registered_competitor.h"

using namespace testsupport;

namespace {

// Wraps each time in a lap item numbered from 1 in list order, so {30500, 30000} gives laps 1 and
// 2; the other fields stay zero or empty.
std::vector<TLapItem> Laps(std::vector<int32_t> times)
{
    std::vector<TLapItem> laps;
    int32_t number = 0;
    for (int32_t t : times) laps.push_back(TLapItem{t, 0, ++number, 0, {}});
    return laps;
}

// One key lookup: row indexes the fixture's list (0 Anna, 1 Boris, 2 Vera, 3 Gleb), and text is
// converted with platform::Ansi before it is compared.
struct FieldCase {
    const char* name;
    const char* key;
    int row;
    bool withList;    // false: a header or footer text, which passes no list
    const char* text; // UTF-8
};

// Builds an event with its officials and one class, a protocol of four lines and two source runs,
// and the list of line pointers that the row keys read.
class ProtocolFields : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        event->SetName(platform::Ansi("Кубок"));
        event->SetPlace(platform::Ansi("Москва"));
        event->SetDates(platform::EncodeDate(2024, 7, 5), platform::EncodeDate(2024, 7, 6));
        event->SetOrganizer(platform::Ansi("Клуб"));
        event->SetRaceChief(platform::Ansi("Петров"));
        event->SetMainSecretary(platform::Ansi("Сидорова"));
        event->SetMainArbiter(platform::Ansi("Орлов"));
        // Two marshals, the second with an empty name: keys numbered 1 and 2 read them, so
        // caption_2 is empty, and caption_0 and name_3 fall outside the list.
        event->SetMarshal(-1, platform::Ansi("Иванов"));
        event->SetMarshal(-1, "");
        const int32_t standard = event->AddClass(platform::Ansi("Стандарт"));
        // Gives the class the short name that pilot_class_short prints for Anna.
        event->SetClassField(0, platform::Ansi("СТ"), 2, 0);
        const int32_t anna = Register(standard);
        // Vera's row then prints UNKNWN for pilot_class, while Boris (id 99, never registered)
        // prints nothing.
        const int32_t vera = Register(42);   // a class id that names no class

        protocol = event->AddProtocol("P");
        protocol->SetHeader(platform::Ansi("Итоги\r\nдня"));
        // In this mode total_time prints totalTime (400000 ms as 6:40.000); the SumOfLapTimes test
        // shows that mode reading lapTimeSum instead.
        protocol->SetSortMode(TSortMode::LapsAndTime);

        // Row 0, the leader: gap 0 leaves diff empty. Its twelve laps with a penalty of -1 print
        // "12(-1)", lap_time:3 reads the third of allLaps (31.000), and best_lap_time_n reads
        // countedLaps, so n:2 is 30.200.
        TPC& a = Line(anna, "Анна", "7", "M1", 0);
        a.allLaps = Laps({30500, 30000, 31000, 30200, 30300, 30400, 30600, 30700, 30800, 30900, 31100, 31200});
        a.countedLaps = Laps({30000, 30200, 30300});
        a.lapsPenalty = -1;
        a.totalTime = 400000;
        a.lapTimeSum = 367700;
        a.bestLap = 30000;
        a.bestLapNumber = 2;
        a.points = 12.5f;
        // Row 1: a gap of -2 with laps prints "+2 кр", and the empty number prints nothing.
        // best_lap_n is empty because bestLapNumber stays 0.
        TPC& b = Line(99, "Борис", "", "", -2);
        b.allLaps = Laps({40000, 41000});
        // Row 2: a positive gap is time behind in ms, 5123 giving "+05.123".
        TPC& v = Line(vera, "Вера", "3", "", 5123);
        v.allLaps = Laps({30000});
        // Row 3: a lap penalty without any laps still prints an empty lap count.
        TPC& g = Line(98, "Глеб", "4", "", -12);
        g.lapsPenalty = -1;

        // The first source has Anna's line (no points), the second only Boris's.
        auto first = std::make_unique<TComplexProtocolItem>(1);
        first->lines.push_back(std::make_unique<TPC>());
        first->lines.back()->id = anna;
        first->lines.back()->bestLap = 61000;
        auto second = std::make_unique<TComplexProtocolItem>(2);
        second->lines.push_back(std::make_unique<TPC>());
        second->lines.back()->id = 99;
        second->lines.back()->points = 4;
        protocol->sources.push_back(std::move(first));
        protocol->sources.push_back(std::move(second));

        // Every line must be added before this point, because later lines would not reach the
        // list. The pointers stay valid as the vector grows since each TPC lives behind its own
        // unique_ptr.
        for (const auto& l : protocol->lines) list.push_back(l.get());
    }

    int32_t Register(int32_t classId)
    {
        return testsupport::Register(*event, {.classId = classId})->GetId();
    }

    // Appends a line and returns a reference that stays valid while more lines are appended. Only
    // the name goes through platform::Ansi; number and model are stored as given.
    TPC& Line(int32_t id, const char* name, const char* number, const char* model, int32_t gap)
    {
        protocol->lines.push_back(std::make_unique<TPC>());
        TPC& l = *protocol->lines.back();
        l.id = id;
        l.name = platform::Ansi(name);
        l.numberText = number;
        l.model = model;
        l.gap = gap;
        return l;
    }

    // Pins the current time so that current_date, current_time and current_datetime give fixed
    // texts; seconds are dropped.
    ScopedClock clock;   // 14.11.2023 22:13:20
    TComplexProtocol* protocol = nullptr;
    std::vector<TPC*> list;
};

class FieldKeys : public ProtocolFields, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldKeys, GiveTheirText)
{
    const FieldCase& c = GetParam();
    EXPECT_EQ(reports::GetFieldValue(*protocol, c.key, c.row, c.withList ? &list : nullptr), platform::Ansi(c.text));
}

// Plain keys match in any case (TOTAL_TIME, Current_Time, Pilot_Name). The marshal keys and the
// best_lap_time_n: prefix match only in lower case. The index after a colon may carry a blank and
// a sign. Row and source keys give "" when no list is passed, and keys that belong to runs, not
// protocols, give "" too.
INSTANTIATE_TEST_SUITE_P(
    Keys, FieldKeys,
    ::testing::Values(
        FieldCase{"TotalTime", "total_time", 0, true, "6:40.000"},
        FieldCase{"TotalTimeInCapitals", "TOTAL_TIME", 0, true, "6:40.000"},
        FieldCase{"MarshalCaption", "race_marshall_caption_1", 0, false, "Спорт. комиссар:"},
        FieldCase{"MarshalCaptionOfAnEmptyMarshal", "race_marshall_caption_2", 0, false, ""},
        FieldCase{"MarshalCaptionZero", "race_marshall_caption_0", 0, false, ""},
        FieldCase{"MarshalName", "race_marshall_name_1", 0, false, "Иванов"},
        FieldCase{"MarshalNameBeyondTheList", "race_marshall_name_3", 0, false, ""},
        FieldCase{"MarshalNameInCapitalsIsNoKey", "RACE_MARSHALL_NAME_1", 0, false, ""},
        FieldCase{"CurrentDateTime", "current_datetime", 0, false, "14.11.2023 22:13"},
        FieldCase{"CurrentDate", "current_date", 0, false, "14.11.2023"},
        FieldCase{"CurrentTime", "Current_Time", 0, false, "22:13"},
        FieldCase{"RaceName", "race_name", 0, false, "Кубок"},
        FieldCase{"RacePlace", "race_place", 0, false, "Москва"},
        FieldCase{"RaceDateIsTheEventsStart", "race_date", 0, false, "05.07.2024"},
        FieldCase{"Organizers", "organizators", 0, false, "Клуб"},
        FieldCase{"HeaderIsTheProtocols", "runheader", 0, false, "Итоги\r\nдня"},
        FieldCase{"PosInTheTable", "pos", 2, true, "3"},
        FieldCase{"PosInTheHeader", "pos", 0, false, "1"},
        FieldCase{"Model", "model", 0, true, "M1"},
        FieldCase{"Number", "num", 0, true, "7"},
        FieldCase{"NoNumberIsEmpty", "num", 1, true, ""},
        FieldCase{"PilotName", "Pilot_Name", 1, true, "Борис"},
        FieldCase{"PilotClass", "pilot_class", 0, true, "Стандарт"},
        FieldCase{"PilotClassShort", "pilot_class_short", 0, true, "СТ"},
        FieldCase{"PilotClassOfAnUnregisteredLine", "pilot_class", 1, true, ""},
        FieldCase{"PilotClassThatNamesNoClass", "pilot_class", 2, true, "UNKNWN"},
        FieldCase{"CountedLapN", "best_lap_time_n:2", 0, true, "30.200"},
        FieldCase{"CountedLapWithBlankAndSign", "best_lap_time_n: +3", 0, true, "30.300"},
        FieldCase{"CountedLapZero", "best_lap_time_n:0", 0, true, ""},
        FieldCase{"CountedLapBeyondTheList", "best_lap_time_n:4", 0, true, ""},
        FieldCase{"CountedLapPrefixInOtherCaseReadsNoNumber", "Best_lap_time_n:2", 0, true, ""},
        FieldCase{"SourceBestLap", "best_lap_time:0", 0, true, "1:01.000"},
        FieldCase{"SourceWithoutTheCompetitor", "best_lap_time:1", 0, true, ""},
        FieldCase{"SourceBelowZero", "best_lap_time:-1", 0, true, ""},
        FieldCase{"SourceBeyondTheList", "best_lap_time:2", 0, true, ""},
        FieldCase{"BestLap", "best_lap_time", 0, true, "30.000"},
        FieldCase{"DiffLapsBehindWithoutPeriod", "diff", 1, true, "+2 кр"},
        FieldCase{"DiffTimeBehind", "diff", 2, true, "+05.123"},
        FieldCase{"DiffOfTheLeader", "diff", 0, true, ""},
        FieldCase{"BestLapNumber", "best_lap_n", 0, true, "2"},
        FieldCase{"NoBestLapNumber", "best_lap_n", 1, true, ""},
        FieldCase{"SourcePointsZeroPrintsZero", "points:0", 0, true, "0"},
        FieldCase{"SourcePoints", "points:1", 1, true, "4"},
        FieldCase{"SourcePointsBelowZero", "points:-1", 0, true, ""},
        FieldCase{"LapCountWithPenalty", "lap_count", 0, true, "12(-1)"},
        FieldCase{"LapCountWithoutLapsButPenalty", "lap_count", 3, true, ""},
        FieldCase{"Points", "points", 0, true, "12.5"},
        FieldCase{"NoPointsIsEmpty", "points", 1, true, ""},
        FieldCase{"LapTime", "lap_time:3", 0, true, "31.000"},
        FieldCase{"LapTimeZero", "lap_time:0", 0, true, ""},
        FieldCase{"LapTimeBeyondTwelveLaps", "lap_time:13", 0, true, ""},
        FieldCase{"QualLapTimeHasNoValueInProtocols", "qual_lap_time:1", 0, true, ""},
        FieldCase{"RaceChief", "race_chief_name", 0, false, "Петров"},
        FieldCase{"MainSecretary", "race_main_secr_name", 0, false, "Сидорова"},
        FieldCase{"MainArbiter", "race_main_arbiter_name", 0, false, "Орлов"},
        FieldCase{"RunNameIsNoProtocolKey", "run_name", 0, true, ""},
        FieldCase{"GroupNameIsNoProtocolKey", "group_name", 0, true, ""},
        FieldCase{"SumOfLapsIsNoProtocolKey", "sum_laps_time", 0, true, ""},
        FieldCase{"UnknownKey", "wind_speed", 0, true, ""},
        FieldCase{"RowKeyInTheHeader", "pilot_name", 0, false, ""},
        FieldCase{"SourceKeyInTheHeader", "best_lap_time:0", 0, false, ""},
        FieldCase{"SourceKeyOutOfRangeInTheHeader", "points:5", 0, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The sum is 367700 ms, printed as 6:07.700, where LapsAndTime printed the 400000 of totalTime.
TEST_F(ProtocolFields, TotalTimeIsTheSumOfLapTimesInModeTwo)
{
    protocol->SetSortMode(TSortMode::SumOfLapTimes);
    EXPECT_EQ(reports::GetFieldValue(*protocol, "total_time", 0, &list), "6:07.700");
}

// The list holds four lines, so row 4 and row -1 both raise std::out_of_range.
TEST_F(ProtocolFields, ARowOutsideTheListIsAnError)
{
    EXPECT_THROW(reports::GetFieldValue(*protocol, "pilot_name", 4, &list), std::out_of_range);
    EXPECT_THROW(reports::GetFieldValue(*protocol, "diff", -1, &list), std::out_of_range);
    // Source keys test their index before they look at the row.
    EXPECT_EQ(reports::GetFieldValue(*protocol, "points:7", 9, &list), "");
    // pos prints row + 1 without reading the list, so row 9 gives "10".
    EXPECT_EQ(reports::GetFieldValue(*protocol, "pos", 9, &list), "10");
}

struct GapCase {
    const char* name;
    TSortMode mode;
    TPC line;
    const char* text;
};

// Resizes allLaps with default items only to give the line a lap count; every field not passed
// stays 0.
TPC GapLine(int32_t gap, int laps = 0, int32_t bestLap = 0, int32_t lapTimeSum = 0, int32_t totalTime = 0)
{
    TPC l;
    l.gap = gap;
    l.allLaps.resize(static_cast<size_t>(laps));
    l.bestLap = bestLap;
    l.lapTimeSum = lapTimeSum;
    l.totalTime = totalTime;
    return l;
}

// A line whose penalty takes back exactly what it holds.
TPC Cancelled(TPC l, int32_t bestLapPenalty, int32_t timePenalty, int32_t lapsPenalty = 0)
{
    // Each penalty is added to the matching value, so a penalty equal to minus that value leaves
    // the line without a result.
    l.bestLapPenalty = bestLapPenalty;
    l.timePenalty = timePenalty;
    l.lapsPenalty = lapsPenalty;
    return l;
}

class GapText : public ::testing::TestWithParam<GapCase> {};

TEST_P(GapText, PrintsTimeOrLapsBehind)
{
    EXPECT_EQ(reports::FormatGap(GetParam().line, GetParam().mode), platform::Ansi(GetParam().text));
}

// A positive gap is time behind in ms and a negative one is laps behind. A line with no result in
// the mode's own key prints nothing, even with a gap. In LapsAndTime a total time alone is enough:
// GapLine(-10, 0, 0, 0, 5000) prints "+10 кр".
INSTANTIATE_TEST_SUITE_P(
    Cases, GapText,
    ::testing::Values(GapCase{"SecondsBehind", TSortMode::BestLap, GapLine(5123, 0, 60000), "+05.123"},
                      GapCase{"MinutesBehind", TSortMode::SumOfLapTimes, GapLine(62345, 0, 0, 300000), "+1:02.345"},
                      GapCase{"LapsBehind", TSortMode::LapsAndTime, GapLine(-2, 8, 0, 0, 300000), "+2 кр"},
                      GapCase{"NoGap", TSortMode::LapsAndTime, GapLine(0, 8), ""},
                      // Lines without a result of their own print no gap, whatever their difference.
                      GapCase{"NoBestLapInModeZero", TSortMode::BestLap, GapLine(-61000), ""},
                      GapCase{"NoLapSumInModeTwo", TSortMode::SumOfLapTimes, GapLine(-290000), ""},
                      GapCase{"NoLapsNoTimeInModeOne", TSortMode::LapsAndTime, GapLine(-10), ""},
                      GapCase{"NoLapsNoTimeInPointsMode", TSortMode::PointsDescending, GapLine(-10), ""},
                      GapCase{"NoLapsButTimeStillBehind", TSortMode::LapsAndTime, GapLine(-10, 0, 0, 0, 5000), "+10 кр"},
                      // A penalty that cancels the result leaves none, as the order ranks by the key.
                      GapCase{"BestLapCancelledInModeZero", TSortMode::BestLap, Cancelled(GapLine(-60000, 3, 60000), -60000, 0), ""},
                      GapCase{"LapSumCancelledInModeTwo", TSortMode::SumOfLapTimes, Cancelled(GapLine(-60000, 3, 0, 60000), 0, -60000), ""},
                      GapCase{"LapsAndTimeCancelledInModeOne", TSortMode::LapsAndTime,
                              Cancelled(GapLine(-60000, 2, 0, 0, 60000), 0, -60000, -2), ""},
                      // A penalty alone is a result: a line ranked by it has its gap.
                      GapCase{"PenaltyAloneInModeZero", TSortMode::BestLap, Cancelled(GapLine(5000), 65000, 0), "+05.000"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no laps the text is empty whatever the penalty. With laps a nonzero penalty is added in
// parentheses with its sign, and a zero penalty is left out.
TEST(LapCountText, LapsWithTheirPenalty)
{
    TPC line;
    EXPECT_EQ(reports::FormatLapCount(line), "");
    line.lapsPenalty = -1;
    EXPECT_EQ(reports::FormatLapCount(line), "");
    line.allLaps.resize(12);
    EXPECT_EQ(reports::FormatLapCount(line), "12(-1)");
    line.lapsPenalty = 2;
    EXPECT_EQ(reports::FormatLapCount(line), "12(+2)");
    line.lapsPenalty = 0;
    EXPECT_EQ(reports::FormatLapCount(line), "12");
}

} // namespace
