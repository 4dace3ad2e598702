/*
 * Checks a ResultsSender built with both default ports and threads off. A UDP datagram
 * "RESULTSPICKER" sent to 10309 is answered with the TCP port, and a TCP client on that port is
 * greeted with one REFRESH frame.
 */
#include "feeds/tresultssender.h"

#include <gtest/gtest.h>

#include "platform/net.h"
#include "support/recording_window.h"
#include "support/results_client.h"
#include "support/wait.h"

namespace {

// Clients find the feed by a datagram to the well-known port and connect to the same port.
TEST(ResultsSenderPort, AnswersAndListensOnTheWellKnownPortByDefault)
{
    testsupport::RecordingWindow window;
    ResultsSender feed(window.Handle(), ResultsSender::kDefaultPort, ResultsSender::kDefaultPort, false);
    ASSERT_TRUE(feed.Pass());
    ASSERT_EQ(feed.DiscoveryPort(), 10309);
    ASSERT_EQ(feed.ListeningPort(), 10309);

    platform::UdpSocket asker;
    ASSERT_TRUE(asker.Open() && asker.Bind(0, 0x7F000001));
    // The length 13 is the text without a terminator.
    ASSERT_TRUE(asker.SendTo({0x7F000001, 10309}, "RESULTSPICKER", 13));
    // WaitActivity returns once a datagram or connection is waiting, so the following Pass handles
    // it.
    ASSERT_TRUE(feed.WaitActivity(testsupport::kSafetyTimeoutMs));
    ASSERT_TRUE(feed.Pass());
    char reply[64];
    platform::NetAddress from;
    ASSERT_TRUE(asker.WaitReadable(testsupport::kSafetyTimeoutMs));
    ASSERT_EQ(asker.ReceiveFrom(reply, sizeof reply, from), 18);
    // 18 bytes are "RESULTSPORT:" (12), "10309" (5) and a trailing NUL, which the length-taking
    // std::string constructor keeps.
    EXPECT_EQ(std::string(reply, 18), std::string("RESULTSPORT:10309\0", 18));
    // The reply comes from the discovery port itself.
    EXPECT_EQ(from.port, 10309);

    testsupport::ResultsFeedClient client(10309);
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(feed.WaitActivity(testsupport::kSafetyTimeoutMs));
    ASSERT_TRUE(feed.Pass());
    const auto frames = client.ReadFrames(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].kind, "REFRESH");
}

} // namespace
