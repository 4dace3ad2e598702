// Points of a run from the schema it names.
#include "app/PointsAssignment.h"

#include <gtest/gtest.h>

#include "engine/TRun.h"
#include "model/TGroup.h"
#include "model/TPointsSchemas.h"
#include "support/clock.h"
#include "support/event_fixture.h"

namespace {

// Every hit time in the run is an offset in milliseconds from this start time.
constexpr int64_t T0 = testsupport::kStartTime;

// One parameter row: the schema's place points, the field size, and the points each results row
// must end up with; the length of `expected` is also the competitor count the run must report.
struct SchemeCase {
    const char* name;
    std::vector<float> schemePoints;
    int competitors;
    std::vector<float> expected;   // by results row
};

class RunSchemePoints : public ::testing::TestWithParam<SchemeCase>, public testsupport::EventFixture {
protected:
    // A run of `count` competitors finishing in transponder order, naming the schema "Cup".
    TRun* MakeRun(int count)
    {
        run = event->AddRun(event->AddGroup("G"), "Race");
        run->SetSortMode(TSortMode::LapsAndTime);
        run->GetLogCount();
        run->AddHit(T0, 0, hfStartCmd | hfGreen, "", 0, 0, 0, 0);
        // Competitor i has transponder 11 + i and passes 100 ms after the one before, so each has
        // one lap and the earlier passing ranks higher under LapsAndTime.
        for (int i = 0; i < count; ++i) run->AddHit(T0 + 10000 + i * 100, 11 + i, hfPassing, "", 0, 0, 0, 0);
        run->CalculateResults();
        // The name is set after results are calculated, and it is the key AssignRunSchemePoints
        // uses to find the schema.
        run->SetPointsSchemaName("Cup");
        return run;
    }
    testsupport::ScopedClock clock{T0 + 3600000};
    std::unique_ptr<TSportEvent> event = MakeEvent();
    TRun* run = nullptr;
};

TEST_P(RunSchemePoints, GivesEachRowItsPlacePoints)
{
    event->GetPointsSchemas()->AddScheme("Cup", GetParam().schemePoints);
    MakeRun(GetParam().competitors);
    ASSERT_TRUE(app::AssignRunSchemePoints(run, event.get()));
    ASSERT_EQ(run->GetCompetitorCount(), static_cast<int>(GetParam().expected.size()));
    // Exact float comparison holds because values such as 7.5 and 2.25 are exactly representable.
    for (int i = 0; i < run->GetCompetitorCount(); ++i) EXPECT_EQ(run->GetCompetitor(i)->GetPoints(), GetParam().expected[i]) << "row " << i;
}

// Rows past the schema's last place get 0, a schema longer than the field uses only its first
// places, and an empty schema gives 0 to every row.
INSTANTIATE_TEST_SUITE_P(Cases, RunSchemePoints,
                         ::testing::Values(SchemeCase{"ThreePlacesFiveCompetitors", {25, 18, 15}, 5, {25, 18, 15, 0, 0}},
                                           SchemeCase{"MorePlacesThanCompetitors", {10, 8, 6, 4}, 2, {10, 8}},
                                           SchemeCase{"Fractions", {7.5f, 2.25f}, 3, {7.5f, 2.25f, 0}},
                                           SchemeCase{"EmptySchema", {}, 2, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

class RunSchemeChoice : public RunSchemePoints {};

TEST_F(RunSchemeChoice, TheFirstOfTwoSchemasOfOneNameCounts)
{
    event->GetPointsSchemas()->AddScheme("Other", {1, 1});
    event->GetPointsSchemas()->AddScheme("Cup", {25, 18});
    // With two schemas named "Cup", the rows get 25 and 18 from the one added first, not 3 and 2.
    event->GetPointsSchemas()->AddScheme("Cup", {3, 2});
    MakeRun(2);
    ASSERT_TRUE(app::AssignRunSchemePoints(run, event.get()));
    EXPECT_EQ(run->GetCompetitor(0)->GetPoints(), 25.0f);
    EXPECT_EQ(run->GetCompetitor(1)->GetPoints(), 18.0f);
}

TEST_F(RunSchemeChoice, WithoutAMatchingSchemaNothingChangesAndTheDialogIsAskedFor)
{
    event->GetPointsSchemas()->AddScheme("cup", {25, 18});   // the name is compared exactly
    MakeRun(2);
    // The preset 4 shows that a failed assignment leaves earlier points untouched.
    run->GetCompetitor(0)->SetPoints(4);
    EXPECT_FALSE(app::AssignRunSchemePoints(run, event.get()));
    EXPECT_EQ(run->GetCompetitor(0)->GetPoints(), 4.0f);
    run->SetPointsSchemaName("");
    // An unnamed schema exists, yet a run with an empty schema name still gets no match.
    event->GetPointsSchemas()->AddScheme("", {25, 18});
    EXPECT_FALSE(app::AssignRunSchemePoints(run, event.get()));   // no name: no schema, even an unnamed one
    EXPECT_FALSE(app::AssignRunSchemePoints(nullptr, event.get()));
    EXPECT_FALSE(app::AssignRunSchemePoints(run, nullptr));
}

} // namespace
