#include <gtest/gtest.h>

#include <atomic>

#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/thread.h"
#include "platform/window_handle.h"
#include "support/recording_window.h"

using namespace platform;

TEST(Clock, ReplaceableAndRestored)
{
    ManualClock fake;
    fake.now_ms = 1700000000123;
    Clock* previous = SetClock(&fake);
    EXPECT_EQ(SystemClock().UnixTimeMs(), 1700000000123);
    EXPECT_EQ(SystemClock().UnixSeconds(), 1700000000);
    EXPECT_EQ(SystemClock().FileTimeMs(), 1700000000123 + 11644473600000LL);
    fake.Advance(5000);
    EXPECT_EQ(SystemClock().MonotonicMs(), 5000);
    SetClock(previous);
    EXPECT_GT(SystemClock().UnixTimeMs(), 1700000000000);
}

namespace {
class Counter : public TThread {
public:
    ~Counter() override { Terminate(); WaitFor(); }
    std::atomic<int> rounds{0};
protected:
    void Execute() override
    {
        while (!Terminated()) {
            ++rounds;
            SleepMs(1);
        }
    }
};
} // namespace

TEST(TThread, RunsUntilTerminatedAndWaits)
{
    Counter t;
    t.Start();
    while (t.rounds < 3) SleepMs(1);
    t.Terminate();
    t.WaitFor();
    EXPECT_TRUE(t.Finished());
    const int after = t.rounds;
    SleepMs(5);
    EXPECT_EQ(t.rounds, after);
}

TEST(TThread, WaitForAThreadNeverStartedReturns)
{
    Counter t;
    t.WaitFor();
    EXPECT_FALSE(t.Finished());
}

TEST(WindowHandle, NullHandleIsSafeAndRecorderRecords)
{
    EXPECT_FALSE(PostMessageTo(nullptr, WM_USER + 4000, 3, 0));
    EXPECT_EQ(MessageBoxTo(nullptr, u"x", u"y", MB_OK), 0);
    testsupport::RecordingWindow w;
    w.answer = IDYES;
    EXPECT_TRUE(PostMessageTo(w.Handle(), WM_USER + 4000, 3, 7));
    EXPECT_EQ(MessageBoxTo(w.Handle(), u"Текст", u"Ошибка", MB_OK | MB_ICONERROR), IDYES);
    ASSERT_EQ(w.Messages().size(), 1u);
    EXPECT_EQ(w.Messages()[0].lParam, 7);
    EXPECT_EQ(w.Boxes()[0].caption, u"Ошибка");
    EXPECT_TRUE(w.WaitFor(WM_USER + 4000, 3, 0));
}

TEST(DebugOutput, HookSeesEveryText)
{
    std::vector<std::string> seen;
    auto old = SetDebugHook([&](std::string_view t) { seen.emplace_back(t); });
    OutputDebugText("OUT: hello");
    SetDebugHook(old);
    OutputDebugText("not seen");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "OUT: hello");
}
