/*
 * Builds the retranslator's little-endian wire formats and talks to the link over one UDP socket.
 * Frame lays out 20 bytes: header word, type, id, a 64-bit value, x, y and trailer word. HitRecord
 * lays out 22 bytes with its own header word and no trailer, and Frames decodes 20-byte frames
 * back. Receive polls the socket until a deadline, and ReceiveWaiting, ReceiveMatching and
 * AwaitHello are built on it. AwaitHello records the hello's sender as the target that Send uses.
 */
#include "support/sim_retranslator.h"

#include <chrono>
#include <stdexcept>

namespace testsupport {

namespace {

// Low byte first, so 0x55AA is written as AA 55, the order Frames expects.
void Put16(std::string& s, uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

void Put64(std::string& s, uint64_t v)
{
    for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint16_t Get16(std::string_view s, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
}

uint64_t Get64(std::string_view s, size_t at)
{
    uint64_t v = 0;
    // Going from the byte at at+7 down puts the first byte in the least significant place.
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
    return v;
}

using SteadyClock = std::chrono::steady_clock;

int MsLeft(SteadyClock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    // A passed deadline gives 0, never a negative wait.
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

SimRetranslator::SimRetranslator(uint16_t port, uint32_t ip) : ip_(ip)
{
    // A failed open or bind throws, so a constructed retranslator always has a bound socket.
    if (!socket_.Open() || !socket_.Bind(port, ip)) throw std::runtime_error("SimRetranslator: cannot bind");
    // With port 0, this reads back the port the system chose.
    port_ = socket_.LocalPort();
}

std::string SimRetranslator::Frame(uint16_t type, uint16_t id, uint64_t value, uint16_t x, uint16_t y)
{
    std::string s;
    Put16(s, 0x55AA);
    Put16(s, type);
    Put16(s, id);
    Put64(s, value);
    Put16(s, x);
    Put16(s, y);
    Put16(s, 0xADDE);
    return s;
}

std::string SimRetranslator::HitFrame(uint16_t id, uint64_t timeMs, uint16_t x, uint16_t y)
{
    return Frame(1, id, timeMs, x, y);
}

// The status word rides in the y field, while id, value and x are zero.
std::string SimRetranslator::StatusFrame(uint16_t statusWord) { return Frame(4, 0, 0, 0, statusWord); }

std::string SimRetranslator::VersionFrame(uint32_t version) { return Frame(6, 0, version, 0, 0); }

std::string SimRetranslator::HitRecord(uint16_t id, uint64_t timeMs, uint16_t x, uint8_t y, uint16_t z, uint16_t extra,
                                       uint8_t type, uint16_t length)
{
    std::string s;
    Put16(s, 0x54AA);
    // 0 becomes 22, the byte count written here: 2+2+1+2+8+2+1+2+2. A nonzero length is written as
    // given, while the record stays 22 bytes.
    Put16(s, length ? length : 22);
    s.push_back(static_cast<char>(type));
    Put16(s, id);
    Put64(s, timeMs);
    Put16(s, x);
    s.push_back(static_cast<char>(y));
    Put16(s, z);
    Put16(s, extra);
    return s;
}

bool SimRetranslator::SendTo(const platform::NetAddress& to, std::string_view datagram)
{
    return socket_.SendTo(to, datagram.data(), datagram.size());
}

bool SimRetranslator::Receive(Datagram& out, int timeoutMs)
{
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    std::string buffer(65536, '\0');
    for (;;) {
        int n = socket_.ReceiveFrom(buffer.data(), buffer.size(), out.from);
        // A result of 0 or less counts as nothing received.
        if (n > 0) {
            out.bytes.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        int left = MsLeft(deadline);
        // Even with timeout 0, one read is tried first, which ReceiveWaiting relies on.
        if (left == 0) return false;
        // Its result is not checked: the loop reads again and rechecks the deadline.
        socket_.WaitReadable(left);
    }
}

std::vector<SimRetranslator::Datagram> SimRetranslator::ReceiveWaiting()
{
    std::vector<Datagram> all;
    Datagram d;
    while (Receive(d, 0)) all.push_back(d);
    return all;
}

bool SimRetranslator::ReceiveMatching(const std::function<bool(const Datagram&)>& match, Datagram& out, int timeoutMs)
{
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    // One deadline bounds the whole wait, however many datagrams are dropped.
    while (Receive(out, MsLeft(deadline)))
        if (match(out)) return true;
    return false;
}

bool SimRetranslator::AwaitHello(int timeoutMs)
{
    Datagram d;
    if (!ReceiveMatching([](const Datagram& g) { return g.IsHello(); }, d, timeoutMs)) return false;
    target_ = d.from;
    return true;
}

std::vector<SimRetranslator::SentFrame> SimRetranslator::Frames(std::string_view datagram)
{
    std::vector<SentFrame> frames;
    for (size_t at = 0; at + 20 <= datagram.size(); at += 20) {
        // The first 20-byte block without the header and trailer ends decoding, so bytes after it
        // are not decoded, and neither is a tail under 20 bytes.
        if (Get16(datagram, at) != 0x55AA || Get16(datagram, at + 18) != 0xADDE) break;
        SentFrame f;
        f.type = Get16(datagram, at + 2);
        f.id = Get16(datagram, at + 4);
        f.value = Get64(datagram, at + 6);
        f.x = Get16(datagram, at + 14);
        f.y = Get16(datagram, at + 16);
        f.bytes = std::string(datagram.substr(at, 20));
        frames.push_back(f);
    }
    return frames;
}

} // namespace testsupport
