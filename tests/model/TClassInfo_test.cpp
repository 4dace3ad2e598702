/*
 * Tests TClassInfo: how the short name is built from the first character of each blank-separated
 * word, how a short name set by hand survives renames, the defaults of a new class, and the
 * competitor counter. The short-name cases run as a parameter table named by each case's name
 * field.
 */
#include "model/TClassInfo.h"

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "support/texts.h"

using testsupport::U;

struct ShortNameCase {
    const char* name;
    const char* className;
    const char* shortName;
};
// Names the case in test listings.
void PrintTo(const ShortNameCase& c, std::ostream* os) { *os << c.name; }

class ShortNameTest : public ::testing::TestWithParam<ShortNameCase> {};

TEST_P(ShortNameTest, TakesTheFirstLetterOfEveryWord)
{
    TClassInfo cls(U(GetParam().className), 0);
    EXPECT_EQ(cls.GetShortName(), U(GetParam().shortName));
}

// Digits start a word like letters do ("1600" adds "1"). A double blank or a trailing blank adds
// nothing. A leading blank is itself taken as the first character, and the word starting just
// after it adds nothing, so " Кубок" gives " ".
INSTANTIATE_TEST_SUITE_P(Names, ShortNameTest,
                         ::testing::Values(ShortNameCase{"TwoWords", "Новый Класс", "НК"},
                                           ShortNameCase{"ThreeWordsWithDigits", "Супер Спорт 1600", "СС1"},
                                           ShortNameCase{"LowerCaseWord", "Без класса", "Бк"},
                                           ShortNameCase{"DoubleBlank", "A  B", "AB"},
                                           ShortNameCase{"WordAtSecondPositionAddsNothing", " Кубок", " "},
                                           ShortNameCase{"TrailingBlank", "A ", "A"},
                                           ShortNameCase{"OneLetter", "X", "X"},
                                           // An empty name must not stop a class from existing.
                                           ShortNameCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TClassInfo, NewClassHasItsDefaults)
{
    TClassInfo cls(u"Kart", 4);
    EXPECT_EQ(cls.GetId(), 4);
    EXPECT_EQ(cls.GetShortNameManual(), 0);
    // -1 here means the class has no points scheme yet. The manual flag 0 means the short name
    // will follow the name.
    EXPECT_EQ(cls.GetPointsSchemeId(), -1);
    EXPECT_EQ(cls.GetCountText(), u"0");
}

TEST(TClassInfo, RenameKeepsAShortNameTypedByHand)
{
    // Until SetShortName is called with flag 1, SetName rebuilds the short name ("Super Open"
    // gives "SO"). After that, even renaming to empty keeps "OPN".
    TClassInfo cls(u"Open Class", 0);
    cls.SetName(u"Super Open");
    EXPECT_EQ(cls.GetShortName(), u"SO");
    cls.SetShortName(u"OPN", 1);
    cls.SetName(u"Other Name");
    EXPECT_EQ(cls.GetName(), u"Other Name");
    EXPECT_EQ(cls.GetShortName(), u"OPN");
    cls.SetName(u"");
    EXPECT_EQ(cls.GetShortName(), u"OPN");
}

TEST(TClassInfo, EmptyNameGivesEmptyShortName)
{
    TClassInfo cls(u"Open", 0);
    // With no hand-typed short name, an empty name gives an empty short name rather than keeping
    // the old one.
    cls.SetName(u"");
    EXPECT_EQ(cls.GetName(), u"");
    EXPECT_EQ(cls.GetShortName(), u"");
}

TEST(TClassInfo, CountsCompetitors)
{
    TClassInfo cls(u"Open", 0);
    cls.IncCount();
    cls.IncCount();
    // GetCountText gives the counter as decimal text, and ResetCount brings it back to 0.
    EXPECT_EQ(cls.GetCountText(), u"2");
    cls.ResetCount();
    EXPECT_EQ(cls.GetCount(), 0);
}
