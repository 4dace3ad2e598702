/*
 * Tests the conversion of text between the CP1251 bytes the model keeps and the QString a window
 * shows, and the conversion of memo lines between CR LF and LF. Table-driven cases run as
 * parameterized tests named by each case's name field, and single tests cover characters CP1251
 * cannot hold and the stored form of line breaks.
 */
#include "platform/gui/qtext.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// One text as the model keeps it (CP1251 bytes) and as a window shows it.
struct TextCase {
    const char* name;
    std::string cp1251;
    std::u16string shown;
    std::string back;  // what the window's text becomes when stored again
};

// The embedded NUL case uses the s suffix so that the std::string and the std::u16string keep the
// NUL. A plain literal would end at it, and this case checks that no conversion truncates there.
const TextCase kTexts[] = {
    {"empty", "", u"", ""},
    {"latin", "Kart 12", u"Kart 12", "Kart 12"},
    {"cyrillic", "\xCF\xE8\xEB\xEE\xF2 \xB8\xA8", u"Пилот ёЁ", "\xCF\xE8\xEB\xEE\xF2 \xB8\xA8"},
    {"punctuation_above_0x80", "\x96\xB9\x85", u"–№…", "\x96\xB9\x85"},
    {"embedded_nul_kept", "a\0b"s, u"a\0b"s, "a\0b"s},
};

// gtest prints a failing case through PrintTo, so a case shows as its name rather than its raw
// bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class AnsiText : public ::testing::TestWithParam<TextCase> {};

TEST_P(AnsiText, ShownAndStoredAgain)
{
    const TextCase& c = GetParam();
    // Each case is checked four ways: bytes to QString, QString to UTF-16, UTF-16 back to the same
    // QString, and QString back to bytes.
    const QString shown = gui::FromAnsi(c.cp1251);
    EXPECT_EQ(gui::ToUnicode(shown), c.shown);
    EXPECT_EQ(gui::FromUnicode(c.shown), shown);
    EXPECT_EQ(gui::ToAnsi(shown), c.back);
}

INSTANTIATE_TEST_SUITE_P(Texts, AnsiText, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnsiText, WhatCp1251CannotHoldBecomesQuestionMark)
{
    const char16_t loneSurrogate[] = {u'a', 0xD800, u'b', 0};
    // The euro sign becomes a single byte, while the CJK character and the emoji each become one
    // '?'. The emoji is a surrogate pair, so a whole pair yields one question mark.
    EXPECT_EQ(gui::ToAnsi(QStringLiteral("€漢😀")), "\x88??");
    // A high surrogate with no low half after it is also replaced by a single '?', and the letters
    // around it are kept.
    EXPECT_EQ(gui::ToAnsi(QString::fromUtf16(loneSurrogate)), "a?b");
}

// Memo lines: CR LF in the model, LF in the edit; the two readings differ only on a lone CR.
struct LinesCase {
    const char* name;
    std::string cp1251;
    QString keepingCr;
    QString droppingCr;
};

// CR LF becomes LF in both readings. In the lone_cr case FromAnsiLines keeps the CR, while the
// dropping variant removes it and keeps the LF.
const LinesCase kLines[] = {
    {"empty", "", QString(), QString()},
    {"two_lines", "\xC3\xEE\xED\xEA\xE0\r\n2", QStringLiteral("Гонка\n2"), QStringLiteral("Гонка\n2")},
    {"lone_cr", "a\rb\n", QStringLiteral("a\rb\n"), QStringLiteral("ab\n")},
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class AnsiLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(AnsiLines, ReadIntoTheEdit)
{
    const LinesCase& c = GetParam();
    EXPECT_EQ(gui::FromAnsiLines(c.cp1251), c.keepingCr);
    EXPECT_EQ(gui::FromAnsiLinesDroppingCr(c.cp1251), c.droppingCr);
}

INSTANTIATE_TEST_SUITE_P(Lines, AnsiLines, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnsiLines, StoredWithCrLf)
{
    // The trailing LF also becomes CR LF, so a final empty line survives storing.
    EXPECT_EQ(gui::ToAnsiLines(QStringLiteral("Гонка\n2\n")), "\xC3\xEE\xED\xEA\xE0\r\n2\r\n");
    EXPECT_EQ(gui::ToAnsiLines(QString()), "");
}

} // namespace
