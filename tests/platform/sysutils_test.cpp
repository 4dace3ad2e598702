/*
 * Tests TryStrToInt against a parameterised table of texts, and CompareTextNoCase on Latin and
 * Cyrillic words. A parse must accept an optionally signed whole number with leading blanks that
 * fits in 32 bits. Any other text must fail and leave the output variable untouched.
 * CompareTextNoCase must ignore case and put Ё between Е and Ж.
 */
#include "platform/sysutils.h"

#include <gtest/gtest.h>

// Each case holds a display name, the input, whether the parse succeeds, and the value expected on
// success.
struct StrToIntCase {
    const char* name;
    const char* text;
    bool ok;
    int32_t value;
};
// Names the case in test listings.
void PrintTo(const StrToIntCase& c, std::ostream* os) { *os << c.name; }

class TryStrToIntTest : public ::testing::TestWithParam<StrToIntCase> {};

TEST_P(TryStrToIntTest, TakesOnlyAWholeInteger)
{
    // The sentinel 77 shows that a failed parse writes nothing to the output.
    int32_t value = 77;
    EXPECT_EQ(platform::TryStrToInt(GetParam().text, value), GetParam().ok);
    EXPECT_EQ(value, GetParam().ok ? GetParam().value : 77);
}

// The lambda turns each case's name into its test name, so names must be unique identifiers.
// INT32_MIN parses although its magnitude exceeds INT32_MAX, while one past INT32_MAX fails.
INSTANTIATE_TEST_SUITE_P(
    Texts, TryStrToIntTest,
    ::testing::Values(StrToIntCase{"Plain", "12", true, 12}, StrToIntCase{"Negative", "-5", true, -5},
                      StrToIntCase{"Plus", "+5", true, 5}, StrToIntCase{"LeadingBlanks", "  42", true, 42},
                      StrToIntCase{"Max", "2147483647", true, INT32_MAX}, StrToIntCase{"Min", "-2147483648", true, INT32_MIN},
                      StrToIntCase{"Empty", "", false, 0}, StrToIntCase{"BlanksOnly", "  ", false, 0},
                      StrToIntCase{"SignOnly", "-", false, 0}, StrToIntCase{"TrailingLetter", "12a", false, 0},
                      StrToIntCase{"TrailingBlank", "12 ", false, 0}, StrToIntCase{"Fraction", "1.5", false, 0},
                      StrToIntCase{"Overflow", "2147483648", false, 0},
                      StrToIntCase{"LongOverflow", "99999999999999999999999", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompareTextNoCase, IgnoresCaseOfLatinAndCyrillic)
{
    EXPECT_EQ(platform::CompareTextNoCase(u"ivanov", u"IVANOV"), 0);
    EXPECT_EQ(platform::CompareTextNoCase(u"иванов", u"ИВАНОВ"), 0);
    EXPECT_EQ(platform::CompareTextNoCase(u"ёж", u"ЁЖ"), 0);
    // The first two letters compare equal, so the third decides: в comes before Г.
    EXPECT_LT(platform::CompareTextNoCase(u"абв", u"АБГ"), 0);
    EXPECT_GT(platform::CompareTextNoCase(u"b", u"A"), 0);
}

TEST(CompareTextNoCase, OrdersRussianAlphabetically)
{
    // Ё comes right after Е although its code lies before А.
    EXPECT_LT(platform::CompareTextNoCase(u"Е", u"Ё"), 0);
    EXPECT_LT(platform::CompareTextNoCase(u"ё", u"Ж"), 0);
    EXPECT_GT(platform::CompareTextNoCase(u"Ёлкин", u"Абрамов"), 0);
    // An empty string sorts before any other, and a prefix before the longer word.
    EXPECT_LT(platform::CompareTextNoCase(u"", u"А"), 0);
    EXPECT_LT(platform::CompareTextNoCase(u"Иван", u"Иванов"), 0);
}
