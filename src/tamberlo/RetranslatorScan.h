#pragma once
// The ordered scan of one datagram received on the link port: state texts, scoreboard texts, fixed
// frames and variable hit records, back to back in any mix. Every read is bounded by the datagram;
// bytes that match nothing are skipped one at a time.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tamberlo/TRetranslatorFrame.h"

namespace tamberlo {

class TDatagramSink {
public:
    virtual ~TDatagramSink() = default;
    // "RETRANSLATORSTATE:%d,%d,%lu" with all three numbers read.
    virtual void OnRetranslatorState(int32_t number, int32_t state) = 0;
    // A text that begins "SCOREBOARD", up to its first NUL or the end of the datagram.
    virtual void OnScoreboardText(std::string_view text) = 0;
    // A frame whose header and trailer match, of any type.
    virtual void OnFrame(const TRetranslatorFrame& frame) = 0;
    // A complete hit record (type 1, at least 22 bytes, within the datagram).
    virtual void OnHitRecord(const TRetranslatorRecord& record) = 0;
};

void ScanDatagram(const uint8_t* data, size_t length, TDatagramSink& sink);

} // namespace tamberlo
