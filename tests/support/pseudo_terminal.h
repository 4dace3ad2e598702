#pragma once
// A pseudo-terminal pair standing in for a serial line: the code under test opens the terminal end
// by its path as it would a serial device; the test reads what arrives at the other end.
#include <string>

#include "support/wait.h"

namespace testsupport {

class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool IsOpen() const { return master_ >= 0; }
    // The path of the terminal end ("/dev/pts/N").
    const std::string& Path() const { return path_; }
    // Everything that has arrived now, without waiting.
    std::string ReadWaiting();
    // Reads until count bytes have arrived; fewer on timeout (a safety net).
    std::string Read(size_t count, int timeoutMs = kSafetyTimeoutMs);

private:
    int master_ = -1;
    // Held open so the line stays up while the code under test opens and closes its end.
    int keeper_ = -1;
    std::string path_;
};

} // namespace testsupport
