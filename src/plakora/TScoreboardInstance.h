#pragma once
// One board the exchange knows, with its queue of commands waiting for acknowledgement.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/net.h"

namespace plakora {

struct TScoreboardCommand {
    int Key = 0;      // at most one queued command per key and board
    int Counter = 0;  // raised each time a newer text replaces this one
    std::string Text;  // the whole datagram
};

struct TScoreboardInstance {
    // Taken from the board's first datagram; the port is rewritten before every send.
    platform::NetAddress Address;
    std::deque<TScoreboardCommand> Queue;  // front first
    // Monotonic time of the last send; empty: the front command may go out at once.
    std::optional<int64_t> LastSendMs;
    int64_t LastReceiveMs = 0;  // monotonic time of the last datagram from the board
    int Model = 0;               // 0 until the board announced itself
    int SubModel = 1;
    int AckBits = 0;  // 1 first side, 2 second side, 3 complete; cleared by every send
    int SentKey = 0;
    int SentCounter = 0;
    bool Waiting = false;  // the command last sent waits for its acknowledgement
};

} // namespace plakora
