#include "feeds/Trmonitorthread.h"

#include <gtest/gtest.h>

#include <memory>

#include "recording_serial_writer.h"
#include "platform/clock.h"
#include "platform/net.h"
#include "support/rmonitor_client.h"
#include "support/wait.h"

namespace {

using testsupport::RMonitorClient;
using Records = std::vector<std::string>;

const std::string kGreetingClock = "$I,\"14:05:09\",\"07 Mar 2026\"\r\n";

// A feed on a free port whose cycles the test runs with Pass(): no feed or writer thread, so what a
// cycle sends is on its way when Pass() returns and what the test does between two calls lands in
// the next cycle.
class TRMonitorThreadTest : public testing::Test {
protected:
    TRMonitorThreadTest()
    {
        clock_.now_ms = 1772892309000LL;   // 07.03.2026 14:05:09 local
        previous_ = platform::SetClock(&clock_);
    }
    ~TRMonitorThreadTest() override
    {
        feed_.reset();
        platform::SetClock(previous_);
    }

    void MakeFeed(uint16_t port, bool startThreads = false)
    {
        log_ = std::make_shared<SerialLog>();
        feed_ = std::make_unique<TRMonitorThread>(port, std::make_unique<RecordingSerialWriter>(log_), startThreads);
    }
    // A feed listening on a free port after its first cycle.
    void StartFeed()
    {
        MakeFeed(0);
        ASSERT_TRUE(feed_->Pass());
        ASSERT_NE(feed_->ListeningPort(), 0);
    }
    // A client the next cycle accepts (and greets, or refuses).
    std::unique_ptr<RMonitorClient> Connect(int receiveBuffer = 0)
    {
        auto client = std::make_unique<RMonitorClient>(feed_->ListeningPort(), receiveBuffer);
        EXPECT_TRUE(client->Connected());
        EXPECT_TRUE(feed_->WaitConnection(testsupport::kSafetyTimeoutMs));
        EXPECT_TRUE(feed_->Pass());
        return client;
    }
    // Connects and takes the greeting.
    std::unique_ptr<RMonitorClient> ConnectGreeted()
    {
        auto client = Connect();
        EXPECT_EQ(client->ReadRecords(2).size(), 2u);
        return client;
    }
    void Cycle() { ASSERT_TRUE(feed_->Pass()); }

    platform::ManualClock clock_;
    platform::Clock* previous_ = nullptr;
    std::shared_ptr<SerialLog> log_;
    std::unique_ptr<TRMonitorThread> feed_;
};

TEST_F(TRMonitorThreadTest, GreetsANewClientWithClockAndEmptyRun)
{
    StartFeed();
    auto client = Connect();
    EXPECT_EQ(client->ReadRecords(2), (Records{kGreetingClock, "$B,0,\"\"\r\n"}));
    EXPECT_EQ(feed_->ClientCount(), 1);

    // The greeting is the new client's alone: the serial writer sees only what goes to all.
    feed_->State()->SetHeartbeat(10, -1, 1, 0);
    Cycle();
    EXPECT_EQ(client->ReadRecords(1), (Records{"$F,10,\"99:99:99\",\"14:05:09\",\"00:00:01\",\"Green \"\r\n"}));
    EXPECT_EQ(log_->Lines(), (std::vector<AnsiString>{"$F,10,\"99:99:99\",\"14:05:09\",\"00:00:01\",\"Green \"\r\n"}));
}

TEST_F(TRMonitorThreadTest, RefusesThe33rdClientWithoutAWord)
{
    StartFeed();
    std::vector<std::unique_ptr<RMonitorClient>> clients;
    for (int i = 0; i < TRMonitorThread::kMaxClients; ++i) clients.push_back(ConnectGreeted());
    EXPECT_EQ(feed_->ClientCount(), 32);

    auto extra = Connect();
    std::string received;
    EXPECT_TRUE(extra->WaitClosed(&received));
    EXPECT_EQ(received, "");
    EXPECT_EQ(feed_->ClientCount(), 32);

    feed_->State()->SetHeartbeat(1, 2, 3, 1);
    Cycle();
    for (auto& client : clients) {
        EXPECT_EQ(client->ReadRecords(1), (Records{"$F,1,\"00:00:02\",\"14:05:09\",\"00:00:03\",\"Yellow\"\r\n"}));
    }
}

TEST_F(TRMonitorThreadTest, HeartbeatGoesBeforeTheCommittedLines)
{
    StartFeed();
    auto client = ConnectGreeted();
    feed_->State()->StartRun(8, "Final");
    feed_->State()->Commit();
    Cycle();
    // Both wait for the next cycle.
    feed_->State()->AddCompetitor(12, "Petrov Ivan", 1012, 0, 0);
    feed_->State()->Commit();
    feed_->State()->SetHeartbeat(5, 300, 60, 0);
    Cycle();

    EXPECT_EQ(client->ReadRecords(7), (Records{
                                          kGreetingClock,
                                          "$B,8,\"Final\"\r\n",
                                          "$F,5,\"00:05:00\",\"14:05:09\",\"00:01:00\",\"Green \"\r\n",
                                          "$A,\"12\",\"12\",1012,\"Ivan\",\"Petrov\",\" \",0\r\n",
                                          "$J,\"12\",\"00:00:00.000\",\"00:00:00.000\"\r\n",
                                          "$G,1,\"12\",0,\"00:00:00.000\"\r\n",
                                          "$H,1,\"12\",0,\"00:00:00.000\"\r\n",
                                      }));
}

TEST_F(TRMonitorThreadTest, TwoCommitsBetweenCyclesGoOutAsOneBatch)
{
    StartFeed();
    auto client = ConnectGreeted();
    feed_->State()->SetHeartbeat(10, -1, 1, 0);
    feed_->State()->AddCompetitor(12, "Petrov Ivan", 1012, 0, 0);
    feed_->State()->Commit();
    feed_->State()->AddPassing(12, "Petrov Ivan", 1012, 61000, 61000);
    feed_->State()->SetRacePosition(0, 1012, 1, 61000);
    feed_->State()->Commit();
    Cycle();

    // Apart, the rows of the first commit would come before the second passing.
    const Records expected = {
        "$F,10,\"99:99:99\",\"14:05:09\",\"00:00:01\",\"Green \"\r\n",
        "$A,\"12\",\"12\",1012,\"Ivan\",\"Petrov\",\" \",0\r\n",
        "$J,\"12\",\"00:00:00.000\",\"00:00:00.000\"\r\n",
        "$J,\"12\",\"00:01:01.000\",\"00:01:01.000\"\r\n",
        "$G,1,\"12\",1,\"00:01:01.000\"\r\n",
        "$H,1,\"12\",0,\"00:00:00.000\"\r\n",
    };
    EXPECT_EQ(client->ReadRecords(6), expected);
    EXPECT_EQ(log_->Lines(), std::vector<AnsiString>(expected.begin(), expected.end()));
}

TEST_F(TRMonitorThreadTest, CommitWithNothingNewSendsNothing)
{
    StartFeed();
    auto client = ConnectGreeted();
    feed_->State()->AddCompetitor(12, "Petrov Ivan", 1012, 0, 0);
    feed_->State()->Commit();
    Cycle();
    ASSERT_EQ(client->ReadRecords(4).size(), 4u);   // $A $J $G $H

    feed_->State()->SetHeartbeat(10, -1, 1, 0);
    feed_->State()->Commit();   // no lines, no changed rows: the cycle sends the heartbeat alone
    Cycle();
    ASSERT_EQ(client->ReadRecords(1).size(), 1u);
    feed_->State()->Commit();   // and one in a cycle of its own
    feed_->State()->SetHeartbeat(9, -1, 2, 0);
    Cycle();
    EXPECT_EQ(client->ReadRecords(1), (Records{"$F,9,\"99:99:99\",\"14:05:09\",\"00:00:02\",\"Green \"\r\n"}));
    Cycle();
    EXPECT_EQ(client->ReadWaiting(), "");
}

// A scoreboard that joins during a run (after a network blip, a late laptop) gets the run as the
// others have it, then every change with them; the others and the serial port get nothing more.
TEST_F(TRMonitorThreadTest, LateClientGetsTheRunThenWhatChanges)
{
    StartFeed();
    auto early = ConnectGreeted();
    feed_->State()->StartRun(12, "Final A");
    feed_->State()->AddCompetitor(12, "Petrov Ivan", 1012, 0, 0);
    feed_->State()->AddCompetitor(33, "Doe, Jr. Jane", 1003, 0, 0);
    feed_->State()->AddPassing(33, "Doe, Jr. Jane", 1003, 61000, 61000);
    feed_->State()->SetRacePosition(0, 1003, 1, 61000);
    feed_->State()->SetPracticePosition(0, 1003, 1, 61000);
    feed_->State()->Commit();
    Cycle();
    const Records runStart = early->ReadRecords(2 + 5 + 2 + 2);
    ASSERT_EQ(runStart.size(), 11u);

    // A drain committed but not yet sent when the late client comes: the same cycle greets it and
    // then sends the drain to everyone.
    feed_->State()->AddPassing(12, "Petrov Ivan", 1012, 62000, 62000);
    feed_->State()->SetRacePosition(1, 1012, 1, 62000);
    feed_->State()->SetPracticePosition(1, 1012, 1, 62000);
    feed_->State()->Commit();
    auto late = Connect();
    const Records changes = {
        "$J,\"12\",\"00:01:02.000\",\"00:01:02.000\"\r\n",
        "$G,2,\"12\",1,\"00:01:02.000\"\r\n",
        "$H,2,\"12\",1,\"00:01:02.000\"\r\n",
    };
    Records expected = {
        kGreetingClock,
        "$B,12,\"Final A\"\r\n",
        "$A,\"33\",\"33\",1003,\"Jr.\",\"Doe \",\" \",0\r\n",
        "$A,\"12\",\"12\",1012,\"Ivan\",\"Petrov\",\" \",0\r\n",
        "$G,1,\"33\",1,\"00:01:01.000\"\r\n",
        "$G,2,\"12\",0,\"00:00:00.000\"\r\n",
        "$H,1,\"33\",1,\"00:01:01.000\"\r\n",
        "$H,2,\"12\",0,\"00:00:00.000\"\r\n",
    };
    expected.insert(expected.end(), changes.begin(), changes.end());
    EXPECT_EQ(late->ReadRecords(expected.size()), expected);
    EXPECT_EQ(early->ReadRecords(changes.size()), changes);

    feed_->State()->SetHeartbeat(1, -1, 62, 0);
    Cycle();
    EXPECT_EQ(late->ReadRecords(1)[0].substr(0, 3), "$F,");
    EXPECT_EQ(early->ReadRecords(1)[0].substr(0, 3), "$F,");
    EXPECT_EQ(late->ReadWaiting(), "");
    EXPECT_EQ(early->ReadWaiting(), "");
    Records serial = runStart;
    serial.insert(serial.end(), changes.begin(), changes.end());
    std::vector<AnsiString> lines = log_->Lines();
    ASSERT_FALSE(lines.empty());
    lines.pop_back();   // the heartbeat
    EXPECT_EQ(lines, std::vector<AnsiString>(serial.begin(), serial.end()));
}

TEST_F(TRMonitorThreadTest, ClientThatDoesNotReadIsDroppedAndOthersGoOn)
{
    StartFeed();
    auto reader = ConnectGreeted();
    auto stalled = Connect(4096);
    ASSERT_EQ(stalled->ReadRecords(2).size(), 2u);
    feed_->State()->StartRun(1, "Endurance");
    feed_->State()->AddCompetitor(12, "Petrov Ivan", 1012, 0, 0);
    feed_->State()->Commit();
    Cycle();
    Records received = reader->ReadRecords(6);
    ASSERT_EQ(received.size(), 6u);

    // Long name records until the stalled client's buffers are full; the reader takes each batch.
    const AnsiString longName = "Konstantinopolsky Maximilian Aleksandrovich";
    const int kBatch = 2000;
    for (int batch = 0; batch < 100 && feed_->ClientCount() == 2; ++batch) {
        for (int i = 0; i < kBatch; ++i) feed_->State()->UpdateCompetitor(1012, longName);
        feed_->State()->Commit();
        Cycle();
        const Records records = reader->ReadRecords(kBatch);
        ASSERT_EQ(records.size(), static_cast<size_t>(kBatch));
        received.insert(received.end(), records.begin(), records.end());
    }
    ASSERT_EQ(feed_->ClientCount(), 1);

    feed_->State()->SetHeartbeat(1, -1, 5, 0);
    Cycle();
    EXPECT_EQ(reader->ReadRecords(1)[0].substr(0, 3), "$F,");

    // The stalled client finds its connection closed after a part of what the reader got, with
    // nothing glued to a cut record.
    std::string stalledBytes;
    ASSERT_TRUE(stalled->WaitClosed(&stalledBytes));
    std::string readerBytes;
    for (const std::string& record : received) readerBytes += record;
    EXPECT_LT(stalledBytes.size(), readerBytes.size());
    EXPECT_EQ(readerBytes.compare(0, stalledBytes.size(), stalledBytes), 0);
}

TEST_F(TRMonitorThreadTest, SerialWriterGetsEveryRecordWithoutClients)
{
    StartFeed();
    feed_->State()->SetSerialPort("COM3", "19200");
    feed_->State()->SetHeartbeat(-1, 600, 0, 4);
    Cycle();
    ASSERT_EQ(log_->Ports().size(), 1u);
    EXPECT_EQ(log_->Ports()[0], std::make_pair(UnicodeString(u"COM3"), UnicodeString(u"19200")));
    // The heartbeat goes out in the cycle that finds it; the batch below comes in a later one.
    ASSERT_EQ(log_->Lines().size(), 1u);
    feed_->State()->StartRun(2, "Practice");
    feed_->State()->AddCompetitor(7, "Sidorov Oleg", 1007, 0, 0);
    feed_->State()->Commit();
    Cycle();
    EXPECT_EQ(log_->Lines(), (std::vector<AnsiString>{
                                 "$F,9999,\"00:10:00\",\"14:05:09\",\"00:00:00\",\"      \"\r\n",
                                 kGreetingClock,
                                 "$B,2,\"Practice\"\r\n",
                                 "$A,\"7\",\"7\",1007,\"Oleg\",\"Sidorov\",\" \",0\r\n",
                                 "$J,\"7\",\"00:00:00.000\",\"00:00:00.000\"\r\n",
                                 "$G,1,\"7\",0,\"00:00:00.000\"\r\n",
                                 "$H,1,\"7\",0,\"00:00:00.000\"\r\n",
                             }));
}

TEST_F(TRMonitorThreadTest, NothingMovesWhileThePortIsHeld)
{
    platform::TcpListener other;
    ASSERT_TRUE(other.Listen(0));
    const uint16_t port = other.LocalPort();
    MakeFeed(port);
    feed_->State()->SetSerialPort("COM2", "9600");
    feed_->State()->SetHeartbeat(3, -1, 10, 0);
    feed_->State()->StartRun(5, "Heat");
    feed_->State()->Commit();
    for (int attempt = 0; attempt < 3; ++attempt) EXPECT_FALSE(feed_->Pass()) << "the port is held";
    EXPECT_EQ(feed_->ListeningPort(), 0);
    EXPECT_TRUE(log_->Lines().empty());
    EXPECT_TRUE(log_->Ports().empty());

    other.Close();
    EXPECT_TRUE(feed_->Pass());
    EXPECT_EQ(feed_->ListeningPort(), port);
    EXPECT_EQ(log_->Lines().size(), 3u);   // $F, then the run's $I and $B
    EXPECT_EQ(log_->Ports().size(), 1u);
}

TEST_F(TRMonitorThreadTest, DestroyingTheFeedClosesEveryClientAndFreesThePort)
{
    StartFeed();
    const uint16_t port = feed_->ListeningPort();
    auto client = ConnectGreeted();
    feed_.reset();
    EXPECT_TRUE(client->WaitClosed());
    platform::TcpListener next;
    EXPECT_TRUE(next.Listen(port)) << "the port is free again for the next feed";
}

// ---- the feed thread ----

TEST_F(TRMonitorThreadTest, StopsWhileWaitingForThePort)
{
    platform::TcpListener other;
    ASSERT_TRUE(other.Listen(0));
    MakeFeed(other.LocalPort(), true);
    // Terminate cuts the pause between two attempts short; the thread ends without the port.
    feed_->Terminate();
    feed_->WaitFor();
    EXPECT_EQ(feed_->ListeningPort(), 0);
    feed_.reset();
}

TEST_F(TRMonitorThreadTest, StoppingClosesEveryClient)
{
    MakeFeed(0, true);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return feed_->ListeningPort() != 0; }));
    RMonitorClient first(feed_->ListeningPort());
    RMonitorClient second(feed_->ListeningPort());
    ASSERT_EQ(first.ReadRecords(2).size(), 2u);
    ASSERT_EQ(second.ReadRecords(2).size(), 2u);
    feed_->Terminate();
    feed_->WaitFor();
    EXPECT_EQ(feed_->ClientCount(), 0);
    EXPECT_TRUE(first.WaitClosed());
    EXPECT_TRUE(second.WaitClosed());
    // The port is free again for the next feed.
    EXPECT_EQ(feed_->ListeningPort(), 0);
}

} // namespace
