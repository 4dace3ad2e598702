#pragma once
// The scoreboard exchange: one UDP socket, the boards learned from their datagrams, and per board a
// queue of commands sent one at a time and resent until the board acknowledges.
#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "plakora/TScoreboardInstance.h"
#include "platform/clock.h"
#include "platform/net.h"
#include "platform/thread.h"
#include "platform/window_handle.h"

namespace plakora {

// The last picture given to the controller; kept, never transmitted.
struct TScoreboardImage {
    std::vector<uint8_t> Bits;
    int Width = 0;
    int Height = 0;
    int X = 0;
    int Y = 0;
};

class TScoreboardExchangeThread {
public:
    struct Ports {
        uint16_t local = 4309;        // where boards send to
        uint16_t board66 = 1309;      // boards whose address has 66 as third octet listen here
        uint16_t boardOther = 2309;   // every other board
    };

    static constexpr int kPassPauseMs = 10;
    static constexpr int64_t kResendMs = 1600;
    static constexpr int64_t kSilenceMs = 15000;
    static constexpr size_t kReceiveBuffer = 128;  // a longer datagram from a board is dropped
    static constexpr size_t kMaxText = 4095;        // a 4096-byte buffer with its NUL
    static constexpr int64_t kMaxImageBytes = 1048576;

    // The socket is opened and bound here; the passes run once Start() is called (tests may call
    // Pass() themselves instead).
    TScoreboardExchangeThread(HWND notify, const Ports& ports, const platform::Clock& clock);
    ~TScoreboardExchangeThread();
    TScoreboardExchangeThread(const TScoreboardExchangeThread&) = delete;
    TScoreboardExchangeThread& operator=(const TScoreboardExchangeThread&) = delete;

    // Guards the boards, their queues and the image. Recursive: a board walk queues under it.
    std::recursive_mutex& Lock() { return lock_; }
    // Only under Lock().
    std::vector<std::unique_ptr<TScoreboardInstance>>& Boards() { return boards_; }

    // A text starting "SCOREBOARD:CLEAR" empties the board's queue first; a command with the same
    // key takes the new text and keeps its turn; otherwise the command is appended. Texts longer
    // than the send buffer are cut.
    void QueueCommand(std::string_view text, int key, TScoreboardInstance& board);
    // A text another component received, handled as if it had come in on our socket.
    void ProcessRelayedDatagram(const char16_t* text, const sockaddr_in* sender);

    // The exchange thread: Start runs Pass with a 10 ms pause until Terminate; WaitFor joins it.
    void Start() { worker_.Start(); }
    void Terminate() { worker_.Terminate(); }
    bool Terminated() const { return worker_.Terminated(); }
    void WaitFor() { worker_.WaitFor(); }

    // One pass without the pause: read at most one datagram, then send what is due to each board.
    void Pass();
    void ReceiveDatagram();
    // Waits up to timeoutMs until a datagram is waiting on our socket.
    bool WaitDatagram(int timeoutMs) { return socket_.WaitReadable(timeoutMs); }

    void SetImage(const void* bits, int64_t bytes, int width, int height, int x, int y);
    TScoreboardImage Image();

    uint16_t LocalPort() const { return socket_.LocalPort(); }
    uint16_t BoardPort(uint32_t ip) const;

private:
    void Execute();
    void HandleFrom(const platform::NetAddress& from, std::string_view text);
    void HandleText(TScoreboardInstance& board, std::string_view text);
    void BoardStep();
    void Post(int code, intptr_t lParam);

    HWND notify_;
    Ports ports_;
    const platform::Clock& clock_;
    std::recursive_mutex lock_;
    platform::UdpSocket socket_;
    std::vector<std::unique_ptr<TScoreboardInstance>> boards_;
    TScoreboardImage image_;

    // Last: stopped and joined before any member its passes use is destroyed.
    platform::TThread worker_{[this] { Execute(); }};
};

// An IPv4 address (host order) as the board state message carries it: first octet lowest.
intptr_t AddressMessageValue(uint32_t ip);

} // namespace plakora
