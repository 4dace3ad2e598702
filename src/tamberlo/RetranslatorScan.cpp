#include "tamberlo/RetranslatorScan.h"

#include <cstring>

#include "platform/cformat.h"
#include "tamberlo/LittleEndian.h"

namespace tamberlo {

namespace {

constexpr std::string_view kStatePrefix = "RETRANSLATORSTATE:";
constexpr std::string_view kScoreboardPrefix = "SCOREBOARD";

bool StartsWith(const uint8_t* p, size_t remaining, std::string_view prefix)
{
    return remaining >= prefix.size() && std::memcmp(p, prefix.data(), prefix.size()) == 0;
}

// How far a record at p moves the scan; 0 when p does not hold a usable record header, so the
// scan moves on by one byte (a zero or short length field must neither stall it nor overrun).
size_t RecordStep(const uint8_t* p, size_t remaining, TDatagramSink& sink)
{
    if (remaining < kRecordMinSize) return 0;
    size_t length = ReadLe16(p + 2);
    if (length > remaining) {
        // A passing whose own fields are all here is kept even when its length runs past the
        // datagram; moving on by that length ends the scan.
        if (p[4] == kRecordTypeHit && remaining >= kHitRecordMinSize) {
            sink.OnHitRecord(TRetranslatorRecord::Decode(p));
            return remaining;
        }
        return 0;
    }
    if (length < kRecordMinSize) return 0;
    // A hit record too short for its fields is skipped by its length like a foreign record type.
    if (p[4] == kRecordTypeHit && length >= kHitRecordMinSize) sink.OnHitRecord(TRetranslatorRecord::Decode(p));
    return length;
}

} // namespace

void ScanDatagram(const uint8_t* data, size_t length, TDatagramSink& sink)
{
    size_t pos = 0;
    while (pos < length) {
        const uint8_t* p = data + pos;
        size_t remaining = length - pos;

        if (StartsWith(p, remaining, kStatePrefix)) {
            int32_t number = 0, state = 0;
            uint32_t unused = 0;
            std::string_view text(reinterpret_cast<const char*>(p), remaining);
            if (platform::Scan(text, "RETRANSLATORSTATE:%d,%d,%lu", number, state, unused) == 3)
                sink.OnRetranslatorState(number, state);
            // Consumes nothing: the bytes are scanned on below.
        }

        if (StartsWith(p, remaining, kScoreboardPrefix)) {
            const void* nul = std::memchr(p, 0, remaining);
            size_t textLength = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : remaining;
            sink.OnScoreboardText(std::string_view(reinterpret_cast<const char*>(p), textLength));
            pos += textLength < remaining ? textLength + 1 : remaining;
            continue;
        }

        if (remaining >= kFrameSize && ReadLe16(p) == kFrameHeader && ReadLe16(p + kFrameTrailerOffset) == kFrameTrailer) {
            sink.OnFrame(TRetranslatorFrame::Decode(p));
            pos += kFrameSize;
            continue;
        }

        if (remaining >= 2 && ReadLe16(p) == kRecordHeader) {
            if (size_t step = RecordStep(p, remaining, sink)) {
                pos += step;
                continue;
            }
        }

        pos += 1;
    }
}

} // namespace tamberlo
