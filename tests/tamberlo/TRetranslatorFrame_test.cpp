/*
 * Checks the 20-byte frames built for the retranslator byte for byte, the decoding of a received
 * frame and of a 22-byte hit record, and the payload CommandPayload builds for each command.
 */
#include "tamberlo/TRetranslatorFrame.h"

#include <gtest/gtest.h>

#include <string>

#include "tamberlo/tamberlo.h"

namespace {

using namespace tamberlo;

std::string Hex(const FrameBytes& b)
{
    std::string s;
    char buf[4];
    for (uint8_t c : b) {
        // Two upper-case hex digits per byte; buf holds the two digits plus the NUL.
        snprintf(buf, sizeof buf, "%02X", c);
        s += buf;
    }
    return s;
}

TEST(TRetranslatorFrame, OutgoingFramesOnTheWire)
{
    // Each expected frame is: header AA55, type and id as 16-bit little-endian, the 8-byte value,
    // x and y as zero, then trailer DEAD. The command frame carries id FFFE and the payload as its
    // value.
    EXPECT_EQ(Hex(AcknowledgeFrame(0x1234, 0x0102030405060708)), "AA5502003412" "0807060504030201" "00000000DEAD");
    EXPECT_EQ(Hex(TimeFrame(0x6491E640)), "AA5505000000" "40E6916400000000" "00000000DEAD");
    EXPECT_EQ(Hex(VersionRequestFrame()), "AA5506000000" "0000000000000000" "00000000DEAD");
    EXPECT_EQ(Hex(ClockFrame(0x6491E640)), "AA55F7000000" "40E6916400000000" "00000000DEAD");
    EXPECT_EQ(Hex(CommandFrame(0x1FF9)), "AA55FE00FEFF" "F91F000000000000" "00000000DEAD");
}

TEST(TRetranslatorFrame, DecodeReadsEveryField)
{
    // An Encode then Decode round trip, with every field set.
    FrameBytes b = TRetranslatorFrame{1, 0xFFFF, 0x1122334455667788, 3700, 4}.Encode();
    TRetranslatorFrame f = TRetranslatorFrame::Decode(b.data());
    EXPECT_EQ(f.type, 1);
    EXPECT_EQ(f.id, 0xFFFF);
    EXPECT_EQ(f.value, 0x1122334455667788u);
    EXPECT_EQ(f.x, 3700);
    EXPECT_EQ(f.y, 4);
}

TEST(TRetranslatorFrame, RecordFieldsAreUnaligned)
{
    // The fields start at offsets 5, 7, 15, 17, 18 and 20, so Decode reads multi-byte fields at
    // addresses that are not aligned to their size.
    const uint8_t bytes[22] = {0xAA, 0x54, 22, 0, 1, 0x34, 0x12, 1, 2, 3, 4, 5, 6, 7, 8, 0x74, 0x0E, 0x81, 9, 0, 0xEF, 0xBE};
    TRetranslatorRecord r = TRetranslatorRecord::Decode(bytes);
    EXPECT_EQ(r.length, 22);
    EXPECT_EQ(r.type, 1);
    EXPECT_EQ(r.id, 0x1234);
    EXPECT_EQ(r.time, 0x0807060504030201u);
    EXPECT_EQ(r.x, 3700);
    EXPECT_EQ(r.y, 0x81);
    EXPECT_EQ(r.z, 9);
    EXPECT_EQ(r.extra, 0xBEEF);
}

struct PayloadCase {
    const char* name;
    int32_t command;
    uint64_t value;
    uint64_t payload;
};

class PayloadTable : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(PayloadTable, BuildsThePayload)
{
    uint64_t payload = 0;
    ASSERT_TRUE(CommandPayload(GetParam().command, GetParam().value, payload));
    EXPECT_EQ(payload, GetParam().payload);
}

// "12345678" packed little-endian: '1' in the lowest byte.
constexpr uint64_t kText12345678 = 0x3837363534333231ull;

// Every payload except the start sequence is the value shifted up one byte under a fixed low byte
// for each command. For example, brightness 5 gives 5 << 8 | 0xFB = 0x5FB. The shift pushes the
// text's eighth byte out, and lights off drops the value entirely.
INSTANTIATE_TEST_SUITE_P(
    Commands, PayloadTable,
    ::testing::Values(PayloadCase{"StartSequenceIsTheRawValue", rcStartSequence, kStartLightSequence, kStartLightSequence},
                      PayloadCase{"AllFiveLamps", rcSetLamps, 31, 0x1FF9},
                      PayloadCase{"LightsOffIgnoresTheValue", rcLightsOff, 1234, 0xFA},
                      PayloadCase{"Brightness", rcBrightness, 5, 0x5FB},
                      PayloadCase{"TextLosesItsEighthByte", rcShowText, kText12345678, 0x37363534333231F8ull},
                      PayloadCase{"NumberGoesOutAsText", rcShowNumber, 0x3231, 0x3231F8},
                      PayloadCase{"Seconds", rcShowSeconds, 90, 0x5AF7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TRetranslatorFrame, UnknownCommandsBuildNothing)
{
    uint64_t payload = 77;
    // Each call returns false and leaves payload at 77.
    EXPECT_FALSE(CommandPayload(0, 1, payload));
    EXPECT_FALSE(CommandPayload(8, 1, payload));
    EXPECT_FALSE(CommandPayload(-1, 1, payload));
    EXPECT_EQ(payload, 77u);
}

} // namespace
