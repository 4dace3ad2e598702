// Numbers typed into the points windows, and what the points file keeps of the largest schema.
#include "model/PointsInput.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/TPointsSchemas.h"
#include "support/temp_folder.h"

namespace {

// One row of the ReadPoints table: the text as typed, the result kind expected, and the value,
// which is checked only when the result is Read.
struct PointsCase {
    const char* name;
    const char* text;
    TNumberRead result;
    float value;
};

class ReadPointsCases : public ::testing::TestWithParam<PointsCase> {};

TEST_P(ReadPointsCases, ReadsOneFiniteNumberInRange)
{
    // ReadPoints gives both a result kind and a value, and the value is compared with float
    // tolerance only for Read, because refused cases carry 0 there and the test ignores it.
    const TPointsRead read = ReadPoints(GetParam().text);
    EXPECT_EQ(read.result, GetParam().result);
    if (GetParam().result == TNumberRead::Read) {
        EXPECT_FLOAT_EQ(read.value, GetParam().value);
    }
}

// Both comma and dot act as the decimal mark, leading blanks are skipped, and text after the
// number is dropped ("8abc" gives 8). The limits ±100000 are inclusive, so "100000,01" is
// OutOfRange. nan, inf and 1e39, which is beyond float, read as numbers but are OutOfRange, while
// text with no number at all is NotANumber.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadPointsCases,
    ::testing::Values(PointsCase{"CommaDecimal", "7,5", TNumberRead::Read, 7.5f}, PointsCase{"DotDecimal", "7.5", TNumberRead::Read, 7.5f},
                      PointsCase{"Whole", "10", TNumberRead::Read, 10.0f}, PointsCase{"Negative", "-3,25", TNumberRead::Read, -3.25f},
                      PointsCase{"LeadingBlanks", "  12", TNumberRead::Read, 12.0f},
                      PointsCase{"TrailingTextIgnored", "8abc", TNumberRead::Read, 8.0f},
                      PointsCase{"UpperLimit", "100000", TNumberRead::Read, 100000.0f},
                      PointsCase{"LowerLimit", "-100000", TNumberRead::Read, -100000.0f},
                      PointsCase{"Empty", "", TNumberRead::NotANumber, 0}, PointsCase{"Letters", "abc", TNumberRead::NotANumber, 0},
                      PointsCase{"CommaAlone", ",", TNumberRead::NotANumber, 0},
                      PointsCase{"NaN", "nan", TNumberRead::OutOfRange, 0}, PointsCase{"Infinity", "inf", TNumberRead::OutOfRange, 0},
                      PointsCase{"NegativeInfinity", "-INF", TNumberRead::OutOfRange, 0},
                      PointsCase{"Huge", "1e39", TNumberRead::OutOfRange, 0},
                      PointsCase{"JustAboveLimit", "100000,01", TNumberRead::OutOfRange, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlacesCase {
    const char* name;
    const char* text;
    TNumberRead result;
    // The starting list always has three places, so a size of 3 here means the list was left
    // alone.
    size_t places;   // the list after "Места" on a list of 3 places
};

class PlacesCases : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(PlacesCases, RefillsTheListWithZerosOrLeavesIt)
{
    // Starting from non-zero points lets the test tell a refilled list (all zeros, new size) from
    // an untouched one.
    std::vector<float> points{10, 8, 6};
    EXPECT_EQ(SetPlacesText(points, GetParam().text), GetParam().result);
    ASSERT_EQ(points.size(), GetParam().places);
    if (GetParam().result == TNumberRead::Read) {
        for (float p : points) EXPECT_EQ(p, 0.0f);
    } else {
        EXPECT_EQ(points, (std::vector<float>{10, 8, 6}));
    }
}

// A negative count empties the list and still counts as Read. 300 is the cap, so 301 and
// 2000000000 are OutOfRange. 99999999999 is past the 32-bit int range and is NotANumber, as are a
// fraction and letters, because only a whole number is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacesCases,
    ::testing::Values(PlacesCase{"Five", "5", TNumberRead::Read, 5}, PlacesCase{"Zero", "0", TNumberRead::Read, 0},
                      PlacesCase{"Negative", "-4", TNumberRead::Read, 0}, PlacesCase{"Cap", "300", TNumberRead::Read, 300},
                      PlacesCase{"AboveCap", "301", TNumberRead::OutOfRange, 3},
                      PlacesCase{"HugeNumber", "2000000000", TNumberRead::OutOfRange, 3},
                      PlacesCase{"Overflow", "99999999999", TNumberRead::NotANumber, 3},
                      PlacesCase{"Fraction", "2.5", TNumberRead::NotANumber, 3}, PlacesCase{"Letters", "пять", TNumberRead::NotANumber, 3},
                      PlacesCase{"Empty", "", TNumberRead::NotANumber, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Only row 1 takes a value: nan is refused as OutOfRange, "x" as NotANumber, and rows 3 and -1 on
// a three-row list are refused with NotANumber, leaving the list as {0, 7.5, 0}.
TEST(PlacePoints, WritesOnlyARowOfTheListAndOnlyARealNumber)
{
    std::vector<float> points{0, 0, 0};
    EXPECT_EQ(SetPlacePointsText(points, 1, "7,5"), TNumberRead::Read);
    EXPECT_EQ(SetPlacePointsText(points, 2, "nan"), TNumberRead::OutOfRange);
    EXPECT_EQ(SetPlacePointsText(points, 0, "x"), TNumberRead::NotANumber);
    // A row beyond the list (shortened under an open editor) takes nothing.
    EXPECT_EQ(SetPlacePointsText(points, 3, "5"), TNumberRead::NotANumber);
    EXPECT_EQ(SetPlacePointsText(points, -1, "5"), TNumberRead::NotANumber);
    EXPECT_EQ(points, (std::vector<float>{0, 7.5f, 0}));
}

// Points typed with more decimals than the files keep are held to what the files give back, so a
// schema reads back from the points file as the window had it.
TEST(PlacePoints, TypedWithMoreDecimalsThanTheFileKeepsAreHeldToWhatItKeeps)
{
    // Gives the points file a folder of its own for this test.
    testsupport::TempFolder folder;
    const char* const typed[] = {"7,125", "0.333", "-3.14159", "99999.996", "0,005"};
    std::vector<float> points(std::size(typed));
    for (size_t i = 0; i < points.size(); ++i) ASSERT_EQ(SetPlacePointsText(points, static_cast<int>(i), typed[i]), TNumberRead::Read);
    // "0.333" is stored as 0.33 at the moment it is typed, so what the window holds already equals
    // what the file can give back.
    EXPECT_FLOAT_EQ(points[1], 0.33f);
    {
        // The inner block ends the first TPointsSchemas before a second one reads the same folder,
        // so the read-back sees only what the folder holds.
        TPointsSchemas schemas(folder.Path());
        ASSERT_EQ(schemas.AddScheme("Cup", points), TSchemeChange::Done);
    }
    TPointsSchemas back(folder.Path());
    ASSERT_EQ(back.GetCount(), 1);
    // Exact equality rather than FLOAT_EQ: every held value must come back from the file bit for
    // bit.
    EXPECT_EQ(back.GetScheme(0)->points, points);
}

struct NameCase {
    const char* name;
    // AnsiString lets the 255 and 256 byte names be built directly.
    AnsiString text;
    TSchemeNameCheck result;
};

class SchemeNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SchemeNames, RefusesWhatThePointsFileLoses)
{
    EXPECT_EQ(CheckSchemeName(GetParam().text), GetParam().result);
}

// 255 bytes pass and 256 are TooLong. A lone blank is Ok, and only the empty name is Empty.
// "LASTID:7" is Reserved, but "LASTID:" alone is an ordinary name.
INSTANTIATE_TEST_SUITE_P(Cases, SchemeNames,
                         ::testing::Values(NameCase{"Plain", "Cup", TSchemeNameCheck::Ok},
                                           NameCase{"Blank", " ", TSchemeNameCheck::Ok},
                                           NameCase{"Empty", "", TSchemeNameCheck::Empty},
                                           NameCase{"Longest", AnsiString(255, 'x'), TSchemeNameCheck::Ok},
                                           NameCase{"TooLong", AnsiString(256, 'x'), TSchemeNameCheck::TooLong},
                                           NameCase{"CounterLine", "LASTID:7", TSchemeNameCheck::Reserved},
                                           NameCase{"CounterWord", "LASTID:", TSchemeNameCheck::Ok}),
                         [](const auto& info) { return std::string(info.param.name); });

// The largest schema the windows let through comes back from the file whole.
TEST(PointsFileCapacity, TheLargestSchemaReadsBackWhole)
{
    testsupport::TempFolder folder;
    const AnsiString name(kMaxSchemeNameBytes, 'N');
    // Every one of the most places allowed holds the negative limit.
    const std::vector<float> points(kMaxPlaces, static_cast<float>(-kMaxPointsValue));
    {
        TPointsSchemas schemas(folder.Path());
        // AddScheme's result is not checked here; the read-back below checks the name and every
        // point.
        schemas.AddScheme(name, points);
    }
    TPointsSchemas back(folder.Path());
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetSchemeName(0), name);
    EXPECT_EQ(back.GetScheme(0)->points, points);
}

} // namespace
