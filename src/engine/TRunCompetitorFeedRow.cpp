// The values of one results feed column for one run competitor, by the column key a client asked for.
#include <string_view>

#include "engine/TRunCompetitor.h"

namespace {

constexpr const char* kPersonalBest = "personalBest";
constexpr const char* kTotalBest = "totalBest";

// A key that begins with prefix and goes on with a decimal integer, read as "%d" reads one: blanks
// skipped, an optional sign, the digits; anything after them is ignored. The number saturates far
// outside every bound instead of wrapping, so a huge number from a client can never come back in range.
bool KeyWithNumber(std::string_view key, std::string_view prefix, int64_t& number)
{
    if (key.substr(0, prefix.size()) != prefix)
        return false;
    size_t i = prefix.size();
    while (i < key.size() && (key[i] == ' ' || (key[i] >= '\t' && key[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < key.size() && (key[i] == '+' || key[i] == '-'))
        negative = key[i++] == '-';
    if (i >= key.size() || key[i] < '0' || key[i] > '9')
        return false;
    constexpr int64_t kCap = int64_t{1} << 40;
    int64_t value = 0;
    for (; i < key.size() && key[i] >= '0' && key[i] <= '9'; ++i) {
        if (value < kCap)
            value = value * 10 + (key[i] - '0');
    }
    number = negative ? -value : value;
    return true;
}

} // namespace

TFeedValues TRunCompetitor::BuildFeedRow(const AnsiString& key, TSortMode sortMode, const int32_t (&runBestSectors)[kSectorSlots],
                                         const TRunCompetitor* bestLapHolder, const UnicodeString* classShortName) const
{
    // The slot of sector s (1-based); with the direction inverted the sectors count from the other
    // end while the last one (the line) stays last. -1 outside the slots.
    auto slotOf = [this](int64_t s) -> int {
        if (s < 1 || s > kSectorSlots)
            return -1;
        int64_t slot = s - 1;
        if (directionInverted && slot < static_cast<int64_t>(sectorCount) - 1)
            slot = static_cast<int64_t>(sectorCount) - 2 - slot;
        return slot >= 0 && slot < kSectorSlots ? static_cast<int>(slot) : -1;
    };

    TFeedValues values;
    int64_t n = 0;
    if (key == "pos") {
        values.emplace_back(int32_t{place_});
    } else if (key == "num") {
        values.emplace_back(int32_t{number_});
    } else if (key == "short_class_name") {
        if (classShortName)
            values.emplace_back(*classShortName);
        else
            values.emplace_back(AnsiString());
    } else if (key == "name") {
        values.emplace_back(name_);
    } else if (key == "pos_change") {
        values.emplace_back(int32_t{positionChange});
    } else if (key == "best_lap_time") {
        values.emplace_back(static_cast<uint32_t>(bestLapTime_) + static_cast<uint32_t>(bestLapPenalty_));
        values.emplace_back(AnsiString(this == bestLapHolder ? kTotalBest : kPersonalBest));
    } else if (key == "competitor_state") {
        values.emplace_back(int32_t{state_});
    } else if (KeyWithNumber(key, "last_sector_", n)) {
        const int slot = slotOf(n);
        const TRunHit* hit = FindLastPassingUpToLap(laps_);
        if (slot >= 0 && hit && hit->sectorCount >= n) {
            const int32_t time = hit->sectorTimes[slot];
            values.emplace_back(time);
            // Only the bests this competitor and the run have: the slots beyond the sectors seen
            // keep what an earlier calculation left there, and an empty slot is no best.
            const char* flag = nullptr;
            if (n <= sectorsSeen && bestSectors[slot] != 0 && time == bestSectors[slot])
                flag = kPersonalBest;
            if (runBestSectors[slot] != 0 && time == runBestSectors[slot])
                flag = kTotalBest;
            if (flag)
                values.emplace_back(AnsiString(flag));
        }
    } else if (KeyWithNumber(key, "last_lap_time_", n)) {
        const int64_t lap = static_cast<int64_t>(laps_) - n + 1;
        const TRunHit* hit = lap >= INT32_MIN && lap <= INT32_MAX ? FindLapHit(static_cast<int>(lap)) : nullptr;
        if (hit && !hit->Has(hfSector)) {
            values.emplace_back(int32_t{hit->lapTime});
            const char* flag = "";
            if (hit->lapTime == bestLapTime_)
                flag = kPersonalBest;
            if (this == bestLapHolder && hit->lapTime == bestLapTime_)
                flag = kTotalBest;
            values.emplace_back(AnsiString(flag));
        }
    } else if (key == "laps_count") {
        values.emplace_back(static_cast<int32_t>(static_cast<uint32_t>(laps_) + static_cast<uint32_t>(lapsPenalty_)));
    } else if (key == "diff") {
        values.emplace_back(int32_t{GetGap(sortMode, reference_)});
    } else if (key == "gap") {
        values.emplace_back(int32_t{gapToPrevious_});
    } else if (KeyWithNumber(key, "best_sector_", n)) {
        const int slot = slotOf(n);
        if (slot >= 0 && sectorsSeen >= n) {
            values.emplace_back(int32_t{bestSectors[slot]});
            values.emplace_back(AnsiString(bestSectors[slot] == runBestSectors[slot] ? kTotalBest : kPersonalBest));
        }
    } else if (key == "combined_best_lap_time") {
        if (laps_ >= 1) {
            uint32_t sum = 0;
            for (int i = 0; i < sectorsSeen && i < kSectorSlots; ++i)
                sum += static_cast<uint32_t>(bestSectors[i]);
            values.emplace_back(static_cast<int32_t>(sum));
        }
    }
    return values;
}
