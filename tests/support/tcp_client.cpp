#include "support/tcp_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace testsupport {

int64_t TcpTestClient::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

std::atomic<int> selfConnectionsRefused{0};

// A connection whose two ends are the same address and port: connect() to a port nobody listens on
// can pick that very port as its own local port, and the kernel then joins the socket to itself.
bool ConnectedToItself(int fd)
{
    sockaddr_in local{}, peer{};
    socklen_t localSize = sizeof local, peerSize = sizeof peer;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
        return false;
    return local.sin_port == peer.sin_port && local.sin_addr.s_addr == peer.sin_addr.s_addr;
}

} // namespace

// A connection to itself is closed and the connect tried again from a new socket (a new local port):
// kept, it would hold the very port that the server is about to bind, and no byte would ever come.
TcpTestClient::TcpTestClient(uint16_t port, int receiveBuffer)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int attempt = 0; attempt < 100; ++attempt) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return;
        if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        const bool connected = ::connect(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
        if (connected && !ConnectedToItself(fd_)) return;
        ::close(fd_);
        fd_ = -1;
        if (!connected) return;
        ++selfConnectionsRefused;
    }
}

int TcpTestClient::SelfConnectionsRefused() { return selfConnectionsRefused; }

TcpTestClient::~TcpTestClient()
{
    if (fd_ >= 0) ::close(fd_);
}

bool TcpTestClient::Send(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool TcpTestClient::Fill(int waitMs)
{
    if (fd_ < 0 || closed_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, waitMs < 0 ? 0 : waitMs) <= 0) return true;
    char chunk[65536];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
        closed_ = true;
        return false;
    }
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
}

std::string TcpTestClient::ReadWaiting()
{
    for (;;) {
        const size_t before = buffer_.size();
        if (!Fill(0) || buffer_.size() == before) break;
    }
    std::string out;
    out.swap(buffer_);
    return out;
}

bool TcpTestClient::WaitClosed(std::string* received, int timeoutMs)
{
    const int64_t end = NowMs() + timeoutMs;
    while (!closed_ && NowMs() < end) Fill(static_cast<int>(end - NowMs()));
    if (received) received->append(buffer_);
    buffer_.clear();
    return closed_;
}

} // namespace testsupport
