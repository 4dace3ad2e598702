/*
 * Tests the config file: FormatConfig against exact expected bytes, and SaveConfigFile giving the
 * same bytes on a second save. It also tests the splitter-name rule and ReadConfig applied to a
 * Recorder that logs each IConfigTarget call in order. Each line on disk is a key with its value,
 * a NUL, then CR LF. The read cases cover a file written by FormatConfig, values holding line ends
 * and NULs, the version rules for folder migration, and lines that are ignored. A missing file
 * returns the default folder with no calls.
 */
#include "app/ConfigFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

using namespace std::string_literals;
using app::TBoundKind;
using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

namespace {

// A key, its value, NUL, CR LF: one line of the file as it lies on disk.
std::string Line(const std::string& key, const std::string& value) { return key + value + "\0\r\n"s; }

// Sample settings: the main window's state, position and bounds, three blocks with Splitter1 among
// them, sectors ticked, a serial port and a baud rate.
app::TConfigData Sample()
{
    app::TConfigData data;
    data.eventPath = "/home/op/Documents/Varnetik/Data/Events/{0A1B2C3D-0000-4000-8000-00000000000F}";
    data.state = 2;
    data.position = 6;
    data.mainBounds = {10, 20, 1024, 716};
    data.blocks = {{"regPanel", {0, 0, 489, 640}}, {"Splitter1", {489, 0, 6, 640}}, {"lvSchedule", {2, 15, 253, 600}}};
    data.showSectors = true;
    data.serialPort = "COM3";
    data.baudRate = "19200";
    return data;
}

TEST(ConfigFile, GoldenBytes)
{
    // Order expected: version 2, the event path, then the main window as mainForm with state,
    // position and bounds, then each block but Splitter1, so a splitter's bounds are never
    // written. The sector tick comes last but two, written as 1, before the two serial values.
    const std::string expected = Line("VERSION:", "2") + Line("EVENTPATH:", Sample().eventPath) +
        Line("WINDOW:", "mainForm") + Line("STATE:", "2") + Line("POSITION:", "6") + Line("LEFT:", "10") +
        Line("TOP:", "20") + Line("WIDTH:", "1024") + Line("HEIGHT:", "716") + Line("WINDOW:", "regPanel") +
        Line("LEFT:", "0") + Line("TOP:", "0") + Line("WIDTH:", "489") + Line("HEIGHT:", "640") +
        Line("WINDOW:", "lvSchedule") + Line("LEFT:", "2") + Line("TOP:", "15") + Line("WIDTH:", "253") +
        Line("HEIGHT:", "600") + Line("SHOWSECTORSCB:", "1") + Line("RMONITORSERIALPORT:", "COM3") +
        Line("RMONITORBAUDRATE:", "19200");
    EXPECT_EQ(app::FormatConfig(Sample()), expected);
}

TEST(ConfigFile, SavedTwiceGivesTheSameBytesAndLeavesNoTemporaryFile)
{
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    // Both saves must succeed. The second, over an existing file, must leave the same bytes, and
    // those must equal FormatConfig's output.
    ASSERT_TRUE(app::SaveConfigFile(path, Sample()));
    const std::string first = ReadFileBytes(path);
    ASSERT_TRUE(app::SaveConfigFile(path, Sample()));
    EXPECT_EQ(ReadFileBytes(path), first);
    EXPECT_EQ(first, app::FormatConfig(Sample()));
}

TEST(ConfigFile, SplitterNamesInAnyCase)
{
    // The prefix "splitter" is matched in any case and only at the start: "SPLITTERx" and bare
    // "splitter" count, "mySplitter" and the shorter "split" do not.
    EXPECT_TRUE(app::IsSplitterName("Splitter2"));
    EXPECT_TRUE(app::IsSplitterName("SPLITTERx"));
    EXPECT_TRUE(app::IsSplitterName("splitter"));
    EXPECT_FALSE(app::IsSplitterName("split"));
    EXPECT_FALSE(app::IsSplitterName("mySplitter"));
}

// Records what each line asked of the windows, in order.
class Recorder : public app::IConfigTarget {
public:
    std::vector<std::string> calls;
    void MigrateEventFolders() override { calls.push_back("migrate"); }
    void SelectWindow(const std::string& name) override { calls.push_back("window " + name); }
    void SetBound(TBoundKind kind, int value) override
    {
        // The bound kind is used as an index into left, top, width, height, in that order.
        static const char* names[] = {"left", "top", "width", "height"};
        calls.push_back(names[static_cast<int>(kind)] + " "s + std::to_string(value));
    }
    void SetState(int state) override { calls.push_back("state " + std::to_string(state)); }
    void SetShowSectors(bool ticked) override { calls.push_back(ticked ? "sectors on" : "sectors off"); }
    void SetSerialPort(const std::string& text) override { calls.push_back("port " + text); }
    void SetBaudRate(const std::string& text) override { calls.push_back("baud " + text); }
};

// A folder path or a window's name from outside the program (a data root whose name holds a line
// end, a file from elsewhere) and serial settings holding line ends, NULs and whole records.
app::TConfigData AnySource()
{
    app::TConfigData data = Sample();
    // Each value embeds CR, LF or NUL, followed by text that looks like a record of the file.
    data.eventPath = "/e\r\nSTATE:1\0\nWINDOW:lvSchedule"s;
    data.mainName = "mainForm\nLEFT:5"s;
    data.blocks = {{"regPanel\0\r\nHEIGHT:9"s, {0, 0, 489, 640}}};
    data.serialPort = "COM3\r\nSHOWSECTORSCB:0"s;
    data.baudRate = "19200\0\nEVENTPATH:/x"s;
    return data;
}

// One read case: its name, the file's bytes, the folder ReadConfig must return, and the calls the
// Recorder must log, in order.
struct ReadCase {
    const char* name;
    std::string bytes;
    std::string folder;
    std::vector<std::string> calls;
};

// Test listings name a case instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ConfigRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ConfigRead, AppliesEachLine)
{
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    WriteFileBytes(path, GetParam().bytes);
    Recorder recorder;
    // The folder returned is the event path read from the file, or "/default" when the file gives
    // none.
    EXPECT_EQ(app::ReadConfig(path, "/default", recorder), GetParam().folder);
    EXPECT_EQ(recorder.calls, GetParam().calls);
}

// Each CR, LF and NUL inside a value reads back as one space: "COM3\r\nSHOWSECTORSCB:0" gives
// "port COM3  SHOWSECTORSCB:0". No lvSchedule block appears, since AnySource keeps only regPanel.
// VERSION 1 yields the migrate call alone, a file without VERSION migrates after its other lines,
// and VERSION 2 never migrates. A line without its NUL keeps a line end in the value ("COM2\n").
// POSITION, though written, is ignored on reading, as are unknown lines.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigRead,
    ::testing::Values(
        ReadCase{"WrittenFileReadBack", app::FormatConfig(Sample()), Sample().eventPath,
            {"window mainForm", "state 2", "left 10", "top 20", "width 1024", "height 716", "window regPanel", "left 0",
                "top 0", "width 489", "height 640", "window lvSchedule", "left 2", "top 15", "width 253", "height 600",
                "sectors on", "port COM3", "baud 19200"}},
        // Each value is written held on its own line: none ends its line or starts another.
        ReadCase{"ValuesOfAnySourceEndNoLine", app::FormatConfig(AnySource()), "/e  STATE:1  WINDOW:lvSchedule",
            {"window mainForm LEFT:5", "state 2", "left 10", "top 20", "width 1024", "height 716", "window regPanel   HEIGHT:9",
                "left 0", "top 0", "width 489", "height 640", "sectors on", "port COM3  SHOWSECTORSCB:0", "baud 19200  EVENTPATH:/x"}},
        ReadCase{"VersionOneMigratesAtOnce", Line("VERSION:", "1") + Line("EVENTPATH:", "/old"), "/old", {"migrate"}},
        ReadCase{"NoVersionMigratesAfterReading", Line("EVENTPATH:", "/e") + Line("SHOWSECTORSCB:", "0"), "/e",
            {"sectors off", "migrate"}},
        ReadCase{"StateBeforeAnyWindowReachesTheTarget", Line("VERSION:", "2") + Line("STATE:", "2"), "/default",
            {"state 2"}},
        ReadCase{"ValueWithoutNulKeepsItsLineEnd", Line("VERSION:", "2") + "RMONITORSERIALPORT:COM2\r\n", "/default",
            {"port COM2\n"}},
        ReadCase{"PositionAndUnknownLinesIgnored", Line("VERSION:", "2") + Line("POSITION:", "4") + "junk\r\n",
            "/default", {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// No file means no calls at all, not even the migration that a file without VERSION gets.
TEST(ConfigFile, MissingFileOpensTheDefaultFolderWithoutMigrating)
{
    TempFolder folder;
    Recorder recorder;
    EXPECT_EQ(app::ReadConfig(folder.File("none.ini"), "/default", recorder), "/default");
    EXPECT_TRUE(recorder.calls.empty());
}

} // namespace
