/*
 * Splits the TCP stream into CR LF records in two ways. RMonitorClient::ReadRecords hands raw
 * records, terminator kept, to a test. RMonitorBoard::Take buffers bytes across calls and passes
 * each whole record, terminator dropped, to Apply. Apply checks the record's field count and then
 * updates the board.
 */
#include "support/rmonitor_client.h"

namespace testsupport {

std::vector<std::string> RMonitorClient::ReadRecords(size_t count, int timeoutMs)
{
    std::vector<std::string> records;
    const int64_t end = NowMs() + timeoutMs;
    for (;;) {
        size_t eol;
        // Stops at count, and records beyond it stay in buffer_ for the next call.
        while (records.size() < count && (eol = buffer_.find("\r\n")) != std::string::npos) {
            records.push_back(buffer_.substr(0, eol + 2));
            buffer_.erase(0, eol + 2);
        }
        if (records.size() >= count) return records;
        const int64_t left = end - NowMs();
        // Fill returns true after a quiet wait, so the loop runs on until the deadline or the
        // close.
        if (left <= 0 || !Fill(static_cast<int>(left))) return records;
    }
}

void RMonitorBoard::Take(const std::string& bytes)
{
    pending_ += bytes;
    size_t eol;
    while ((eol = pending_.find("\r\n")) != std::string::npos) {
        Apply(pending_.substr(0, eol));
        pending_.erase(0, eol + 2);
    }
}

void RMonitorBoard::Apply(const std::string& record)
{
    std::vector<std::string> fields;
    size_t begin = 0;
    for (;;) {
        const size_t comma = record.find(',', begin);
        // The last field runs to the end of the record. A record with no comma is one field, and
        // one whose kind is not in the table below is rejected.
        std::string field = record.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
        fields.push_back(field);
        if (comma == std::string::npos) break;
        begin = comma + 1;
    }
    // Counts include the kind itself: "$J" with a number and two times is 4. $I, $JX and $F pass
    // this check but change nothing below.
    static const std::map<std::string, size_t> kFieldCounts = {
        {"$I", 3}, {"$B", 3}, {"$A", 8}, {"$J", 4}, {"$JX", 5}, {"$F", 6}, {"$G", 5}, {"$H", 5}};
    const auto kind = kFieldCounts.find(fields[0]);
    if (kind == kFieldCounts.end() || kind->second != fields.size()) {
        rejected.push_back(record);
        return;
    }
    if (fields[0] == "$B") {
        runId = std::stoi(fields[1]);
        runName = fields[2];
        // A new run empties the board, so competitors of the previous run do not carry over.
        competitors.clear();
    } else if (fields[0] == "$A") {
        // operator[] adds a competitor on first mention, so any handled record kind can create
        // one. $G and $H key by their third field, $A and $J by their second.
        Competitor& c = competitors[fields[1]];
        c.firstName = fields[4];
        c.lastName = fields[5];
    } else if (fields[0] == "$G") {
        Competitor& c = competitors[fields[2]];
        c.position = std::stoi(fields[1]);
        c.laps = std::stoi(fields[3]);
        c.totalTime = fields[4];
    } else if (fields[0] == "$H") {
        Competitor& c = competitors[fields[2]];
        c.practicePosition = std::stoi(fields[1]);
        c.bestLapNumber = std::stoi(fields[3]);
        c.bestLapTime = fields[4];
    } else if (fields[0] == "$J") {
        competitors[fields[1]].lastLapTime = fields[2];
    }
}

} // namespace testsupport
