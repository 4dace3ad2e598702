#include "support/rmonitor_client.h"

namespace testsupport {

std::vector<std::string> RMonitorClient::ReadRecords(size_t count, int timeoutMs)
{
    std::vector<std::string> records;
    const int64_t end = NowMs() + timeoutMs;
    for (;;) {
        size_t eol;
        while (records.size() < count && (eol = buffer_.find("\r\n")) != std::string::npos) {
            records.push_back(buffer_.substr(0, eol + 2));
            buffer_.erase(0, eol + 2);
        }
        if (records.size() >= count) return records;
        const int64_t left = end - NowMs();
        if (left <= 0 || !Fill(static_cast<int>(left))) return records;
    }
}

} // namespace testsupport
