#pragma once
// The retranslator's wire units: the fixed 20-byte frame (header 0x55AA, trailer 0xADDE) and the
// variable hit record (header 0x54AA), decoded from and encoded to little-endian bytes.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tamberlo {

constexpr size_t kFrameSize = 20;
constexpr uint16_t kFrameHeader = 0x55AA;
constexpr uint16_t kFrameTrailer = 0xADDE;
constexpr size_t kFrameTrailerOffset = 18;

constexpr uint16_t kRecordHeader = 0x54AA;
constexpr uint8_t kRecordTypeHit = 1;
constexpr size_t kHitRecordMinSize = 22;
// A record must at least reach its type byte to be a record at all.
constexpr size_t kRecordMinSize = 5;

// Frame types.
enum : uint16_t {
    ftHit = 1,             // in
    ftAcknowledge = 2,     // out
    ftStatus = 4,          // in
    ftTime = 5,            // out
    ftVersion = 6,         // in: the firmware version; out: the version request
    ftClock = 0xF7,        // out
    ftCommand = 0xFE,      // out
};

// Firmware from which acknowledgements are batched.
constexpr uint32_t kBatchedAckVersion = 0x20016;
// Bit of the status word that says the retranslator's clock is set.
constexpr uint16_t kStatusClockSet = 4;

using FrameBytes = std::array<uint8_t, kFrameSize>;

struct TRetranslatorFrame {
    uint16_t type = 0;
    uint16_t id = 0;
    uint64_t value = 0;   // bytes 6-13: time of a hit, payload of a command, version in the low 32 bits
    uint16_t x = 0;
    uint16_t y = 0;       // the status word of a status frame

    // bytes holds at least kFrameSize bytes; header and trailer are not checked here.
    static TRetranslatorFrame Decode(const uint8_t* bytes);
    FrameBytes Encode() const;
};

struct TRetranslatorRecord {
    uint16_t length = 0;
    uint8_t type = 0;
    uint16_t id = 0;
    uint64_t time = 0;
    uint16_t x = 0;
    uint8_t y = 0;
    uint16_t z = 0;
    uint16_t extra = 0;

    // bytes holds at least kHitRecordMinSize bytes.
    static TRetranslatorRecord Decode(const uint8_t* bytes);
};

// The outgoing frames. Time and clock frames carry the PC's time in whole seconds.
FrameBytes AcknowledgeFrame(uint16_t id, uint64_t time);
FrameBytes TimeFrame(uint64_t seconds);
FrameBytes VersionRequestFrame();
FrameBytes ClockFrame(uint64_t seconds);
FrameBytes CommandFrame(uint64_t payload);

// Payload of a command frame for a command code and its value; false for a code outside 1 to 7.
// The shift is 64-bit, so the value's highest byte is lost.
bool CommandPayload(int32_t command, uint64_t value, uint64_t& payload);

} // namespace tamberlo
