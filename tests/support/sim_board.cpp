/*
 * A UDP socket is bound at construction to one loopback address. Send goes to the exchange, and
 * Receive and Silent wait on the same socket.
 */
#include "support/sim_board.h"

#include <vector>

namespace testsupport {

SimBoard::SimBoard(uint32_t ip, uint16_t port) : ip_(ip)
{
    // Bind is tried only after Open succeeds, and either failing leaves open_ false.
    open_ = socket_.Open() && socket_.Bind(port, ip);
}

void SimBoard::Send(std::string_view text, uint16_t port)
{
    // Loopback(0, 0, 1) is 127.0.0.1.
    socket_.SendTo(platform::NetAddress{Loopback(0, 0, 1), port}, text.data(), text.size());
}

std::optional<std::string> SimBoard::Receive(int timeoutMs)
{
    if (!socket_.WaitReadable(timeoutMs))
        return std::nullopt;
    std::vector<char> buffer(65536);
    platform::NetAddress from;
    const int length = socket_.ReceiveFrom(buffer.data(), buffer.size(), from);
    if (length < 0)
        return std::nullopt;
    return std::string(buffer.data(), static_cast<size_t>(length));
}

bool SimBoard::Silent(int timeoutMs)
{
    return !socket_.WaitReadable(timeoutMs);
}

} // namespace testsupport
