/*
 * Tests TScoreboardExchangeThread, which learns boards from UDP datagrams, keeps one command queue
 * per board and sends, resends and drops according to acknowledgements and silence. Most tests
 * drive it one Pass() at a time against SimBoard sockets on loopback, with a ManualClock so the
 * 1600 ms resend and the 15000 ms loss are stepped by hand. State changes are posted to a
 * RecordingWindow, and each datagram sent or received leaves an "OUT:" or "IN :" debug line.
 * Boards() and the queues are read under Lock(). Only the last test calls Start and lets the
 * thread run passes itself.
 */
#include "plakora/TScoreboardExchangeThread.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "plakora/ScoreboardCommands.h"
#include "plakora/plakora.h"
#include "platform/strings.h"
#include "support/debug_capture.h"
#include "support/recording_window.h"
#include "support/sim_board.h"
#include "support/wait.h"

using plakora::TScoreboardExchangeThread;
using plakora::TScoreboardInstance;
using testsupport::Loopback;
using testsupport::SimBoard;

namespace {

constexpr uint32_t kIp66 = Loopback(0, 66, 20);     // third octet 66: the board listens on the "1309" port
constexpr uint32_t kIpOther = Loopback(0, 0, 7);    // any other: the "2309" port
constexpr char kPause[] = "SCOREBOARD:PAUSETIMER";
constexpr char kPageA[] = "SCOREBOARD:TEXTOUT,0,0,1,11,A";
constexpr char kPageB[] = "SCOREBOARD:TEXTOUT,0,0,1,11,B";
constexpr char kClock[] = "SCOREBOARD:TEXTOUT,0,84,3,16,01:02";

// Builds a sender address with the IP and port in network byte order, for relayed datagrams.
sockaddr_in SenderAddress(uint32_t ip, uint16_t port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(ip);
    sa.sin_port = htons(port);
    return sa;
}

class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test early if a simulated board could not open its socket.
        ASSERT_TRUE(board66.IsOpen());
        ASSERT_TRUE(boardOther.IsOpen());
    }

    // A datagram from a simulated board, taken in by one pass once it has arrived.
    void From(SimBoard& board, std::string_view text)
    {
        // Waits up to the safety timeout for the datagram before the pass, so the single Pass()
        // always has it to read.
        board.Send(text, exchange.LocalPort());
        ASSERT_TRUE(exchange.WaitDatagram(testsupport::kSafetyTimeoutMs));
        exchange.Pass();
    }

    TScoreboardInstance* Board(uint32_t ip)
    {
        std::lock_guard lock(exchange.Lock());
        for (auto& board : exchange.Boards())
            if (board->Address.ip == ip)
                return board.get();
        return nullptr;
    }

    size_t BoardCount()
    {
        std::lock_guard lock(exchange.Lock());
        return exchange.Boards().size();
    }

    void Queue(uint32_t ip, std::string_view text, int key)
    {
        // Fails the test rather than queueing when the board is unknown.
        TScoreboardInstance* board = Board(ip);
        ASSERT_NE(board, nullptr);
        exchange.QueueCommand(text, key, *board);
    }

    std::vector<std::string> QueuedTexts(uint32_t ip)
    {
        // Gives the queue texts in send order, or an empty list when the board is unknown.
        std::vector<std::string> texts;
        std::lock_guard lock(exchange.Lock());
        if (TScoreboardInstance* board = Board(ip))
            for (const auto& command : board->Queue)
                texts.push_back(command.Text);
        return texts;
    }

    platform::ManualClock clock;
    testsupport::RecordingWindow window;
    testsupport::DebugCapture debug;
    SimBoard board66{kIp66};
    SimBoard boardOther{kIpOther};
    // Ports are in the order: local port (0 here), the port for addresses with third octet 66, and
    // the port for all others. This sends each SimBoard's traffic to its own socket.
    TScoreboardExchangeThread exchange{window.Handle(), {0, board66.Port(), boardOther.Port()}, clock};
};

TEST_F(ExchangeTest, AnnouncementCreatesBoardOfThatModelAndPostsModelThenAddress)
{
    // A one-number announcement from a new address creates the board.
    From(board66, "SCOREBOARD:123");

    TScoreboardInstance* board = Board(kIp66);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->Model, 123);
    // With no second number, SubModel starts at 1.
    EXPECT_EQ(board->SubModel, 1);
    const auto messages = window.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].msg, 32775u);
    EXPECT_EQ(messages[0].wParam, uintptr_t(seBoardModel));
    EXPECT_EQ(messages[0].lParam, 123);
    EXPECT_EQ(messages[1].msg, 32775u);
    EXPECT_EQ(messages[1].wParam, uintptr_t(seBoardAddress));
    EXPECT_EQ(messages[1].lParam, 0x1442007F);  // 127.0.66.20, first octet in the lowest byte
}

TEST_F(ExchangeTest, SubModelFollowsTwoNumberAnnouncementsOnly)
{
    // "149:2" sets both numbers. The later "99" changes the model but leaves SubModel at 2.
    From(boardOther, "SCOREBOARD:149:2");
    EXPECT_EQ(Board(kIpOther)->Model, 149);
    EXPECT_EQ(Board(kIpOther)->SubModel, 2);
    From(boardOther, "SCOREBOARD:99");
    EXPECT_EQ(Board(kIpOther)->Model, 99);
    EXPECT_EQ(Board(kIpOther)->SubModel, 2);
}

TEST_F(ExchangeTest, AcknowledgementFromNewAddressMakesBoardOfModelZero)
{
    // An acknowledgement from an unknown address still makes a board, but with model 0 and no
    // posted messages.
    From(boardOther, "SCOREBOARD:ACK");
    ASSERT_NE(Board(kIpOther), nullptr);
    EXPECT_EQ(Board(kIpOther)->Model, 0);
    EXPECT_TRUE(window.Messages().empty());
}

TEST_F(ExchangeTest, RepliesGoToThePortChosenByTheThirdOctet)
{
    From(board66, "SCOREBOARD:99");
    From(boardOther, "SCOREBOARD:99");
    // Each board is sent its copy on the port its third octet selects, and the debug line records
    // address, port and text.
    Queue(kIp66, kPause, plakora::kKeyTimer);
    Queue(kIpOther, kPause, plakora::kKeyTimer);
    exchange.Pass();

    EXPECT_EQ(board66.Receive(), kPause);
    EXPECT_EQ(boardOther.Receive(), kPause);
    const std::string out = "OUT:127.0.66.20:" + std::to_string(board66.Port()) + " " + kPause;
    const auto lines = debug.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), out), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "IN :SCOREBOARD:99"), lines.end());
}

TEST(ExchangePorts, DefaultPortsFollowTheThirdOctet)
{
    platform::ManualClock clock;
    // Ports 1309 and 2309 are passed explicitly, so BoardPort can be checked without sockets.
    TScoreboardExchangeThread exchange(nullptr, {0, 1309, 2309}, clock);
    uint32_t ip = 0;
    ASSERT_TRUE(platform::ParseIp("10.20.66.20", ip));
    EXPECT_EQ(exchange.BoardPort(ip), 1309);
    ASSERT_TRUE(platform::ParseIp("10.0.1.7", ip));
    EXPECT_EQ(exchange.BoardPort(ip), 2309);
    // Only the third octet counts: 66 in the other octets still selects 2309.
    ASSERT_TRUE(platform::ParseIp("66.66.0.66", ip));
    EXPECT_EQ(exchange.BoardPort(ip), 2309);
}

TEST_F(ExchangeTest, CommandsCoalesceByKeyAndAreResentEvery1600msUntilAcknowledged)
{
    From(board66, "SCOREBOARD:99");
    // kPageB replaces kPageA in A's place, ahead of the clock entry, because both use the page
    // key.
    Queue(kIp66, kPageA, plakora::kKeyPage);
    Queue(kIp66, kClock, plakora::kKeyClock);
    Queue(kIp66, kPageB, plakora::kKeyPage);  // replaces A and keeps its turn
    EXPECT_EQ(QueuedTexts(kIp66), (std::vector<std::string>{kPageB, kClock}));

    exchange.Pass();
    EXPECT_EQ(board66.Receive(), kPageB);
    // A second pass sends nothing while the page waits for its acknowledgement.
    exchange.Pass();
    // At 1599 ms nothing is resent. One more millisecond, 1600 in all, brings the resend.
    clock.Advance(1599);
    exchange.Pass();
    EXPECT_TRUE(board66.Silent());
    clock.Advance(1);
    exchange.Pass();
    EXPECT_EQ(board66.Receive(), kPageB);

    // The acknowledgement removes the page and lets the clock go out in the same pass.
    From(board66, "SCOREBOARD:ACK");
    EXPECT_EQ(debug.Lines().back().substr(0, 4), "OUT:");
    EXPECT_EQ(debug.Lines().end()[-2], "IN :SCOREBOARD:ACK");
    EXPECT_EQ(board66.Receive(), kClock);
    EXPECT_EQ(QueuedTexts(kIp66), (std::vector<std::string>{kClock}));
}

TEST_F(ExchangeTest, AcknowledgementOfReplacedTextKeepsTheNewTextAndSendsItNext)
{
    From(board66, "SCOREBOARD:99");
    // The page is sent and waits for its acknowledgement.
    Queue(kIp66, kPageA, plakora::kKeyPage);
    exchange.Pass();
    EXPECT_EQ(board66.Receive(), kPageA);
    // The replacement arrives while A is awaiting its acknowledgement.
    Queue(kIp66, kPageB, plakora::kKeyPage);

    // That acknowledgement was for A, so B stays queued and is sent at once. A second
    // acknowledgement empties the queue.
    From(board66, "SCOREBOARD:ACK");
    EXPECT_EQ(board66.Receive(), kPageB);
    EXPECT_EQ(QueuedTexts(kIp66), (std::vector<std::string>{kPageB}));
    From(board66, "SCOREBOARD:ACK");
    EXPECT_TRUE(QueuedTexts(kIp66).empty());
}

TEST_F(ExchangeTest, ClearEmptiesTheQueueButSideClearIsAppended)
{
    From(board66, "SCOREBOARD:99");
    Queue(kIp66, kPageA, plakora::kKeyPage);
    Queue(kIp66, kClock, plakora::kKeyClock);
    // A side clear under the clear key is appended like any other command.
    Queue(kIp66, "SCOREBOARD:1:CLEAR", plakora::kKeyClear);
    EXPECT_EQ(QueuedTexts(kIp66), (std::vector<std::string>{kPageA, kClock, "SCOREBOARD:1:CLEAR"}));
    // A whole-board CLEAR, and below CLEAR2, empties the queue and remains as its only entry.
    Queue(kIp66, "SCOREBOARD:CLEAR", plakora::kKeyClear);
    EXPECT_EQ(QueuedTexts(kIp66), (std::vector<std::string>{"SCOREBOARD:CLEAR"}));
    Queue(kIp66, kPageA, plakora::kKeyPage);
    Queue(kIp66, "SCOREBOARD:CLEAR2", plakora::kKeyClear);
    EXPECT_EQ(QueuedTexts(kIp66), (std::vector<std::string>{"SCOREBOARD:CLEAR2"}));
}

TEST_F(ExchangeTest, LateAcknowledgementDoesNotRemoveAnUnsentClear)
{
    From(board66, "SCOREBOARD:99");
    Queue(kIp66, kPageA, plakora::kKeyPage);
    // The page goes out and waits. The CLEAR queued next empties the queue, taking the page with
    // it.
    exchange.Pass();
    EXPECT_EQ(board66.Receive(), kPageA);
    Queue(kIp66, "SCOREBOARD:CLEAR", plakora::kKeyClear);  // same counter 0, other key

    // The acknowledgement meant for the page leaves the unsent CLEAR queued, and the CLEAR is sent
    // in the same pass.
    From(board66, "SCOREBOARD:ACK");
    EXPECT_EQ(board66.Receive(), "SCOREBOARD:CLEAR");
    EXPECT_EQ(QueuedTexts(kIp66), (std::vector<std::string>{"SCOREBOARD:CLEAR"}));
}

TEST_F(ExchangeTest, BrightnessGoesOutOnceAndTheNextCommandFollowsWithoutAcknowledgement)
{
    From(board66, "SCOREBOARD:99");
    Queue(kIp66, "SCOREBOARD:BRIGHT:16   ", plakora::kKeyBrightness);
    Queue(kIp66, kPause, plakora::kKeyTimer);
    // Brightness leaves the queue as soon as it is sent, with no acknowledgement awaited.
    exchange.Pass();
    EXPECT_EQ(board66.Receive(), "SCOREBOARD:BRIGHT:16   ");
    EXPECT_EQ(QueuedTexts(kIp66), (std::vector<std::string>{kPause}));
    exchange.Pass();
    EXPECT_EQ(board66.Receive(), kPause);
    // After 1600 ms only the pause is resent.
    clock.Advance(1600);
    exchange.Pass();
    EXPECT_EQ(board66.Receive(), kPause);  // the pause waits for its acknowledgement
    EXPECT_TRUE(board66.Silent());         // the brightness never came again
}

TEST_F(ExchangeTest, SilentBoardIsDroppedAfterFifteenSecondsWithItsQueue)
{
    From(board66, "SCOREBOARD:99");
    Queue(kIp66, kPageA, plakora::kKeyPage);
    // Clears earlier messages so only the loss message is counted.
    window.Clear();

    // Exactly 15000 ms of silence keeps the board; 15001 ms drops it.
    clock.Advance(15000);
    exchange.Pass();
    EXPECT_NE(Board(kIp66), nullptr);
    clock.Advance(1);
    exchange.Pass();
    exchange.Pass();
    EXPECT_EQ(Board(kIp66), nullptr);
    EXPECT_EQ(window.Count(WM_SCOREBOARD_STATE, seBoardLost), 1u);

    // It comes back as a new board, unannounced and with nothing queued.
    From(board66, "SCOREBOARD:ACK");
    ASSERT_NE(Board(kIp66), nullptr);
    EXPECT_EQ(Board(kIp66)->Model, 0);
    EXPECT_TRUE(QueuedTexts(kIp66).empty());
}

TEST_F(ExchangeTest, AnyDatagramFromAKnownBoardKeepsItAlive)
{
    From(board66, "SCOREBOARD:99");
    clock.Advance(10000);
    // Even a datagram with no command renews the board. The final check comes 10000 ms after it,
    // though 20000 ms after the announcement.
    From(board66, "HELLO");
    clock.Advance(10000);
    exchange.Pass();
    EXPECT_NE(Board(kIp66), nullptr);
}

TEST_F(ExchangeTest, StrayDatagramsFromUnknownAddressesMakeNoBoard)
{
    // An unknown prefix, an empty datagram, an over-long one (11 + 189 = 200 bytes) and a
    // lower-case prefix are all ignored for an unknown address.
    From(board66, "HELLO");
    From(board66, "");
    From(board66, "SCOREBOARD:" + std::string(189, '9'));  // 200 bytes: longer than the receive buffer
    From(board66, "scoreboard:99");
    EXPECT_EQ(BoardCount(), 0u);
    EXPECT_TRUE(window.Messages().empty());

    // 11 + 116 + 1 is exactly 128 bytes and is accepted; the blanks before the number still parse
    // as model 7.
    From(board66, "SCOREBOARD:" + std::string(116, ' ') + "7");  // exactly 128 bytes is taken
    ASSERT_NE(Board(kIp66), nullptr);
    EXPECT_EQ(Board(kIp66)->Model, 7);
}

TEST_F(ExchangeTest, RemoteControlRequestIsReported)
{
    // The request posts seRemoteControl and also creates a board of model 0 for the new address.
    From(boardOther, "SCOREBOARD:REMOTECONTROL");
    EXPECT_EQ(window.Count(WM_SCOREBOARD_STATE, seRemoteControl), 1u);
    EXPECT_EQ(Board(kIpOther)->Model, 0);
}

// complete means the queue ends empty and the board no longer waits.
struct AckCase {
    const char* name;
    int model;
    std::vector<std::string> acks;
    bool complete;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const AckCase& c, std::ostream* os)
{
    *os << c.name;
}

class AcknowledgementRule : public ExchangeTest, public ::testing::WithParamInterface<AckCase> {};

TEST_P(AcknowledgementRule, CompletesByModel)
{
    // Every case announces a model, sends one page, and then feeds the listed acknowledgements.
    const AckCase& c = GetParam();
    From(board66, "SCOREBOARD:" + std::to_string(c.model));
    Queue(kIp66, kPageA, plakora::kKeyPage);
    exchange.Pass();
    ASSERT_EQ(board66.Receive(), kPageA);
    for (const std::string& ack : c.acks)
        From(board66, ack);
    EXPECT_EQ(QueuedTexts(kIp66).empty(), c.complete);
    EXPECT_EQ(Board(kIp66)->Waiting, !c.complete);
}

// A plain ACK, ACKSTART or ACKSTOP completes the send. On models 99 and 114 one side's ACK is not
// enough, while on 139 either side completes it. Model 114 needs sides 1 and 2, and the same side
// twice does not count as both.
INSTANTIATE_TEST_SUITE_P(
    Exchange, AcknowledgementRule,
    ::testing::Values(AckCase{"FullAck", 99, {"SCOREBOARD:ACK"}, true},
                      AckCase{"AckStart", 125, {"SCOREBOARD:ACKSTART"}, true},
                      AckCase{"AckStop", 99, {"SCOREBOARD:ACKSTOP"}, true},
                      AckCase{"FirstSideAloneOnModel99", 99, {"SCOREBOARD:1:ACK"}, false},
                      AckCase{"SecondSideAloneOnModel114", 114, {"SCOREBOARD:2:ACK"}, false},
                      AckCase{"FirstSideAloneOnModel139", 139, {"SCOREBOARD:1:ACK"}, true},
                      AckCase{"SecondSideAloneOnModel139", 139, {"SCOREBOARD:2:ACK"}, true},
                      AckCase{"BothSidesOnModel114", 114, {"SCOREBOARD:1:ACK", "SCOREBOARD:2:ACK"}, true},
                      AckCase{"SameSideTwice", 114, {"SCOREBOARD:1:ACK", "SCOREBOARD:1:ACK"}, false}),
    [](const ::testing::TestParamInfo<AckCase>& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, CombinedStartDatagramIsOneCommandAcknowledgedOnce)
{
    From(board66, "SCOREBOARD:125");
    // The start command wraps a timer command, so both travel in one datagram under the start key.
    const std::string start = plakora::MakeStartWith(plakora::SetTimer(2, 0, 0, 1, 209, 3, ""));
    Queue(kIp66, start, plakora::kKeyStart);
    Queue(kIp66, kPause, plakora::kKeyTimer);
    exchange.Pass();
    EXPECT_EQ(board66.Receive(), "SCOREBOARD:MAKESTART:SCOREBOARD:SETTIMER,2,0,0,1,209,3,");
    // One acknowledgement removes the combined command, and the pause follows in the same pass.
    From(board66, "SCOREBOARD:ACK");
    EXPECT_EQ(board66.Receive(), kPause);
    EXPECT_EQ(QueuedTexts(kIp66), (std::vector<std::string>{kPause}));
}

TEST_F(ExchangeTest, SendResetsSideAcknowledgements)
{
    From(board66, "SCOREBOARD:114");
    Queue(kIp66, kPageA, plakora::kKeyPage);
    exchange.Pass();
    // Side 1 acknowledges the first send only.
    From(board66, "SCOREBOARD:1:ACK");
    clock.Advance(1600);
    exchange.Pass();  // resent: the side 1 acknowledgement counted for the old send only
    EXPECT_EQ(board66.Receive(), kPageA);
    // The first Receive returns the original send and the second returns the resend.
    EXPECT_EQ(board66.Receive(), kPageA);
    // Side 2 alone after the resend leaves the page queued.
    From(board66, "SCOREBOARD:2:ACK");
    EXPECT_EQ(QueuedTexts(kIp66).size(), 1u);
}

TEST_F(ExchangeTest, RelayedDatagramIsHandledLikeOneReceived)
{
    // Third octet 66, so replies go to board66's port, where this socket listens.
    SimBoard relayed(Loopback(0, 66, 21), board66.Port());
    ASSERT_TRUE(relayed.IsOpen());
    const sockaddr_in sender = SenderAddress(relayed.Ip(), 5000);
    // Goes through the same handling as a datagram from the socket, including the posted model and
    // address messages.
    exchange.ProcessRelayedDatagram(u"SCOREBOARD:99", &sender);

    TScoreboardInstance* board = Board(relayed.Ip());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->Model, 99);
    EXPECT_EQ(window.Count(WM_SCOREBOARD_STATE, seBoardModel), 1u);
    EXPECT_EQ(window.Count(WM_SCOREBOARD_STATE, seBoardAddress), 1u);

    Queue(relayed.Ip(), kPause, plakora::kKeyTimer);
    exchange.Pass();
    EXPECT_EQ(relayed.Receive(), kPause);  // to its address on the rule's port, not to port 5000
    exchange.ProcessRelayedDatagram(u"SCOREBOARD:ACK", &sender);
    EXPECT_TRUE(QueuedTexts(relayed.Ip()).empty());

    // A known board is renewed, while an unknown address, a null text and a null sender all create
    // nothing.
    exchange.ProcessRelayedDatagram(u"SCOREBOARDX", &sender);  // keeps it alive, changes nothing
    EXPECT_EQ(Board(relayed.Ip())->Model, 99);
    const sockaddr_in stranger = SenderAddress(Loopback(0, 9, 9), 5000);
    exchange.ProcessRelayedDatagram(u"SCOREBOARDX", &stranger);
    exchange.ProcessRelayedDatagram(nullptr, &stranger);
    exchange.ProcessRelayedDatagram(u"SCOREBOARD:99", nullptr);
    EXPECT_EQ(BoardCount(), 1u);
}

TEST_F(ExchangeTest, RelayedCyrillicTextArrivesAsCp1251)
{
    const sockaddr_in sender = SenderAddress(kIp66, 5000);
    // The UTF-16 text is converted to CP1251 before parsing and logging.
    exchange.ProcessRelayedDatagram(u"SCOREBOARD:Табло", &sender);
    const auto lines = debug.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "IN :SCOREBOARD:" + platform::Ansi("Табло"));
}

TEST_F(ExchangeTest, OverlongTextsAreCutToTheBuffer)
{
    const sockaddr_in sender = SenderAddress(kIp66, 5000);
    const std::u16string longText = u"SCOREBOARD:99" + std::u16string(5000, u'x');
    exchange.ProcessRelayedDatagram(longText.c_str(), &sender);
    ASSERT_NE(Board(kIp66), nullptr);
    // The incoming text is cut to kMaxText, and the debug line adds its 4-character "IN :" prefix.
    EXPECT_EQ(debug.Lines().back().size(), 4u + TScoreboardExchangeThread::kMaxText);

    // Outgoing text longer than the buffer is sent cut to kMaxText bytes.
    Queue(kIp66, "SCOREBOARD:TEXTOUT,0,0,0,13," + std::string(5000, 'y'), plakora::kKeyText);
    exchange.Pass();
    const auto sent = board66.Receive();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->size(), TScoreboardExchangeThread::kMaxText);
}

TEST_F(ExchangeTest, WifiPasswordAndBootCodeAreMaskedInDebugOutputOnly)
{
    From(board66, "SCOREBOARD:99");
    // The board receives the full password, while the debug line shows eight asterisks in its
    // place.
    Queue(kIp66, "SCOREBOARD:WIFIPASSWORD:s3cret-pw", plakora::kKeyWifiPassword);
    exchange.Pass();
    EXPECT_EQ(board66.Receive(), "SCOREBOARD:WIFIPASSWORD:s3cret-pw");
    From(board66, "SCOREBOARD:ACK");
    // Queued under the clear key after the acknowledgement, so the boot command is next to go out.
    Queue(kIp66, "SCOREBOARD:BOOT:kq7391", plakora::kKeyClear);
    exchange.Pass();
    EXPECT_EQ(board66.Receive(), "SCOREBOARD:BOOT:kq7391");

    bool sawPassword = false;
    bool sawBoot = false;
    for (const std::string& line : debug.Lines()) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        EXPECT_EQ(line.find("kq7391"), std::string::npos) << line;
        sawPassword |= line.find("SCOREBOARD:WIFIPASSWORD:********") != std::string::npos;
        sawBoot |= line.find("SCOREBOARD:BOOT:********") != std::string::npos;
    }
    EXPECT_TRUE(sawPassword);
    EXPECT_TRUE(sawBoot);
}

TEST(ExchangeSocket, PortInUseLeavesANonBlockingSocketAndRelayedTextsStillWork)
{
    platform::UdpSocket holder;
    // The holder binds the port first, so the exchange cannot bind its own local port.
    ASSERT_TRUE(holder.Open());
    ASSERT_TRUE(holder.Bind(0));
    platform::ManualClock clock;
    testsupport::RecordingWindow window;
    SimBoard board(kIpOther);
    TScoreboardExchangeThread exchange(window.Handle(), {holder.LocalPort(), board.Port(), board.Port()}, clock);

    // The socket is non-blocking, so a pass with nothing to read returns.
    exchange.Pass();  // must return at once: nothing to read and no port of our own
    const sockaddr_in sender = SenderAddress(kIpOther, 4000);
    // Relayed datagrams still create boards, and sends still go out through the unbound socket.
    exchange.ProcessRelayedDatagram(u"SCOREBOARD:99", &sender);
    {
        std::lock_guard lock(exchange.Lock());
        ASSERT_EQ(exchange.Boards().size(), 1u);
        exchange.QueueCommand(kPause, plakora::kKeyTimer, *exchange.Boards().front());
    }
    exchange.Pass();
    EXPECT_EQ(board.Receive(), kPause);
}

TEST(ExchangeThread, RunsPassesOnItsOwnThreadUntilDestroyed)
{
    testsupport::RecordingWindow window;
    SimBoard board(kIpOther);
    ASSERT_TRUE(board.IsOpen());
    auto exchange = std::make_unique<TScoreboardExchangeThread>(
        window.Handle(), TScoreboardExchangeThread::Ports{0, board.Port(), board.Port()}, platform::SystemClock());
    exchange->Start();
    board.Send("SCOREBOARD:99", exchange->LocalPort());
    // Waits until that thread has handled the announcement before the board list is read.
    ASSERT_TRUE(window.WaitFor(WM_SCOREBOARD_STATE, seBoardModel));
    {
        std::lock_guard lock(exchange->Lock());
        exchange->QueueCommand(kPause, plakora::kKeyTimer, *exchange->Boards().front());
    }
    EXPECT_EQ(board.Receive(), kPause);
    // Destroying the exchange ends its thread and posts no loss message for the boards it held.
    exchange.reset();
    EXPECT_EQ(window.Count(WM_SCOREBOARD_STATE, seBoardLost), 0u);  // ending posts nothing
}

} // namespace
