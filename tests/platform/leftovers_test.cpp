#include "platform/leftovers.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/killed_child.h"
#include "support/temp_folder.h"

using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

namespace {

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* e = dir ? ::readdir(dir) : nullptr)
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    if (dir) ::closedir(dir);
    return names;
}

// Whether a second open of path sees the lock of a holder (flock goes with the open file, so this
// holds in one process as between two).
bool LockedByAnother(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

TEST(Leftovers, TemporaryOfNamesTheFileOnlyForItsExactPattern)
{
    struct Case {
        const char* name;
        const char* of;
    };
    const Case cases[] = {
        {"default.reg.tmp-AbC123", "default.reg"},
        {"00000001.run.tmp-zzzzzz", "00000001.run"},
        {"race.qr.tmp-000000", "race.qr"},
        {"a.tmp-abcdef.tmp-ABCDEF", "a.tmp-abcdef"},
        {"default.reg.tmp-AbC12", ""},      // five characters
        {"default.reg.tmp-AbC1234", ""},    // seven
        {"default.reg.tmp-AbC12!", ""},     // not a letter or digit
        {"default.reg.tmp-AbC 12", ""},
        {"default.reg.TMP-AbC123", ""},     // another case is another name
        {"default.reg-tmp-AbC123", ""},
        {"default.reg.tmp-", ""},
        {".tmp-AbC123", ""},                // of no file
        {"default.reg", ""},
        {"race.qr.backup", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::TemporaryOf(c.name), c.of) << c.name;
}

// What writes of default.reg killed midway left goes at its next write; every other name stays, as
// do a folder and a link of such a name (the link's target too).
TEST(Leftovers, AWriteRemovesExactlyTheTemporaryFilesOfItsOwnFile)
{
    enum Kind { File, Folder, Link };
    struct Case {
        const char* name;
        Kind kind;
        bool removed;
    };
    const Case cases[] = {
        {"default.reg.tmp-AbC123", File, true},
        {"default.reg.tmp-zz9ZZ9", File, true},
        {"default.reg.tmp-AbC12", File, false},
        {"default.reg.tmp-AbC1234", File, false},
        {"default.reg.tmp-AbC12!", File, false},
        {"default.evt.tmp-AbC123", File, false},
        {"xdefault.reg.tmp-AbC123", File, false},
        {"default.reg.bak", File, false},
        {"default.reg.tmp-FOLDER", Folder, false},
        {"default.reg.tmp-LINKED", Link, false},
    };
    TempFolder dir, outside;
    WriteFileBytes(outside.File("target"), "a file of the user's");
    WriteFileBytes(dir.File("default.reg"), "old");
    std::set<std::string> expected = {"default.reg"};
    for (const Case& c : cases) {
        const std::string path = dir.File(c.name);
        if (c.kind == File) {
            WriteFileBytes(path, c.removed ? "" : "bytes");
        } else if (c.kind == Folder) {
            ASSERT_TRUE(platform::CreateDirectory(path));
        } else {
            ASSERT_EQ(::symlink(outside.File("target").c_str(), path.c_str()), 0);
        }
        if (!c.removed) expected.insert(c.name);
    }
    ASSERT_TRUE(platform::WriteFileAtomic(dir.File("default.reg"), "new"));
    EXPECT_EQ(Names(dir.Path()), expected);
    EXPECT_EQ(ReadFileBytes(dir.File("default.reg")), "new");
    EXPECT_EQ(ReadFileBytes(outside.File("target")), "a file of the user's");
}

// A kill just after a save began leaves the empty temporary file for good; the lock it held went
// with the process, so the next write of the file takes it for what it is.
TEST(Leftovers, TheTemporaryFileOfAKilledWriteGoesAtTheNextWrite)
{
    TempFolder dir;
    const std::string path = dir.File("default.reg");
    WriteFileBytes(path, "old");
    char began = 0;
    ASSERT_NO_FATAL_FAILURE(testsupport::KillChildAtReport(
        [&](int report) {
            platform::WriteFileAtomicWith(path, [report](int) {
                const char yes = 1;
                if (::write(report, &yes, 1) != 1) _exit(3);
                for (;;) ::pause();
                return false;
            });
        },
        &began));
    std::set<std::string> names = Names(dir.Path());
    ASSERT_EQ(names.size(), 2u);
    const std::string left = *std::next(names.find("default.reg"));
    EXPECT_EQ(platform::TemporaryOf(left), "default.reg");
    EXPECT_EQ(ReadFileBytes(dir.File(left)), "");

    ASSERT_TRUE(platform::WriteFileAtomic(path, "new"));
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"default.reg"});
}

// A write going on (a second program on the same folder) holds its temporary file: another write of
// the same file, or a clean-up of the folder, leaves it alone until it is given up.
TEST(Leftovers, TheTemporaryFileOfAWriteGoingOnIsKept)
{
    TempFolder dir;
    const std::string path = dir.File("default.evt");
    std::string temp;
    const int fd = platform::CreateHeldTemporary(path, temp);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(platform::TemporaryOf(temp.substr(temp.rfind('/') + 1)), "default.evt");
    EXPECT_TRUE(LockedByAnother(temp));

    ASSERT_TRUE(platform::WriteFileAtomic(path, "from the other write"));
    platform::RemoveTemporaries(dir.Path(), [](const std::string&) { return true; });
    EXPECT_TRUE(platform::FileExists(temp));

    ::close(fd);   // given up without a rename, as a kill would
    EXPECT_FALSE(LockedByAnother(temp));
    platform::RemoveTemporariesOf(path);
    EXPECT_FALSE(platform::FileExists(temp));
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"default.evt"});
}

TEST(Leftovers, AFolderCleanUpTakesTheTemporaryFilesOfTheFilesItIsToldAreOwn)
{
    TempFolder dir;
    for (const char* name : {"default.evt.tmp-aaaaaa", "00000002.run.tmp-bbbbbb", "notes.txt.tmp-cccccc", "default.evt.tmp-dddd"})
        WriteFileBytes(dir.File(name), "");
    platform::RemoveTemporaries(dir.Path(), [](const std::string& name) { return name == "default.evt" || name == "00000002.run"; });
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"notes.txt.tmp-cccccc", "default.evt.tmp-dddd"}));
}

// A file of the folder that is a link is written beside the file it leads to, so a killed write left
// its temporary there: the folder's clean-up takes it, and nothing else of the other folder.
TEST(Leftovers, AFolderCleanUpTakesTheTemporaryFilesBesideTheFileALinkLeadsTo)
{
    TempFolder dir, shared;
    WriteFileBytes(shared.File("club.reg"), "REG");
    for (const char* name : {"club.reg.tmp-aaaaaa", "club.reg.tmp-bbbb", "other.reg.tmp-cccccc"}) WriteFileBytes(shared.File(name), "");
    ASSERT_EQ(::symlink(shared.File("club.reg").c_str(), dir.File("default.reg").c_str()), 0);
    ASSERT_EQ(::symlink(shared.File("other.reg").c_str(), dir.File("notes.txt").c_str()), 0);   // no file of ours
    platform::RemoveTemporaries(dir.Path(), [](const std::string& name) { return name == "default.reg" || name == "default.evt"; });
    EXPECT_EQ(Names(shared.Path()), (std::set<std::string>{"club.reg", "club.reg.tmp-bbbb", "other.reg.tmp-cccccc"}));
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"default.reg", "notes.txt"}));
}

TEST(Leftovers, AHeldLockKeepsOthersOutUntilItIsReleased)
{
    TempFolder dir;
    const std::string path = dir.File("work.lock");
    platform::THeldLock first = platform::THeldLock::CreateNew(path);
    ASSERT_TRUE(first);
    EXPECT_TRUE(LockedByAnother(path));
    EXPECT_FALSE(platform::THeldLock::CreateNew(path)) << "it is there";
    EXPECT_FALSE(platform::THeldLock::TakeExisting(path)) << "it is held";
    first.Release();
    EXPECT_FALSE(platform::FileExists(path));

    EXPECT_FALSE(platform::THeldLock::TakeExisting(path)) << "never made anew";
    EXPECT_FALSE(platform::FileExists(path));
    WriteFileBytes(path, "");   // left by a holder that was killed
    platform::THeldLock taken = platform::THeldLock::TakeExisting(path);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(LockedByAnother(path));
    platform::THeldLock moved = std::move(taken);
    EXPECT_FALSE(taken);
    EXPECT_TRUE(LockedByAnother(path));
}

} // namespace
