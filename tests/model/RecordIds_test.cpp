// The one rule for the id of a new record, tried whole on a narrow width: every edge of int8_t is
// reached with a handful of taken ids, where int32_t would need two thousand million.
#include "model/RecordIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>

namespace {

struct NewIdCase {
    const char* name;
    TNextId next;                  // the one above the last id handed out or read
    int8_t first;                  // the kind's first id
    std::set<int8_t> taken;
    std::optional<int8_t> id;      // none: refused
};

std::set<int8_t> AllFrom(int8_t first, std::initializer_list<int8_t> except = {})
{
    std::set<int8_t> all;
    for (int id = first; id <= 127; ++id) all.insert(static_cast<int8_t>(id));
    for (int8_t id : except) all.erase(id);
    return all;
}

const NewIdCase kCases[] = {
    {"TheOneAboveTheLast", 5, 1, {1, 2, 3, 4}, 5},
    {"AboveTheLastEvenWithAGapBelow", 5, 1, {1, 4}, 5},
    {"TakenOnesAboveArePassedOver", 5, 1, {1, 5, 6}, 7},
    {"ACounterBelowTheFirstStartsThere", 0, 1, {}, 1},
    {"TheLargestIsHandedOut", 127, 0, {0}, 127},
    {"NoneAboveTheLargestTakesTheLowestFree", 128, 1, {1, 2, 4, 127}, 3},
    {"TheLargestTakenTakesTheLowestFree", 127, 0, {0, 127}, 1},
    {"FromTheKindsFirstId", 128, 0, {127}, 0},
    {"FreeOnlyBelowTheLast", 100, 1, AllFrom(1, {3}), 3},
    {"TakenBelowTheFirstCountsForNothing", 128, 1, {-1, 0, 127}, 1},
    {"EveryOneTakenIsRefused", 128, 1, AllFrom(1), std::nullopt},
    {"EveryOneTakenFromALowCounterIsRefused", 5, 0, AllFrom(0), std::nullopt},
};

void PrintTo(const NewIdCase& c, std::ostream* os) { *os << c.name; }

class NewRecordIds : public ::testing::TestWithParam<NewIdCase> {};

TEST_P(NewRecordIds, FollowTheOneRule)
{
    const NewIdCase& c = GetParam();
    EXPECT_EQ(NewRecordId(c.next, c.first, c.taken), c.id);
}

INSTANTIATE_TEST_SUITE_P(Ids, NewRecordIds, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

// Taking one moves the counter above it, but a low one taken when none was left above leaves it.
TEST(NewRecordIds, TheCounterRisesOnlyWithAnIdAboveIt)
{
    TNextId next = 7;
    EXPECT_EQ(TakeNewRecordId(next, 0, {7, 8}), 9);
    EXPECT_EQ(next, 10);
    next = TNextId{2147483647} + 1;
    EXPECT_EQ(TakeNewRecordId(next, 0, {0, 2147483647}), 1);
    EXPECT_EQ(next, TNextId{2147483647} + 1);
}

} // namespace
