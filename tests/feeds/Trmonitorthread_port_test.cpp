#include "feeds/Trmonitorthread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/rmonitor_client.h"

namespace {

// Clients know the feed by its well-known port; the run window builds it without arguments.
TEST(TRMonitorThreadPort, ListensOnTheWellKnownPortByDefault)
{
    TRMonitorThread feed;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (feed.ListeningPort() == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(feed.ListeningPort(), 50000);
    testsupport::RMonitorClient client(50000);
    ASSERT_TRUE(client.Connected());
    const auto greeting = client.ReadRecords(2);
    ASSERT_EQ(greeting.size(), 2u);
    EXPECT_EQ(greeting[0].substr(0, 4), "$I,\"");
    EXPECT_EQ(greeting[1], "$B,0,\"\"\r\n");
}

} // namespace
