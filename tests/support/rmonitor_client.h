#pragma once
// A client of the RMonitor feed over TCP on 127.0.0.1, as other timing software would connect:
// it reads CR LF records and never writes.
#include <cstdint>
#include <map>
#include <ostream>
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

// A scoreboard as RMonitor clients keep one, fed with what a client received: it splits each record
// at every comma (the protocol has no escape), drops the quotes of each field, and rejects a record
// with a number of fields other than its kind has, as the strict clients do. $B starts an empty board.
class RMonitorBoard {
public:
    struct Competitor {
        std::string firstName, lastName;   // from $A
        int position = 0, laps = 0;        // from $G
        std::string totalTime;
        int practicePosition = 0, bestLapNumber = 0;   // from $H
        std::string bestLapTime;
        std::string lastLapTime;   // from $J
        bool operator==(const Competitor&) const = default;
        friend void PrintTo(const Competitor& c, std::ostream* os)
        {
            *os << '"' << c.firstName << "\" \"" << c.lastName << "\" P" << c.position << " L" << c.laps << ' '
                << c.totalTime << " best P" << c.practicePosition << " #" << c.bestLapNumber << ' ' << c.bestLapTime
                << " last " << c.lastLapTime;
        }
    };

    // Takes received bytes; a record cut at the end waits for the rest.
    void Take(const std::string& bytes);

    int runId = 0;
    std::string runName;
    std::map<std::string, Competitor> competitors;   // by number as the records give it
    std::vector<std::string> rejected;

private:
    void Apply(const std::string& record);
    std::string pending_;
};

} // namespace testsupport
