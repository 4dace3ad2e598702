#pragma once
// A client of the RMonitor feed over TCP on 127.0.0.1, as other timing software would connect:
// it reads CR LF records and never writes.
#include <cstdint>
#include <string>
#include <vector>

#include "support/wait.h"

namespace testsupport {

class RMonitorClient {
public:
    // receiveBuffer > 0 shrinks the receive buffer before connecting (a client that falls behind).
    explicit RMonitorClient(uint16_t port, int receiveBuffer = 0);
    ~RMonitorClient();
    RMonitorClient(const RMonitorClient&) = delete;
    RMonitorClient& operator=(const RMonitorClient&) = delete;

    bool Connected() const { return fd_ >= 0; }
    // Reads until count complete records (each with its CR LF) have arrived; fewer on timeout (a
    // safety net: expected records come long before) or close.
    std::vector<std::string> ReadRecords(size_t count, int timeoutMs = kSafetyTimeoutMs);
    // Everything waiting now, without waiting (for "nothing more was sent"): what a feed pass sent
    // on loopback is here once the pass returns.
    std::string ReadWaiting();
    // Reads until the feed closes the connection; true when it did within timeoutMs. The bytes read
    // on the way are appended to received.
    bool WaitClosed(std::string* received = nullptr, int timeoutMs = kSafetyTimeoutMs);

private:
    // One read of what is waiting, after up to waitMs; false at close or error.
    bool Fill(int waitMs);

    int fd_ = -1;
    bool closed_ = false;
    std::string buffer_;
};

} // namespace testsupport
