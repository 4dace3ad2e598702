/*
 * Tests how a group keeps its runs: adding runs through the event, bounds checks on lookup, run
 * ids, deleting runs, the active run, sorting by start, and renaming. A fresh event with a group
 * named "Heats" backs each test. Run ids come from numbering that goes on across deletes and
 * across groups. Deleting a run also reaches the event, whose active run is cleared together with
 * the group's.
 */
#include "model/TGroup.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/TRun.h"
#include "platform/datetime.h"
#include "support/event_fixture.h"

using testsupport::EventTest;

namespace {

class GroupTest : public EventTest {
protected:
    GroupTest() : EventTest("Heats") {}

    // Lists the run ids in the group's current order.
    std::vector<int> RunIds() const
    {
        std::vector<int> ids;
        for (int i = 0; i < group->GetRunsCount(); ++i) ids.push_back(group->GetRun(i)->GetId());
        return ids;
    }

};

} // namespace

// A run added through the event takes the event's folder, the event itself and the group as its
// owner. Adding a run does not make it active.
TEST_F(GroupTest, RunsGetTheGroupsFolderEventAndGroup)
{
    TRun* run = event->AddRun(group, "Heat 1");
    ASSERT_EQ(group->GetRunsCount(), 1);
    EXPECT_EQ(group->GetRun(0), run);
    EXPECT_EQ(run->GetName(), "Heat 1");
    EXPECT_EQ(run->GetEventFolder(), event->GetFolder());
    EXPECT_EQ(run->GetEvent(), static_cast<TRunEventServices*>(event.get()));
    EXPECT_EQ(run->GetOwner(), group);
    EXPECT_EQ(run->GetGroupName(), "Heats");
    EXPECT_EQ(group->GetActiveRun(), nullptr);
}

TEST_F(GroupTest, GetRunOutsideTheListThrowsOutOfRange)
{
    // GetRun throws out_of_range on an empty list, past the end, and for negative indexes.
    EXPECT_THROW(group->GetRun(0), std::out_of_range);
    event->AddRun(group, "A");
    EXPECT_NO_THROW(group->GetRun(0));
    EXPECT_THROW(group->GetRun(1), std::out_of_range);
    EXPECT_THROW(group->GetRun(-1), std::out_of_range);
}

TEST_F(GroupTest, MaxRunIdIsZeroWithoutRunsAboveZero)
{
    EXPECT_EQ(group->GetMaxRunId(), 0);
    // AddRun on the group takes the id as given. A negative id leaves the maximum at 0.
    group->AddRun(-4, "negative");
    EXPECT_EQ(group->GetMaxRunId(), 0);
    group->AddRun(3, "three");
    group->AddRun(7, "seven");
    group->AddRun(5, "five");
    EXPECT_EQ(group->GetMaxRunId(), 7);
}

TEST_F(GroupTest, RunIdsKeepRisingAfterDeletes)
{
    for (int i = 0; i < 3; ++i) event->AddRun(group, "run");
    EXPECT_EQ(RunIds(), (std::vector<int>{1, 2, 3}));
    group->DeleteRun(group->GetRun(2));
    group->DeleteRun(group->GetRun(0));
    EXPECT_EQ(RunIds(), (std::vector<int>{2}));
    // Deleting the largest id, 3, does not free it: the next run gets 4, and a run in another
    // group gets 5.
    EXPECT_EQ(event->AddRun(group, "run")->GetId(), 4);
    Dravik::TGroup* other = event->AddGroup("Finals");
    EXPECT_EQ(event->AddRun(other, "run")->GetId(), 5);
    EXPECT_EQ(RunIds(), (std::vector<int>{2, 4}));
}

TEST_F(GroupTest, DeleteRunKeepsTheOrderOfTheOthers)
{
    for (int i = 0; i < 4; ++i) event->AddRun(group, "run");
    group->DeleteRun(group->GetRun(1));
    EXPECT_EQ(RunIds(), (std::vector<int>{1, 3, 4}));
    // A run of another group is not this group's to delete.
    Dravik::TGroup* other = event->AddGroup("Other");
    TRun* foreign = event->AddRun(other, "x");
    // A run of another group, and a null run, are ignored.
    group->DeleteRun(foreign);
    group->DeleteRun(nullptr);
    EXPECT_EQ(RunIds(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(other->GetRun(0), foreign);
}

TEST_F(GroupTest, DeletingTheActiveRunClearsTheGroupsAndTheEventsActiveRun)
{
    TRun* first = event->AddRun(group, "first");
    TRun* second = event->AddRun(group, "second");
    group->SetActiveRun(first);
    event->SetActiveRun(first);
    group->DeleteRun(second);
    EXPECT_EQ(group->GetActiveRun(), first);
    EXPECT_EQ(event->GetActiveRun(), first);
    // Deleting a run that is not active keeps the active run. Deleting the active one clears it in
    // both the group and the event.
    group->DeleteRun(first);
    EXPECT_EQ(group->GetActiveRun(), nullptr);
    EXPECT_EQ(event->GetActiveRun(), nullptr);
}

TEST_F(GroupTest, SortRunsByStartDateAndTime)
{
    struct Start {
        int hour, minute;
    };
    const Start starts[] = {{9, 0}, {8, 30}, {10, 15}};
    for (const Start& s : starts) {
        TRun* run = event->AddRun(group, "run");
        // The date's time of day and the time's day do not count.
        run->SetDate(platform::EncodeDate(2024, 5, 15) + platform::EncodeTime(23, 0, 0, 0));
        run->SetTime(platform::EncodeDate(2000, 1, 1) + platform::EncodeTime(s.hour, s.minute, 0, 0));
    }
    TRun* nextDay = event->AddRun(group, "next day");
    nextDay->SetDate(platform::EncodeDate(2024, 5, 16));
    // This run starts earlier in the day than the others but comes last, because its date is a day
    // later.
    nextDay->SetTime(platform::EncodeTime(7, 0, 0, 0));
    group->SortRunsByStart();
    // The date's day orders the runs first, then the time of day: 8:30, 9:00, 10:15, then the next
    // day.
    EXPECT_EQ(RunIds(), (std::vector<int>{2, 1, 3, 4}));
}

TEST_F(GroupTest, RenameDoesNotSave)
{
    const int saves = files.saves;
    group->SetName("Finals");
    EXPECT_EQ(group->GetName(), "Finals");
    // The event reads the new name at once, and a null group gives an empty name.
    EXPECT_EQ(event->GetGroupName(group), "Finals");
    EXPECT_EQ(event->GetGroupName(nullptr), "");
    EXPECT_EQ(files.saves, saves);
}
