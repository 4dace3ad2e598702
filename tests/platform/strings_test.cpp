#include <gtest/gtest.h>

#include "platform/strings.h"

using namespace platform;

TEST(Cp1251, RussianRoundTripsThroughEveryForm)
{
    const std::string utf8 = "Финиш Ёё №5 «гонка» — €";
    const std::string cp = Utf8ToCp1251(utf8);
    EXPECT_EQ(cp, std::string("\xD4\xE8\xED\xE8\xF8 \xA8\xB8 \xB9" "5 \xAB\xE3\xEE\xED\xEA\xE0\xBB \x97 \x88"));
    EXPECT_EQ(Cp1251ToUtf8(cp), utf8);
    EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(cp)), cp);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(utf8)), utf8);
}

TEST(Cp1251, EveryByteRoundTripsThroughUtf16)
{
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(all)), all);
}

TEST(Cp1251, WhatItCannotHoldBecomesQuestionMark)
{
    EXPECT_EQ(Utf8ToCp1251("a\xE4\xB8\xAD" "b"), "a?b");              // a CJK character
    EXPECT_EQ(Utf8ToCp1251("\xF0\x9F\x98\x80"), "?");                 // outside the BMP
    EXPECT_EQ(Utf16ToCp1251(std::u16string(u"x") + char16_t(0xD800) + u"y"), "x?y");  // lone surrogate
    EXPECT_EQ(Utf8ToCp1251("\xFF" "z"), "?z");                        // malformed UTF-8
}

TEST(Cp1251, NulBytesAreKept)
{
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(withNul)), withNul);
}
