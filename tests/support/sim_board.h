#pragma once
// A simulated scoreboard on loopback: a UDP socket bound to one 127.x.y.z address, so several boards
// with different addresses (and third octets) can run side by side on one machine.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net.h"
#include "support/wait.h"

namespace testsupport {

// 127.a.b.c in host order.
constexpr uint32_t Loopback(uint8_t a, uint8_t b, uint8_t c)
{
    return (127u << 24) | (uint32_t(a) << 16) | (uint32_t(b) << 8) | c;
}

class SimBoard {
public:
    // Binds ip:port; port 0 takes a free one. Check IsOpen().
    explicit SimBoard(uint32_t ip, uint16_t port = 0);

    bool IsOpen() const { return open_; }
    uint32_t Ip() const { return ip_; }
    uint16_t Port() const { return socket_.LocalPort(); }

    // Sends text as one datagram to 127.0.0.1:port (the exchange).
    void Send(std::string_view text, uint16_t port);
    // The next datagram, waiting up to timeoutMs (a safety net: the expected datagram comes long
    // before); nothing when none came.
    std::optional<std::string> Receive(int timeoutMs = kSafetyTimeoutMs);
    // True when no datagram is waiting. What a pass sent on loopback is here once the pass returns.
    bool Silent(int timeoutMs = 0);

private:
    uint32_t ip_;
    platform::UdpSocket socket_;
    bool open_ = false;
};

} // namespace testsupport
