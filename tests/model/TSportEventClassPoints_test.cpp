// Class points of a run through the event: the class's points scheme from the event's schemas.
#include <gtest/gtest.h>

#include "engine/TRun.h"
#include "model/TClassInfo.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TPointsSchemas.h"
#include "support/clock.h"
#include "support/event_fixture.h"
#include "support/registered_competitor.h"

using testsupport::EventTest;

namespace {

// Checks that a run's class points come from the points scheme the class names. Three class A
// competitors ride two laps, the results are calculated, and AssignClassPoints gives out the
// scheme's values by place in the class. A class whose scheme id is -1 leaves every competitor at
// zero.
constexpr int64_t T0 = testsupport::kStartTime;

class ClassPointsTest : public EventTest {
protected:
    // Pins the clock one hour after T0, later than every hit added below.
    testsupport::ScopedClock clock{T0 + 3600000};
};

TEST_F(ClassPointsTest, RunTakesThePointsOfItsClassScheme)
{
    event->GetPointsSchemas()->AddScheme("Cup", {25.0f, 18.0f});
    const TPointsScheme* scheme = event->GetPointsSchemas()->GetScheme(0);
    ASSERT_NE(scheme, nullptr);
    const int32_t cls = event->AddClass("A");
    event->FindClassById(cls)->SetPointsSchemeId(scheme->id);
    for (int32_t transponder : {11, 12, 13}) testsupport::Register(*event, {.classId = cls, .transponder = transponder});
    TRun* run = event->AddRun(event->AddGroup("G"), "Race");
    run->SetSortMode(TSortMode::LapsAndTime);
    run->GetLogCount();
    run->AddHit(T0, 0, hfStartCmd | hfGreen, "", 0, 0, 0, 0);
    // Passing times depend only on the transponder, not on the loop order. Lap 0 gives 11 at
    // T0+11100, 12 at T0+11200 and 13 at T0+11300, and lap 1 adds 60000 to each, so 11 leads on
    // equal laps.
    for (int lap = 0; lap < 2; ++lap)
        for (int32_t transponder : {12, 11, 13})
            run->AddHit(T0 + 10000 + lap * 60000 + transponder * 100, transponder, hfPassing, "", 0, 0, 0, 0);
    run->CalculateResults();
    ASSERT_EQ(run->GetClassResultsId(0), cls);
    run->AssignClassPoints(cls);
    EXPECT_EQ(run->FindCompetitorByRegistryId(0)->GetPoints(), 25.0f);   // transponder 11 leads
    EXPECT_EQ(run->FindCompetitorByRegistryId(1)->GetPoints(), 18.0f);
    // The scheme holds only two values, so third place gets nothing.
    EXPECT_EQ(run->FindCompetitorByRegistryId(2)->GetPoints(), 0.0f);
    event->FindClassById(cls)->SetPointsSchemeId(-1);
    run->AssignClassPoints(cls);
    EXPECT_EQ(run->FindCompetitorByRegistryId(0)->GetPoints(), 0.0f);
}

} // namespace
