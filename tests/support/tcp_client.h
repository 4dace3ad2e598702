#pragma once
// A TCP client of one of our servers on 127.0.0.1, as other software would connect: it reads what
// the server sends into a buffer that the protocol's own client takes apart.
#include <cstdint>
#include <string>
#include <string_view>

#include "support/wait.h"

namespace testsupport {

class TcpTestClient {
public:
    // receiveBuffer > 0 shrinks the receive buffer before connecting (a client that falls behind).
    explicit TcpTestClient(uint16_t port, int receiveBuffer = 0);
    ~TcpTestClient();
    TcpTestClient(const TcpTestClient&) = delete;
    TcpTestClient& operator=(const TcpTestClient&) = delete;

    // Connected to a server: never to itself (see the constructor).
    bool Connected() const { return fd_ >= 0; }
    // How many connections to themselves the clients of this process closed so far.
    static int SelfConnectionsRefused();
    // Sends all bytes; false when the connection does not take them.
    bool Send(std::string_view bytes);
    // Everything waiting now, without waiting (for "nothing more was sent"): what a server pass sent
    // on loopback is here once the pass returns.
    std::string ReadWaiting();
    // Reads until the server closes the connection; true when it did within timeoutMs. The bytes
    // read on the way are appended to received.
    bool WaitClosed(std::string* received = nullptr, int timeoutMs = kSafetyTimeoutMs);

protected:
    // One read of what is waiting, after up to waitMs; false at close or error.
    bool Fill(int waitMs);
    static int64_t NowMs();

    std::string buffer_;

private:
    int fd_ = -1;
    bool closed_ = false;
};

} // namespace testsupport
