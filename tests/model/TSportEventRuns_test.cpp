// The registry operations that reach into the runs: deleting a competitor and refreshing it there.
#include <gtest/gtest.h>

#include "engine/TRun.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "support/engine_run.h"
#include "support/event_fixture.h"
#include "support/registered_competitor.h"

using namespace testsupport;


namespace {

// Checks how registry changes reach the runs: deleting a competitor, and refreshing a run's copy
// of it. The fixture builds two heats, each opened with a start event at T0, and sets the clock an
// hour later. A competitor with a passing in a run stays in that run, so a registry delete can
// leave run copies whose registry record is gone.
constexpr int64_t T0 = testsupport::kStartTime;

class CompetitorInRunsTest : public EventTest {
protected:
    // Passes "G" to EventTest; the heats are added to the fixture's group.
    CompetitorInRunsTest() : EventTest("G") {}
    void SetUp() override
    {
        EventTest::SetUp();
        first = event->AddRun(group, "Heat 1");
        second = event->AddRun(group, "Heat 2");
        for (TRun* run : {first, second}) {
            run->GetLogCount();
            run->AddHit(T0, 0, kStartEvent, "", 0, 0, 0, 0);
        }
    }

    TCompetitorInfo* Register(int32_t number, const char* name, int32_t transponder)
    {
        return testsupport::Register(*event, {.number = number, .name = name, .transponder = transponder});
    }

    // Lists the registry ids of a run's competitors in run order, the form the tests compare.
    static std::vector<int> RegistryIds(const TRun* run)
    {
        std::vector<int> ids;
        for (int i = 0; i < run->GetCompetitorCount(); ++i) ids.push_back(run->GetCompetitor(i)->GetRegistryId());
        return ids;
    }

    ScopedClock clock{T0 + 3600 * 1000};
    TRun* first = nullptr;
    TRun* second = nullptr;
};

} // namespace

TEST_F(CompetitorInRunsTest, DeleteTakesTheCompetitorOutOfRunsWhereItHasNoPassing)
{
    const int32_t a = Register(1, "A", 11)->GetId();
    const int32_t b = Register(2, "B", 12)->GetId();
    for (TRun* run : {first, second}) {
        run->AddCompetitor(a, "A");
        run->AddCompetitor(b, "B");
    }
    second->AddHit(T0 + 5000, 11, hfPassing, "", 0, 0, 0, 0); // A has a passing in heat 2
    const int saves = files.saves;

    // A has no passing in heat 1, so it leaves heat 1, but its passing keeps it in heat 2. The
    // registry drops it and saves once.
    event->DeleteCompetitor(event->IndexOfCompetitor(a));
    EXPECT_EQ(files.saves, saves + 1);
    EXPECT_EQ(event->IndexOfCompetitor(a), -1);
    EXPECT_EQ(event->GetCompetitorCount(), 1);
    EXPECT_EQ(RegistryIds(first), (std::vector<int>{b}));
    EXPECT_EQ(RegistryIds(second), (std::vector<int>{a, b}));
    EXPECT_TRUE(event->IsCompetitorInRuns(a));

    // Only index 0 remains, so 1 and -1 name no competitor; nothing is deleted or saved.
    event->DeleteCompetitor(1);
    event->DeleteCompetitor(-1);
    EXPECT_EQ(event->GetCompetitorCount(), 1);
    EXPECT_EQ(files.saves, saves + 1);
}

TEST_F(CompetitorInRunsTest, UpdateRefreshesTheNumberAndKeepsTheRunsName)
{
    TCompetitorInfo* c = Register(7, "Ivanov", 11);
    first->AddCompetitor(c->GetId(), "Ivanov I.");
    c->SetNumber(77);
    c->SetName(u"Petrov");
    const int saves = files.saves;
    // The run copy takes the new number 77 but keeps its own name. Heat 2, which never held the
    // competitor, stays empty, and the refresh saves nothing.
    event->UpdateCompetitorInRuns(c->GetId());
    ASSERT_EQ(first->GetCompetitorCount(), 1);
    EXPECT_EQ(first->GetCompetitor(0)->GetNumber(), 77);
    EXPECT_EQ(first->GetCompetitor(0)->GetName(), "Ivanov I.");
    EXPECT_EQ(second->GetCompetitorCount(), 0);
    EXPECT_EQ(files.saves, saves);
}

TEST_F(CompetitorInRunsTest, UpdateOfACompetitorWithoutTransponderEnds)
{
    // Such a run competitor is rebuilt and appended anew on every refresh: each is refreshed once.
    const int32_t a = Register(1, "A", 0)->GetId();
    const int32_t b = Register(2, "B", 12)->GetId();
    first->AddCompetitor(a, "A");
    first->AddCompetitor(b, "B");
    event->UpdateCompetitorInRuns(a);
    // After the refresh, A stands behind B.
    EXPECT_EQ(RegistryIds(first), (std::vector<int>{b, a}));
}

TEST_F(CompetitorInRunsTest, UpdateWithoutARegistryRecordLeaksNothing)
{
    const int32_t a = Register(1, "A", 11)->GetId();
    first->AddCompetitor(a, "A");
    first->AddHit(T0 + 5000, 11, hfPassing, "", 0, 0, 0, 0);
    event->DeleteCompetitor(event->IndexOfCompetitor(a)); // stays in the run: it has a passing
    ASSERT_TRUE(event->IsCompetitorInRuns(a));
    // The run hands back a competitor it does not hold; the event frees it (the sanitizer checks).
    event->UpdateCompetitorInRuns(a);
    // With no registry record left, the refresh removes the competitor from the runs.
    EXPECT_FALSE(event->IsCompetitorInRuns(a));
}
