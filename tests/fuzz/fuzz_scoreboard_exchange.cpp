// Fuzzes what boards and the relay can send to the scoreboard exchange: any sequence of texts from a
// few senders, interleaved with queued commands and passes of the clock, must keep the board list
// and every queue consistent and never read outside a text.
#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "plakora/TScoreboardExchangeThread.h"
#include "platform/strings.h"

namespace {

struct Exchange {
    platform::ManualClock clock;
    // Boards "listen" on the discard port of loopback addresses: our sends go nowhere.
    plakora::TScoreboardExchangeThread exchange{nullptr, {0, 9, 9}, clock};
    platform::UdpSocket sender;
    Exchange()
    {
        sender.Open();
        sender.Bind(0, 0x7F000001);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Exchange* state = new Exchange();  // one socket for the whole run
    plakora::TScoreboardExchangeThread& exchange = state->exchange;

    // Chunks separated by '\n'; a chunk's first byte says what to do with the rest.
    size_t pos = 0;
    while (pos < size) {
        size_t end = pos;
        while (end < size && data[end] != '\n')
            ++end;
        if (end > pos) {
            const uint8_t op = data[pos];
            const std::string text(reinterpret_cast<const char*>(data + pos + 1), end - pos - 1);
            const uint32_t ip = 0x7F000000u | (uint32_t(op & 3) << 8) | 1u;
            switch ((op >> 2) & 3) {
            case 0: {  // a relayed text
                sockaddr_in from{};
                from.sin_family = AF_INET;
                from.sin_addr.s_addr = htonl(ip);
                from.sin_port = htons(4000);
                const std::u16string utf16 = platform::Cp1251ToUtf16(text);
                exchange.ProcessRelayedDatagram(utf16.c_str(), &from);
                break;
            }
            case 1: {  // a command for the first board, key from the low bits
                std::lock_guard lock(exchange.Lock());
                if (!exchange.Boards().empty())
                    exchange.QueueCommand(text, (op >> 4) % 19, *exchange.Boards().front());
                break;
            }
            case 2:  // time passes
                state->clock.Advance((op >> 4) * 1000);
                exchange.Pass();
                break;
            default:  // a datagram on our own socket
                state->sender.SendTo(platform::NetAddress{0x7F000001, exchange.LocalPort()}, text.data(), text.size());
                exchange.Pass();
                break;
            }
        }
        pos = end + 1;
    }

    std::lock_guard lock(exchange.Lock());
    for (const auto& board : exchange.Boards()) {
        for (size_t i = 0; i < board->Queue.size(); ++i) {
            if (board->Queue[i].Text.size() > plakora::TScoreboardExchangeThread::kMaxText)
                __builtin_trap();
            for (size_t j = i + 1; j < board->Queue.size(); ++j)
                if (board->Queue[i].Key == board->Queue[j].Key)
                    __builtin_trap();
        }
    }
    // Start every input from silence: boards drop after 15 s.
    state->clock.Advance(16000);
    exchange.Pass();
    return 0;
}
