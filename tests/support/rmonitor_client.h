#pragma once
// A client of the RMonitor feed over TCP on 127.0.0.1, as other timing software would connect:
// it reads CR LF records and never writes.
#include <cstdint>
#include <string>
#include <vector>

#include "support/tcp_client.h"

namespace testsupport {

class RMonitorClient : public TcpTestClient {
public:
    using TcpTestClient::TcpTestClient;

    // Reads until count complete records (each with its CR LF) have arrived; fewer on timeout (a
    // safety net: expected records come long before) or close.
    std::vector<std::string> ReadRecords(size_t count, int timeoutMs = kSafetyTimeoutMs);
};

} // namespace testsupport
