#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/textfile.h"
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
    r.DropRestOfLongLine();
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
