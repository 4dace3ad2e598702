// Block text, snapshots, and the background whole-file writer: what a pass writes, which snapshot
// wins, and a process killed outright while its worker writes.
#include "platform/filesnapshot.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/textfile.h"
#include "support/killed_child.h"
#include "support/temp_folder.h"

namespace {

using platform::TBackgroundFileWriter;
using platform::TBlockText;
using platform::TWriteState;

std::string FileBytes(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

TEST(BlockText, AppendsCutsAndMatchesAcrossBlocks)
{
    TBlockText text;
    std::string plain;
    // Lines of growing length so that lines straddle the block boundaries.
    for (int i = 0; plain.size() < 3 * TBlockText::kBlockSize; ++i) {
        const std::string line = "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'x') + "\r\n";
        text.Append(line);
        plain += line;
    }
    EXPECT_EQ(text.Size(), plain.size());
    EXPECT_EQ(text.Join(), plain);
    EXPECT_EQ(text.Snapshot().Join(), plain);
    const size_t across = TBlockText::kBlockSize + 5;
    EXPECT_TRUE(text.Matches(across - 10, plain.substr(across - 10, 40)));
    EXPECT_FALSE(text.Matches(across - 10, plain.substr(across - 9, 40)));
    EXPECT_FALSE(text.Matches(plain.size() - 2, "\r\n\r\n")) << "past the end";

    // A snapshot keeps its bytes while the text is cut back into a sealed block and grows again.
    const platform::TFileSnapshot before = text.Snapshot();
    text.Truncate(across);
    plain.resize(across);
    text.Append("tail\r\n");
    plain += "tail\r\n";
    EXPECT_EQ(text.Join(), plain);
    EXPECT_EQ(before.Size(), before.Join().size());
    EXPECT_NE(before.Join(), plain);
    text.Truncate(0);
    EXPECT_EQ(text.Join(), "");
}

TEST(BlockText, FileHoldsOnlyTheSameBytes)
{
    testsupport::TempFolder folder;
    TBlockText text;
    std::string plain;
    for (int i = 0; plain.size() < 2 * TBlockText::kBlockSize + 100; ++i) {
        const std::string line = "HIT:" + std::to_string(i) + "\r\n";
        text.Append(line);
        plain += line;
    }
    const std::string path = folder.File("a.run");
    EXPECT_FALSE(text.FileHolds(path)) << "no file";
    const struct {
        const char* name;
        std::string bytes;
        bool holds;
    } cases[] = {
        {"the same bytes", plain, true},
        {"one byte changed in the second block", plain.substr(0, TBlockText::kBlockSize + 7) + "#" + plain.substr(TBlockText::kBlockSize + 8), false},
        {"one byte short", plain.substr(0, plain.size() - 1), false},
        {"one byte more", plain + "x", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::WriteFileAtomic(path, c.bytes)) << c.name;
        EXPECT_EQ(text.FileHolds(path), c.holds) << c.name;
    }
    EXPECT_TRUE(TBlockText().FileHolds(path)) << "an empty text and an empty file";
}

TEST(BackgroundFileWriter, WritesOnlyInItsPassAndTheNewestSnapshotOfAPathWins)
{
    testsupport::TempFolder folder;
    const std::string path = folder.File("a.run");
    TBackgroundFileWriter writer(false);
    TBlockText text;
    text.Append("first\r\n");
    const auto first = writer.Submit(path, text.Snapshot());
    text.Append("second\r\n");
    const auto second = writer.Submit(path, text.Snapshot());
    EXPECT_EQ(first->state.load(), TWriteState::Replaced);
    EXPECT_EQ(FileBytes(path), "");
    writer.Pass();
    EXPECT_EQ(second->state.load(), TWriteState::Written);
    EXPECT_EQ(FileBytes(path), "first\r\nsecond\r\n");

    const auto failing = writer.Submit(folder.File("missing/b.run"), text.Snapshot());
    writer.Settle(folder.File("missing/b.run"));
    EXPECT_EQ(failing->state.load(), TWriteState::Failed);
}

TEST(BackgroundFileWriter, AWorkerWritesAndSettleWaitsForIt)
{
    testsupport::TempFolder folder;
    TBackgroundFileWriter writer;
    TBlockText text;
    for (int i = 0; i < 20000; ++i)
        text.Append("HIT:" + std::to_string(i) + "\r\n");
    const auto ticket = writer.Submit(folder.File("a.run"), text.Snapshot());
    writer.Settle(folder.File("a.run"));
    EXPECT_EQ(ticket->state.load(), TWriteState::Written);
    EXPECT_EQ(FileBytes(folder.File("a.run")), text.Join());
}

TEST(BackgroundFileWriter, WhatIsWaitingIsWrittenWhenTheWriterGoes)
{
    testsupport::TempFolder folder;
    {
        TBackgroundFileWriter writer(false);
        TBlockText text;
        text.Append("kept\r\n");
        writer.Submit(folder.File("a.run"), text.Snapshot());
    }
    EXPECT_EQ(FileBytes(folder.File("a.run")), "kept\r\n");
}

// Generation g of the file: g lines of 48 bytes or so, each naming g, several blocks long.
std::string Generation(int g)
{
    std::string bytes;
    const int lines = 1500 + (g * 37) % 4000;
    for (int i = 0; i < lines; ++i)
        bytes += "generation " + std::to_string(g) + " line " + std::to_string(i) + " of " + std::to_string(lines) + "\r\n";
    return bytes;
}

// Whether the bytes are one whole generation.
bool IsWholeGeneration(const std::string& bytes, int& generation)
{
    const size_t space = bytes.find(' ');
    if (bytes.compare(0, 11, "generation ") != 0 || space == std::string::npos)
        return false;
    generation = std::stoi(bytes.substr(11));
    return bytes == Generation(generation);
}

// A child process hands new generations of one file to the writer's worker as fast as it can; it
// is killed with SIGKILL at once when it says how far it got, whatever the worker is doing. The
// file is always one whole generation, and never one older than the last that the child knew
// written.
TEST(BackgroundFileWriter, AProcessKilledWhileItsWorkerWritesLeavesAWholeFile)
{
    testsupport::TempFolder folder;
    const std::string path = folder.File("0000001a.run");
    int lastWritten = 0;
    for (int round = 0; round < 12; ++round) {
        int childWritten = 0;
        ASSERT_NO_FATAL_FAILURE(testsupport::KillChildAtReport(
            [&](int report) {
                TBackgroundFileWriter writer;
                int written = 0;
                for (int g = 1;; ++g) {
                    TBlockText text;
                    text.Append(Generation(round * 1000 + g));
                    const auto ticket = writer.Submit(path, text.Snapshot());
                    if (g % 3 == 0) {
                        writer.Settle(path);
                        if (ticket->state.load() == TWriteState::Written)
                            written = round * 1000 + g;
                    }
                    // After a few generations the parent kills: some rounds mid-write, some between.
                    if (g == 4 + round % 5) {
                        if (write(report, &written, sizeof written) != sizeof written)
                            _exit(2);
                    }
                }
            },
            &childWritten));

        int generation = 0;
        ASSERT_TRUE(IsWholeGeneration(FileBytes(path), generation)) << "round " << round;
        EXPECT_GE(generation, std::max(childWritten, lastWritten)) << "round " << round;
        lastWritten = generation;
    }
}

} // namespace
