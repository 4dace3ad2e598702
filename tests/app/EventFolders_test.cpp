/*
 * Tests the event folder helpers on real temporary folders. It covers where the data root is made
 * under the home, the GUID text form, and which lines CopyCarriedLines carries from an old event
 * file into a new one. It also covers how ListRaces lists and orders event folders, the renaming
 * of event folders, and recursive deletion. TempDataRoot gives each data-root test its own home,
 * and TempFolder gives each other test its own folder. Results are compared as raw bytes, so each
 * NUL and LF in an expected line is part of the result.
 */
#include "app/EventFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "model/TSportEvent.h"
#include "platform/datetime.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "support/temp_folder.h"
#include "support/texts.h"

using namespace std::string_literals;
using testsupport::N;
using testsupport::ReadFileBytes;
using testsupport::TempDataRoot;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

namespace {


TEST(PrepareDataRoot, MakesTheDocumentsFolderAndVarnetikOnANewAccount)
{
    TempDataRoot data;
    app::DeleteTree(data.Home() + "/Documents");   // a fresh account: no documents folder yet
    // With no documents folder, the root is Documents/Varnetik under the home, and PrepareDataRoot
    // creates it.
    EXPECT_EQ(app::PrepareDataRoot(), data.Home() + "/Documents/Varnetik");
    EXPECT_TRUE(platform::DirectoryExists(data.Home() + "/Documents/Varnetik"));
}

TEST(PrepareDataRoot, TakesTheUserDocumentsFolderWhenItExists)
{
    TempDataRoot data;
    platform::ForceDirectories(data.Home() + "/Dokumente");
    platform::ForceDirectories(data.Home() + "/.config");
    // A user-dirs.dirs entry naming $HOME/Dokumente moves the root there, and Varnetik is made
    // inside it.
    WriteFileBytes(data.Home() + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(app::PrepareDataRoot(), data.Home() + "/Dokumente/Varnetik");
    EXPECT_TRUE(platform::DirectoryExists(data.Home() + "/Dokumente/Varnetik"));
}

TEST(NewGuidText, RegistryFormUpperCase)
{
    const std::string a = app::NewGuidText();
    // Checked form: braces, upper-case hex in 8-4-4-4-12 groups, version digit 4, and a variant
    // digit of 8, 9, A or B. Two calls must give different texts.
    EXPECT_TRUE(std::regex_match(a, std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})"))) << a;
    EXPECT_NE(a, app::NewGuidText());
}

TEST(CopyCarriedLines, GroupsAndRunsWithoutLineUpsPenaltiesAndComments)
{
    TempFolder folder;
    const std::string group = platform::Ansi("Группа А");
    // The source holds header lines, a group with a run, and the run's competitor, penalty and
    // comment lines. RUNNAME holds a \x01 byte, and RUNSTATE has a NUL followed by junk.
    const std::string source = "EVENT:Old" + N + "STARTDATE:01.05.2024" + N + "GROUPID:1" + N + "GROUPNAME:" + group + N +
        "RUNID:3" + N + "RUNNAME:R\x01" "1" + N + "COMPETITOR:5" + N + "COMPETITORPENALTY:1" + N + "COMMENT:x" + N +
        "RUNSTATE:4\0junk"s + N + "ENDGROUP" + N + "ENDEVENT" + N;
    WriteFileBytes(folder.File("src.evt"), source);
    WriteFileBytes(folder.File("dst.tmp"), "EVENT:New" + N);
    // The carried lines are appended after what dst.tmp already holds.
    ASSERT_TRUE(app::CopyCarriedLines(folder.File("src.evt"), folder.File("dst.tmp")));
    // EVENT, STARTDATE, COMPETITOR, COMPETITORPENALTY and COMMENT are dropped. The \x01 is gone
    // from RUNNAME, the text after RUNSTATE's NUL is cut, and every carried line ends NUL LF.
    EXPECT_EQ(ReadFileBytes(folder.File("dst.tmp")), "EVENT:New" + N + "GROUPID:1\0\n"s + "GROUPNAME:" + group + "\0\n"s +
        "RUNID:3\0\n"s + "RUNNAME:R1\0\n"s + "RUNSTATE:4\0\n"s + "ENDGROUP\0\n"s + "ENDEVENT\0\n"s);
}

// The copy reads its lines as the event does, whatever their line ends: a file from another system
// carries its groups and runs as one of ours does.
struct CarriedLineEnds {
    const char* name;
    std::string end;        // after every line but the last
    std::string lastEnd;    // after the last
};

class CopyCarriedLinesEndedSo : public ::testing::TestWithParam<CarriedLineEnds> {};

TEST_P(CopyCarriedLinesEndedSo, CarriesEveryGroupAndRun)
{
    TempFolder folder;
    // Some lines have the NUL before their end and some do not; the copy writes each carried one
    // as text, NUL, LF either way.
    const std::vector<std::string> lines = {"EVENT:Old\0"s, "STARTDATE:01.05.2024\0"s, "GROUPID:1", "GROUPNAME:G\0"s, "RUNID:3",
                                            "RUNNAME:R\0"s, "COMPETITOR:5", "ENDRUN\0"s, "ENDGROUP\0"s, "ENDEVENT\0"s};
    std::string source;
    // Every line but the last gets end and the last gets lastEnd, so CR-ended files with a final
    // LF or CR LF are covered too.
    for (size_t i = 0; i < lines.size(); ++i) source += lines[i] + (i + 1 < lines.size() ? GetParam().end : GetParam().lastEnd);
    WriteFileBytes(folder.File("src.evt"), source);
    ASSERT_TRUE(app::CopyCarriedLines(folder.File("src.evt"), folder.File("dst.tmp")));
    EXPECT_EQ(ReadFileBytes(folder.File("dst.tmp")), "GROUPID:1\0\n"s + "GROUPNAME:G\0\n"s + "RUNID:3\0\n"s + "RUNNAME:R\0\n"s +
                                                       "ENDRUN\0\n"s + "ENDGROUP\0\n"s + "ENDEVENT\0\n"s);
}

INSTANTIATE_TEST_SUITE_P(Files, CopyCarriedLinesEndedSo,
                         ::testing::Values(CarriedLineEnds{"CrLf", "\r\n", "\r\n"}, CarriedLineEnds{"LfAlone", "\n", "\n"},
                                           CarriedLineEnds{"CrAlone", "\r", "\r"}, CarriedLineEnds{"CrWithAFinalLf", "\r", "\n"},
                                           CarriedLineEnds{"CrWithAFinalCrLf", "\r", "\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CopyCarriedLines, NoGroupsCarriesNothingAndAMissingSourceCopiesNothing)
{
    TempFolder folder;
    WriteFileBytes(folder.File("src.evt"), "EVENT:Old" + N + "ENDEVENT" + N);
    ASSERT_TRUE(app::CopyCarriedLines(folder.File("src.evt"), folder.File("dst.tmp")));
    // A file without groups still succeeds and leaves an empty destination.
    EXPECT_EQ(ReadFileBytes(folder.File("dst.tmp")), "");
    // A missing source returns false, and the destination file is not created.
    EXPECT_FALSE(app::CopyCarriedLines(folder.File("none.evt"), folder.File("other.tmp")));
    EXPECT_FALSE(platform::FileExists(folder.File("other.tmp")));
}

TEST(ListRaces, NoDateFirstThenLatestStart)
{
    TempFolder events;
    auto event = [&](const std::string& name, const std::string& lines) {
        platform::ForceDirectories(events.File(name));
        WriteFileBytes(events.File(name) + "/default.evt", lines);
    };
    // Folder a names two events and is expected to be listed as Spring, the first. In b the first
    // EVENT line is empty, so Summer is taken, and its two-digit year reads as 2024.
    event("a", "EVENT:Spring" + N + "EVENT:Second" + N + "STARTDATE:01.04.2024" + N);
    event("b", "EVENT:" + N + "EVENT:Summer" + N + "STARTDATE:01.07.24" + N);
    event("c", "EVENT:Undated" + N);
    platform::ForceDirectories(events.File("d"));
    WriteFileBytes(events.File("loose.txt"), "x");
    WriteFileBytes(events.File(".hidden"), "x");
    auto races = app::ListRaces(events.Path(), TSportEvent::IsReadable);
    // CompareRaceItems puts undated entries first, then dated ones by latest start: July 2024
    // before April 2024.
    std::sort(races.begin(), races.end(), app::CompareRaceItems);
    ASSERT_EQ(races.size(), 5u);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(races[i].hasDate) << races[i].folder;
    EXPECT_EQ(races[3].name, "Summer");
    // The sort key of a dated entry is its start date's encoded value.
    EXPECT_EQ(races[3].sortKey, static_cast<int64_t>(platform::EncodeDate(2024, 7, 1)));
    EXPECT_EQ(races[4].name, "Spring");
    EXPECT_EQ(races[4].folder, events.File("a"));
}

// Judged by the event's own reading, as opening judges it: an impossible start date is refused by
// both, and that event is listed unreadable without a name or a date; a start date that only the
// list cannot read ("soon", which opening passes over) leaves that event listed without a date.
TEST(ListRaces, AnEventThatOpeningRefusesIsListedUnreadableWithoutNameOrDate)
{
    TempFolder events;
    for (const char* name : {"a", "b", "c"}) platform::ForceDirectories(events.File(name));
    WriteFileBytes(events.File("b") + "/default.evt", "EVENT:Good" + N + "STARTDATE:01.04.2024" + N);
    // Two passes: an impossible date that the event's reading refuses, then a text that opening
    // passes over.
    for (const std::string date : {"31.02.2024", "soon"}) {
        const bool refused = date == "31.02.2024";
        WriteFileBytes(events.File("a") + "/default.evt", "EVENT:Bad" + N + "STARTDATE:" + date + N);
        // Folder c's event file is named in upper case and holds no EVENT line, yet it follows the
        // same rule as a.
        WriteFileBytes(events.File("c") + "/DEFAULT.EVT", "STARTDATE:" + date + N);
        std::vector<app::TRaceItem> races;
        // The entries are checked unsorted by index: a, b, then c.
        ASSERT_NO_THROW(races = app::ListRaces(events.Path(), TSportEvent::IsReadable)) << date;
        ASSERT_EQ(races.size(), 3u);
        EXPECT_TRUE(races[0].unreadable == refused && !races[0].hasDate && races[0].name == (refused ? "" : "Bad")) << date;
        EXPECT_TRUE(!races[1].unreadable && races[1].hasDate && races[1].name == "Good") << date;
        EXPECT_TRUE(races[2].unreadable == refused && !races[2].hasDate) << date;
    }
}

TEST(MigrateEventFolderNames, EverythingButDefaultGetsAGuid)
{
    TempFolder events;
    // Only the exact name Default is kept; "default" is renamed, like "Race 1".
    for (const char* name : {"Default", "default", "Race 1"}) platform::ForceDirectories(events.File(name));
    WriteFileBytes(events.File("note.txt"), "x");
    app::MigrateEventFolderNames(events.Path());
    const auto folders = platform::ListFolder(events.Path(), "*", true);
    const auto files = platform::ListFolder(events.Path(), "*", false);
    EXPECT_TRUE(platform::DirectoryExists(events.File("Default")));
    EXPECT_FALSE(platform::DirectoryExists(events.File("default")));
    EXPECT_FALSE(platform::DirectoryExists(events.File("Race 1")));
    // Three folders remain: Default and the two renamed ones.
    EXPECT_EQ(folders.size(), 3u);
    ASSERT_EQ(files.size(), 1u);
    // The one plain file is renamed too: its new name starts with a brace.
    EXPECT_EQ(files[0].front(), '{');
}

TEST(DeleteTree, RemovesAFolderWithEverythingInIt)
{
    TempFolder folder;
    platform::ForceDirectories(folder.File("e/sub"));
    WriteFileBytes(folder.File("e/sub/x"), "1");
    WriteFileBytes(folder.File("e/y"), "2");
    // The folder goes with its files and subfolders at any depth.
    app::DeleteTree(folder.File("e"));
    EXPECT_FALSE(platform::DirectoryExists(folder.File("e")));
}

} // namespace
