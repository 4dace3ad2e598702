#include "model/TPointsSchemas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/TextLimits.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "support/temp_folder.h"
#include "support/texts.h"

using testsupport::Nul;
using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

namespace {

} // namespace

struct PointsTextCase {
    const char* name;
    float value;
    const char* text;
};
// Names the case in test listings.
void PrintTo(const PointsTextCase& c, std::ostream* os) { *os << c.name; }

class PointsToStrTest : public ::testing::TestWithParam<PointsTextCase> {};

TEST_P(PointsToStrTest, GivesTheShortestExactForm)
{
    EXPECT_EQ(PointsToStr(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, PointsToStrTest,
                         ::testing::Values(PointsTextCase{"Whole", 3.0f, "3"}, PointsTextCase{"Ten", 10.0f, "10"},
                                           PointsTextCase{"NegativeWhole", -2.0f, "-2"}, PointsTextCase{"Zero", 0.0f, "0"},
                                           PointsTextCase{"ExactHalf", 2.5f, "2.5"},
                                           PointsTextCase{"ExactQuarter", 0.75f, "0.75"},
                                           // 0.1 and 2.3 are not exact in a float, so never one decimal
                                           PointsTextCase{"TenthNotExact", 0.1f, "0.10"},
                                           PointsTextCase{"TwoPointThreeNotExact", 2.3f, "2.30"},
                                           PointsTextCase{"NegativeHalf", -1.5f, "-1.5"},
                                           PointsTextCase{"BeyondInt", 1e10f, "10000000000"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TPointsSchemas, WritesThePointsFileByteForByte)
{
    TempFolder folder;
    {
        TPointsSchemas schemas(folder.Path());
        schemas.AddScheme("a", {});
        schemas.AddScheme("b", {});
        schemas.AddScheme(platform::Ansi("Гонка"), {25, 18, 15});
        schemas.DeleteScheme(1);
        schemas.DeleteScheme(2);
    }
    EXPECT_EQ(ReadFileBytes(folder.File("points.qp")), ReadFileBytes("data/points_golden.qp"));
}

TEST(TPointsSchemas, ReadsTheGoldenFileBack)
{
    TempFolder folder;
    WriteFileBytes(folder.File("points.qp"), ReadFileBytes("data/points_golden.qp"));
    TPointsSchemas schemas(folder.Path());
    ASSERT_EQ(schemas.GetCount(), 1);
    EXPECT_EQ(schemas.GetSchemeName(0), platform::Ansi("Гонка"));
    EXPECT_EQ(schemas.GetScheme(0)->id, 3);
    EXPECT_EQ(schemas.GetScheme(0)->points, (std::vector<float>{25, 18, 15}));
    EXPECT_EQ(schemas.GetLastId(), 3);
    EXPECT_EQ(schemas.GetPointsText(0), "25,18,15");
}

TEST(TPointsSchemas, RoundTripsFractionsAndEmptySchemes)
{
    TempFolder folder;
    {
        TPointsSchemas schemas(folder.Path());
        schemas.AddScheme("Sprint", {25, 18, 15.5f, 0.25f});
        schemas.AddScheme("Empty", {});
        schemas.AddScheme("Comma, in name", {1});
    }
    const std::string bytes = ReadFileBytes(folder.File("points.qp"));
    EXPECT_EQ(bytes, "LASTID:3\nSprint" + Nul() + ",1,25.00,18.00,15.50,0.25\nEmpty" + Nul() + ",2\nComma, in name" + Nul() +
                         ",3,1.00\n");

    TPointsSchemas back(folder.Path());
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetScheme(0)->points, (std::vector<float>{25, 18, 15.5f, 0.25f}));
    EXPECT_EQ(back.GetPointsText(0), "25,18,15.5,0.25");
    EXPECT_TRUE(back.GetScheme(1)->points.empty());
    EXPECT_EQ(back.GetPointsText(1), "");
    EXPECT_EQ(back.GetSchemeName(2), "Comma, in name");
    EXPECT_EQ(back.GetPointsText(2), "1");
}

// A point far out of range is written as printf writes it ("inf"): the scheme comes back with every
// place, the point that is no finite number as 0 (a NaN would leave every points order undefined).
TEST(TPointsSchemas, OutOfRangePointKeepsItsSchemeAndReadsAsZero)
{
    TempFolder folder;
    {
        TPointsSchemas schemas(folder.Path());
        schemas.AddScheme("Typo", {25, std::numeric_limits<float>::infinity(), 15});
    }
    TPointsSchemas back(folder.Path());
    ASSERT_EQ(back.GetCount(), 1);
    ASSERT_EQ(back.GetScheme(0)->points.size(), 3u);
    EXPECT_EQ(back.GetPoints(1, 1), 0.0f);
    EXPECT_EQ(back.GetPoints(1, 2), 15.0f);
}

struct PointsFileCase {
    const char* name;
    std::string file;
    int32_t lastId;
    std::vector<std::pair<int32_t, std::vector<float>>> schemes; // id and points, in order
};
// Names the case in test listings.
void PrintTo(const PointsFileCase& c, std::ostream* os) { *os << c.name; }

class PointsFileLoadTest : public ::testing::TestWithParam<PointsFileCase> {};

TEST_P(PointsFileLoadTest, ReadsWhatIsWellFormedAndSkipsTheRest)
{
    TempFolder folder;
    WriteFileBytes(folder.File("points.qp"), GetParam().file);
    TPointsSchemas schemas(folder.Path());
    EXPECT_EQ(schemas.GetLastId(), GetParam().lastId);
    ASSERT_EQ(schemas.GetCount(), static_cast<int>(GetParam().schemes.size()));
    for (size_t i = 0; i < GetParam().schemes.size(); ++i) {
        EXPECT_EQ(schemas.GetScheme(static_cast<int>(i))->id, GetParam().schemes[i].first) << i;
        EXPECT_EQ(schemas.GetScheme(static_cast<int>(i))->points, GetParam().schemes[i].second) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PointsFileLoadTest,
    ::testing::Values(
        PointsFileCase{"SchemeIdAboveLastId", "LASTID:4\nA" + Nul() + ",9,1.00\n", 9, {{9, {1}}}},
        PointsFileCase{"NoLastIdLine", "A" + Nul() + ",5\nB" + Nul() + ",2\n", 5, {{5, {}}, {2, {}}}},
        // -1 is also a class's "no scheme": a negative id gets a fresh one above every id read.
        PointsFileCase{"NegativeIdsGetFreshOnes", "LASTID:-2\nA" + Nul() + ",-1,5.00\nB" + Nul() + ",3\nC" + Nul() + ",-3\n", 5,
                       {{4, {5}}, {3, {}}, {5, {}}}},
        PointsFileCase{"LastIdNeverBelowZero", "LASTID:-2\n", 0, {}},
        PointsFileCase{"LastIdAfterSchemesNeverLowersIt", "A" + Nul() + ",7\nLASTID:2\n", 7, {{7, {}}}},
        PointsFileCase{"EmptyNameSkipped", "LASTID:1\n" + Nul() + ",1,3.00\n", 1, {}},
        PointsFileCase{"LineWithoutNulSkipped", "LASTID:1\nno separator,1,2.00\n\nB" + Nul() + ",1,4.00\n", 1, {{1, {4}}}},
        PointsFileCase{"MissingIdReadsAsZero", "A" + Nul() + "\nB" + Nul() + ",x,1.00\n", 0, {{0, {}}, {0, {1}}}},
        // A comma not followed by a number adds nothing, and the reading goes on.
        PointsFileCase{"CommaWithoutANumberAddsNothing", "A" + Nul() + ",1,3.00,zz,1.00\nB" + Nul() + ",2,5.00,\n", 2,
                       {{1, {3, 1}}, {2, {5}}}},
        PointsFileCase{"NaNAndInfinityReadAsZero", "A" + Nul() + ",1,nan,inf,-inf,1e39,-nan,2.00\n", 1, {{1, {0, 0, 0, 0, 0, 2}}}},
        PointsFileCase{"LinesEndedByCrAloneAreRead", "LASTID:3\rA" + Nul() + ",1,25.00\rB" + Nul() + ",2,18.00\r", 3,
                       {{1, {25}}, {2, {18}}}},
        // Lines not read stay in the file with their ids: a new id goes above those too.
        PointsFileCase{"IdsOfLinesNotReadCount",
                       "LASTID:1\nA" + Nul() + ",1\nLong" + Nul() + ",9" + std::string(4100, ',') + "\nx" + Nul() + ",5\ry" + Nul() +
                           ",12\r\n" + Nul() + ",7\n",
                       12, {{1, {}}}},
        // With no id left above the largest, a negative id takes the lowest one no line holds.
        PointsFileCase{"TheLargestIdLeavesTheLowestFreeForANegativeOne",
                       "A" + Nul() + ",2147483647\nB" + Nul() + ",-1\nC" + Nul() + ",1\n", 2147483647,
                       {{2147483647, {}}, {2, {}}, {1, {}}}},
        PointsFileCase{"CrLfLineEnds", "LASTID:1\r\nA" + Nul() + ",1,2.50\r\n", 1, {{1, {2.5f}}}},
        PointsFileCase{"LastLineWithoutLf", "A" + Nul() + ",1,2.00", 1, {{1, {2}}}},
        PointsFileCase{"OverlongLineIsNotRead",
                       "A" + Nul() + ",1" + [] {
                           std::string s;
                           for (int i = 0; i < 800; ++i) s += ",10.00";
                           return s;
                       }() + "\nB" + Nul() + ",2,1.00\n",
                       2, {{2, {1}}}},
        PointsFileCase{"Empty", "", 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines that were not read stay in the shared file through every save, byte for byte; fresh ids
// are written with the file, above every id the file holds, those of the lines not read included.
TEST(TPointsSchemas, LinesNotReadAreWrittenBackAsTheyStand)
{
    TempFolder folder;
    std::string overlong = "Long" + Nul() + ",2";
    for (int i = 0; i < 800; ++i) overlong += ",10.00";
    // Lines ended by CR alone among lines ended by LF, where no line of our form follows the CR: a CR
    // may belong to a name, so they stay one line.
    const std::string crOnly = "x" + Nul() + ",5,1.00\ry" + Nul() + ",6,2.00\r";
    WriteFileBytes(folder.File("points.qp"), "LASTID:1\nA" + Nul() + ",1,3.00,\n" + overlong + "\nno separator\n" +
                                                 Nul() + ",7\nB" + Nul() + ",-1,9.00\n" + crOnly);
    TPointsSchemas schemas(folder.Path());
    ASSERT_EQ(schemas.GetCount(), 2);
    schemas.DeleteScheme(1);
    EXPECT_EQ(ReadFileBytes(folder.File("points.qp")), "LASTID:8\nB" + Nul() + ",8,9.00\n" + overlong + "\nno separator\n" + Nul() +
                                                           ",7\n" + crOnly + "\n");
    TPointsSchemas back(folder.Path());
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetScheme(0)->id, 8);
}

// The lines of a file whose lines end in CR alone are read, and the file is written back with LF.
TEST(TPointsSchemas, FileOfCrLineEndsGetsANewIdAboveItsOwn)
{
    TempFolder folder;
    WriteFileBytes(folder.File("points.qp"), "LASTID:1\rA" + Nul() + ",1,25.00\r");
    TPointsSchemas schemas(folder.Path());
    EXPECT_EQ(schemas.AddScheme("B", {3}), TSchemeChange::Done);
    EXPECT_EQ(ReadFileBytes(folder.File("points.qp")), "LASTID:2\nA" + Nul() + ",1,25.00\nB" + Nul() + ",2,3.00\n");
}

// Values written with two decimals take more room than "1" or "1e30" read from a hand-made line: a
// scheme whose line that would make too long to read back keeps the values' text as it was read.
struct AsReadCase {
    const char* name;
    std::string value;   // one place's text in the file
    int places;
    float points;
};
void PrintTo(const AsReadCase& c, std::ostream* os) { *os << c.name; }

class PointsFileLongScheme : public ::testing::TestWithParam<AsReadCase> {};

TEST_P(PointsFileLongScheme, KeepsItsLineThroughSavesAndRenames)
{
    TempFolder folder;
    std::string values;
    for (int i = 0; i < GetParam().places; ++i) values += "," + GetParam().value;
    WriteFileBytes(folder.File("points.qp"), "LASTID:1\nCup" + Nul() + ",1" + values + "\n");
    {
        TPointsSchemas schemas(folder.Path());
        ASSERT_EQ(schemas.GetCount(), 1);
        EXPECT_EQ(schemas.AddScheme("Other", {1}), TSchemeChange::Done);
        EXPECT_EQ(ReadFileBytes(folder.File("points.qp")), "LASTID:2\nCup" + Nul() + ",1" + values + "\nOther" + Nul() + ",2,1.00\n");
        const std::vector<float> same = schemas.FindScheme(1)->points;
        EXPECT_EQ(schemas.UpdateScheme(1, "Cup 2", same), TSchemeChange::Done);
    }
    TPointsSchemas back(folder.Path());
    const TPointsScheme* cup = back.FindScheme(1);
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->name, "Cup 2");
    EXPECT_EQ(cup->points, std::vector<float>(GetParam().places, GetParam().points));
    EXPECT_EQ(back.GetPoints(1, GetParam().places - 1), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(Values, PointsFileLongScheme,
                         ::testing::Values(AsReadCase{"FifteenHundredOnes", "1", 1500, 1.0f},
                                           AsReadCase{"HugeValues", "1e30", 200, 1e30f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A new or changed scheme whose line the reader could not take whole is refused: nothing changes,
// in the list or in the file.
// A schema's name that comes from elsewhere than the schema dialog may hold anything: it is written
// as every text the files store, so its line ends and NULs neither start another line nor shift the
// id after the name.
TEST(TPointsSchemas, ANameOfAnySourceKeepsItsLineAndTheIdAfterIt)
{
    TempFolder folder;
    const std::string name = "Cup" + Nul() + ",77\r\nLASTID:900\nZ" + Nul() + ",78,5.00\rEnd";
    {
        TPointsSchemas schemas(folder.Path());
        ASSERT_EQ(schemas.AddScheme(name, {25, 18}), TSchemeChange::Done);
        ASSERT_EQ(schemas.AddScheme("Kart", {10}), TSchemeChange::Done);
    }
    const std::string bytes = ReadFileBytes(folder.File("points.qp"));
    TPointsSchemas back(folder.Path());
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetSchemeName(0), "Cup ,77  LASTID:900 Z ,78,5.00 End");
    EXPECT_EQ(back.GetScheme(0)->id, 1);
    EXPECT_EQ(back.GetScheme(0)->points, (std::vector<float>{25, 18}));
    EXPECT_EQ(back.GetSchemeName(1), "Kart");
    EXPECT_EQ(back.GetLastId(), 2);
    back.Save();
    EXPECT_EQ(ReadFileBytes(folder.File("points.qp")), bytes);
}

TEST(TPointsSchemas, SchemeTooLongForItsLineIsRefused)
{
    TempFolder folder;
    std::string values;
    for (int i = 0; i < 1500; ++i) values += ",1";
    const std::string file = "LASTID:1\nCup" + Nul() + ",1" + values + "\n";
    WriteFileBytes(folder.File("points.qp"), file);
    TPointsSchemas schemas(folder.Path());
    std::vector<float> changed = schemas.FindScheme(1)->points;
    changed[0] = 25;
    EXPECT_EQ(schemas.UpdateScheme(1, "Cup", changed), TSchemeChange::LineTooLong);
    EXPECT_EQ(schemas.FindScheme(1)->points[0], 1.0f);
    EXPECT_EQ(schemas.AddScheme("Big", std::vector<float>(1000, 1.0f)), TSchemeChange::LineTooLong);
    EXPECT_EQ(schemas.GetCount(), 1);
    EXPECT_EQ(schemas.GetLastId(), 1);
    EXPECT_EQ(ReadFileBytes(folder.File("points.qp")), file);
    // The longest line that fits: 4094 bytes and its LF, a name within its limit, its NUL, ",2" and
    // 768 times ",1.00".
    const std::string name(4094 - 1 - 2 - 768 * 5, 'n');
    ASSERT_LT(name.size(), static_cast<size_t>(kMaxSchemaNameLength));
    const std::vector<float> places(768, 1.0f);
    EXPECT_EQ(schemas.AddScheme(name, places), TSchemeChange::Done);
    EXPECT_EQ(schemas.AddScheme(name + "n", places), TSchemeChange::LineTooLong);
    EXPECT_EQ(schemas.UpdateScheme(9, "X", {}), TSchemeChange::NotFound);
    TPointsSchemas back(folder.Path());
    ASSERT_NE(back.FindScheme(2), nullptr);
    EXPECT_EQ(back.FindScheme(2)->name, name);
    EXPECT_EQ(back.FindScheme(2)->points, places);
}

// A last id of 2147483647 (an archive's points file) leaves no id above it: a new scheme takes the
// lowest one that no line holds, a line kept as it stands included, and the last id stays.
TEST(TPointsSchemas, TheLargestLastIdLeavesTheLowestFreeIdForANewScheme)
{
    TempFolder folder;
    WriteFileBytes(folder.File("points.qp"), "LASTID:2147483647\nA" + Nul() + ",1\n" + Nul() + ",2\n");
    TPointsSchemas schemas(folder.Path());
    EXPECT_EQ(schemas.AddScheme("B", {1}), TSchemeChange::Done);
    EXPECT_EQ(schemas.AddScheme("C", {1}), TSchemeChange::Done);
    EXPECT_EQ(schemas.GetLastId(), 2147483647);
    EXPECT_EQ(ReadFileBytes(folder.File("points.qp")),
              "LASTID:2147483647\nA" + Nul() + ",1\nB" + Nul() + ",3,1.00\nC" + Nul() + ",4,1.00\n" + Nul() + ",2\n");
}

TEST(TPointsSchemas, MissingFileGivesNoSchemes)
{
    TempFolder folder;
    TPointsSchemas schemas(folder.Path());
    EXPECT_EQ(schemas.GetCount(), 0);
    EXPECT_EQ(schemas.GetLastId(), 0);
}

TEST(TPointsSchemas, LookupsAnswerZeroOrNullOutsideTheLists)
{
    TempFolder folder;
    TPointsSchemas schemas(folder.Path());
    schemas.AddScheme("Race", {25, 18, 15});
    EXPECT_FLOAT_EQ(schemas.GetPoints(1, 0), 25);
    EXPECT_FLOAT_EQ(schemas.GetPoints(1, 2), 15);
    EXPECT_FLOAT_EQ(schemas.GetPoints(1, 3), 0);
    EXPECT_FLOAT_EQ(schemas.GetPoints(1, -1), 0);
    EXPECT_FLOAT_EQ(schemas.GetPoints(2, 0), 0);
    EXPECT_EQ(schemas.GetScheme(-1), nullptr);
    EXPECT_EQ(schemas.GetScheme(1), nullptr);
    EXPECT_EQ(schemas.FindScheme(2), nullptr);
    EXPECT_EQ(schemas.GetSchemeName(1), "");
    EXPECT_EQ(schemas.GetPointsText(-1), "");
}

TEST(TPointsSchemas, UpdateAndDeleteTouchOnlyTheFirstSchemeOfAnId)
{
    TempFolder folder;
    WriteFileBytes(folder.File("points.qp"), "LASTID:1\nA" + Nul() + ",1,1.00\nB" + Nul() + ",1,2.00\n");
    TPointsSchemas schemas(folder.Path());
    schemas.UpdateScheme(1, "A2", {3});
    EXPECT_EQ(schemas.GetSchemeName(0), "A2");
    EXPECT_EQ(schemas.GetSchemeName(1), "B");
    schemas.DeleteScheme(1);
    ASSERT_EQ(schemas.GetCount(), 1);
    EXPECT_EQ(schemas.GetSchemeName(0), "B");
    EXPECT_EQ(ReadFileBytes(folder.File("points.qp")), "LASTID:1\nB" + Nul() + ",1,2.00\n");
}

TEST(TPointsSchemas, UnknownIdChangesNothingOnDisk)
{
    TempFolder folder;
    TPointsSchemas schemas(folder.Path());
    schemas.UpdateScheme(5, "X", {1});
    schemas.DeleteScheme(5);
    EXPECT_EQ(schemas.GetCount(), 0);
    EXPECT_FALSE(platform::FileExists(folder.File("points.qp")));
}

TEST(TPointsSchemas, NewSchemesFollowTheLastIdReadAndShareTheFile)
{
    TempFolder folder;
    WriteFileBytes(folder.File("points.qp"), "LASTID:4\nA" + Nul() + ",9\n");
    TPointsSchemas first(folder.Path());
    first.AddScheme("B", {1, 2});
    EXPECT_EQ(first.FindScheme(10)->name, "B");
    // Another event opened later sees the scheme made under this one.
    TPointsSchemas second(folder.Path());
    ASSERT_NE(second.FindScheme(10), nullptr);
    EXPECT_EQ(second.GetLastId(), 10);
}

TEST(TPointsSchemas, NoDataFolderMeansNoPointsFile)
{
    TPointsSchemas schemas("");
    schemas.AddScheme("A", {1});
    EXPECT_EQ(schemas.GetCount(), 1);
    EXPECT_EQ(schemas.FilePath(), "");
}
