/*
 * Wraps IPv4 POSIX sockets for UDP datagrams, TCP connections and a TCP listener. Each class owns
 * one descriptor, with -1 meaning closed, and gives it back in Close and in its destructor.
 * Addresses travel as NetAddress in host byte order and are converted to network order only at the
 * system call. Sockets are made non-blocking and close-on-exec, so callers wait with WaitReadable
 * or WaitAnyReadable before reading. The receive calls tell "nothing waiting" apart from errors.
 * Connect alone waits, and it leaves the connected socket in blocking mode.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// Converts host order to network order: ip 0x7F000001 and port 8080 go through htonl and htons
// into the layout bind, connect and sendto expect.
sockaddr_in ToSockaddr(const NetAddress& a)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(a.ip);
    sa.sin_port = htons(a.port);
    return sa;
}

// Returns 0 for a closed socket or a failed getsockname; after binding port 0 it gives the port
// the system picked.
uint16_t BoundPort(int fd)
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

// Reads the current status flags first, so only O_NONBLOCK changes and the other flags stay as
// they were.
bool SetFlag(int fd, bool nonBlocking)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    return fcntl(fd, F_SETFL, nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

} // namespace

std::string IpToString(uint32_t ip)
{
    return std::to_string(ip >> 24) + "." + std::to_string((ip >> 16) & 0xFF) + "." +
           std::to_string((ip >> 8) & 0xFF) + "." + std::to_string(ip & 0xFF);
}

// Only what inet_pton takes as an IPv4 address is accepted, and ip is left untouched on failure.
bool ParseIp(const std::string& text, uint32_t& ip)
{
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    ip = ntohl(a.s_addr);
    return true;
}

UdpSocket::~UdpSocket() { Close(); }

bool UdpSocket::Open()
{
    // Closing first means reopening does not keep the earlier descriptor open.
    Close();
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    return fd_ >= 0;
}

// ip 0 binds every local address.
bool UdpSocket::Bind(uint16_t port, uint32_t ip)
{
    if (fd_ < 0) return false;
    const sockaddr_in sa = ToSockaddr({ip, port});
    return ::bind(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
}

bool UdpSocket::SetBroadcast(bool on)
{
    const int v = on ? 1 : 0;
    return fd_ >= 0 && setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &v, sizeof v) == 0;
}

bool UdpSocket::SetReceiveBuffer(int bytes)
{
    return fd_ >= 0 && setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

void UdpSocket::Close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

uint16_t UdpSocket::LocalPort() const { return BoundPort(fd_); }

// A send that takes fewer bytes than length counts as failed; MSG_NOSIGNAL keeps a send error from
// raising SIGPIPE.
bool UdpSocket::SendTo(const NetAddress& to, const void* data, size_t length)
{
    if (fd_ < 0) return false;
    const sockaddr_in sa = ToSockaddr(to);
    return ::sendto(fd_, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) ==
           static_cast<ssize_t>(length);
}

int UdpSocket::ReceiveFrom(void* buffer, size_t capacity, NetAddress& from)
{
    if (fd_ < 0) return -1;
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // With MSG_TRUNC, recvfrom returns the datagram's real length even when it is longer than the
    // buffer, and the datagram is consumed either way.
    const ssize_t n = ::recvfrom(fd_, buffer, capacity, MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &len);
    if (n < 0) return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
    from.ip = ntohl(sa.sin_addr.s_addr);
    from.port = ntohs(sa.sin_port);
    // For example, a 1500-byte datagram read into a 512-byte buffer gives n = 1500 > 512, so -2 is
    // returned. from is still filled in.
    if (static_cast<size_t>(n) > capacity) return -2;
    return static_cast<int>(n);
}

namespace {
// Returns true only when POLLIN is set, so an error or hang-up reported without POLLIN gives
// false.
bool WaitFdReadable(int fd, int timeoutMs)
{
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
}
} // namespace

// Unlike WaitFdReadable, any event counts here, errors and hang-ups included. When every fd is -1
// the call returns false at once, without waiting.
bool WaitAnyReadable(const std::vector<int>& fds, int timeoutMs)
{
    std::vector<pollfd> polled;
    for (const int fd : fds) {
        if (fd >= 0) polled.push_back(pollfd{fd, POLLIN, 0});
    }
    if (polled.empty()) return false;
    return ::poll(polled.data(), polled.size(), timeoutMs) > 0;
}

bool UdpSocket::WaitReadable(int timeoutMs) { return WaitFdReadable(fd_, timeoutMs); }

TcpSocket::~TcpSocket() { Close(); }

// The self-move check keeps the socket from closing its own descriptor before taking it.
TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept
{
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void TcpSocket::Close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// EINTR is retried. A full send buffer returns 0 bytes taken rather than an error.
long TcpSocket::Send(const void* data, size_t length)
{
    if (fd_ < 0) return -1;
    for (;;) {
        const ssize_t n = ::send(fd_, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        return n < 0 ? -1 : static_cast<long>(n);
    }
}

// recv returning 0 means the peer closed. -2 also covers a socket that is not open.
long TcpSocket::Receive(void* buffer, size_t capacity)
{
    if (fd_ < 0) return -2;
    const ssize_t n = ::recv(fd_, buffer, capacity, MSG_DONTWAIT);
    if (n < 0) return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? -1 : -2;
    return static_cast<long>(n);
}

bool TcpSocket::Connect(const NetAddress& to, int timeoutMs)
{
    Close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return false;
    const sockaddr_in sa = ToSockaddr(to);
    // A non-blocking connect usually reports EINPROGRESS. The socket becomes writable once the
    // handshake ends, and SO_ERROR then tells whether it succeeded. A timeout (poll returns 0) or
    // any error closes the socket.
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        if (errno != EINPROGRESS) { Close(); return false; }
        pollfd p{fd_, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        if (::poll(&p, 1, timeoutMs) <= 0 || getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            Close();
            return false;
        }
    }
    // The result is whether blocking mode could be restored on the connected socket.
    return SetFlag(fd_, false);
}

bool TcpSocket::SetNonBlocking(bool on) { return fd_ >= 0 && SetFlag(fd_, on); }

// Returns {0, 0} when the socket is closed or not connected.
NetAddress TcpSocket::Peer() const
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (fd_ < 0 || getpeername(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return {};
    return {ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port)};
}

TcpListener::~TcpListener() { Close(); }

bool TcpListener::Listen(uint16_t port, uint32_t ip, int backlog)
{
    Close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    const int one = 1;
    // SO_REUSEADDR lets a restarted listener bind a port whose old connections are still winding
    // down.
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in sa = ToSockaddr({ip, port});
    // On a failed bind or listen the socket is closed, so IsOpen reports false afterwards.
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd_, backlog) != 0) {
        Close();
        return false;
    }
    return true;
}

void TcpListener::Close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

uint16_t TcpListener::LocalPort() const { return BoundPort(fd_); }

bool TcpListener::WaitReadable(int timeoutMs) { return WaitFdReadable(fd_, timeoutMs); }

TcpSocket TcpListener::Accept()
{
    if (fd_ < 0) return TcpSocket();
    // accept4 returns -1 when no connection waits, which makes an empty TcpSocket. The peer's
    // address is available afterwards through Peer.
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return TcpSocket(fd);
}

std::vector<uint32_t> DirectedBroadcastAddresses()
{
    std::vector<uint32_t> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_netmask) continue;
        if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_BROADCAST)) continue;
        const uint32_t addr = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
        const uint32_t mask = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
        out.push_back(addr | ~mask);
    }
    freeifaddrs(list);
    return out;
}

} // namespace platform
