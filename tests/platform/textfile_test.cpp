#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/filesnapshot.h"
#include "platform/paths.h"
#include "platform/regularfile.h"
#include "platform/textfile.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

using namespace platform;
using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

TEST(TextWriter, WritesCrLfAndKeepsNuls)
{
    TempFolder dir;
    TextWriter w;
    w.Printf("RUNNAME:%s%c\n", "Гонка", 0);
    w.Write("A\nB");
    ASSERT_TRUE(w.Save(dir.File("f.txt")));
    EXPECT_EQ(ReadFileBytes(dir.File("f.txt")), std::string("RUNNAME:Гонка") + '\0' + "\r\nA\r\nB");
}

TEST(TextReader, TurnsCrLfIntoLfAndKeepsNulsAndLoneCr)
{
    TempFolder dir;
    WriteFileBytes(dir.File("f.txt"), std::string("a\0b\r\nc\rd\n\nlast", 14));
    TextReader r;
    ASSERT_TRUE(r.Open(dir.File("f.txt")));
    std::string line;
    bool complete = false;
    ASSERT_TRUE(r.ReadLine(line, 1024, &complete));
    EXPECT_EQ(line, std::string("a\0b\n", 4));
    EXPECT_TRUE(complete);
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "c\rd\n");
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "\n");
    ASSERT_TRUE(r.ReadLine(line, 1024, &complete));
    EXPECT_EQ(line, "last");
    EXPECT_TRUE(complete);
    EXPECT_FALSE(r.ReadLine(line));
}

// Lines as a 6-byte buffer reads them (5 bytes a read).
struct LoneCrCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};
void PrintTo(const LoneCrCase& c, std::ostream* os) { *os << c.name; }

class TextReaderLoneCr : public ::testing::TestWithParam<LoneCrCase> {};

TEST_P(TextReaderLoneCr, ReadsTheLines)
{
    TempFolder dir;
    WriteFileBytes(dir.File("f.txt"), GetParam().bytes);
    TextReader r;
    ASSERT_TRUE(r.Open(dir.File("f.txt")));
    std::vector<std::string> lines;
    std::string line;
    while (r.ReadLine(line, 6)) lines.push_back(line);
    EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextReaderLoneCr,
    ::testing::Values(
        LoneCrCase{"EachCrEndsALineWhenNoLfIsAnywhere", std::string("a\0b\rc\r\rd", 8), {std::string("a\0b\n", 4), "c\n", "\n", "d"}},
        LoneCrCase{"LastCrEndsTheLastLine", "K:1\rK:2\r", {"K:1\n", "K:2\n"}},
        LoneCrCase{"LongLineArrivesInPieces", "abcdefgh\rok\r", {"abcde", "fgh\n", "ok\n"}},
        LoneCrCase{"LineFillingTheBufferHasItsLineEndLeft", "abcde\rz", {"abcde", "\n", "z"}},
        // An LF that ends a line inside the file and the file is ours: a lone CR stays a byte of its value.
        LoneCrCase{"AnLfInsideTheFileKeepsLoneCrs", "a\rb\r\nc\rd", {"a\rb\n", "c\rd"}},
        LoneCrCase{"AnLfInsideTheFileKeepsLoneCrsAfterIt", "a\r\nb\rc\n", {"a\n", "b\rc\n"}},
        // Lines ending in CR, edited elsewhere: the line ends after the last line may hold an LF.
        LoneCrCase{"CrLinesWithAFinalLf", "K:1\rK:2\rK:3\n", {"K:1\n", "K:2\n", "K:3\n"}},
        LoneCrCase{"CrLinesWithAFinalCrLf", "K:1\rK:2\rK:3\r\n", {"K:1\n", "K:2\n", "K:3\n"}},
        LoneCrCase{"CrLinesWithEmptyLinesAtTheEnd", "K:1\rK:2\n\r\n", {"K:1\n", "K:2\n", "\n"}},
        LoneCrCase{"NoLineEndAtAll", "abc", {"abc"}},
        // Line ends that change part way (lines added by an editor elsewhere): a lone CR before a line
        // of our form ends its line, in either order; before anything else it stays in its value.
        LoneCrCase{"CrLfLinesThenCrLinesOfOurs", "K:1\r\nK:2\rK:3\r\n", {"K:1\n", "K:2\n", "K:3\n"}},
        LoneCrCase{"CrLinesOfOursThenCrLfLines", "K:1\rK:2\r\nK:3\r\n", {"K:1\n", "K:2\n", "K:3\n"}},
        LoneCrCase{"ALoneCrBeforeAnEndWord", std::string("A:1\rEND\0\r\n", 10), {"A:1\n", std::string("END\0\n", 5)}},
        LoneCrCase{"ALoneCrBeforeCapitalsOfAValueStays", "K:a\rAb\r\nz", {"K:a\rA", "b\n", "z"}}),
    [](const auto& info) { return std::string(info.param.name); });

// More capitals after a lone CR than any keyword has are a value's, not a line of ours.
TEST(TextReader, CapitalsLongerThanAnyKeywordAfterALoneCrStayInTheirLine)
{
    TempFolder dir;
    const std::string capitals(70, 'A');
    WriteFileBytes(dir.File("f.txt"), "K:1\r" + capitals + ":\r\nK:2\r\n");
    TextReader r;
    ASSERT_TRUE(r.Open(dir.File("f.txt")));
    std::string line;
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "K:1\r" + capitals + ":\n");
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "K:2\n");
}

// The rest of a line cut short, read in pieces up to where the file's lines end: the line after it
// comes whole, and no empty line is left of a CR LF.
struct DropCase {
    const char* name;
    std::string bytes;
    size_t readBefore;            // whole lines read before the long one
    std::vector<std::string> after;
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class TextReaderDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P(TextReaderDrop, EndsWhereTheLineEnds)
{
    TempFolder dir;
    WriteFileBytes(dir.File("f.txt"), GetParam().bytes);
    TextReader r;
    ASSERT_TRUE(r.Open(dir.File("f.txt")));
    std::string line;
    for (size_t i = 0; i < GetParam().readBefore; ++i) ASSERT_TRUE(r.ReadLine(line, 6));
    bool complete = true;
    ASSERT_TRUE(r.ReadLine(line, 6, &complete));
    EXPECT_FALSE(complete);
    while (!complete) ASSERT_TRUE(r.ReadLine(line, 6, &complete));
    std::vector<std::string> after;
    while (r.ReadLine(line, 6)) after.push_back(line);
    EXPECT_EQ(after, GetParam().after);
    EXPECT_EQ(r.Offset(), GetParam().bytes.size());   // bytes of the file, line ends as they are on disk
}

INSTANTIATE_TEST_SUITE_P(Files, TextReaderDrop,
                         ::testing::Values(DropCase{"AtALoneCrWhenNoLfIsAnywhere", "abcdefgh\rok\r", 0, {"ok\n"}},
                                           DropCase{"AtTheCrLfThatClosesCrLines", "ok\rabcdefgh\r\n", 1, {}},
                                           DropCase{"AtTheCrLfOfOurLines", "abcdefgh\r\nok\r\n", 0, {"ok\n"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextReader, LongLineArrivesInPiecesAsWithAFixedBuffer)
{
    TempFolder dir;
    // 1023 bytes then CR LF: the buffer takes 1023, the line end arrives as a line of its own.
    WriteFileBytes(dir.File("f.txt"), std::string(1023, 'x') + "\r\n" + std::string(1030, 'y') + "\r\nz\r\n");
    TextReader r;
    ASSERT_TRUE(r.Open(dir.File("f.txt")));
    std::string line;
    bool complete = true;
    ASSERT_TRUE(r.ReadLine(line, 1024, &complete));
    EXPECT_EQ(line, std::string(1023, 'x'));
    EXPECT_FALSE(complete);
    ASSERT_TRUE(r.ReadLine(line, 1024, &complete));
    EXPECT_EQ(line, "\n");
    ASSERT_TRUE(r.ReadLine(line, 1024, &complete));
    EXPECT_EQ(line.size(), 1023u);
    EXPECT_FALSE(complete);
    ASSERT_TRUE(r.ReadLine(line, 1024, &complete));
    EXPECT_EQ(line, std::string(7, 'y') + "\n");
    EXPECT_TRUE(complete);
    ASSERT_TRUE(r.ReadLine(line, 1024, &complete));
    EXPECT_EQ(line, "z\n");
}

TEST(TextReader, MissingFileDoesNotOpen)
{
    TempFolder dir;
    TextReader r;
    EXPECT_FALSE(r.Open(dir.File("none")));
    std::string line;
    EXPECT_FALSE(r.ReadLine(line));
}

TEST(WriteFileAtomic, ReplacesWholeAndLeavesNoTemporaryFile)
{
    TempFolder dir;
    const std::string path = dir.File("default.evt");
    WriteFileBytes(path, "old contents");
    ASSERT_TRUE(WriteFileAtomic(path, std::string("new\0", 4)));
    EXPECT_EQ(ReadFileBytes(path), std::string("new\0", 4));
    EXPECT_EQ(ListFolder(dir.Path(), "*").size(), 1u);
}

TEST(WriteFileAtomic, FailureLeavesTheOldFile)
{
    TempFolder dir;
    const std::string path = dir.File("sub/file");
    EXPECT_FALSE(WriteFileAtomic(path, "x"));   // folder missing
    ASSERT_TRUE(ForceDirectories(dir.File("ro")));
    WriteFileBytes(dir.File("ro/file"), "old");
    chmod(dir.File("ro").c_str(), 0555);
    if (geteuid() != 0) {   // root writes anywhere
        EXPECT_FALSE(WriteFileAtomic(dir.File("ro/file"), "new"));
        EXPECT_EQ(ReadFileBytes(dir.File("ro/file")), "old");
    }
    chmod(dir.File("ro").c_str(), 0755);
}

// Every write is checked: one that stops part way (the file size limit reached, as on a full disk)
// leaves the old file whole and nothing beside it, the sync and rename never reached.
TEST(WriteFileAtomic, AWriteThatFailsPartWayLeavesTheOldFileWhole)
{
    TempFolder dir;
    const std::string path = dir.File("default.evt");
    WriteFileBytes(path, "old contents");
    {
        testsupport::TFileSizeLimit limit(4096);
        EXPECT_FALSE(WriteFileAtomic(path, std::string(10000, 'x')));
        EXPECT_FALSE(WithTrialCopy(path, std::string(10000, 'x'), [](const std::string&) { ADD_FAILURE() << "used"; }));
    }
    EXPECT_EQ(ReadFileBytes(path), "old contents");
    EXPECT_EQ(ListFolder(dir.Path(), "*"), std::vector<std::string>{"default.evt"});
}

// A file that is a link to a regular file is written through the link: the file it leads to is
// replaced in its own folder, its permissions kept, and the link stays. A link to anything else is
// left as it is and nothing is written anywhere.
struct LinkedWriteCase {
    const char* name;
    std::string link;   // what the link at "default.reg" says
    bool written;
};

class WriteThroughLink : public ::testing::TestWithParam<LinkedWriteCase> {};

TEST_P(WriteThroughLink, KeepsTheLink)
{
    TempFolder dir, shared;
    WriteFileBytes(shared.File("club.reg"), "shared registry");
    ::chmod(shared.File("club.reg").c_str(), 0664);
    ASSERT_EQ(::symlink(shared.File("club.reg").c_str(), shared.File("link.reg").c_str()), 0);
    ASSERT_EQ(::mkfifo(shared.File("fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("loop.reg", dir.File("loop.reg").c_str()), 0);
    std::string link = GetParam().link;
    if (link.rfind("shared/", 0) == 0) link = shared.File(link.substr(7));
    const std::string path = dir.File("default.reg");
    ASSERT_EQ(::symlink(link.c_str(), path.c_str()), 0);
    const std::set<std::string> sharedBefore = {"club.reg", "fifo", "link.reg"};

    EXPECT_EQ(WriteFileAtomic(path, "new registry"), GetParam().written);
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    std::vector<char> said(4096);
    const ssize_t n = ::readlink(path.c_str(), said.data(), said.size());
    EXPECT_EQ(std::string(said.data(), n > 0 ? static_cast<size_t>(n) : 0), link);
    EXPECT_EQ(ReadFileBytes(shared.File("club.reg")), GetParam().written ? "new registry" : "shared registry");
    ASSERT_EQ(::stat(shared.File("club.reg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
    std::vector<std::string> names = ListEntries(shared.Path(), "*");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), sharedBefore);
    names = ListEntries(dir.Path(), "*");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"default.reg", "loop.reg"}));
}

INSTANTIATE_TEST_SUITE_P(Links, WriteThroughLink,
                         ::testing::Values(LinkedWriteCase{"ToARegularFile", "shared/club.reg", true},
                                           LinkedWriteCase{"ThroughALinkToALink", "shared/link.reg", true},
                                           LinkedWriteCase{"LeadingNowhere", "shared/gone.reg", false},
                                           LinkedWriteCase{"ToAFifo", "shared/fifo", false},
                                           LinkedWriteCase{"ToALoop", "loop.reg", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A path that is someone's FIFO, socket, device or folder, itself or at the end of a link, is left in
// place by every whole-file write: nothing is written anywhere and the write says it failed. An entry
// this system cannot make (a device node without the right to make one) is skipped.
struct NotAFileCase {
    const char* name;
    bool (*make)(const std::string& path);
};

void PrintTo(const NotAFileCase& c, std::ostream* out) { *out << c.name; }

bool MakeSocket(const std::string& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);   // the socket's name stays
    return made;
}

const NotAFileCase kNotAFile[] = {
    {"Fifo", [](const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }},
    {"Socket", MakeSocket},
    {"Folder", [](const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }},
    // The null device's numbers: a node of its own in the temporary folder, never /dev/null itself.
    {"Device", [](const std::string& path) { return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
};

class WriteOverNoFile : public ::testing::TestWithParam<std::tuple<NotAFileCase, bool>> {};

TEST_P(WriteOverNoFile, LeavesItInPlaceAndWritesNothing)
{
    const auto& [kind, throughLink] = GetParam();
    TempFolder dir, shared;
    WriteFileBytes(dir.File("source"), "copied");
    const std::string path = dir.File("config.ini");
    const std::string entry = throughLink ? shared.File("entry") : path;
    if (!kind.make(entry)) GTEST_SKIP() << "this system cannot make a " << kind.name << " here";
    if (throughLink) {
        ASSERT_EQ(::symlink(entry.c_str(), path.c_str()), 0);
    }
    struct stat before {};
    ASSERT_EQ(::lstat(entry.c_str(), &before), 0);
    const std::vector<std::string> dirBefore = ListEntries(dir.Path(), "*"), sharedBefore = ListEntries(shared.Path(), "*");

    EXPECT_EQ(WriteTargetOf(path), "");
    TBlockText text;
    text.Append("snapshot");
    TextWriter writer;
    writer.Write("VERSION:2\n");
    const std::pair<const char*, std::function<bool()>> writes[] = {
        {"WriteFileAtomic", [&] { return WriteFileAtomic(path, "bytes"); }},
        {"WriteFileAtomicWith", [&] { return WriteFileAtomicWith(path, [](int fd) { return WriteAll(fd, "bytes"); }); }},
        {"Snapshot", [&] { return WriteFileAtomic(path, text.Snapshot()); }},
        {"TextWriter", [&] { return writer.Save(path); }},
        {"CopyFile", [&] { return CopyFile(dir.File("source"), path, false); }},
        {"WithTrialCopy", [&] { return WithTrialCopy(path, "trial", [](const std::string&) { ADD_FAILURE() << "used"; }); }},
    };
    for (const auto& [name, write] : writes) {
        EXPECT_FALSE(write()) << name;
        struct stat after {};
        ASSERT_EQ(::lstat(entry.c_str(), &after), 0) << name;
        EXPECT_EQ(after.st_ino, before.st_ino) << name;
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << name;
        if (throughLink) {
            ASSERT_EQ(::lstat(path.c_str(), &after), 0) << name;
            EXPECT_TRUE(S_ISLNK(after.st_mode)) << name;
        }
        EXPECT_EQ(ListEntries(dir.Path(), "*"), dirBefore) << name;
        EXPECT_EQ(ListEntries(shared.Path(), "*"), sharedBefore) << name;
    }
    if (S_ISDIR(before.st_mode)) {
        EXPECT_TRUE(ListEntries(entry, "*").empty()) << "nothing written inside the folder";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, WriteOverNoFile, ::testing::Combine(::testing::ValuesIn(kNotAFile), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "ThroughALink" : "Itself");
                         });

// A trial copy is written beside the file a write would replace, a link's target's folder for a link,
// and is gone afterwards; the file itself is never touched.
TEST(WithTrialCopy, WritesBesideTheFileAWriteWouldReplace)
{
    TempFolder dir, shared;
    WriteFileBytes(shared.File("club.evt"), "old");
    ASSERT_EQ(::symlink(shared.File("club.evt").c_str(), dir.File("default.evt").c_str()), 0);
    std::string seen, bytes;
    ASSERT_TRUE(WithTrialCopy(dir.File("default.evt"), "trial", [&](const std::string& copy) {
        seen = copy;
        bytes = ReadFileBytes(copy);
    }));
    EXPECT_EQ(FolderOfPath(seen), RealPath(shared.Path()));
    EXPECT_EQ(bytes, "trial");
    EXPECT_FALSE(EntryExists(seen));
    EXPECT_EQ(ReadFileBytes(shared.File("club.evt")), "old");
    EXPECT_EQ(ListEntries(shared.Path(), "*"), std::vector<std::string>{"club.evt"});
}
