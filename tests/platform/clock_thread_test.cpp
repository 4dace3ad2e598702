/*
 * Tests the replaceable process clock, the TThread worker, the window-message helpers and the
 * debug-output hook. SetClock installs a clock for SystemClock to return and hands back the
 * previous one, which must be put back afterwards. A TThread body loops on Terminated and sleeps
 * with Pause; Terminate both ends the loop and cuts any pause short, and WaitFor returns at once
 * for a thread that is finished or was never started. An exception that escapes the body ends the
 * thread and writes a debug line.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/thread.h"
#include "platform/window_handle.h"
#include "support/debug_capture.h"
#include "support/recording_window.h"
#include "support/wait.h"

using namespace platform;

TEST(Clock, ReplaceableAndRestored)
{
    ManualClock fake;
    fake.now_ms = 1700000000123;
    Clock* previous = SetClock(&fake);
    EXPECT_EQ(SystemClock().UnixTimeMs(), 1700000000123);
    EXPECT_EQ(SystemClock().UnixSeconds(), 1700000000);
    // The FILETIME epoch is 1601-01-01, which is 11644473600000 ms before the Unix epoch.
    EXPECT_EQ(SystemClock().FileTimeMs(), 1700000000123 + 11644473600000LL);
    fake.Advance(5000);
    // The manual monotonic time moves only through Advance, so it reads exactly the 5000 just
    // added.
    EXPECT_EQ(SystemClock().MonotonicMs(), 5000);
    // Putting the previous clock back is what the last check proves: the time is real again and
    // past the fake one.
    SetClock(previous);
    EXPECT_GT(SystemClock().UnixTimeMs(), 1700000000000);
}

namespace {
// The shape every worker has: passes the test can call, and a thread that loops them with a pause.
class Counter {
public:
    void Pass() { ++rounds; }
    std::atomic<int> rounds{0};
    // Members are built in declaration order, so rounds exists before the thread object whose body
    // uses it.
    TThread worker{[this] {
        while (!worker.Terminated()) {
            Pass();
            worker.Pause(1);
        }
    }};
};
} // namespace

TEST(TThread, RunsUntilTerminatedAndWaits)
{
    Counter t;
    t.worker.Start();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return t.rounds >= 3; }));
    t.worker.Terminate();
    t.worker.WaitFor();
    EXPECT_TRUE(t.worker.Finished());
    const int after = t.rounds;
    t.worker.WaitFor();   // a second wait returns at once
    EXPECT_EQ(t.rounds, after);
}

TEST(TThread, WaitForAThreadNeverStartedReturns)
{
    Counter t;
    // WaitFor on a thread that never started doesn't block, and the thread counts neither as
    // started nor as finished.
    t.worker.WaitFor();
    EXPECT_FALSE(t.worker.Started());
    EXPECT_FALSE(t.worker.Finished());
}

TEST(TThread, TerminateCutsAPauseShort)
{
    // A pause of an hour: the thread ends only because Terminate wakes it.
    std::atomic<bool> paused{false};
    TThread worker([&] {
        while (!worker.Terminated()) {
            paused = true;
            worker.Pause(3600 * 1000);
        }
    });
    worker.Start();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return paused.load(); }));
    worker.Terminate();
    worker.WaitFor();
    EXPECT_TRUE(worker.Finished());
}

TEST(TThread, TerminatedBeforeStartRunsTheBodyToItsCheck)
{
    int passes = 0;
    TThread worker([&] {
        while (!worker.Terminated()) ++passes;
    });
    // Terminating before Start still runs the body, but its first check already sees the flag, so
    // passes stays 0.
    worker.Terminate();
    worker.Start();
    worker.WaitFor();
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(worker.Finished());
}

TEST(TThread, AnExceptionEndsTheThreadWithADebugLine)
{
    testsupport::DebugCapture debug;
    TThread worker([] { throw std::runtime_error("no memory"); });
    worker.Start();
    worker.WaitFor();
    EXPECT_TRUE(worker.Finished());
    // The line is "worker thread: " followed by the exception's what() text.
    EXPECT_EQ(debug.Lines(), std::vector<std::string>{"worker thread: no memory"});
}

TEST(WindowHandle, NullHandleIsSafeAndRecorderRecords)
{
    // With a null handle, posting reports false and the message box returns 0 instead of failing.
    EXPECT_FALSE(PostMessageTo(nullptr, WM_USER + 4000, 3, 0));
    EXPECT_EQ(MessageBoxTo(nullptr, u"x", u"y", MB_OK), 0);
    testsupport::RecordingWindow w;
    // answer is what the recorder returns from MessageBoxTo, so the box call yields IDYES.
    w.answer = IDYES;
    EXPECT_TRUE(PostMessageTo(w.Handle(), WM_USER + 4000, 3, 7));
    EXPECT_EQ(MessageBoxTo(w.Handle(), u"Текст", u"Ошибка", MB_OK | MB_ICONERROR), IDYES);
    // Message boxes are kept apart in Boxes, so Messages holds just the one posted message.
    ASSERT_EQ(w.Messages().size(), 1u);
    EXPECT_EQ(w.Messages()[0].lParam, 7);
    EXPECT_EQ(w.Boxes()[0].caption, u"Ошибка");
    EXPECT_TRUE(w.WaitFor(WM_USER + 4000, 3, 0));
}

TEST(DebugOutput, HookSeesEveryText)
{
    std::vector<std::string> seen;
    // SetDebugHook returns the hook it replaces; putting it back detaches the lambda, so "not
    // seen" isn't captured.
    auto old = SetDebugHook([&](std::string_view t) { seen.emplace_back(t); });
    OutputDebugText("OUT: hello");
    SetDebugHook(old);
    OutputDebugText("not seen");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "OUT: hello");
}
