/*
 * Pins the exact bytes of each RMonitor record builder, the time and flag texts they embed, and
 * how a full name is split into first and last name. Every record is a $ tag and comma-separated
 * fields, text fields in double quotes, ended by CR LF. Quotes, commas and line breaks inside text
 * become blanks so they cannot end a field or a record early, while 8-bit letters pass through
 * unchanged. A time of -1 means no value and is written as nines.
 */
#include "feeds/RMonitorRecords.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a broken-down time field by field: tm_year counts from 1900, tm_mon from 0, and every
// other field stays zero.
std::tm LocalTm(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

struct RecordCase {
    const char* name;
    // Held as a function so each record is built when its case runs, not when the case list is set
    // up.
    std::function<AnsiString()> build;
    std::string expected;
};

// Names each case in gtest output by its label instead of dumping the struct with its
// std::function.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RMonitorRecordText : public testing::TestWithParam<RecordCase> {};

TEST_P(RMonitorRecordText, IsExactBytes) { EXPECT_EQ(GetParam().build(), GetParam().expected); }

using namespace rmonitor;

INSTANTIATE_TEST_SUITE_P(
    EveryRecord, RMonitorRecordText,
    testing::Values(
        RecordCase{"ClockAndDate", [] { return RecordI(LocalTm(2026, 3, 7, 14, 5, 9)); },
                   "$I,\"14:05:09\",\"07 Mar 2026\"\r\n"},
        RecordCase{"ClockAndDateInDecemberAfterMidnight", [] { return RecordI(LocalTm(2025, 12, 1, 0, 4, 5)); },
                   "$I,\"00:04:05\",\"01 Dec 2025\"\r\n"},
        RecordCase{"RunBeforeAnyRun", [] { return RecordB(0, ""); }, "$B,0,\"\"\r\n"},
        RecordCase{"Run", [] { return RecordB(42, "Heat 1"); }, "$B,42,\"Heat 1\"\r\n"},
        RecordCase{"RunNameWithQuoteAndLineBreakBlanked", [] { return RecordB(5, "A\"B\r\n$A"); },
                   "$B,5,\"A B  $A\"\r\n"},
        RecordCase{"RunNameWithCommaBlanked", [] { return RecordB(6, "Heat 2, group A"); },
                   "$B,6,\"Heat 2  group A\"\r\n"},
        RecordCase{"RunNameInCyrillicPassesAsBytes", [] { return RecordB(1, platform::Ansi("Финал")); },
                   "$B,1,\"" + platform::Ansi("Финал") + "\"\r\n"},
        RecordCase{"Competitor", [] { return RecordA(12, 1234567, "Ivan", "Petrov"); },
                   "$A,\"12\",\"12\",1234567,\"Ivan\",\"Petrov\",\" \",0\r\n"},
        RecordCase{"CompetitorWithoutLastName", [] { return RecordA(3, 33, "Ivan", ""); },
                   "$A,\"3\",\"3\",33,\"Ivan\",\"\",\" \",0\r\n"},
        RecordCase{"CompetitorNameWithQuoteBlanked", [] { return RecordA(3, 33, "Pat\"", "O\"Neil"); },
                   "$A,\"3\",\"3\",33,\"Pat \",\"O Neil\",\" \",0\r\n"},
        RecordCase{"CompetitorNameWithCommaBlanked", [] { return RecordA(33, 1003, "Jr.", "Doe,"); },
                   "$A,\"33\",\"33\",1003,\"Jr.\",\"Doe \",\" \",0\r\n"},
        RecordCase{"Passing", [] { return RecordJ(12, 83456, 3723004); },
                   "$J,\"12\",\"00:01:23.456\",\"01:02:03.004\"\r\n"},
        RecordCase{"PassingWithoutLapTime", [] { return RecordJ(12, -1, 0); },
                   "$J,\"12\",\"99:99:99.000\",\"00:00:00.000\"\r\n"},
        RecordCase{"PitEntry", [] { return RecordJX(7, 0, 61000, "PITIN"); },
                   "$JX,\"7\",\"00:00:00.000\",\"00:01:01.000\",\"PITIN\"\r\n"},
        RecordCase{"SectorWithEmptyLabel", [] { return RecordJX(7, 21500, 21500, ""); },
                   "$JX,\"7\",\"00:00:21.500\",\"00:00:21.500\",\"\"\r\n"},
        RecordCase{"LabelWithCommaAndQuoteBlanked", [] { return RecordJX(7, 0, 61000, "S1,\"x\""); },
                   "$JX,\"7\",\"00:00:00.000\",\"00:01:01.000\",\"S1  x \"\r\n"},
        RecordCase{"HeartbeatGreen", [] { return RecordF(5, 3725, LocalTm(2026, 3, 7, 14, 5, 9), 600, 0); },
                   "$F,5,\"01:02:05\",\"14:05:09\",\"00:10:00\",\"Green \"\r\n"},
        RecordCase{"HeartbeatRedWithoutTimeLimit", [] { return RecordF(3, -1, LocalTm(2026, 3, 7, 9, 0, 0), 61, 2); },
                   "$F,3,\"99:99:99\",\"09:00:00\",\"00:01:01\",\"Red   \"\r\n"},
        RecordCase{"HeartbeatWithoutLapLimitDuringWarmUp",
                   [] { return RecordF(-1, 300, LocalTm(2026, 3, 7, 9, 0, 0), 0, 4); },
                   "$F,9999,\"00:05:00\",\"09:00:00\",\"00:00:00\",\"      \"\r\n"},
        RecordCase{"RacePosition", [] { return RecordG(1, 12, 5, 300000); },
                   "$G,1,\"12\",5,\"00:05:00.000\"\r\n"},
        RecordCase{"PracticePosition", [] { return RecordH(2, 7, 3, 59123); },
                   "$H,2,\"7\",3,\"00:00:59.123\"\r\n"}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(RMonitorTimeTexts, FormatSeconds)
{
    EXPECT_EQ(FormatSeconds(3725), "01:02:05");
    EXPECT_EQ(FormatSeconds(-1), "99:99:99");
    // Hours are not capped at two digits: 360000 s is 100 hours.
    EXPECT_EQ(FormatSeconds(360000), "100:00:00");
    EXPECT_EQ(FormatSeconds(0), "00:00:00");
    // Any other negative value is read as unsigned, as the record's field has always been.
    EXPECT_EQ(FormatSeconds(-2), "1193046:28:14");
}

TEST(RMonitorTimeTexts, FormatMilliseconds)
{
    EXPECT_EQ(FormatMilliseconds(83456), "00:01:23.456");
    EXPECT_EQ(FormatMilliseconds(-1), "99:99:99.000");
    EXPECT_EQ(FormatMilliseconds(0), "00:00:00.000");
    // 90000000 ms is 25 hours; hours run past 23 here too.
    EXPECT_EQ(FormatMilliseconds(90000000), "25:00:00.000");
}

TEST(RMonitorTimeTexts, FlagNameIsSixCharactersForEveryState)
{
    const struct {
        int32_t state;
        const char* text;
    } cases[] = {{0, "Green "}, {1, "Yellow"}, {2, "Red   "}, {3, "Finish"}, {4, "      "}, {-1, "      "}, {99, "      "}};
    for (const auto& c : cases) EXPECT_EQ(FlagName(c.state), c.text) << "state " << c.state;
}

struct SplitCase {
    const char* name;
    std::string fullName;
    std::string firstName;
    std::string lastName;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class RMonitorNameSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(RMonitorNameSplit, GivesFirstAndLastName)
{
    // Both outputs start non-empty, so every case shows its result is overwritten, empty results
    // included.
    AnsiString first = "stale", last = "stale";
    SplitFullName(GetParam().fullName, first, last);
    EXPECT_EQ(first, GetParam().firstName);
    EXPECT_EQ(last, GetParam().lastName);
}

INSTANTIATE_TEST_SUITE_P(
    Names, RMonitorNameSplit,
    testing::Values(
        SplitCase{"LastFirstPatronymic", "Petrov Ivan Sergeevich", "Ivan", "Petrov"},
        SplitCase{"OneWord", "Ivan", "Ivan", ""},
        SplitCase{"Empty", "", "", ""},
        SplitCase{"OnlyBlanks", "   ", "", ""},
        SplitCase{"TwoBlanksSplitAsOne", "Petrov  Ivan", "Ivan", "Petrov"},
        SplitCase{"ControlCharactersSeparate", "\tPetrov\r\nIvan ", "Ivan", "Petrov"},
        SplitCase{"DelSeparates", "Petrov\x7FIvan", "Ivan", "Petrov"},
        SplitCase{"DelAndBlanksSplitAsOne", "\x7F Petrov \x7F\x7F Ivan\x7F", "Ivan", "Petrov"},
        SplitCase{"OnlyDel", "\x7F\x7F", "", ""},
        SplitCase{"QuotedPartIsOneWord", "\"van der Berg\" Jan", "Jan", "van der Berg"},
        SplitCase{"DoubledQuoteInsideQuotes", "\"O\"\"Neil\" Pat", "Pat", "O\"Neil"},
        SplitCase{"QuoteInsideWordKept", "O\"Neil Pat", "Pat", "O\"Neil"},
        SplitCase{"LongWordsCutTo31Bytes", "Abcdefghijklmnopqrstuvwxyz0123456789 Bcdefghijklmnopqrstuvwxyz0123456789",
                  "Bcdefghijklmnopqrstuvwxyz012345", "Abcdefghijklmnopqrstuvwxyz01234"},
        SplitCase{"EndsAtNul", std::string("Petrov\0Ivan", 11), "Petrov", ""},
        SplitCase{"Cyrillic", platform::Ansi("Петров Иван"), platform::Ansi("Иван"), platform::Ansi("Петров")}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

} // namespace
