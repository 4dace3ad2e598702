/*
 * Runs the scoreboard UDP exchange. Each pass reads at most one datagram and files it under the
 * board with the same IPv4 address; a board becomes known only from a text starting with the
 * prefix. The pass then drops boards silent too long and sends or resends the front command of
 * each board's queue. Acknowledgements arriving in later passes pop that command. Every step that
 * touches the boards, their queues, the image or the socket holds the recursive lock, so other
 * threads can queue commands or relay datagrams between passes.
 */
#include "plakora/TScoreboardExchangeThread.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "plakora/ScoreboardCommands.h"
#include "plakora/plakora.h"
#include "platform/cformat.h"
#include "platform/debug_output.h"
#include "platform/strings.h"

namespace plakora {

// Reverses the four bytes of a host-order address. For example, 0xC0A84205 becomes 0x0542A8C0,
// which puts the first octet (0xC0) in the lowest byte.
intptr_t AddressMessageValue(uint32_t ip)
{
    const uint32_t firstOctetLowest = ((ip >> 24) & 0xFFu) | ((ip >> 8) & 0xFF00u) | ((ip << 8) & 0xFF0000u) |
                                      ((ip << 24) & 0xFF000000u);
    return static_cast<intptr_t>(firstOctetLowest);
}

TScoreboardExchangeThread::TScoreboardExchangeThread(HWND notify, const Ports& ports, const platform::Clock& clock)
    : notify_(notify), ports_(ports), clock_(clock)
{
    // Non-blocking whether or not the bind succeeds: the receive runs under the lock, and a
    // blocking read there would freeze every caller. Without the port we still learn boards from
    // relayed texts.
    socket_.Open();
    socket_.Bind(ports_.local);
}

TScoreboardExchangeThread::~TScoreboardExchangeThread()
{
    // Stop the passes before our members go away.
    worker_.Terminate();
    worker_.WaitFor();
}

uint16_t TScoreboardExchangeThread::BoardPort(uint32_t ip) const
{
    // Takes the third octet from bits 8..15. For 0xC0A84205 that is 0x42 = 66, so the board gets
    // ports_.board66; any other value gets boardOther.
    return ((ip >> 8) & 0xFFu) == 66 ? ports_.board66 : ports_.boardOther;
}

void TScoreboardExchangeThread::Execute()
{
    // Pause returns early once Terminate is called, so a stop request waits for at most the
    // current pass.
    while (!worker_.Terminated()) {
        Pass();
        worker_.Pause(kPassPauseMs);
    }
    // Forgets the boards and closes the socket under the lock, so no caller can be reading
    // Boards() while they go away.
    std::lock_guard guard(lock_);
    boards_.clear();
    socket_.Close();
}

void TScoreboardExchangeThread::Pass()
{
    {
        // The receive and the board step take the lock separately, so a caller waiting in
        // QueueCommand or ProcessRelayedDatagram can get in between them.
        std::lock_guard guard(lock_);
        ReceiveDatagram();
    }
    std::lock_guard guard(lock_);
    BoardStep();
}

void TScoreboardExchangeThread::ReceiveDatagram()
{
    // Locking again is allowed because the mutex is recursive; this keeps the method safe to call
    // on its own.
    std::lock_guard guard(lock_);
    char buffer[kReceiveBuffer];
    platform::NetAddress from;
    const int length = socket_.ReceiveFrom(buffer, sizeof buffer, from);
    if (length <= 0)  // nothing waiting, an error, or a datagram too long for the buffer
        return;
    HandleFrom(from, std::string_view(buffer, static_cast<size_t>(length)));
}

void TScoreboardExchangeThread::ProcessRelayedDatagram(const char16_t* text, const sockaddr_in* sender)
{
    // A relayed text with no sender is dropped, and a null text counts as empty. The text is cut
    // to kMaxText after conversion, and the sender is turned from network byte order into the
    // host-order address our own socket reports.
    if (!sender)
        return;
    std::string converted = platform::Utf16ToCp1251(text ? std::u16string_view(text) : std::u16string_view());
    if (converted.size() > kMaxText)
        converted.resize(kMaxText);
    platform::NetAddress from;
    from.ip = ntohl(sender->sin_addr.s_addr);
    from.port = ntohs(sender->sin_port);
    std::lock_guard guard(lock_);
    HandleFrom(from, converted);
}

void TScoreboardExchangeThread::HandleFrom(const platform::NetAddress& from, std::string_view text)
{
    // A board is matched by IP alone: a datagram from any port of a known board's address counts
    // as that board's.
    for (auto& board : boards_) {
        if (board->Address.ip == from.ip) {
            HandleText(*board, text);
            return;
        }
    }
    // Boards and the relay always speak "SCOREBOARD:"; anything else from a stranger must not make
    // it a board that receives our commands, the Wi-Fi password or the boot code.
    if (!StartsWith(text, kPrefix))
        return;
    // The board is only appended after its first text has been handled, so a model announcement in
    // that first datagram already sets Model.
    auto board = std::make_unique<TScoreboardInstance>();
    board->Address = from;
    HandleText(*board, text);
    boards_.push_back(std::move(board));
}

void TScoreboardExchangeThread::HandleText(TScoreboardInstance& board, std::string_view text)
{
    // Any text keeps the board alive, including one that matches none of the prefixes below,
    // because BoardStep drops a board based on LastReceiveMs.
    board.LastReceiveMs = clock_.MonotonicMs();
    platform::OutputDebugText("IN :" + std::string(text));

    if (StartsWith(text, kAck)) {
        board.AckBits |= 3;
    } else if (StartsWith(text, kAckSide1)) {
        // For model 139, an acknowledgement from either side completes the command.
        board.AckBits |= board.Model == 139 ? 3 : 1;
    } else if (StartsWith(text, kAckSide2)) {
        board.AckBits |= board.Model == 139 ? 3 : 2;
    } else if (StartsWith(text, kRemoteControl)) {
        Post(seRemoteControl, 0);
    } else if (StartsWith(text, kPrefix)) {
        int32_t model = 0;
        // The scan returns 1 only when digits follow the prefix. The second scan below reuses the
        // same text and reads the sub-model after a colon.
        if (platform::Scan(text, "SCOREBOARD:%d", model) == 1) {
            Post(seBoardModel, model);
            if (board.Address.ip != 0)
                Post(seBoardAddress, AddressMessageValue(board.Address.ip));
            board.Model = model;
        }
        int32_t subModel = 0;
        if (platform::Scan(text, "SCOREBOARD:%d:%d", model, subModel) == 2)
            board.SubModel = subModel;
    }

    // For example, a command with key 5 and counter 0 is sent. Then QueueCommand replaces its
    // text, raising the counter to 1, and the acknowledgement arrives. The counter no longer
    // matches, so the command stays queued and is resent with its new text.
    if (board.Waiting && board.AckBits == 3) {
        board.Waiting = false;
        board.LastSendMs.reset();
        // The key matters too: a CLEAR queued after the send replaced the whole queue, and a late
        // acknowledgement of the removed command must not take the unsent CLEAR with it.
        if (!board.Queue.empty() && board.Queue.front().Counter == board.SentCounter &&
            board.Queue.front().Key == board.SentKey)
            board.Queue.pop_front();
    }
}

void TScoreboardExchangeThread::BoardStep()
{
    for (size_t i = 0; i < boards_.size();) {
        TScoreboardInstance& board = *boards_[i];
        const int64_t now = clock_.MonotonicMs();
        // Silence is measured from the last datagram of any kind. A board that never answers
        // disappears kSilenceMs after its first datagram.
        if (now - board.LastReceiveMs > kSilenceMs) {
            Post(seBoardLost, 0);
            // After an erase, i already points to the next board, so it is not increased.
            boards_.erase(boards_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
        // With a last send at 1000 ms, a pass at 2000 ms skips the board (1000 < 1600). The
        // command goes out again at 2600 ms or later, until the acknowledgement clears LastSendMs.
        if (board.Queue.empty() || (board.LastSendMs && now - *board.LastSendMs < kResendMs))
            continue;
        const TScoreboardCommand& front = board.Queue.front();
        // The key and counter are recorded before the send so that HandleText can tell whether a
        // later acknowledgement still belongs to the front command.
        board.SentKey = front.Key;
        board.SentCounter = front.Counter;
        // A command with empty text is never sent and stays at the front.
        if (front.Text.empty())
            continue;
        const std::string text = front.Text;
        // Clearing the bits before each send means an acknowledgement from an earlier send cannot
        // complete this one.
        board.AckBits = 0;
        board.Address.port = BoardPort(board.Address.ip);
        socket_.SendTo(board.Address, text.data(), text.size());
        platform::OutputDebugText("OUT:" + platform::IpToString(board.Address.ip) + ":" +
                                  std::to_string(board.Address.port) + " " + MaskSecrets(text));
        board.LastSendMs = now;
        if (board.SentKey == kKeyBrightness) {
            // Brightness goes out once and is never acknowledged.
            board.Queue.pop_front();
            board.LastSendMs.reset();
        } else {
            board.Waiting = true;
        }
    }
}

void TScoreboardExchangeThread::QueueCommand(std::string_view text, int key, TScoreboardInstance& board)
{
    std::lock_guard guard(lock_);
    // The text is cut before the CLEAR check and the key search, so the stored text never exceeds
    // kMaxText.
    if (text.size() > kMaxText)
        text = text.substr(0, kMaxText);
    if (StartsWith(text, kClear))
        board.Queue.clear();
    // For example, with queue [A key 1, B key 2], a new text for key 2 replaces B's text and
    // raises its counter to 1. B stays second in the queue.
    for (auto& command : board.Queue) {
        if (command.Key == key) {
            ++command.Counter;
            command.Text.assign(text);
            return;
        }
    }
    board.Queue.push_back(TScoreboardCommand{key, 0, std::string(text)});
}

void TScoreboardExchangeThread::SetImage(const void* bits, int64_t bytes, int width, int height, int x, int y)
{
    // A null pointer, an empty image or one over 1 MiB leaves the stored image unchanged. Width,
    // height and position are not checked against the byte count.
    if (!bits || bytes <= 0 || bytes > kMaxImageBytes)
        return;
    std::lock_guard guard(lock_);
    const auto* first = static_cast<const uint8_t*>(bits);
    image_.Bits.assign(first, first + bytes);
    image_.Width = width;
    image_.Height = height;
    image_.X = x;
    image_.Y = y;
}

TScoreboardImage TScoreboardExchangeThread::Image()
{
    std::lock_guard guard(lock_);
    // The image is returned by value, so the caller gets a copy taken under the lock.
    return image_;
}

void TScoreboardExchangeThread::Post(int code, intptr_t lParam)
{
    // The state code travels as wParam, and the value (a model or an address) travels as lParam.
    platform::PostMessageTo(notify_, WM_SCOREBOARD_STATE, static_cast<uintptr_t>(code), lParam);
}

} // namespace plakora
