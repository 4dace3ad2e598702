// The field keys of run reports over a real event, run and competitors fed with passings.
#include "reports/RunReportFields.h"

#include <gtest/gtest.h>

#include "run_fixture.h"

using namespace reporttest;
using reports::ExpandReportVariable;

namespace {

// Fixture shared by the parameterised key cases and the single tests below: SetUp fills an event
// and a run with three competitors, and the members a, b, c and list are what the cases' rows
// read.
class RunFieldsTest : public ::testing::Test, public RunFixture {
protected:
    void SetUp() override
    {
        event->SetName(platform::Ansi("Кубок осени"));
        event->SetPlace(platform::Ansi("Москва"));
        event->SetDates(platform::EncodeDate(2024, 9, 14), platform::EncodeDate(2024, 9, 15));
        event->SetOrganizer(platform::Ansi("Клуб «Старт»"));
        event->SetRaceChief(platform::Ansi("Сидоров"));
        event->SetMainArbiter(platform::Ansi("Кузнецов"));
        event->SetMainSecretary(platform::Ansi("Орлова"));
        // Two marshals are set, the second empty: the cases expect marshal 1 to read "Иванов",
        // marshal 2's caption to be empty and marshal 3 to be beyond the list.
        event->SetMarshal(-1, platform::Ansi("Иванов"));
        event->SetMarshal(-1, "");
        // The CR LF pair stays in the header; RunHeaderWithAllItsLines expects both lines back
        // unchanged.
        run->SetPrintHeader(platform::Ansi("Строка 1\r\nСтрока 2"));
        // The run's date differs from the event's first day, so race_date shows which one was
        // used: 14.09.2024 here and 15.09.2024 once the run asks for its own.
        run->SetDate(platform::EncodeDate(2024, 9, 15));

        // a has a class, a short class name and a model; b has none of them, so pilot_class is
        // empty for row 1; c has number 0.
        const int32_t juniors = Class("Юниоры", "ЮН");
        a = Seat(7, "Петров", juniors, "Rotax");
        b = Seat(12, "Смирнов");
        c = Seat(0, "Без номера");
        Start();
        // a's laps sum to 186345 ms, printed by sum_laps_time as 3:06.345. Its best lap is 61000,
        // the second lap, which gives best_lap_n "2". b's single 70000 lap trails that by 9000,
        // printed as "+9.000".
        Laps(7, {62345, 61000, 63000});
        Laps(12, {70000});
        // a's 5000 ms penalty is what the cases see appended as "(+5.000)".
        a->SetTimePenalty(5000);
        a->SetPoints(12.5f);
        // c drives no laps, so its total_time stays empty despite the time penalty, while the -1
        // laps penalty alone shows as "(-1)".
        c->SetTimePenalty(3000);
        c->SetLapsPenalty(-1);
        run->CalculateResults();
        // The list is given explicitly, so a case's row index picks a, b or c in this order rather
        // than by position in the run.
        list = {a, b, c};
    }

    TRunCompetitor* a = nullptr;
    TRunCompetitor* b = nullptr;
    TRunCompetitor* c = nullptr;
    reports::TCompetitorList list;
};

struct FieldCase {
    const char* name;
    const char* key;
    int row;          // -1: a header text (row 0, no list)
    const char* text; // UTF-8
};

// Each FieldCase below becomes one test on a fresh fixture.
class FieldCases : public RunFieldsTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldCases, KeyGivesItsText)
{
    const FieldCase& f = GetParam();
    // A negative row stands for a header: row 0 and no list. Row keys then expand to empty text,
    // while pos still gives "1".
    const AnsiString text = f.row < 0 ? ExpandReportVariable(*run, f.key, 0, nullptr)
                                      : ExpandReportVariable(*run, f.key, f.row, &list);
    // Expansion yields Windows-1251 text, converted here so it can be compared with the UTF-8
    // literals.
    EXPECT_EQ(platform::Cp1251ToUtf8(text), f.text);
}

// Test names come from FieldCase::name, so every name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Keys, FieldCases,
    ::testing::Values(
        FieldCase{"TotalTimeWithPenalty", "total_time", 0, "3:16.345(+5.000)"},
        FieldCase{"TotalTimeZeroWithPenaltyIsEmpty", "total_time", 2, ""},
        FieldCase{"MarshalCaption", "race_marshall_caption_1", -1, "Спорт. комиссар:"},
        FieldCase{"MarshalCaptionOfAnEmptyMarshal", "race_marshall_caption_2", -1, ""},
        FieldCase{"MarshalCaptionZero", "race_marshall_caption_0", -1, ""},
        FieldCase{"MarshalName", "race_marshall_name_1", 1, "Иванов"},
        FieldCase{"MarshalNameZero", "race_marshall_name_0", -1, ""},
        FieldCase{"MarshalNameBeyondTheList", "race_marshall_name_3", -1, ""},
        FieldCase{"MarshalPatternKeepsItsLetterCase", "RACE_MARSHALL_NAME_1", -1, ""},
        FieldCase{"CurrentDateTime", "current_datetime", -1, "14.11.2023 23:13"},
        FieldCase{"CurrentDate", "Current_Date", -1, "14.11.2023"},
        FieldCase{"CurrentTime", "current_time", -1, "23:13"},
        FieldCase{"RaceName", "race_name", -1, "Кубок осени"},
        FieldCase{"RacePlace", "race_place", -1, "Москва"},
        FieldCase{"RaceDateOfTheEvent", "race_date", -1, "14.09.2024"},
        FieldCase{"RunName", "run_name", -1, "Финал"},
        FieldCase{"GroupName", "group_name", -1, "Картинг"},
        FieldCase{"Organizers", "organizators", -1, "Клуб «Старт»"},
        FieldCase{"RunHeaderWithAllItsLines", "runheader", -1, "Строка 1\r\nСтрока 2"},
        FieldCase{"PosInAHeader", "pos", -1, "1"},
        FieldCase{"PosOfARow", "pos", 1, "2"},
        FieldCase{"Number", "num", 1, "12"},
        FieldCase{"NumberZero", "num", 2, "0"},
        FieldCase{"PilotName", "pilot_name", 0, "Петров"},
        FieldCase{"PilotNameInCapitals", "PILOT_Name", 0, "Петров"},
        FieldCase{"PilotClass", "pilot_class", 0, "Юниоры"},
        FieldCase{"PilotWithoutClass", "pilot_class", 1, ""},
        FieldCase{"Model", "model", 0, "Rotax"},
        FieldCase{"PilotClassShort", "pilot_class_short", 0, "ЮН"},
        FieldCase{"SumOfLaps", "sum_laps_time", 0, "3:06.345(+5.000)"},
        FieldCase{"SumOfLapsByPrefix", "sum_laps_timeXYZ", 0, "3:06.345(+5.000)"},
        FieldCase{"QualifyingLapOne", "best_lap_time_n:1", 0, "1:01.000"},
        FieldCase{"QualifyingLapTwo", "best_lap_time_n:2", 0, "1:02.345"},
        FieldCase{"QualifyingLapWithABlank", "best_lap_time_n: 2", 0, "1:02.345"},
        FieldCase{"QualifyingLapWithASign", "best_lap_time_n:+2", 0, "1:02.345"},
        FieldCase{"QualifyingLapWithTextAfter", "best_lap_time_n:2nd", 0, "1:02.345"},
        FieldCase{"QualifyingLapPrefixInCapitals", "Best_lap_time_n:2", 0, ""},
        FieldCase{"QualifyingLapZero", "best_lap_time_n:0", 0, ""},
        FieldCase{"QualifyingLapBeyond", "best_lap_time_n:99", 0, ""},
        FieldCase{"BestLapOfAnExtraRunWithoutOne", "best_lap_time:0", 0, ""},
        FieldCase{"BestLapOfAnExtraRunInAHeader", "best_lap_time:0", -1, ""},
        FieldCase{"BestLap", "best_lap_time", 0, "1:01.000"},
        FieldCase{"GapOfTheLeaderIsEmpty", "diff", 0, ""},
        FieldCase{"GapByBestLap", "diff", 1, "+9.000"},
        FieldCase{"BestLapNumber", "best_lap_n", 0, "2"},
        FieldCase{"BestLapNumberNone", "best_lap_n", 2, ""},
        FieldCase{"PointsOfAnExtraRunWithoutOne", "points:0", 0, ""},
        FieldCase{"LapCount", "lap_count", 0, "3"},
        FieldCase{"LapCountOfOnlyAPenalty", "lap_count", 2, "(-1)"},
        FieldCase{"Points", "points", 0, "12.5"},
        FieldCase{"PointsZeroAreEmpty", "points", 1, ""},
        FieldCase{"LapTime", "lap_time:2", 0, "1:01.000"},
        FieldCase{"LapTimeBeyond", "lap_time:99", 0, ""},
        FieldCase{"LapTimeWithoutNumber", "lap_time:x", 0, ""},
        FieldCase{"NthValidPassing", "qual_lap_time:1", 0, "1:02.345"},
        FieldCase{"NthValidPassingBeyond", "qual_lap_time:4", 0, ""},
        FieldCase{"RaceChief", "race_chief_name", -1, "Сидоров"},
        FieldCase{"MainSecretary", "race_main_secr_name", -1, "Орлова"},
        FieldCase{"MainArbiter", "RACE_MAIN_ARBITER_NAME", -1, "Кузнецов"},
        FieldCase{"RowKeyInAHeaderIsEmpty", "pilot_name", -1, ""},
        FieldCase{"UnknownKey", "pilot_surname", 0, ""},
        FieldCase{"EmptyKey", "", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// SetUseRunDate switches race_date from the event's start date to the run's own 15.09.2024.
TEST_F(RunFieldsTest, RaceDateIsTheRunsOwnWhenTheRunAsksForIt)
{
    run->SetUseRunDate(1);
    EXPECT_EQ(ExpandReportVariable(*run, "race_date", 0, nullptr), "15.09.2024");
}

// A second run holding only a's registry id serves as extra run 0 for the ":0" keys. Its laps of
// 59000 and 58000 give a best lap of 58.000, and any other index gives empty text.
TEST_F(RunFieldsTest, ExtraRunsGiveTheSameCompetitorsBestLapAndPoints)
{
    TRun* other = event->AddRun(group, "Heat 2");
    other->GetLogCount();
    other->AddCompetitor(a->GetRegistryId(), "A");
    other->AddHit(T0, 0, testsupport::kStartEvent, "", 0, 0, 0, 0);
    testsupport::FeedLaps(*other, 107, 10000, {59000, 58000});
    other->CalculateResults();
    const std::vector<const TRun*> extra{other};
    EXPECT_EQ(ExpandReportVariable(*run, "best_lap_time:0", 0, &list, extra), "58.000");
    EXPECT_EQ(ExpandReportVariable(*run, "points:0", 0, &list, extra), "0");
    // b is not seated in the extra run, so its points are empty rather than "0".
    EXPECT_EQ(ExpandReportVariable(*run, "points:0", 1, &list, extra), "");   // not in that run
    EXPECT_EQ(ExpandReportVariable(*run, "best_lap_time:1", 0, &list, extra), "");
    EXPECT_EQ(ExpandReportVariable(*run, "best_lap_time:-1", 0, &list, extra), "");
}

// A row index outside the list throws std::out_of_range only for keys that read a competitor. The
// run-level race_name does not read the row, so row 3 is not an error for it.
TEST_F(RunFieldsTest, ARowOutsideTheListIsAnError)
{
    EXPECT_THROW(ExpandReportVariable(*run, "pilot_name", 3, &list), std::out_of_range);
    EXPECT_THROW(ExpandReportVariable(*run, "num", -1, &list), std::out_of_range);
    EXPECT_EQ(ExpandReportVariable(*run, "race_name", 3, &list), platform::Ansi("Кубок осени"));   // no row read
}

} // namespace
