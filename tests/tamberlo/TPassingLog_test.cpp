#include "tamberlo/TPassingLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/fifo_wait.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace {

using tamberlo::TPassingLog;

std::tm Date(int year, int month, int day)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    return t;
}

TEST(TPassingLog, NamedByTheDayItWasOpened)
{
    EXPECT_EQ(TPassingLog::FileName(Date(2023, 6, 20)), "20_06_2023.log");
    EXPECT_EQ(TPassingLog::FileName(Date(2024, 1, 2)), "02_01_2024.log");
}

TEST(TPassingLog, WritesBothLineFormsWithCrLfAndAppends)
{
    testsupport::TempFolder folder;
    {
        TPassingLog log;
        ASSERT_TRUE(log.Open(folder.Path(), Date(2023, 6, 20)));
        log.WriteFrameLine(0xFFFF, 1687262400123ull, 3700, 1);
        tamberlo::TRetranslatorRecord r;
        r.id = 42;
        r.time = 5000;
        r.x = 12;
        r.y = 0xAB;
        r.z = 7;
        r.extra = 0xBEEF;
        log.WriteRecordLine(r);
    }
    {
        TPassingLog log;
        ASSERT_TRUE(log.Open(folder.Path(), Date(2023, 6, 20)));
        log.WriteFrameLine(5, 6, 7, 0x2345);
    }
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("20_06_2023.log")),
              "65535\t1687262400123\t3700\t0001\r\n"
              "42\t5000\t12\t00ab\t0007\tbeef\r\n"
              "5\t6\t7\t2345\r\n");
}

// A line that does not go on whole (the file size limit reached, as on a full disk) is taken off
// again: the lines written once there is room again never join half a line.
TEST(TPassingLog, ALineThatCannotBeWrittenWholeLeavesTheLogAsItWas)
{
    testsupport::TempFolder folder;
    TPassingLog log;
    ASSERT_TRUE(log.Open(folder.Path(), Date(2023, 6, 20)));
    log.WriteFrameLine(1, 2, 3, 4);
    const std::string first = "1\t2\t3\t0004\r\n";
    {
        testsupport::TFileSizeLimit limit(first.size() + 5);
        log.WriteFrameLine(5, 6, 7, 8);
    }
    log.WriteFrameLine(9, 10, 11, 12);
    log.Close();
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("20_06_2023.log")), first + "9\t10\t11\t000c\r\n");
}

TEST(TPassingLog, WithoutAFolderWritesNothing)
{
    testsupport::TempFolder folder;
    TPassingLog log;
    EXPECT_FALSE(log.Open(folder.File("missing"), Date(2023, 6, 20)));
    log.WriteFrameLine(1, 2, 3, 4);
    EXPECT_FALSE(log.IsOpen());
}

// A FIFO of the log's name (a reader that never comes) would hold the link thread in the open, and
// with it every passing; the log is then simply not written.
TEST(TPassingLog, AFifoOfItsNameIsNotOpenedAndNeverWaitedOn)
{
    testsupport::TempFolder folder;
    const std::string fifo = folder.File("20_06_2023.log");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    TPassingLog log;
    bool opened = true;
    EXPECT_TRUE(testsupport::ReturnsWithoutWaitingOn(fifo, [&] { opened = log.Open(folder.Path(), Date(2023, 6, 20)); }));
    EXPECT_FALSE(opened);
    log.Close();
}

} // namespace
