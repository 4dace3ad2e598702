// Only a regular file, or a link to one, is opened as one of the program's files; everything else
// named like one is a file that cannot be opened, and no open ever waits on it. Each case is tried
// through every way the program opens a file: the check itself, the line reader, the whole-file
// read, the copy, the comparison of a file with the text in memory, and the append.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/filesnapshot.h"
#include "platform/paths.h"
#include "platform/regularfile.h"
#include "platform/textfile.h"
#include "support/fifo_wait.h"
#include "support/temp_folder.h"

using namespace platform;
using testsupport::ReadFileBytes;
using testsupport::ReturnsWithoutWaitingOn;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

namespace {

const std::string kBytes = "HIT:1\r\n";

// Makes the entry "f" of its kind in the folder.
using MakeEntry = void (*)(const TempFolder& dir);

void RegularFile(const TempFolder& dir) { WriteFileBytes(dir.File("f"), kBytes); }
void LinkToRegularFile(const TempFolder& dir)
{
    WriteFileBytes(dir.File("target"), kBytes);
    ASSERT_EQ(::symlink("target", dir.File("f").c_str()), 0);
}
void Fifo(const TempFolder& dir) { ASSERT_EQ(::mkfifo(dir.File("f").c_str(), 0644), 0); }
void LinkToFifo(const TempFolder& dir)
{
    ASSERT_EQ(::mkfifo(dir.File("target").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("target", dir.File("f").c_str()), 0);
}
void Folder(const TempFolder& dir) { ASSERT_TRUE(CreateDirectory(dir.File("f"))); }
void LinkToFolder(const TempFolder& dir)
{
    ASSERT_TRUE(CreateDirectory(dir.File("target")));
    ASSERT_EQ(::symlink("target", dir.File("f").c_str()), 0);
}
void LinkToNowhere(const TempFolder& dir) { ASSERT_EQ(::symlink("target", dir.File("f").c_str()), 0); }
void LinkToItself(const TempFolder& dir) { ASSERT_EQ(::symlink("f", dir.File("f").c_str()), 0); }
// A character device (one that gives nothing, should the check ever let it through: another might
// give bytes without end, or wait for them).
void LinkToDevice(const TempFolder& dir) { ASSERT_EQ(::symlink("/dev/null", dir.File("f").c_str()), 0); }
void Nothing(const TempFolder&) {}

struct EntryCase {
    const char* name;
    MakeEntry make;
    bool opens;          // read as one of the program's files
    bool opensAsRecord;  // read where a link is refused as well
    bool appends;        // appended to (a missing file is created)
};

const EntryCase kEntryCases[] = {
    {"RegularFile", RegularFile, true, true, true},
    {"LinkToRegularFile", LinkToRegularFile, true, false, true},
    {"Fifo", Fifo, false, false, false},
    {"LinkToFifo", LinkToFifo, false, false, false},
    {"Folder", Folder, false, false, false},
    {"LinkToFolder", LinkToFolder, false, false, false},
    {"LinkToNowhere", LinkToNowhere, false, false, false},
    {"LinkToItself", LinkToItself, false, false, false},
    {"LinkToDevice", LinkToDevice, false, false, false},
    {"Nothing", Nothing, false, false, true},
};

// One way of opening "f" for reading: whether it gave the file's bytes.
struct OpenerCase {
    const char* name;
    std::function<bool(const TempFolder& dir)> reads;
};

const OpenerCase kOpeners[] = {
    {"Check",
     [](const TempFolder& dir) {
         const int fd = OpenRegularForReading(dir.File("f"));
         if (fd < 0) return false;
         char buffer[64];
         const ssize_t n = ::read(fd, buffer, sizeof buffer);
         ::close(fd);
         return n == static_cast<ssize_t>(kBytes.size());
     }},
    {"Stream",
     [](const TempFolder& dir) {
         FILE* file = OpenRegularStream(dir.File("f"));
         if (!file) return false;
         char buffer[64];
         const size_t n = std::fread(buffer, 1, sizeof buffer, file);
         std::fclose(file);
         return n == kBytes.size();
     }},
    {"LineReader",
     [](const TempFolder& dir) {
         TextReader reader;
         std::string line;
         return reader.Open(dir.File("f")) && reader.ReadLine(line) && line == "HIT:1\n";
     }},
    {"WholeFile",
     [](const TempFolder& dir) {
         std::string bytes;
         return ReadWholeFile(dir.File("f"), bytes) && bytes == kBytes;
     }},
    {"Copy",
     [](const TempFolder& dir) { return CopyFile(dir.File("f"), dir.File("copy"), false) && ReadFileBytes(dir.File("copy")) == kBytes; }},
    {"Comparison",
     [](const TempFolder& dir) {
         TBlockText text;
         text.Append(kBytes);
         return text.FileHolds(dir.File("f"));
     }},
};

class OpenedFile : public ::testing::TestWithParam<std::tuple<EntryCase, OpenerCase>> {};

TEST_P(OpenedFile, IsOnlyARegularFileOrALinkToOneAndNeverWaits)
{
    const auto& [entry, opener] = GetParam();
    TempFolder dir;
    ASSERT_NO_FATAL_FAILURE(entry.make(dir));
    bool read = false;
    // Only the FIFO has another end: every other case returns at once, before and after the mend.
    const std::string fifo = ::access(dir.File("target").c_str(), F_OK) == 0 ? dir.File("target") : dir.File("f");
    EXPECT_TRUE(ReturnsWithoutWaitingOn(fifo, [&] { read = opener.reads(dir); })) << "the open waited on the other end";
    EXPECT_EQ(read, entry.opens);
}

INSTANTIATE_TEST_SUITE_P(Entries, OpenedFile, ::testing::Combine(::testing::ValuesIn(kEntryCases), ::testing::ValuesIn(kOpeners)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "By" + std::get<1>(info.param).name;
                         });

class EntryKind : public ::testing::TestWithParam<EntryCase> {};

// Records of the program's own that a link never stands for refuse a link even to a regular file.
TEST_P(EntryKind, IsReadAsARecordOnlyWhenItIsARegularFileItself)
{
    TempFolder dir;
    ASSERT_NO_FATAL_FAILURE(GetParam().make(dir));
    int fd = -1;
    EXPECT_TRUE(ReturnsWithoutWaitingOn(dir.File("f"), [&] { fd = OpenRegularForReading(dir.File("f"), TLinks::Refuse); }));
    EXPECT_EQ(fd >= 0, GetParam().opensAsRecord);
    if (fd >= 0) ::close(fd);
}

// The passing log is appended to: a regular file (or a link to one) or a new one where nothing has
// the name; never a FIFO that would wait for a reader, a device, or a file made where a link to
// nowhere points.
TEST_P(EntryKind, IsAppendedToOnlyWhenItIsARegularFileOrNothing)
{
    TempFolder dir;
    ASSERT_NO_FATAL_FAILURE(GetParam().make(dir));
    FILE* file = nullptr;
    const std::string fifo = ::access(dir.File("target").c_str(), F_OK) == 0 ? dir.File("target") : dir.File("f");
    EXPECT_TRUE(ReturnsWithoutWaitingOn(fifo, [&] { file = OpenRegularForAppending(dir.File("f")); }));
    EXPECT_EQ(file != nullptr, GetParam().appends);
    if (!file) {
        if (GetParam().make == LinkToNowhere) {
            EXPECT_FALSE(EntryExists(dir.File("target"))) << "a file was made where the link points";
        }
        return;
    }
    std::fputs("X\r\n", file);
    std::fclose(file);
    const std::string before = GetParam().make == Nothing ? "" : kBytes;
    EXPECT_EQ(ReadFileBytes(dir.File("f")), before + "X\r\n");
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryKind, ::testing::ValuesIn(kEntryCases), [](const auto& info) { return std::string(info.param.name); });

} // namespace
