#include "tamberlo/RetranslatorScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/cformat.h"
#include "support/sim_retranslator.h"

namespace {

using testsupport::SimRetranslator;

// Writes every finding as one line, so a case states the whole outcome of a scan.
class RecordingSink : public tamberlo::TDatagramSink {
public:
    std::vector<std::string> events;
    void OnRetranslatorState(int32_t number, int32_t state) override
    {
        events.push_back(platform::Format("state %d %d", number, state));
    }
    void OnScoreboardText(std::string_view text) override { events.push_back("text " + std::string(text)); }
    void OnFrame(const tamberlo::TRetranslatorFrame& f) override
    {
        events.push_back(platform::Format("frame %u id %u value %llu x %u y %u", f.type, f.id,
                                          static_cast<unsigned long long>(f.value), f.x, f.y));
    }
    void OnHitRecord(const tamberlo::TRetranslatorRecord& r) override
    {
        events.push_back(platform::Format("record id %u time %llu x %u y %u z %u extra %u", r.id,
                                          static_cast<unsigned long long>(r.time), r.x, r.y, r.z, r.extra));
    }
};

std::vector<std::string> Scan(const std::string& datagram)
{
    RecordingSink sink;
    tamberlo::ScanDatagram(reinterpret_cast<const uint8_t*>(datagram.data()), datagram.size(), sink);
    return sink.events;
}

struct ScanCase {
    const char* name;
    std::string datagram;
    std::vector<std::string> events;
};

const std::string kHit1 = SimRetranslator::HitFrame(101, 1000, 3700, 1);
const std::string kHit2 = SimRetranslator::HitFrame(102, 2000, 3600, 2);
const std::string kHit3 = SimRetranslator::HitFrame(103, 3000, 3500, 3);
const std::string kHit1Event = "frame 1 id 101 value 1000 x 3700 y 1";
const std::string kHit2Event = "frame 1 id 102 value 2000 x 3600 y 2";
const std::string kHit3Event = "frame 1 id 103 value 3000 x 3500 y 3";
const std::string kRecord = SimRetranslator::HitRecord(7, 5000, 3300, 0x21, 12, 0xBEEF);
const std::string kRecordEvent = "record id 7 time 5000 x 3300 y 33 z 12 extra 48879";

std::string WithTrailer(std::string frame, uint16_t trailer)
{
    frame[18] = static_cast<char>(trailer & 0xFF);
    frame[19] = static_cast<char>(trailer >> 8);
    return frame;
}

std::vector<ScanCase> Cases()
{
    using namespace std::string_literals;
    return {
        {"ThreeFramesBackToBack", kHit1 + kHit2 + kHit3, {kHit1Event, kHit2Event, kHit3Event}},
        {"RecordsAndFramesMixed", kRecord + kHit1 + kRecord, {kRecordEvent, kHit1Event, kRecordEvent}},
        {"FrameOfAnyTypeIsReported", SimRetranslator::Frame(0x33, 1, 2, 3, 4), {"frame 51 id 1 value 2 x 3 y 4"}},
        {"FrameWithWrongTrailerIsSkipped", WithTrailer(kHit1, 0xADDF) + kHit2, {kHit2Event}},
        {"FrameCutShortIsNotRecognised", kHit1 + kHit2.substr(0, 19), {kHit1Event}},
        {"RecordWithLengthZeroDoesNotStall", "\xAA\x54\x00\x00"s + kHit1, {kHit1Event}},
        {"RecordWithLengthOneDoesNotStall", "\xAA\x54\x01\x00"s + kHit1, {kHit1Event}},
        {"RecordHeaderAtTheVeryEnd", kHit1 + "\xAA\x54"s, {kHit1Event}},
        {"HitRecordShorterThanItsFieldsIsSkippedByLength",
         SimRetranslator::HitRecord(7, 5000, 1, 1, 1, 1, 1, 10).substr(0, 10) + kHit1, {kHit1Event}},
        {"HitRecordLongerThanTheDatagramIsNotRead", kHit1 + kRecord.substr(0, 15), {kHit1Event}},
        // The passing's own 22 bytes are all there: it is kept, and the length ends the scan.
        {"HitRecordWhoseLengthRunsPastTheDatagramIsStillAPassing",
         SimRetranslator::HitRecord(7, 5000, 3300, 0x21, 12, 0xBEEF, 1, 500) + kHit1, {kRecordEvent}},
        {"ForeignRecordWhoseLengthRunsPastTheDatagram", SimRetranslator::HitRecord(7, 5000, 1, 1, 1, 1, 2, 500), {}},
        {"ForeignRecordTypeIsSkippedByLength", SimRetranslator::HitRecord(7, 5000, 1, 1, 1, 1, 2) + kHit1, {kHit1Event}},
        {"LongerHitRecordMovesOnByItsLength",
         SimRetranslator::HitRecord(7, 5000, 3300, 0x21, 12, 0xBEEF, 1, 30) + "12345678" + kHit1,
         {kRecordEvent, kHit1Event}},
        {"RetranslatorState", "RETRANSLATORSTATE:3,1,77", {"state 3 1"}},
        {"RetranslatorStateWithTwoNumbers", "RETRANSLATORSTATE:3,1", {}},
        {"StatePrefixCutShort", "RETRANSLATORSTAT", {}},
        {"StateTextThenFrame", "RETRANSLATORSTATE:3,1,77"s + kHit1, {"state 3 1", kHit1Event}},
        {"ScoreboardTextEndsAtNul", kHit1 + "SCOREBOARD:12\0"s + kHit2, {kHit1Event, "text SCOREBOARD:12", kHit2Event}},
        {"ScoreboardTextRunsToTheEnd", "SCOREBOARD:1;2;3", {"text SCOREBOARD:1;2;3"}},
        {"ScoreboardPrefixCutShort", "SCOREBOAR", {}},
        {"HelloIsNothing", "ZORVANE", {}},
        {"Empty", "", {}},
    };
}

class ScanTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTable, FindsExactlyTheseItems) { EXPECT_EQ(Scan(GetParam().datagram), GetParam().events); }

INSTANTIATE_TEST_SUITE_P(Datagrams, ScanTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RetranslatorScan, LargestDatagramOfFramesYieldsEveryFrame)
{
    std::string datagram;
    while (datagram.size() + 20 <= 65507) datagram += kHit1;
    EXPECT_EQ(Scan(datagram).size(), datagram.size() / 20);
}

// Every frame and hit record that really sits somewhere in the bytes (header and trailer, or
// header, type 1 and a length of at least 22, all within the datagram), as the sink writes it.
// Decoded here on its own, byte by byte.
std::multiset<std::string> WhatIsThere(const std::vector<uint8_t>& d)
{
    auto u16 = [&](size_t at) { return static_cast<unsigned>(d[at] | (d[at + 1] << 8)); };
    auto u64 = [&](size_t at) {
        unsigned long long v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | d[at + static_cast<size_t>(i)];
        return v;
    };
    std::multiset<std::string> there;
    for (size_t at = 0; at + 20 <= d.size(); ++at) {
        if (u16(at) == 0x55AA && u16(at + 18) == 0xADDE)
            there.insert(platform::Format("frame %u id %u value %llu x %u y %u", u16(at + 2), u16(at + 4), u64(at + 6),
                                          u16(at + 14), u16(at + 16)));
    }
    for (size_t at = 0; at + 22 <= d.size(); ++at) {
        if (u16(at) == 0x54AA && u16(at + 2) >= 22 && d[at + 4] == 1)
            there.insert(platform::Format("record id %u time %llu x %u y %u z %u extra %u", u16(at + 5), u64(at + 7),
                                          u16(at + 15), d[at + 17], u16(at + 18), u16(at + 20)));
    }
    return there;
}

// The bytes in a buffer of exactly their size, so a read past the end is caught by the sanitizer
// (a std::string would offer its terminating NUL).
std::vector<std::string> ScanExact(const std::vector<uint8_t>& datagram)
{
    RecordingSink sink;
    tamberlo::ScanDatagram(datagram.data(), datagram.size(), sink);
    return sink.events;
}

TEST(RetranslatorScan, RandomBytesAndHeaderPatternsEndTheScan)
{
    std::mt19937 random(1309);
    size_t found = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> datagram(random() % 2048);
        for (uint8_t& c : datagram) c = static_cast<uint8_t>(random());
        // Sprinkle headers so the record and frame paths get exercised on garbage.
        for (size_t i = 0; i + 1 < datagram.size(); i += 1 + random() % 40) {
            datagram[i] = 0xAA;
            datagram[i + 1] = (random() & 1) ? 0x54 : 0x55;
        }
        // Now and then a genuine frame among the garbage, which the scan may reach or skip over.
        if (round % 4 == 0 && datagram.size() >= 20) {
            const size_t at = random() % (datagram.size() - 19);
            std::copy(kHit1.begin(), kHit1.end(), datagram.begin() + static_cast<std::ptrdiff_t>(at));
        }

        // Nothing is invented: each finding is a frame or record that is really in the bytes, at
        // most as often as it is there; garbage holds no texts.
        std::multiset<std::string> there = WhatIsThere(datagram);
        for (const std::string& event : ScanExact(datagram)) {
            auto match = there.find(event);
            ASSERT_NE(match, there.end()) << "round " << round << ": " << event;
            there.erase(match);
            ++found;
        }
    }
    EXPECT_GT(found, 0u) << "the genuine frames are found where the garbage does not hide them";

    // Headers back to back: each reads as a foreign record 0x54AA bytes long, skipped by its length
    // where it fits and stepped over byte by byte where it runs past the end; nothing is found.
    std::vector<uint8_t> pattern;
    while (pattern.size() < 65507) {
        pattern.push_back(0xAA);
        pattern.push_back(0x54);
    }
    pattern.resize(65507);
    EXPECT_TRUE(ScanExact(pattern).empty());
    // A header whose length runs past the datagram hides nothing: the frame behind it is found.
    std::vector<uint8_t> behind = {0xAA, 0x54, 0xFF, 0xFF};
    behind.insert(behind.end(), kHit1.begin(), kHit1.end());
    EXPECT_EQ(ScanExact(behind), std::vector<std::string>{kHit1Event});
}

} // namespace
