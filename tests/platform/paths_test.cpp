/*
 * Checks the path helpers: where the data root is chosen, case-insensitive name lookup and
 * wildcard listing, and basic folder and file operations. The lookup cases are built twice, in the
 * given and in reverse order, so the directory listing order cannot decide the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "support/temp_folder.h"

using namespace platform;
using testsupport::TempDataRoot;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

TEST(DataRoot, DocumentsFolderFromUserDirsThenHomeThenProgramFolder)
{
    TempDataRoot data;
    // With no user-dirs file, the data folder sits under Documents in the home folder.
    EXPECT_EQ(DataRoot(), data.Home() + "/Documents/Varnetik");

    ForceDirectories(data.Home() + "/Dokumente");
    ForceDirectories(data.Home() + "/.config");
    // The Documents entry in user-dirs.dirs wins over the default, with $HOME replaced by the home
    // folder; the comment line before it does not stop the lookup.
    WriteFileBytes(data.Home() + "/.config/user-dirs.dirs", "# x\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(DataRoot(), data.Home() + "/Dokumente/Varnetik");

    std::filesystem::remove_all(data.Home() + "/Dokumente");
    std::filesystem::remove_all(data.Home() + "/Documents");
    // With neither documents folder present, the root falls back to the program's own folder.
    EXPECT_EQ(DataRoot(), ProgramFolder() + "/Varnetik");
}

TEST(Paths, CaseInsensitiveLookupAndListing)
{
    TempFolder dir;
    WriteFileBytes(dir.File("DEFAULT.EVT"), "x");
    WriteFileBytes(dir.File("0000001a.RUN"), "");
    WriteFileBytes(dir.File("notes.txt"), "");
    ForceDirectories(dir.File("sub.run"));
    EXPECT_EQ(FindNoCase(dir.Path(), "default.evt"), dir.File("DEFAULT.EVT"));
    // When no spelling exists, the name comes back joined as asked.
    EXPECT_EQ(FindNoCase(dir.Path(), "default.reg"), dir.File("default.reg"));
    auto runs = ListFolder(dir.Path(), "*.run");
    EXPECT_EQ(runs, std::vector<std::string>{"0000001a.RUN"});
    // With the third argument true, only folders match, so the file 0000001a.RUN is left out and
    // sub.run is listed.
    EXPECT_EQ(ListFolder(dir.Path(), "*.run", true), std::vector<std::string>{"sub.run"});
    EXPECT_TRUE(WildcardMatchNoCase("*.x?l", "Default.XML"));
    // The pattern must cover the whole name, so a trailing extra letter fails.
    EXPECT_FALSE(WildcardMatchNoCase("*.xml", "default.xmlx"));
}

// Names that differ only in letter case: the exact name wins whatever it is; else the other
// spellings in byte order, regular files first. The folder's listing order, which the order of
// creation may change, never decides.
struct NoCaseEntry {
    std::string name;
    // Each kind gives a name that is not a readable regular file, apart from 'f'.
    char kind;   // 'f' file, 'p' FIFO, 'l' link to nowhere, 'd' folder
};

struct NoCaseCase {
    const char* name;
    std::vector<NoCaseEntry> entries;
    std::string lookedUp;
    std::string found;
};

const NoCaseCase kNoCaseCases[] = {
    {"ExactFileWins", {{"0000001A.run", 'f'}, {"0000001a.run", 'f'}, {"0000001a.RUN", 'f'}}, "0000001a.run", "0000001a.run"},
    {"ExactFifoWinsOverAFile", {{"0000001a.run", 'p'}, {"0000001A.RUN", 'f'}, {"0000001A.run", 'f'}}, "0000001a.run", "0000001a.run"},
    {"ExactLinkToNowhereWinsOverAFile", {{"DEFAULT.REG", 'f'}, {"default.reg", 'l'}, {"Default.reg", 'f'}}, "default.reg", "default.reg"},
    {"ExactFolderWins", {{"Default.xml", 'f'}, {"default.xml", 'd'}}, "default.xml", "default.xml"},
    {"OtherSpellingsInByteOrder", {{"0000001a.RUN", 'f'}, {"0000001A.run", 'f'}, {"0000001A.RUN", 'f'}, {"0000001a.Run", 'f'}}, "0000001a.run",
     "0000001A.RUN"},
    {"AFileBeforeWhatCannotBeRead", {{"0000001A.RUN", 'p'}, {"0000001A.Run", 'l'}, {"0000001a.RUN", 'f'}, {"0000001A.rUN", 'd'}}, "0000001a.run",
     "0000001a.RUN"},
    {"TheOnlySpellingWhateverItIs", {{"DEFAULT.EVT", 'd'}}, "default.evt", "DEFAULT.EVT"},
    {"NoneGivesTheNameAsAsked", {{"default.evt.bak", 'f'}}, "default.evt", "default.evt"},
};

class FindNoCaseOrder : public ::testing::TestWithParam<NoCaseCase> {};

TEST_P(FindNoCaseOrder, TakesTheExactNameElseTheFirstOtherSpellingInByteOrder)
{
    // Made in the order given and in the reverse order, each in a folder of its own.
    for (const bool reversed : {false, true}) {
        TempFolder dir;
        std::vector<NoCaseEntry> entries = GetParam().entries;
        // Reversing the creation order must not change the answer, which shows the listing order
        // is not used.
        if (reversed) std::reverse(entries.begin(), entries.end());
        for (const NoCaseEntry& entry : entries) {
            const std::string path = dir.File(entry.name);
            bool made = false;
            switch (entry.kind) {
            // The comma operator writes the file, then checks it exists.
            case 'f': WriteFileBytes(path, "x"), made = FileExists(path); break;
            case 'p': made = ::mkfifo(path.c_str(), 0644) == 0; break;
            // The link points at a path that does not exist, so it cannot be followed.
            case 'l': made = ::symlink("/nonexistent/file", path.c_str()) == 0; break;
            case 'd': made = CreateDirectory(path); break;
            }
            ASSERT_TRUE(made) << entry.name;
        }
        EXPECT_EQ(FindNoCase(dir.Path(), GetParam().lookedUp), dir.File(GetParam().found)) << (reversed ? "made in reverse" : "made in order");
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, FindNoCaseOrder, ::testing::ValuesIn(kNoCaseCases), [](const auto& info) { return std::string(info.param.name); });

TEST(Paths, FolderOperations)
{
    TempFolder dir;
    EXPECT_TRUE(ForceDirectories(dir.File("a/b/c")));
    EXPECT_TRUE(DirectoryExists(dir.File("a/b/c")));
    WriteFileBytes(dir.File("a/f"), "data");
    EXPECT_TRUE(CopyFile(dir.File("a/f"), dir.File("a/g"), true));
    // With the third argument true, copying onto an existing file fails.
    EXPECT_FALSE(CopyFile(dir.File("a/f"), dir.File("a/g"), true));
    EXPECT_TRUE(RenameFile(dir.File("a/g"), dir.File("a/h")));
    EXPECT_TRUE(DeleteFile(dir.File("a/h")));
    EXPECT_FALSE(FileExists(dir.File("a/h")));
    // Backslashes in the second part become slashes.
    EXPECT_EQ(JoinPath("/x/Events", "Default\\default.evt"), "/x/Events/Default/default.evt");
}
