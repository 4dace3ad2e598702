#include "feeds/Trmonitorthread.h"

#include <gtest/gtest.h>

#include "support/rmonitor_client.h"
#include "support/wait.h"

namespace {

// Clients know the feed by its well-known port.
TEST(TRMonitorThreadPort, ListensOnTheWellKnownPortByDefault)
{
    TRMonitorThread feed(TRMonitorThread::kDefaultPort, nullptr, false);
    ASSERT_TRUE(feed.Pass());
    ASSERT_EQ(feed.ListeningPort(), 50000);
    testsupport::RMonitorClient client(50000);
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(feed.WaitConnection(testsupport::kSafetyTimeoutMs));
    ASSERT_TRUE(feed.Pass());
    const auto greeting = client.ReadRecords(2);
    ASSERT_EQ(greeting.size(), 2u);
    EXPECT_EQ(greeting[0].substr(0, 4), "$I,\"");
    EXPECT_EQ(greeting[1], "$B,0,\"\"\r\n");
}

} // namespace
