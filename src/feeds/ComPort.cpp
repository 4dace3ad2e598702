/*
 * Keeps open serial terminals in a fixed table of slots chosen by the caller. OpenComPort turns a
 * port name into a device path, checks each settings text, configures the device raw and only then
 * fills the slot with the descriptor and rate. WriteComPort bounds each write by that stored rate,
 * and CloseComPort lowers RTS and empties the slot. A slot counts as open exactly while its
 * descriptor is non-negative.
 */
#include "feeds/ComPort.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// One port: fd -1 means closed; baud holds bits per second for the write's time limit and is
// nonzero whenever fd is open.
struct TComPortSlot {
    int fd = -1;
    unsigned baud = 0;
};

std::array<TComPortSlot, kComPortSlots> slots;

bool ValidSlot(int slot) { return slot >= 0 && slot < kComPortSlots; }

struct TSpeed {
    unsigned rate;
    speed_t code;
};

// Only rates listed here are accepted: "9600" finds B9600, but "9601" finds nothing and the open
// fails.
constexpr TSpeed kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// A whole number of decimal digits only, at most nine of them.
bool ParseCount(std::string_view text, unsigned& value)
{
    // With nine digits at most the value stays below one billion, so the unsigned arithmetic
    // cannot overflow.
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

const TSpeed* FindSpeed(std::string_view baudRate)
{
    unsigned rate;
    if (!ParseCount(baudRate, rate)) return nullptr;
    for (const TSpeed& speed : kSpeeds) {
        if (speed.rate == rate) return &speed;
    }
    return nullptr;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void SetModemLine(int fd, int line, bool on)
{
    // A device without modem lines (a pseudo-terminal) refuses; that changes nothing for the data.
    (void)::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

} // namespace

std::string ComDevicePath(std::string_view portName)
{
    // "COM3" gives "/dev/ttyS2". A bare "COM" is refused by the length check, so the digits are
    // never empty. A leading zero ("COM0", "COM03") or more than three digits gives an empty path.
    if (!portName.empty() && portName.front() == '/') return std::string(portName);
    if (portName.size() < 4 || Lower(portName[0]) != 'c' || Lower(portName[1]) != 'o' || Lower(portName[2]) != 'm')
        return {};
    const std::string_view digits = portName.substr(3);
    unsigned number;
    if (digits.front() == '0' || digits.size() > 3 || !ParseCount(digits, number)) return {};
    return "/dev/ttyS" + std::to_string(number - 1);
}

bool OpenComPort(const AnsiString& portName, const AnsiString& baudRate, const AnsiString& parity,
                 const AnsiString& stopBits, int slot)
{
    if (!ValidSlot(slot)) return false;
    // Paths go to the system in UTF-8.
    const std::string path = platform::Cp1251ToUtf8(ComDevicePath(portName));
    const TSpeed* speed = FindSpeed(baudRate);
    if (path.empty() || !speed) return false;
    if (parity != "N" && parity != "E" && parity != "O") return false;
    if (stopBits != "1" && stopBits != "2") return false;

    // O_NONBLOCK stops the open from waiting on modem lines, and later writes stay non-blocking so
    // the write loop can enforce its deadline. O_NOCTTY keeps the device from becoming the
    // process's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Only a terminal: a typed path to a file or anything else is never written into.
    struct stat info;
    termios settings;
    if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode) || !::isatty(fd) || ::tcgetattr(fd, &settings) != 0) {
        ::close(fd);
        return false;
    }
    ::cfmakeraw(&settings);
    // Size, parity, stop-bit and hardware flow bits are cleared first, so only the choices set
    // below take effect.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    if (parity != "N") settings.c_cflag |= PARENB | (parity == "O" ? PARODD : 0);
    if (stopBits == "2") settings.c_cflag |= CSTOPB;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With both at zero a read returns at once with whatever is buffered.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, speed->code) != 0 || ::cfsetospeed(&settings, speed->code) != 0 ||
        ::tcsetattr(fd, TCSANOW, &settings) != 0) {
        ::close(fd);
        return false;
    }
    SetModemLine(fd, TIOCM_DTR, false);
    SetModemLine(fd, TIOCM_RTS, true);
    ::tcflush(fd, TCIFLUSH);
    slots[slot] = TComPortSlot{fd, speed->rate};
    return true;
}

int WriteComPort(const char* bytes, int count, int slot, int graceMs)
{
    if (!ValidSlot(slot) || slots[slot].fd < 0 || count < 0) return -1;
    const TComPortSlot& port = slots[slot];
    // Ten bits a byte on the line: start, eight data bits, stop.
    const int64_t lineMs = static_cast<int64_t>(count) * 10 * 1000 / port.baud;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs + lineMs);
    int written = 0;
    while (written < count) {
        const ssize_t n = ::write(port.fd, bytes + written, static_cast<size_t>(count - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        // An interrupted write retries at once. A full device buffer waits in poll below for room.
        // Any other error fails the whole write.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return -1;
        pollfd wait{port.fd, POLLOUT, 0};
        // The wait never runs past the deadline. A timeout, error or hang-up returns -1, even if
        // some bytes were already written.
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0 || (wait.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return -1;
    }
    ::tcdrain(port.fd);
    return written;
}

void CloseComPort(int slot)
{
    if (!ValidSlot(slot) || slots[slot].fd < 0) return;
    // RTS is lowered here, undoing its raising at open.
    SetModemLine(slots[slot].fd, TIOCM_RTS, false);
    ::close(slots[slot].fd);
    // The empty slot has fd -1 again, so later writes refuse it and ComPortIsOpen reports false.
    slots[slot] = TComPortSlot{};
}

bool ComPortIsOpen(int slot) { return ValidSlot(slot) && slots[slot].fd >= 0; }
