#pragma once
// A client of the JSON results feed over TCP on 127.0.0.1, as other display software would read it:
// a frame is "\r\nSTARTJSON:<n>:<kind>\r\n" and a UTF-8 body of n UTF-16 code units, so the client
// decodes the body to know where it ends. It also sends column requests.
#include <cstdint>
#include <string>
#include <vector>

#include "support/tcp_client.h"

namespace testsupport {

struct ResultsFrame {
    std::string kind;     // "REFRESH" or "UPDATE"
    size_t length = 0;    // as the header says
    std::string header;   // the header line as received
    std::string body;     // UTF-8 bytes of exactly length UTF-16 code units
};

class ResultsFeedClient : public TcpTestClient {
public:
    using TcpTestClient::TcpTestClient;

    // Reads until count whole frames have arrived; fewer on timeout (a safety net), close, or bytes
    // that are not a frame (then StreamError() says what was wrong).
    std::vector<ResultsFrame> ReadFrames(size_t count, int timeoutMs = kSafetyTimeoutMs);
    const std::string& StreamError() const { return error_; }
    // Reads frames until the feed closes the connection (false in closed when it did not within
    // timeoutMs); rest is what followed the last whole frame.
    std::vector<ResultsFrame> ReadUntilClosed(bool& closed, std::string& rest, int timeoutMs = kSafetyTimeoutMs);

private:
    // Takes one whole frame from the front of the buffer; false when it is not all there yet or the
    // bytes are not a frame.
    bool TakeFrame(ResultsFrame& frame);

    std::string error_;
};

} // namespace testsupport
