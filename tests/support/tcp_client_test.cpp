// The test client's guard against a connection to itself. A client that tries again and again to
// reach a server that has not bound its port yet, on a port inside the local port range, sooner or
// later gets that very port as its own end, and the kernel joins the socket to itself: the client
// would then hold the port the server needs and wait for bytes that never come.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "support/tcp_client.h"

namespace {

TEST(TcpTestClient, NeverReportsAConnectionToAPortNobodyListensOn)
{
    int low = 0, high = 0;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low >> high;
    ASSERT_GT(high, low);
    // An even port in the middle of the range: connect() takes even local ports first.
    const int port = (low + (high - low) / 2) & ~1;
    // Enough tries to walk the range, ended early once the guard has refused a few.
    const int tries = 2 * (high - low + 1);
    const int refusedBefore = testsupport::TcpTestClient::SelfConnectionsRefused();
    int connected = 0, attempt = 0;
    for (; attempt < tries && testsupport::TcpTestClient::SelfConnectionsRefused() - refusedBefore < 3; ++attempt)
        connected += testsupport::TcpTestClient(static_cast<uint16_t>(port)).Connected();
    EXPECT_EQ(connected, 0) << "of " << attempt << " tries on port " << port;
    std::printf("port %d: %d tries, %d connections to itself refused\n", port, attempt,
                testsupport::TcpTestClient::SelfConnectionsRefused() - refusedBefore);
}

} // namespace
