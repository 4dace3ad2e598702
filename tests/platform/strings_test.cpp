/*
 * Tests the conversions between UTF-8, UTF-16 and CP1251, and the SingleLineText and MultiLineText
 * filters that clean input text. Each filter case runs over CP1251 bytes and over UTF-16 against
 * the same expected result. Any character CP1251 cannot hold becomes one '?'.
 */
#include <gtest/gtest.h>

#include "platform/strings.h"

using namespace platform;

TEST(Cp1251, RussianRoundTripsThroughEveryForm)
{
    const std::string utf8 = "Финиш Ёё №5 «гонка» — €";
    const std::string cp = Utf8ToCp1251(utf8);
    // The literal is split after "\xB9" so the hex escape stops there and the digit 5 stays a
    // separate character.
    EXPECT_EQ(cp, std::string("\xD4\xE8\xED\xE8\xF8 \xA8\xB8 \xB9" "5 \xAB\xE3\xEE\xED\xEA\xE0\xBB \x97 \x88"));
    EXPECT_EQ(Cp1251ToUtf8(cp), utf8);
    EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(cp)), cp);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(utf8)), utf8);
}

TEST(Cp1251, EveryByteRoundTripsThroughUtf16)
{
    std::string all;
    // The loop starts at 1, so no NUL is built here; NUL is covered by NulBytesAreKept. Every
    // other byte value must come back unchanged.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(all)), all);
}

TEST(Cp1251, WhatItCannotHoldBecomesQuestionMark)
{
    // One '?' stands for the whole multi-byte character, not one per byte, and 'b' after it is
    // kept.
    EXPECT_EQ(Utf8ToCp1251("a\xE4\xB8\xAD" "b"), "a?b");              // a CJK character
    EXPECT_EQ(Utf8ToCp1251("\xF0\x9F\x98\x80"), "?");                 // outside the BMP
    EXPECT_EQ(Utf16ToCp1251(std::u16string(u"x") + char16_t(0xD800) + u"y"), "x?y");  // lone surrogate
    // A malformed byte costs one '?' and the following 'z' is still read.
    EXPECT_EQ(Utf8ToCp1251("\xFF" "z"), "?z");                        // malformed UTF-8
}

TEST(Cp1251, NulBytesAreKept)
{
    // The length constructor is needed because building from the literal alone would stop at the
    // NUL.
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(withNul)), withNul);
}

// The rule every input applies to what it takes, over UTF-16 (windows) and over CP1251 bytes alike.
struct TInputTextCase {
    const char* name;
    std::string text;   // CP1251
    size_t limit;
    std::string single;
};

TEST(InputText, SingleLineTurnsEveryControlIntoABlankAndHoldsTheLimit)
{
    // CR and LF each become a blank, so CR LF yields two blanks ("a b  c"). The limit counts
    // characters, and text of exactly the limit is kept whole.
    const TInputTextCase cases[] = {
        {"carriage return", "Heat\rGROUPID:5", 20, "Heat GROUPID:5"},
        {"line feed and CR LF", "a\nb\r\nc", 20, "a b  c"},
        {"NUL, tab, DEL and 0x98", std::string("a\0b\tc\x7F" "d\x98" "e", 9), 20, "a b c d e"},
        {"Russian letters stay", platform::Ansi("Гонка №1"), 20, platform::Ansi("Гонка №1")},
        {"held to the limit", "abcdef", 4, "abcd"},
        {"at the limit whole", "abcd", 4, "abcd"},
    };
    for (const TInputTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SingleLineText(c.text, c.limit), c.single);
        // Both the input and the expected text are converted to UTF-16, so both overloads must
        // apply one rule.
        EXPECT_EQ(SingleLineText(Cp1251ToUtf16(c.text), c.limit), Cp1251ToUtf16(c.single));
    }
}

TEST(InputText, SingleLineNeverSplitsASurrogatePairAndBlanksUnicodeLineEnds)
{
    const std::u16string smile = u"ab\U0001F600";
    // With limit 3 only the high surrogate would fit, so the whole pair is dropped.
    EXPECT_EQ(SingleLineText(smile, 3), u"ab");
    EXPECT_EQ(SingleLineText(smile, 4), smile);
    EXPECT_EQ(SingleLineText(std::u16string(u"a\u2028b\u2029c\u0085d"), 10), u"a b c d");
}

TEST(InputText, MultiLineHoldsEachLineAndTheWhole)
{
    // CP1251 output writes each break as CR LF and UTF-16 output as LF. Lines are cut to 4
    // characters, and control bytes become blanks.
    EXPECT_EQ(MultiLineText(std::string("abcdef\rgh\r\n\x01ij\n"), 4), "abcd\r\ngh\r\n ij\r\n");
    EXPECT_EQ(MultiLineText(std::u16string(u"abcdef\rgh\r\n\tij\n"), 4), u"abcd\ngh\n ij\n");
    // The whole counts each break as one: "ab", break, "cd" is five.
    EXPECT_EQ(MultiLineText(std::string("ab\ncd\nef"), 10, 5), "ab\r\ncd");
    // "ab" (2), the break (1) and "c" (1) reach 4, so "cd" is cut to "c".
    EXPECT_EQ(MultiLineText(std::string("ab\ncd\nef"), 10, 4), "ab\r\nc");
    // "ab" fills the total of 2, so no break is written after it.
    EXPECT_EQ(MultiLineText(std::string("ab\ncd"), 10, 2), "ab");
    EXPECT_EQ(MultiLineText(std::string(), 10), "");
}
