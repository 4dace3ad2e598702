/*
 * Tests the static text formatters of TDynplakora against exact strings, case by case, for each
 * style or board model. The cases probe rounding edges, upper limits, empty or zero values and
 * models that get no text. Inputs are read as milliseconds, judged from 83456 showing as 1:23.46
 * or 1:23.456. Control bytes inside the expected texts are written as escapes closed by a literal
 * break, so the digits after them are not read as part of the escape.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plakora/TDynplakora.h"
#include "platform/strings.h"

using plakora::TDynplakora;

namespace {

// A formatter result paired with the text it must equal.
struct TextCase {
    const char* name;
    std::string actual;
    std::string expected;
};

// Each case runs under SCOPED_TRACE so a failure names it; EXPECT_EQ lets the loop go on past a
// failure.
void Check(const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

// Lap-gap label converted by platform::Ansi, as the boards get it for several models.
const std::string KR = platform::Ansi("КР");

TEST(FormatLapTime, Styles)
{
    // Style 0 rounds to hundredths, so 59995 becomes 1:00.00, and shows dashes for 0 and from
    // 240000 on. Style 1 caps at 99:59.99, even for the largest unsigned value. Style 2 shows
    // OUTLAP for 0 and for 250000. Style 3 gives empty text.
    Check({
        {"style 0 below a minute", TDynplakora::FormatLapTime(59994, 0), "\x01" " 59.99"},
        {"style 0 rounds up to a minute", TDynplakora::FormatLapTime(59995, 0), "1:00.00"},
        {"style 0 of nothing", TDynplakora::FormatLapTime(0, 0), "-:--.--"},
        {"style 0 from four minutes", TDynplakora::FormatLapTime(240000, 0), "-:--.--"},
        {"style 0 just below four minutes", TDynplakora::FormatLapTime(239999, 0), "4:00.00"},
        {"style 1", TDynplakora::FormatLapTime(83456, 1), " 1:23.46"},
        {"style 1 limit", TDynplakora::FormatLapTime(7200000, 1), "99:59.99"},
        {"style 1 of nothing", TDynplakora::FormatLapTime(0, 1), "--:--.--"},
        {"style 1 of the largest time", TDynplakora::FormatLapTime(0xFFFFFFFFu, 1), "99:59.99"},
        {"style 2 below a minute", TDynplakora::FormatLapTime(45678, 2), " \x01" "45.678"},
        {"style 2 minutes", TDynplakora::FormatLapTime(83456, 2), "1:23.456"},
        {"style 2 out lap", TDynplakora::FormatLapTime(250000, 2), "\x01\x01" "OUTLAP"},
        {"style 2 of nothing", TDynplakora::FormatLapTime(0, 2), "\x01\x01" "OUTLAP"},
        {"style 3", TDynplakora::FormatLapTime(83456, 3), ""},
    });
}

TEST(FormatModelTime, StylesByModel)
{
    // The model picks the layout. Model 99 shows negatives as zero and caps at 9:59.99. Model 100
    // drops to tenths from ten minutes (754321 gives 12:34.3). Model 139 loses a decimal as the
    // value grows (12345 gives 12.345, 123456 gives 123.46, 1234567 gives 1234.6). A model with no
    // style gives a single blank.
    Check({
        {"model 99 zero", TDynplakora::FormatModelTime(0, 99), " \x01" "00.00"},
        {"model 99 below a minute", TDynplakora::FormatModelTime(59994, 99), " \x01" "59.99"},
        {"model 99 rounds to a minute", TDynplakora::FormatModelTime(59995, 99), "1:00.00"},
        {"model 99 limit", TDynplakora::FormatModelTime(600000, 99), "9:59.99"},
        {"model 99 negative", TDynplakora::FormatModelTime(-5000, 99), " \x01" "00.00"},
        {"model 99 largest", TDynplakora::FormatModelTime(2147483647, 99), "9:59.99"},
        {"model 106 filler", TDynplakora::FormatModelTime(12345, 106), " \x04" "12.35"},
        {"model 100 ten minutes", TDynplakora::FormatModelTime(600000, 100), "10:00.0"},
        {"model 100 minutes", TDynplakora::FormatModelTime(65432, 100), "1:05.43"},
        {"model 100 tenths", TDynplakora::FormatModelTime(754321, 100), "12:34.3"},
        {"model 125 seconds", TDynplakora::FormatModelTime(12345, 125), " \x03" "12.35"},
        {"model 104 limit", TDynplakora::FormatModelTime(123456, 104), "99.99"},
        {"model 108", TDynplakora::FormatModelTime(83456, 108), "1:23.46"},
        {"model 133 seconds", TDynplakora::FormatModelTime(12345, 133), " \x03" "12.345"},
        {"model 133 minutes", TDynplakora::FormatModelTime(83456, 133), "1:23.456"},
        {"model 133 ten minutes", TDynplakora::FormatModelTime(754321, 133), "12:34.32"},
        {"model 134", TDynplakora::FormatModelTime(12345, 134), "\x03" " 12.345"},
        {"model 134 limit", TDynplakora::FormatModelTime(1234567, 134), "\x03" "999.999"},
        {"model 134 zero", TDynplakora::FormatModelTime(0, 134), "  \x03" "   "},
        {"model 139 below 100 s", TDynplakora::FormatModelTime(12345, 139), "12.345"},
        {"model 139 below 1000 s", TDynplakora::FormatModelTime(123456, 139), "123.46"},
        {"model 139 above", TDynplakora::FormatModelTime(1234567, 139), "1234.6"},
        {"model without a style", TDynplakora::FormatModelTime(12345, 101), " "},
    });
}

TEST(FormatBestTime, Models)
{
    // Model 99 moves from seconds to minutes for long times (1234567 gives 20:34.57); model 102
    // gets a single blank.
    Check({
        {"model 105 minutes", TDynplakora::FormatBestTime(83456, 105), " 1:23.46"},
        {"model 100 seconds", TDynplakora::FormatBestTime(12345, 100), "  \x03" "12.35"},
        {"model 99 seconds", TDynplakora::FormatBestTime(12345, 99), "  \x01" "12.35"},
        {"model 99 long", TDynplakora::FormatBestTime(1234567, 99), "20:34.57"},
        {"model 102", TDynplakora::FormatBestTime(83456, 102), " "},
    });
}

TEST(FormatGap, Models)
{
    // Negative values are lap counts shown as a plus and the count, capped at 99 even for the
    // smallest int. Positive values are time gaps in hundredths, capped at +99.99 for model 99,
    // with model 133 keeping milliseconds below 100 s. Zero gives a blank field whose width and
    // filler depend on the model.
    Check({
        {"laps model 99", TDynplakora::FormatGap(-3, 99), "+3 \x01" + KR},
        {"laps model 100", TDynplakora::FormatGap(-3, 100), "+3 \\" + KR},
        {"laps model 101", TDynplakora::FormatGap(-3, 101), "+3 \x03" "KP"},
        {"laps model 111", TDynplakora::FormatGap(-3, 111), "+3 \x04" "L"},
        {"laps model 133", TDynplakora::FormatGap(-12, 133), "+12\x03" "KP   "},
        {"laps limit model 125", TDynplakora::FormatGap(-150, 125), "+99\x03" "L "},
        {"laps of the smallest gap", TDynplakora::FormatGap(-2147483647 - 1, 99), "+99\x01" + KR},
        {"time limit model 99", TDynplakora::FormatGap(123456, 99), "+99.99"},
        {"time model 99", TDynplakora::FormatGap(5678, 99), "+05.68"},
        {"model 133 milliseconds", TDynplakora::FormatGap(12345, 133), "+12.345"},
        {"model 133 hundredths", TDynplakora::FormatGap(123456, 133), "+123.46"},
        {"none model 99", TDynplakora::FormatGap(0, 99), "      "},
        {"none model 125", TDynplakora::FormatGap(0, 125), "   \x03" "  "},
        {"none model 133", TDynplakora::FormatGap(0, 133), "        "},
    });
}

TEST(FormatGapShort, Cases)
{
    // Same lap and time rules as FormatGap without a model argument, with its own blank form for
    // 0.
    Check({
        {"none", TDynplakora::FormatGapShort(0), "   \t  "},
        {"time", TDynplakora::FormatGapShort(1234), "+01.23"},
        {"time limit", TDynplakora::FormatGapShort(123456), "+99.99"},
        {"laps limit", TDynplakora::FormatGapShort(-250), "+99\x01" + KR},
        {"one lap", TDynplakora::FormatGapShort(-1), "+1 \x01" + KR},
    });
}

TEST(FormatShortTimeAndName, Cases)
{
    // FormatShortTime gives text for model 125 but not 124. FormatName cuts the name to the width
    // and pads it to 16 characters for models 127 and 133, and gives nothing for model 126. A
    // width of 0 gives 16 blanks, and a width of 18 on model 133 gives the name cut to 18 with no
    // padding.
    Check({
        {"short time model 125", TDynplakora::FormatShortTime(12345, 125), "12.35"},
        {"short time model 124", TDynplakora::FormatShortTime(12345, 124), ""},
        {"name cut", TDynplakora::FormatName("ABCDEFGHIJKL", 10, 127), "ABCDEFGHIJ      "},
        {"name padded", TDynplakora::FormatName("ABCDEFGHIJKL", 20, 127), "ABCDEFGHIJKL    "},
        {"name of width 0", TDynplakora::FormatName("ABC", 0, 133), std::string(16, ' ')},
        {"name longer than the field", TDynplakora::FormatName(std::string(20, 'N'), 18, 133), std::string(18, 'N')},
        {"name for model 126", TDynplakora::FormatName("ABCDEFGHIJKL", 10, 126), ""},
    });
}

} // namespace
