/*
 * Converts between the retranslator's little-endian wire layout and the frame and record structs,
 * and builds each outgoing 20-byte frame from a type and a value. Decode reads fixed offsets and
 * checks neither header, trailer nor length, so callers must vet the bytes first; Encode writes
 * the header and trailer itself.
 */
#include "tamberlo/TRetranslatorFrame.h"

#include "tamberlo/LittleEndian.h"

namespace tamberlo {

TRetranslatorFrame TRetranslatorFrame::Decode(const uint8_t* bytes)
{
    TRetranslatorFrame f;
    // Frame layout: bytes 0-1 header (not read), 2-3 type, 4-5 id, 6-13 value, 14-15 x, 16-17 y,
    // 18-19 trailer.
    f.type = ReadLe16(bytes + 2);
    f.id = ReadLe16(bytes + 4);
    f.value = ReadLe64(bytes + 6);
    f.x = ReadLe16(bytes + 14);
    f.y = ReadLe16(bytes + 16);
    return f;
}

FrameBytes TRetranslatorFrame::Encode() const
{
    FrameBytes b{};
    WriteLe16(b.data(), kFrameHeader);
    WriteLe16(b.data() + 2, type);
    WriteLe16(b.data() + 4, id);
    WriteLe64(b.data() + 6, value);
    WriteLe16(b.data() + 14, x);
    WriteLe16(b.data() + 16, y);
    WriteLe16(b.data() + kFrameTrailerOffset, kFrameTrailer);
    return b;
}

TRetranslatorRecord TRetranslatorRecord::Decode(const uint8_t* bytes)
{
    TRetranslatorRecord r;
    // Record layout: 2-3 length, 4 a type byte, 5-6 id, 7-14 time, 15-16 x, 17 a one-byte y, 18-19
    // z, 20-21 extra; the last byte read is 21, hence kHitRecordMinSize of 22.
    r.length = ReadLe16(bytes + 2);
    r.type = bytes[4];
    r.id = ReadLe16(bytes + 5);
    r.time = ReadLe64(bytes + 7);
    r.x = ReadLe16(bytes + 15);
    r.y = bytes[17];
    r.z = ReadLe16(bytes + 18);
    r.extra = ReadLe16(bytes + 20);
    return r;
}

FrameBytes AcknowledgeFrame(uint16_t id, uint64_t time)
{
    return TRetranslatorFrame{ftAcknowledge, id, time, 0, 0}.Encode();
}

FrameBytes TimeFrame(uint64_t seconds) { return TRetranslatorFrame{ftTime, 0, seconds, 0, 0}.Encode(); }

FrameBytes VersionRequestFrame() { return TRetranslatorFrame{ftVersion, 0, 0, 0, 0}.Encode(); }

FrameBytes ClockFrame(uint64_t seconds) { return TRetranslatorFrame{ftClock, 0, seconds, 0, 0}.Encode(); }

FrameBytes CommandFrame(uint64_t payload)
{
    // Command frames go out under the command-channel id 0xFFFE.
    return TRetranslatorFrame{ftCommand, 0xFFFE, payload, 0, 0}.Encode();
}

bool CommandPayload(int32_t command, uint64_t value, uint64_t& payload)
{
    switch (command) {
    case 1: payload = value; return true;
    // The low byte tags the command and the value sits above it: command 2 with value 31 gives (31
    // << 8) + 0xF9 = 0x1FF9.
    case 2: payload = (value << 8) + 0xF9; return true;
    case 3: payload = 0xFA; return true;
    case 4: payload = (value << 8) + 0xFB; return true;
    case 5:
    case 7: payload = (value << 8) + 0xF8; return true;
    case 6: payload = (value << 8) + 0xF7; return true;
    default: return false;
    }
}

} // namespace tamberlo
