/*
 * Exercises the serial writer TComRMonitorThread by calling Pass() directly, one cycle per call,
 * against a pseudo-terminal that stands in for the COM line. SetPort and AddLine only take effect
 * in a later Pass: the port opens or closes there, and queued lines are written there. Whether the
 * port is open is checked through ComPortIsOpen on kComSlot, not on the writer object. The last
 * test runs the real TRMonitorThread, which owns such a writer, and reads its heartbeat off the
 * line.
 */
#include "feeds/Tcomrmonitorthread.h"

#include <gtest/gtest.h>

#include "feeds/ComPort.h"
#include "feeds/Trmonitorthread.h"
#include "support/clock.h"
#include "support/pseudo_terminal.h"
#include "support/wait.h"

namespace {

using testsupport::PseudoTerminal;

// SetPort takes UnicodeString, so the path and baud-rate bytes are converted from CP1251 first.
UnicodeString Utf16(const std::string& text) { return platform::Cp1251ToUtf16(text); }

// A serial writer whose cycles the test runs with Pass(), writing to a pseudo-terminal.
class TComRMonitorThreadTest : public testing::Test {
protected:
    // Every test writes to the pseudo-terminal, so a failure to open it stops the test before any
    // writer call.
    void SetUp() override { ASSERT_TRUE(line_.IsOpen()); }
    void OpenLine(const char* baudRate = "9600")
    {
        writer_.SetPort(Utf16(line_.Path()), Utf16(baudRate));
        // The tests expect the port to open during a cycle, so one Pass runs before the slot is
        // checked.
        writer_.Pass();
        ASSERT_TRUE(ComPortIsOpen(TComRMonitorThread::kComSlot));
    }

    PseudoTerminal line_;
    TComRMonitorThread writer_;
};

TEST_F(TComRMonitorThreadTest, RecordsArriveInOrderWithTheirCrLf)
{
    OpenLine();
    // The expected bytes are both records back to back, so one read of exactly this size checks
    // their order and their CRLF endings together.
    const std::string records = "$B,1,\"" + platform::Ansi("Гонка") + "\"\r\n" + "$G,1,\"7\",3,\"00:01:05.120\"\r\n";
    writer_.AddLine("$B,1,\"" + platform::Ansi("Гонка") + "\"\r\n");
    writer_.AddLine("$G,1,\"7\",3,\"00:01:05.120\"\r\n");
    writer_.Pass();
    EXPECT_EQ(line_.Read(records.size()), records);
}

TEST_F(TComRMonitorThreadTest, RecordsBeforeTheFirstPortAreLost)
{
    // This line is queued while no port is open, and it is dropped rather than held for later:
    // even after opening and one more Pass, nothing waits on the line.
    writer_.AddLine("$F,lost\r\n");
    writer_.Pass();
    OpenLine();
    writer_.Pass();
    EXPECT_EQ(line_.ReadWaiting(), "");
    writer_.AddLine("$F,sent\r\n");
    writer_.Pass();
    // Nine bytes are the seven of "$F,sent" plus CR and LF.
    EXPECT_EQ(line_.Read(9), "$F,sent\r\n");
}

TEST_F(TComRMonitorThreadTest, ABadBaudRateLeavesThePortClosedUntilAGoodOne)
{
    OpenLine();
    // "fast" is no number, so this Pass leaves the slot closed instead of keeping the earlier 9600
    // port.
    writer_.SetPort(Utf16(line_.Path()), u"fast");
    writer_.Pass();
    EXPECT_FALSE(ComPortIsOpen(TComRMonitorThread::kComSlot));
    writer_.AddLine("$F,lost\r\n");
    writer_.Pass();
    EXPECT_EQ(line_.ReadWaiting(), "");

    // A valid rate on the same path opens it again.
    OpenLine("19200");
    writer_.AddLine("$F,sent\r\n");
    writer_.Pass();
    EXPECT_EQ(line_.Read(9), "$F,sent\r\n");
}

TEST_F(TComRMonitorThreadTest, AnEmptyPortNameOpensNothingAndKeepsThePort)
{
    OpenLine();
    // An empty name is ignored as a whole, bad rate included, so the open port keeps working.
    writer_.SetPort(u"", u"fast");
    writer_.Pass();
    EXPECT_TRUE(ComPortIsOpen(TComRMonitorThread::kComSlot));
    writer_.AddLine("$F\r\n");
    writer_.Pass();
    EXPECT_EQ(line_.Read(4), "$F\r\n");
}

TEST_F(TComRMonitorThreadTest, NothingQueuedIsWrittenOnceToldToStop)
{
    OpenLine();
    writer_.AddLine("$F,late\r\n");
    // Terminate comes before the Pass, so the queued line is discarded instead of flushed.
    writer_.Terminate();
    writer_.Pass();
    EXPECT_EQ(line_.ReadWaiting(), "");
}

// This is a plain test, not the fixture, so the writer's scope can end before the final check.
TEST(TComRMonitorThreadPort, TheWriterClosesItsPortWhenItGoes)
{
    PseudoTerminal line;
    {
        TComRMonitorThread writer;
        writer.SetPort(Utf16(line.Path()), u"9600");
        writer.Pass();
        ASSERT_TRUE(ComPortIsOpen(TComRMonitorThread::kComSlot));
    }
    EXPECT_FALSE(ComPortIsOpen(TComRMonitorThread::kComSlot));
}

// The whole road on running threads: the feed hands the port to its writer and every record it
// sends to all clients leaves on the line.
TEST(RMonitorSerialLine, TheFeedsRecordsLeaveOnTheSerialLine)
{
    testsupport::ScopedClock clock;
    PseudoTerminal line;
    {
        TRMonitorThread feed(0);
        // The feed passes the port to its own writer on its thread, so the test polls the slot.
        feed.State()->SetSerialPort(line.Path(), "115200");
        ASSERT_TRUE(testsupport::WaitUntil([] { return ComPortIsOpen(TComRMonitorThread::kComSlot); }));
        feed.State()->SetHeartbeat(10, -1, 65, 0);
        std::string received;
        // Bytes may arrive in several pieces, so they are gathered until the first CRLF.
        ASSERT_TRUE(testsupport::WaitUntil([&] {
            received += line.ReadWaiting();
            return received.find("\r\n") != std::string::npos;
        }));
        EXPECT_EQ(received.substr(0, 3), "$F,");
        // A CR added on the way would show up here as "\r\r".
        EXPECT_EQ(received.find("\r\r"), std::string::npos);
        feed.Terminate();
        feed.WaitFor();
        // Once the feed thread has ended, its writer's port is closed.
        EXPECT_FALSE(ComPortIsOpen(TComRMonitorThread::kComSlot));
    }
}

} // namespace
