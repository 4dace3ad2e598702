// The schedule: one row per run by start, its texts and lookups, and runs found by id.
#include <gtest/gtest.h>

#include "engine/TRun.h"
#include "model/TGroup.h"
#include "model/TScheduleItem.h"
#include "support/event_fixture.h"

using testsupport::EventTest;

namespace {

// Checks the event's schedule. RebuildSchedule makes one row per run of every group, ordered by
// start date and time. Each row keeps the run, its start, and copies of the run and group names.
// Rows stay as built until the next rebuild, except that deleting a run or group removes its rows
// at once. Row lookups give null or empty text outside the list, and FindRunById searches the
// groups in order.
class ScheduleTest : public EventTest {
protected:
    TRun* Run(Dravik::TGroup* group, const char* name, int hour, int minute)
    {
        TRun* run = event->AddRun(group, name);
        run->SetDate(platform::EncodeDate(2024, 7, 5));
        run->SetTime(platform::EncodeTime(hour, minute, 0, 0));
        return run;
    }

};

TEST_F(ScheduleTest, RowsFollowTheStartOverAllGroups)
{
    Dravik::TGroup* a = event->AddGroup("A");
    Dravik::TGroup* b = event->AddGroup("B");
    TRun* late = Run(a, "A2", 10, 0);
    TRun* early = Run(b, "B1", 9, 0);
    TRun* middle = Run(a, "A1", 9, 30);
    // The runs were added out of time order and across groups; the rows order them 09:00, 09:30,
    // 10:00.
    event->RebuildSchedule();
    ASSERT_EQ(event->GetScheduleCount(), 3);
    const struct {
        const char* time;
        const char* run;
        const char* group;
        TRun* object;
    } expected[] = {{"09:00", "B1", "B", early}, {"09:30", "A1", "A", middle}, {"10:00", "A2", "A", late}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(event->GetScheduleTimeText(i), expected[i].time);
        EXPECT_EQ(event->GetScheduleRunName(i), expected[i].run);
        EXPECT_EQ(event->GetScheduleGroupName(i), expected[i].group);
        EXPECT_EQ(event->GetScheduleRun(i), expected[i].object);
    }
    // GetRunGroupName answers from the row that holds the run.
    EXPECT_EQ(event->GetRunGroupName(middle), "A");
    // A row's start is the run's date and time as one value.
    EXPECT_EQ(event->GetScheduleItem(0)->GetStartTime().Val, early->GetDateTime().Val);
}

TEST_F(ScheduleTest, RowsAreASnapshotUntilTheNextRebuild)
{
    Dravik::TGroup* a = event->AddGroup(platform::Ansi("Финал"));
    TRun* run = Run(a, "R", 8, 5);
    event->RebuildSchedule();
    // Neither the rename nor the new run reaches the rows before the next rebuild.
    run->SetName("Renamed");
    TRun* added = Run(a, "New", 7, 0);
    EXPECT_EQ(event->GetScheduleRunName(0), "R");
    EXPECT_EQ(event->GetScheduleItem(0)->GetGroupName(), u"Финал");
    // The new run has no row yet, so its group name is empty.
    EXPECT_EQ(event->GetRunGroupName(added), "");
    event->RebuildSchedule();
    // At 07:00 the new run takes the first row.
    EXPECT_EQ(event->GetScheduleRun(0), added);
    EXPECT_EQ(event->GetRunGroupName(added), platform::Ansi("Финал"));
}

TEST_F(ScheduleTest, EmptyEventOrGroupsWithoutRunsGiveNoRows)
{
    event->RebuildSchedule();
    EXPECT_EQ(event->GetScheduleCount(), 0);
    event->AddGroup("A");
    event->RebuildSchedule();
    // A group with no runs adds no rows.
    EXPECT_EQ(event->GetScheduleCount(), 0);
}

TEST_F(ScheduleTest, RowsOutsideTheListGiveNothing)
{
    Run(event->AddGroup("A"), "R", 8, 0);
    event->RebuildSchedule();
    // Index 1 is past the only row.
    for (int index : {-1, 1}) {
        EXPECT_EQ(event->GetScheduleItem(index), nullptr);
        EXPECT_EQ(event->GetScheduleRun(index), nullptr);
        EXPECT_EQ(event->GetScheduleTimeText(index), "");
        EXPECT_EQ(event->GetScheduleRunName(index), "");
        EXPECT_EQ(event->GetScheduleGroupName(index), "");
    }
    EXPECT_EQ(event->GetRunGroupName(nullptr), "");
}

TEST(ScheduleItem, TimeTextIsHoursAndMinutes)
{
    // The time text keeps hours and minutes and drops the 59.999 seconds without rounding up.
    TScheduleItem row(platform::EncodeDate(2024, 1, 2).Val + platform::EncodeTime(7, 5, 59, 999).Val, u"R", u"G");
    EXPECT_EQ(row.GetTimeText(), u"07:05");
    EXPECT_EQ(row.GetRun(), nullptr);
    TScheduleItem midnight(0.0, u"", u"");
    // A zero date-time reads as midnight.
    EXPECT_EQ(midnight.GetTimeText(), u"00:00");
}

TEST_F(ScheduleTest, DeletedRunsLeaveTheRows)
{
    Dravik::TGroup* a = event->AddGroup("A");
    Dravik::TGroup* b = event->AddGroup("B");
    TRun* nine = Run(a, "A1", 9, 0);
    TRun* ten = Run(a, "A2", 10, 0);
    TRun* eight = Run(b, "B1", 8, 0);
    event->RebuildSchedule();
    ASSERT_EQ(event->GetScheduleCount(), 3);

    // No row may hand out a freed run, nor name its group for a run made later at its address.
    a->DeleteRun(ten);
    // Deleting a run drops its row without a rebuild; the other rows keep their order.
    ASSERT_EQ(event->GetScheduleCount(), 2);
    EXPECT_EQ(event->GetScheduleRun(0), eight);
    EXPECT_EQ(event->GetScheduleRun(1), nine);
    // Deleting group B drops the 08:00 row of its run.
    event->DeleteGroup(b);
    ASSERT_EQ(event->GetScheduleCount(), 1);
    EXPECT_EQ(event->GetScheduleRun(0), nine);
    EXPECT_EQ(event->GetScheduleTimeText(0), "09:00");
    EXPECT_EQ(event->GetRunGroupName(nine), "A");
}

TEST_F(ScheduleTest, FindRunByIdTakesTheEarlierGroup)
{
    Dravik::TGroup* a = event->AddGroup("A");
    Dravik::TGroup* b = event->AddGroup("B");
    b->AddRun(4, "in B");
    a->AddRun(4, "in A");
    a->AddRun(5, "other");
    // Both groups hold a run with id 4. Group A comes first, so its run is returned, though it was
    // added after B's.
    EXPECT_EQ(event->FindRunById(4)->GetName(), "in A");
    EXPECT_EQ(event->FindRunById(5)->GetName(), "other");
    EXPECT_EQ(event->FindRunById(6), nullptr);
}

} // namespace
