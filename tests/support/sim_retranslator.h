#pragma once
// A simulated timing retranslator on loopback: builds the frames, records and texts it sends to the
// link port, and receives what the link sends back (hello, acknowledgements, time, version request,
// command and clock frames). Its wire encoding is written here independently of the library's.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net.h"
#include "support/wait.h"

namespace testsupport {

class SimRetranslator {
public:
    static constexpr std::string_view kHello = "ZORVANE";

    // Binds ip:port (port 0: any free port).
    explicit SimRetranslator(uint16_t port = 0, uint32_t ip = 0x7F000001);
    uint16_t Port() const { return port_; }
    platform::NetAddress Address() const { return {ip_, port_}; }

    // Where Send goes: the link's address.
    void SetTarget(const platform::NetAddress& target) { target_ = target; }
    const platform::NetAddress& Target() const { return target_; }

    // What the retranslator sends.
    static std::string HitFrame(uint16_t id, uint64_t timeMs, uint16_t x = 0, uint16_t y = 0);
    static std::string StatusFrame(uint16_t statusWord);
    static std::string VersionFrame(uint32_t version);
    // A hit record; length 0 means the record's own 22 bytes.
    static std::string HitRecord(uint16_t id, uint64_t timeMs, uint16_t x, uint8_t y, uint16_t z, uint16_t extra,
                                 uint8_t type = 1, uint16_t length = 0);
    // Command channel: the heartbeat (y 0) with the controller mode, and the acknowledgement of a command.
    static std::string Heartbeat(uint16_t mode) { return HitFrame(0xFFFE, 0, mode, 0); }
    static std::string CommandAcknowledged() { return HitFrame(0xFFFE, 0, 0, 1); }
    // A frame of any type, as the retranslator frames it.
    static std::string Frame(uint16_t type, uint16_t id, uint64_t value, uint16_t x, uint16_t y);

    bool Send(std::string_view datagram) { return SendTo(target_, datagram); }
    bool SendTo(const platform::NetAddress& to, std::string_view datagram);

    struct Datagram {
        std::string bytes;
        platform::NetAddress from;
        bool IsHello() const { return bytes == kHello; }
    };
    // One decoded 20-byte frame the link sent.
    struct SentFrame {
        uint16_t type = 0;
        uint16_t id = 0;
        uint64_t value = 0;
        uint16_t x = 0;
        uint16_t y = 0;
        std::string bytes;
    };

    // The next datagram, waiting up to timeoutMs (a safety net: an expected datagram comes long
    // before).
    bool Receive(Datagram& out, int timeoutMs = kSafetyTimeoutMs);
    // Every datagram waiting now, without waiting. What a pass of the link sent on loopback is here
    // once the pass returns.
    std::vector<Datagram> ReceiveWaiting();
    // The next datagram that matches, dropping the others; false after timeoutMs.
    bool ReceiveMatching(const std::function<bool(const Datagram&)>& match, Datagram& out,
                         int timeoutMs = kSafetyTimeoutMs);
    // Waits for a hello and makes its sender the target.
    bool AwaitHello(int timeoutMs = kSafetyTimeoutMs);

    // The 20-byte frames (header AA 55, trailer DE AD) of a datagram, in order.
    static std::vector<SentFrame> Frames(std::string_view datagram);

private:
    platform::UdpSocket socket_;
    uint32_t ip_;
    uint16_t port_ = 0;
    platform::NetAddress target_{};
};

} // namespace testsupport
