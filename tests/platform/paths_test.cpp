#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/paths.h"
#include "support/temp_folder.h"

using namespace platform;
using testsupport::TempDataRoot;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

TEST(DataRoot, DocumentsFolderFromUserDirsThenHomeThenProgramFolder)
{
    TempDataRoot data;
    EXPECT_EQ(DataRoot(), data.Home() + "/Documents/Varnetik");

    ForceDirectories(data.Home() + "/Dokumente");
    ForceDirectories(data.Home() + "/.config");
    WriteFileBytes(data.Home() + "/.config/user-dirs.dirs", "# x\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(DataRoot(), data.Home() + "/Dokumente/Varnetik");

    std::filesystem::remove_all(data.Home() + "/Dokumente");
    std::filesystem::remove_all(data.Home() + "/Documents");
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
    EXPECT_EQ(FindNoCase(dir.Path(), "default.reg"), dir.File("default.reg"));
    auto runs = ListFolder(dir.Path(), "*.run");
    EXPECT_EQ(runs, std::vector<std::string>{"0000001a.RUN"});
    EXPECT_EQ(ListFolder(dir.Path(), "*.run", true), std::vector<std::string>{"sub.run"});
    EXPECT_TRUE(WildcardMatchNoCase("*.x?l", "Default.XML"));
    EXPECT_FALSE(WildcardMatchNoCase("*.xml", "default.xmlx"));
}

TEST(Paths, FolderOperations)
{
    TempFolder dir;
    EXPECT_TRUE(ForceDirectories(dir.File("a/b/c")));
    EXPECT_TRUE(DirectoryExists(dir.File("a/b/c")));
    WriteFileBytes(dir.File("a/f"), "data");
    EXPECT_TRUE(CopyFile(dir.File("a/f"), dir.File("a/g"), true));
    EXPECT_FALSE(CopyFile(dir.File("a/f"), dir.File("a/g"), true));
    EXPECT_TRUE(RenameFile(dir.File("a/g"), dir.File("a/h")));
    EXPECT_TRUE(DeleteFile(dir.File("a/h")));
    EXPECT_FALSE(FileExists(dir.File("a/h")));
    EXPECT_EQ(JoinPath("/x/Events", "Default\\default.evt"), "/x/Events/Default/default.evt");
}
