/*
 * Checks platform::Format and platform::Scan against the results of C printf and sscanf. Scan
 * returns how many conversions it stored: -1 when the input ends before the first conversion, 0
 * when the first one fails, and otherwise the count reached before a mismatch or the end. An
 * embedded NUL ends the input as it would for sscanf. Integers too long for their type wrap
 * instead of being undefined, and a format that doesn't fit its argument's type throws
 * std::logic_error. NulEndedAt and AfterNul walk fields separated by NUL bytes, such as the name
 * that follows a HIT line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/cformat.h"

using namespace platform;

TEST(Format, IsPrintfInTheCLocale)
{
    EXPECT_EQ(Format("%d,%llu,%.2f,%s", -1, 1700000000123ULL, 3.5, "x"), "-1,1700000000123,3.50,x");
    EXPECT_EQ(Format("%08x.run", 26u), "0000001a.run");
    // A 1000-byte argument comes back whole, so the output isn't cut to some small buffer.
    EXPECT_EQ(Format("%s", std::string(1000, 'a').c_str()).size(), 1000u);
}

// One Scan case: expectedCount is 1 when a value is stored, 0 on a mismatch and -1 at end of
// input; expectedValue is checked only when the count is 1.
struct IntCase {
    const char* name;
    std::string input;
    int expectedCount;
    int32_t expectedValue;
};

class ScanInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(ScanInt, FollowsSscanf)
{
    const auto& c = GetParam();
    // Starting at 12345 lets a case that stores nothing show that v was left untouched.
    int32_t v = 12345;
    EXPECT_EQ(Scan(c.input, "%d", v), c.expectedCount);
    if (c.expectedCount == 1) EXPECT_EQ(v, c.expectedValue);
    else EXPECT_EQ(v, 12345) << "nothing stored";
}

// The lambda turns each case's name into the test's name, so a failure reports the case, for
// example ScanInt.FollowsSscanf/Cases/wraps_2_to_32 or similar.
INSTANTIATE_TEST_SUITE_P(Cases, ScanInt, ::testing::Values(
    IntCase{"plain", "42", 1, 42},
    IntCase{"leading_blanks", " \t 42", 1, 42},
    IntCase{"plus_sign", "+7", 1, 7},
    IntCase{"minus_sign", "-7x", 1, -7},
    IntCase{"stops_at_other_byte", "12abc", 1, 12},
    IntCase{"sign_only", "-", 0, 0},
    IntCase{"letters", "abc", 0, 0},
    IntCase{"empty_is_end_of_input", "", -1, 0},
    IntCase{"blanks_only", "   ", -1, 0},
    IntCase{"nul_ends_input", std::string("\0" "5", 2), -1, 0},
    IntCase{"wraps_past_32_bits", "4294967295", 1, -1},
    IntCase{"wraps_2_to_32", "4294967296", 1, 0},
    IntCase{"huge_wraps_without_undefined_behaviour", "99999999999999999999999999", 1, -469762049}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Scan, HugeNumberWrapsModulo64Bits)
{
    // 10^26 - 1 modulo 2^64, cut to 32 bits.
    int64_t v64 = 0;
    ASSERT_EQ(Scan("99999999999999999999999999", "%lld", v64), 1);
    EXPECT_EQ(static_cast<uint64_t>(v64), 15908979783594147839ULL);
}

TEST(Scan, HitLineWithLiteralsAndMixedWidths)
{
    // The length 58 is given so that both NULs stay in the string: the first NUL sits at index 43,
    // "Car 7" fills 44 to 48, and ",3900,0\n" follows the second NUL.
    const std::string line = std::string("HIT:4096,1700000000123,-1,7,12,1234,65432,3\0Car 7\0,3900,0\n", 58);
    int32_t flags, spare, number, reg, lap;
    uint64_t time;
    uint32_t transponder, lapTime;
    // %llu fills a uint64_t here and %lu a uint32_t; the width of each conversion must match its
    // argument, or Scan throws, as WrongArgumentTypeIsAProgrammingError shows.
    EXPECT_EQ(Scan(line, "HIT:%d,%llu,%d,%d,%d,%lu,%lu,%d", flags, time, spare, number, reg, transponder, lapTime, lap), 8);
    EXPECT_EQ(flags, 4096);
    EXPECT_EQ(time, 1700000000123ULL);
    EXPECT_EQ(spare, -1);
    EXPECT_EQ(transponder, 1234u);
    EXPECT_EQ(lapTime, 65432u);
    EXPECT_EQ(lap, 3);
    int32_t ninth = 0;
    // The older form's ninth number is not there: the NUL ends the scan after eight.
    EXPECT_EQ(Scan(line, "HIT:%d,%llu,%d,%d,%d,%lu,%lu,%d,%d", flags, time, spare, number, reg, transponder, lapTime, lap, ninth), 8);
    // AfterNul gives 44, one past the first NUL, and NulEndedAt reads from there up to the next
    // NUL.
    EXPECT_EQ(NulEndedAt(line, AfterNul(line)), "Car 7");
}

TEST(Scan, LiteralMismatchAndKeywords)
{
    int32_t v = 0;
    EXPECT_EQ(Scan("RUNMODE:2", "RUNMODE:%d", v), 1);
    EXPECT_EQ(v, 2);
    // A literal that differs gives 0, but an input that ends inside the literal, as "RUN" does,
    // counts as end of input and gives -1.
    EXPECT_EQ(Scan("RUNSTATE:2", "RUNMODE:%d", v), 0);
    EXPECT_EQ(Scan("RUN", "RUNMODE:%d", v), -1);
    int32_t a = 0, b = 0;
    // The input ends after the first number, so the count stops at 1 and b keeps its value.
    EXPECT_EQ(Scan("INVERTDIRECTION:1", "INVERTDIRECTION:%d,%d", a, b), 1);
}

TEST(Scan, HexFloatCharAndCount)
{
    uint64_t x = 0;
    // %llx takes all 16 hex digits in either case and also skips a leading 0x.
    EXPECT_EQ(Scan("1a2B3c4d5e6f7081", "%llx", x), 1);
    EXPECT_EQ(x, 0x1a2B3c4d5e6f7081ULL);
    EXPECT_EQ(Scan("0xff", "%llx", x), 1);
    EXPECT_EQ(x, 0xffULL);
    float f = 0;
    double d = 0;
    int32_t n0 = 0;
    EXPECT_EQ(Scan("12.50 -3e2", "%f %lf", f, d), 2);
    EXPECT_FLOAT_EQ(f, 12.5f);
    EXPECT_DOUBLE_EQ(d, -300.0);
    EXPECT_EQ(Scan(".5", "%f", f), 1);
    EXPECT_FLOAT_EQ(f, 0.5f);
    // What printf writes for an out-of-range value reads back, as sscanf reads it.
    EXPECT_EQ(Scan("inf,", "%f,", f), 1);
    EXPECT_TRUE(std::isinf(f) && f > 0);
    EXPECT_EQ(Scan("-INFINITY", "%lf", d), 1);
    EXPECT_TRUE(std::isinf(d) && d < 0);
    EXPECT_EQ(Scan("-nan,1", "%f,%d", f, n0), 2);
    EXPECT_TRUE(std::isnan(f));
    // A partial "in" is neither a number nor inf, so nothing is stored.
    EXPECT_EQ(Scan("in", "%f", f), 0);
    char c = 0;
    int32_t n = 0;
    // %c is counted and %n is not, so the result is 1 while n holds the 2 bytes used.
    EXPECT_EQ(Scan("ab", "a%c%n", c, n), 1);
    EXPECT_EQ(c, 'b');
    EXPECT_EQ(n, 2);
    int32_t width = 0;
    // The width 3 stops the conversion after "123".
    EXPECT_EQ(Scan("12345", "%3d", width), 1);
    EXPECT_EQ(width, 123);
}

TEST(Scan, WrongArgumentTypeIsAProgrammingError)
{
    int64_t wide = 0;
    EXPECT_THROW(Scan("1", "%d", wide), std::logic_error);
    int32_t v = 0;
    EXPECT_THROW(Scan("1", "%s", v), std::logic_error);
}

TEST(NulEnded, Helpers)
{
    // In "ab\0cd" the second field runs to the end with no NUL; an offset past the end gives an
    // empty view, and AfterNul from 3 finds no NUL and returns npos.
    const std::string data("ab\0cd", 5);
    EXPECT_EQ(NulEndedAt(data, 0), "ab");
    EXPECT_EQ(NulEndedAt(data, 3), "cd");
    EXPECT_EQ(NulEndedAt(data, 9), "");
    EXPECT_EQ(AfterNul(data), 3u);
    EXPECT_EQ(AfterNul(data, 3), std::string_view::npos);
}
