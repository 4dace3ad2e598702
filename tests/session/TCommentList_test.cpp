// The comment list's logic: rows of the shown run, and edits and deletions that never reach a
// comment of another run or a comment that is gone.
#include "session/TCommentList.h"

#include <gtest/gtest.h>

#include "engine/TRun.h"
#include "platform/cformat.h"
#include "platform/clock.h"
#include "support/clock.h"
#include "support/engine_run.h"

namespace {

using testsupport::kStartTime;

class Comments : public ::testing::Test {
protected:
    Comments() { list.shownRun = [this] { return shown; }; }
    testsupport::ScopedClock clock{kStartTime + 3723000};   // 1:02:03 past the start
    testsupport::RunInFolder a{26}, b{27};
    TRun* shown = nullptr;
    TCommentList list;
};

TEST_F(Comments, RowsAreTheShownRunsCommentsWithTheirTimeOfDay)
{
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Add());   // no shown run
    shown = a.run.get();
    ASSERT_TRUE(list.Add());
    a.run->Comments()[0].text = "Warning";
    std::string time;
    AnsiString text;
    ASSERT_TRUE(list.Row(0, time, text));
    std::tm local{};
    ASSERT_TRUE(platform::SystemClock().LocalTime((kStartTime + 3723000) / 1000, local));
    EXPECT_EQ(time, platform::Format("%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec));
    EXPECT_EQ(text, "Warning");
    EXPECT_EQ(a.run->Comments()[0].key, static_cast<uint32_t>((kStartTime + 3723000) / 1000));
    EXPECT_FALSE(list.Row(1, time, text));
    EXPECT_FALSE(list.Row(-1, time, text));
    shown = b.run.get();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(Comments, AnEditWritesOnlyTheCommentItBeganOn)
{
    shown = a.run.get();
    ASSERT_TRUE(list.Add());
    list.BeginEdit(0);
    EXPECT_TRUE(list.CommitEdit("first"));
    EXPECT_EQ(a.run->Comments()[0].text, "first");

    // The shown run changes under an open editor: the other run's comment at that row is not touched.
    b.run->Comments().push_back({1, "other"});
    list.BeginEdit(0);
    shown = b.run.get();
    EXPECT_FALSE(list.CommitEdit("typed"));
    EXPECT_EQ(b.run->Comments()[0].text, "other");
    EXPECT_EQ(a.run->Comments()[0].text, "first");

    // The run is cleared and a new comment added while the editor is open: the new one is not overwritten.
    shown = a.run.get();
    list.BeginEdit(0);
    a.run->ClearRun();
    EXPECT_FALSE(list.CommitEdit("typed"));
    ASSERT_TRUE(list.Add());
    EXPECT_FALSE(list.CommitEdit("typed"));
    EXPECT_EQ(a.run->Comments()[0].text, "");

    // A run that goes drops the edit begun on it.
    list.BeginEdit(0);
    list.Forget(a.run.get());
    EXPECT_FALSE(list.CommitEdit("typed"));
    // No row: nothing.
    list.BeginEdit(5);
    EXPECT_FALSE(list.CommitEdit("typed"));
}

TEST_F(Comments, EraseTakesTheHeldCommentOnly)
{
    shown = a.run.get();
    a.run->Comments() = {{1, "one"}, {2, "two"}};
    EXPECT_FALSE(list.Target(-1).run);   // nothing selected: nothing to erase
    const TCommentList::TTarget second = list.Target(1);
    ASSERT_EQ(second.run, a.run.get());
    // Another run shown meanwhile: nothing erased there.
    b.run->Comments() = {{1, "b1"}, {2, "b2"}};
    shown = b.run.get();
    EXPECT_FALSE(list.Erase(second));
    EXPECT_EQ(b.run->Comments().size(), 2u);
    shown = a.run.get();
    EXPECT_TRUE(list.Erase(second));
    ASSERT_EQ(a.run->Comments().size(), 1u);
    EXPECT_EQ(a.run->Comments()[0].text, "one");
    EXPECT_FALSE(list.Erase(second));   // already gone
    a.run->ClearRun();
    EXPECT_FALSE(list.Erase(list.Target(0)));
}

} // namespace
