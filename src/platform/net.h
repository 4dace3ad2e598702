#pragma once
// Small wrappers over POSIX sockets. Addresses and ports are in host byte order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct NetAddress {
    uint32_t ip = 0;     // host byte order; 0x7F000001 is 127.0.0.1
    uint16_t port = 0;
    bool operator==(const NetAddress&) const = default;
};

std::string IpToString(uint32_t ip);
bool ParseIp(const std::string& text, uint32_t& ip);

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    bool Open();                           // creates the socket, non-blocking
    bool Bind(uint16_t port, uint32_t ip = 0);
    bool SetBroadcast(bool on);
    bool SetReceiveBuffer(int bytes);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();
    uint16_t LocalPort() const;

    bool SendTo(const NetAddress& to, const void* data, size_t length);
    // Non-blocking receive into buffer. Returns the datagram's length, 0 when nothing is waiting,
    // -1 on error. A datagram longer than the buffer is consumed and reported as -2 (dropped).
    int ReceiveFrom(void* buffer, size_t capacity, NetAddress& from);
    // Waits up to timeoutMs for a datagram to be readable.
    bool WaitReadable(int timeoutMs);

    int Fd() const { return fd_; }

private:
    int fd_ = -1;
};

class TcpSocket {
public:
    explicit TcpSocket(int fd = -1) : fd_(fd) {}
    ~TcpSocket();
    TcpSocket(TcpSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    void Close();
    // Sends without SIGPIPE and without blocking; returns the bytes taken, or -1 on error.
    long Send(const void* data, size_t length);
    // Non-blocking read: bytes read, 0 when the peer closed, -1 when nothing is waiting, -2 on error.
    long Receive(void* buffer, size_t capacity);
    // Blocking connect to ip:port (for tests and clients).
    bool Connect(const NetAddress& to, int timeoutMs = 2000);
    bool SetNonBlocking(bool on);
    int Fd() const { return fd_; }
    NetAddress Peer() const;

private:
    int fd_;
};

class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // SO_REUSEADDR, bind, listen, non-blocking.
    bool Listen(uint16_t port, uint32_t ip = 0, int backlog = 16);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();
    uint16_t LocalPort() const;
    // Non-blocking accept; the accepted socket is non-blocking. Empty socket when none waits.
    TcpSocket Accept();
    // Waits up to timeoutMs for a connection to accept.
    bool WaitReadable(int timeoutMs);
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
};

// Waits up to timeoutMs until one of the sockets has something to read (data, a connection, a close
// or an error); closed ones (-1) are skipped. False when none has.
bool WaitAnyReadable(const std::vector<int>& fds, int timeoutMs);

// Directed broadcast address (address | ~netmask) of every IPv4 interface that is up and can
// broadcast, in the order the system lists them.
std::vector<uint32_t> DirectedBroadcastAddresses();

} // namespace platform
