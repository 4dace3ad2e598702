/*
 * Cuts the feed's bytes into frames. TakeFrame checks a "\r\nSTARTJSON:<n>:<kind>\r\n" header at
 * the front of the buffer, walks the UTF-8 body counting UTF-16 code units until n are covered,
 * and then removes the frame. ReadFrames alternates TakeFrame with Fill until enough frames
 * arrive, while ReadUntilClosed waits for the close first and then takes every frame at once.
 * error_ is set by TakeFrame and never cleared, and once it is set it ends ReadFrames.
 */
#include "support/results_client.h"

namespace testsupport {

namespace {
const std::string kPrefix = "\r\nSTARTJSON:";
}

bool ResultsFeedClient::TakeFrame(ResultsFrame& frame)
{
    // Too short to hold the prefix, so wait for more bytes rather than judge a partial header.
    if (buffer_.size() < kPrefix.size()) return false;
    if (buffer_.compare(0, kPrefix.size(), kPrefix) != 0) {
        error_ = "no frame header at: " + buffer_.substr(0, 40);
        return false;
    }
    const size_t headerEnd = buffer_.find("\r\n", kPrefix.size());
    if (headerEnd == std::string::npos) return false;
    const std::string fields = buffer_.substr(kPrefix.size(), headerEnd - kPrefix.size());
    const size_t colon = fields.find(':');
    // The header needs digits and then a colon: find_first_not_of lands on the colon only when
    // every byte before it is a digit, e.g. "12:UPDATE" gives 2 for both.
    if (colon == std::string::npos || colon == 0 || fields.find_first_not_of("0123456789") != colon) {
        error_ = "bad frame header: " + fields;
        return false;
    }
    const size_t length = std::stoul(fields.substr(0, colon));
    // Walk the UTF-8 body until it holds length UTF-16 code units.
    size_t at = headerEnd + 2;
    size_t units = 0;
    while (units < length) {
        if (at >= buffer_.size()) return false;
        const auto lead = static_cast<unsigned char>(buffer_[at]);
        const size_t bytes = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        if (bytes == 0) {
            error_ = "bad UTF-8 in a body";
            return false;
        }
        at += bytes;
        // A 4-byte sequence is a code point above U+FFFF, which is a surrogate pair in UTF-16: "é"
        // counts 2 bytes as 1 unit, and an emoji counts 4 bytes as 2.
        units += bytes == 4 ? 2 : 1;
    }
    // The last sequence may run past what has arrived, so wait for the rest.
    if (at > buffer_.size()) return false;
    frame.kind = fields.substr(colon + 1);
    frame.length = length;
    frame.header = buffer_.substr(0, headerEnd + 2);
    frame.body = buffer_.substr(headerEnd + 2, at - headerEnd - 2);
    buffer_.erase(0, at);
    return true;
}

std::vector<ResultsFrame> ResultsFeedClient::ReadFrames(size_t count, int timeoutMs)
{
    std::vector<ResultsFrame> frames;
    const int64_t end = NowMs() + timeoutMs;
    for (;;) {
        ResultsFrame frame;
        while (frames.size() < count && TakeFrame(frame)) frames.push_back(frame);
        if (frames.size() >= count || !error_.empty()) return frames;
        const int64_t left = end - NowMs();
        if (left <= 0 || !Fill(static_cast<int>(left))) return frames;
    }
}

std::vector<ResultsFrame> ResultsFeedClient::ReadUntilClosed(bool& closed, std::string& rest, int timeoutMs)
{
    std::string received;
    closed = WaitClosed(&received, timeoutMs);
    // WaitClosed has already moved buffer_ into received, so nothing that was buffered is lost
    // here.
    buffer_ = received;
    std::vector<ResultsFrame> frames;
    ResultsFrame frame;
    while (TakeFrame(frame)) frames.push_back(frame);
    // After an error this also holds the bad bytes, since TakeFrame leaves them in place.
    rest.swap(buffer_);
    buffer_.clear();
    return frames;
}

} // namespace testsupport
