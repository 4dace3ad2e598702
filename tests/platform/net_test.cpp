/*
 * Checks the platform socket layer over the loopback interface: a UDP exchange between two bound
 * sockets, a TCP connect/accept/send/receive round, and the address helpers. Sockets bind to port
 * 0 so the system picks a free port, which LocalPort then reports to the peer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/net.h"
#include "support/wait.h"

using namespace platform;

namespace {
constexpr uint32_t kLoopback = 0x7F000001;
using testsupport::kSafetyTimeoutMs;
}

TEST(UdpSocket, LoopbackExchangeAndOversizedDatagramIsDropped)
{
    UdpSocket a, b;
    ASSERT_TRUE(a.Open() && a.Bind(0, kLoopback));
    ASSERT_TRUE(b.Open() && b.Bind(0, kLoopback));
    char buf[8];
    NetAddress from;
    EXPECT_EQ(a.ReceiveFrom(buf, sizeof buf, from), 0) << "non-blocking: nothing waiting";

    ASSERT_TRUE(b.SendTo({kLoopback, a.LocalPort()}, "0123456789", 10));
    ASSERT_TRUE(b.SendTo({kLoopback, a.LocalPort()}, "hi", 2));
    ASSERT_TRUE(a.WaitReadable(kSafetyTimeoutMs));
    // The 10-byte datagram does not fit the 8-byte buffer, so ReceiveFrom gives -2 and drops it;
    // the "hi" datagram behind it still arrives whole.
    EXPECT_EQ(a.ReceiveFrom(buf, sizeof buf, from), -2);
    ASSERT_TRUE(a.WaitReadable(kSafetyTimeoutMs));
    EXPECT_EQ(a.ReceiveFrom(buf, sizeof buf, from), 2);
    EXPECT_EQ(std::memcmp(buf, "hi", 2), 0);
    EXPECT_EQ(from.ip, kLoopback);
    EXPECT_EQ(from.port, b.LocalPort());
}

TEST(Tcp, ListenAcceptSendReceive)
{
    TcpListener server;
    ASSERT_TRUE(server.Listen(0, kLoopback));
    // With no connection waiting, Accept returns at once with a socket that is not open.
    EXPECT_FALSE(server.Accept().IsOpen());
    TcpSocket client;
    ASSERT_TRUE(client.Connect({kLoopback, server.LocalPort()}, kSafetyTimeoutMs));
    ASSERT_TRUE(server.WaitReadable(kSafetyTimeoutMs));
    TcpSocket accepted = server.Accept();
    ASSERT_TRUE(accepted.IsOpen());
    EXPECT_EQ(accepted.Send("$F\r\n", 4), 4);
    char buf[16];
    ASSERT_TRUE(WaitAnyReadable({client.Fd()}, kSafetyTimeoutMs));
    EXPECT_EQ(client.Receive(buf, sizeof buf), 4);
    client.Close();
    ASSERT_TRUE(WaitAnyReadable({accepted.Fd()}, kSafetyTimeoutMs));
    EXPECT_EQ(accepted.Receive(buf, sizeof buf), 0) << "peer closed";
    // Writing to a closed peer must not raise SIGPIPE.
    for (int i = 0; i < 5; ++i) accepted.Send("x", 1);
}

TEST(Net, AddressesAndBroadcastList)
{
    uint32_t ip = 0;
    ASSERT_TRUE(ParseIp("192.168.1.20", ip));
    // Each octet becomes one byte, most significant first: 192=C0, 168=A8, 1=01, 20=14.
    EXPECT_EQ(ip, 0xC0A80114u);
    EXPECT_EQ(IpToString(ip), "192.168.1.20");
    // 300 is out of range for an octet, so parsing fails.
    EXPECT_FALSE(ParseIp("300.1.1.1", ip));
    // Only checks that no listed address is zero; an empty list also passes.
    for (uint32_t b : DirectedBroadcastAddresses()) EXPECT_NE(b, 0u);
}
