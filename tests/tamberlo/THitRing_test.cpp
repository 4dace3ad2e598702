/*
 * Tests the ring of passings waiting to be taken. Store appends a passing unless one with the same
 * id and time is already waiting, and Take hands passings out oldest first. Serialize and Load
 * move the ring to and from the hitbuffer.bin layout: two 32-bit little-endian indexes followed by
 * 24-byte slots. Count follows from the two indexes around a ring of 65536 slots, one of which
 * always stays empty. Load refuses files whose indexes are cut short or out of range and leaves
 * the ring empty, but takes a file of any other length and hands back what it holds.
 */
#include "tamberlo/THitRing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tamberlo::THitRing;

THitRecordEx Hit(uint32_t id, uint64_t time, uint16_t y = 0, uint32_t extra = 0)
{
    return THitRecordEx{id, 0, time, 3700, y, extra};
}

// A hitbuffer.bin with the given indexes and zero slots.
std::string File(uint32_t write, uint32_t read)
{
    // Full file size, all slots zero; the write index goes at offset 0 and the read index at
    // offset 4, each little-endian.
    std::string bytes(THitRing::kFileSize, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(write >> (8 * i));
        bytes[4 + i] = static_cast<char>(read >> (8 * i));
    }
    return bytes;
}

class HitRing : public ::testing::Test {
protected:
    std::unique_ptr<THitRing> ring = std::make_unique<THitRing>();
};

TEST_F(HitRing, TakesOldestFirst)
{
    EXPECT_TRUE(ring->Store(Hit(1, 100)));
    EXPECT_TRUE(ring->Store(Hit(2, 100)));
    EXPECT_TRUE(ring->Store(Hit(1, 200)));
    EXPECT_EQ(ring->Count(), 3);
    THitRecordEx out{};
    for (auto [id, time] : {std::pair{1u, 100u}, {2u, 100u}, {1u, 200u}}) {
        ASSERT_TRUE(ring->Take(out));
        EXPECT_EQ(out.id, id);
        EXPECT_EQ(out.time, time);
    }
    EXPECT_FALSE(ring->Take(out));
}

TEST_F(HitRing, DropsADuplicateOnlyWhileTheFirstWaits)
{
    ASSERT_TRUE(ring->Store(Hit(5, 1000, 1)));
    // The duplicate test compares only id and time, so the stored y stays 1.
    EXPECT_FALSE(ring->Store(Hit(5, 1000, 2, 9))) << "x, y and extra are not compared";
    EXPECT_EQ(ring->Count(), 1);
    THitRecordEx out{};
    ASSERT_TRUE(ring->Take(out));
    EXPECT_EQ(out.y, 1);
    // Once the first copy is taken, the same id and time are accepted again.
    EXPECT_TRUE(ring->Store(Hit(5, 1000, 2)));
}

TEST_F(HitRing, CountWrapsAroundTheRing)
{
    ASSERT_TRUE(ring->Load(File(3, 65534)));
    // The count wraps around the ring: 3 − 65534 + 65536 = 5.
    EXPECT_EQ(ring->Count(), 5);
    ASSERT_TRUE(ring->Load(File(7, 7)));
    EXPECT_EQ(ring->Count(), 0);
    THitRecordEx out{};
    EXPECT_FALSE(ring->Take(out));
}

TEST_F(HitRing, FullRingLosesItsOldest)
{
    // 65535 waiting (all slots zero) is a full ring.
    ASSERT_TRUE(ring->Load(File(65535, 0)));
    ASSERT_EQ(ring->Count(), 65535);
    EXPECT_TRUE(ring->Store(Hit(9, 9)));
    // The write index wraps from 65535 to 0, and the read index moves from 0 to 1, dropping the
    // oldest passing, so the count stays at the maximum.
    EXPECT_EQ(ring->Count(), 65535);
    EXPECT_EQ(ring->WriteIndex(), 0);
    EXPECT_EQ(ring->ReadIndex(), 1);
}

TEST_F(HitRing, FileHoldsIndexesAndEverySlotLittleEndian)
{
    ring->Store(Hit(0x01020304, 0x1112131415161718, 0x2122, 0x31323334));
    ring->Store(Hit(2, 2));
    THitRecordEx out{};
    ring->Take(out);
    std::string bytes = ring->Serialize();
    // 1572872 = 8 + 65536 × 24.
    ASSERT_EQ(bytes.size(), 1572872u);
    // After two stores and one take, the write index is 2 and the read index is 1.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x02\0\0\0\x01\0\0\0", 8));
    const std::string slot0("\x04\x03\x02\x01\0\0\0\0\x18\x17\x16\x15\x14\x13\x12\x11\x74\x0E\x22\x21\x34\x33\x32\x31", 24);
    EXPECT_EQ(bytes.substr(8, 24), slot0);

    auto copy = std::make_unique<THitRing>();
    ASSERT_TRUE(copy->Load(bytes));
    EXPECT_EQ(copy->Serialize(), bytes);
    EXPECT_EQ(copy->Count(), 1);
}

// A file cut short (the disk filled while it was written) or grown longer still holds the passings
// that were waiting: they are handed out, the rest of the ring stays zero.
TEST_F(HitRing, FileOfAnotherSizeGivesWhatItHolds)
{
    ring->Store(Hit(1, 1));
    ring->Store(Hit(2, 2));
    ring->Store(Hit(3, 3));
    THitRecordEx out{};
    ring->Take(out);
    const std::string whole = ring->Serialize();
    // One slot in the file is one THitRecordEx.
    const size_t slot = sizeof(THitRecordEx);

    struct Case {
        const char* name;
        std::string bytes;
        std::vector<uint64_t> times;
    };
    // The read index is 1 and the write index is 3, so slots 1 and 2 wait with times 2 and 3.
    // Every cut keeps both indexes, so two passings are still handed out, and a slot missing from
    // the file reads as zero.
    const Case cases[] = {
        {"LongerByTrailingBytes", whole + "trailing", {2, 3}},
        {"CutAfterTheWaitingSlots", whole.substr(0, 8 + 3 * slot), {2, 3}},
        {"CutInsideTheLastWaitingSlot", whole.substr(0, 8 + 2 * slot + 12), {2, 3}},
        {"CutBeforeTheLastWaitingSlot", whole.substr(0, 8 + 2 * slot), {2, 0}},
        {"IndexesOnly", whole.substr(0, 8), {0, 0}},
    };
    for (const auto& c : cases) {
        auto loaded = std::make_unique<THitRing>();
        ASSERT_TRUE(loaded->Load(c.bytes)) << c.name;
        std::vector<uint64_t> times;
        while (loaded->Take(out)) times.push_back(out.time);
        EXPECT_EQ(times, c.times) << c.name;
    }
}

struct BadFile {
    const char* name;
    std::string bytes;
};

class BadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, AreTakenAsMissing)
{
    auto ring = std::make_unique<THitRing>();
    ring->Store(Hit(1, 1));
    // The hit stored before the load is gone as well.
    EXPECT_FALSE(ring->Load(GetParam().bytes));
    EXPECT_EQ(ring->Count(), 0);
    EXPECT_EQ(ring->WriteIndex(), 0);
    EXPECT_EQ(ring->ReadIndex(), 0);
}

// Empty and 7 bytes cannot hold both indexes; 65536 is past the last slot, 65535; and 0xFFFFFFFF
// is out of range for the read index.
INSTANTIATE_TEST_SUITE_P(HitBuffer, BadFiles,
                         ::testing::Values(BadFile{"Empty", ""}, BadFile{"IndexesCutShort", File(3, 1).substr(0, 7)},
                                           BadFile{"WriteIndexOutside", File(65536, 0)},
                                           BadFile{"ReadIndexNegative", File(0, 0xFFFFFFFF)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
