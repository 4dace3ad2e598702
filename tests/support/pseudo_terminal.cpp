/*
 * Opens a pseudo-terminal master, unlocks and names its terminal end, and keeps that end open
 * through keeper_. Both reads poll the master: ReadWaiting drains whatever has arrived without
 * waiting, while Read waits until count bytes have come or its deadline passes.
 */
#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace testsupport {

PseudoTerminal::PseudoTerminal()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return;
    char name[128];
    // On any failure master_ returns to -1, so IsOpen is false and path_ stays empty.
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
        ::close(master_);
        master_ = -1;
        return;
    }
    path_ = name;
    keeper_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
}

PseudoTerminal::~PseudoTerminal()
{
    if (keeper_ >= 0) ::close(keeper_);
    if (master_ >= 0) ::close(master_);
}

std::string PseudoTerminal::ReadWaiting()
{
    std::string out;
    char chunk[4096];
    for (;;) {
        pollfd p{master_, POLLIN, 0};
        // A zero poll timeout returns once nothing is waiting.
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return out;
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n <= 0) return out;
        out.append(chunk, static_cast<size_t>(n));
    }
}

std::string PseudoTerminal::Read(size_t count, int timeoutMs)
{
    std::string out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char chunk[4096];
    while (out.size() < count) {
        // The time left is recomputed each pass, so partial reads share one deadline: 5000 ms with
        // 3000 spent leaves 2000. Each read takes up to 4096 bytes, so the result can exceed
        // count.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0 || !(p.revents & POLLIN)) break;
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n <= 0) break;
        out.append(chunk, static_cast<size_t>(n));
    }
    return out;
}

} // namespace testsupport
