/*
 * Tests gui::TWindowBridge, which gives a QWidget a handle so that platform::PostMessageTo and
 * MessageBoxTo, called from any thread, reach the GUI thread. The fixture wraps a widget in a
 * bridge whose handler records each message and the thread it ran on. Tests post from worker
 * threads, pump Qt with QApplication::processEvents, and then check what arrived. They cover order
 * under concurrent posting, posting after the bridge is gone, a message box asked for by a worker,
 * and null handles.
 */
#include "platform/gui/window_bridge.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "support/qt/scripted_responder.h"

namespace {

// One recorded delivery; thread is the thread the handler ran on.
struct Delivered {
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
    std::thread::id thread;
};

class WindowBridge : public ::testing::Test {
protected:
    WindowBridge()
    {
        // The bridge is the last member declared, so it is destroyed first, before the vector its
        // handler writes to and the widget it wraps. Being optional also lets a test destroy it
        // early with reset().
        bridge.emplace(&window, [this](uint32_t m, uintptr_t w, intptr_t l) {
            delivered.push_back({m, w, l, std::this_thread::get_id()});
        });
    }
    QWidget window;
    std::vector<Delivered> delivered;
    std::optional<gui::TWindowBridge> bridge;
};

TEST_F(WindowBridge, SeveralThreadsPostingAtOnceDeliverEveryMessageOnceInEachThreadsOrder)
{
    // That is 4 × 3000 = 12000 messages that must each arrive exactly once.
    constexpr int kThreads = 4, kEach = 3000;
    HWND h = bridge->Handle();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([h, t] {
            for (int i = 0; i < kEach; ++i)
                EXPECT_TRUE(platform::PostMessageTo(h, WM_USER + 4000 + static_cast<uint32_t>(t),
                                                    static_cast<uintptr_t>(i), -i));
        });
    // The GUI thread delivers while the threads still post.
    QApplication::processEvents();
    for (auto& th : threads)
        th.join();
    QApplication::processEvents();
    ASSERT_EQ(delivered.size(), static_cast<size_t>(kThreads * kEach));
    // next holds the wParam expected next for each message number. Every thread posts 0 to 2999 in
    // order, so any reordering, loss or repeat breaks the running match, and each entry must end
    // at 3000.
    std::map<uint32_t, uintptr_t> next;
    for (const Delivered& d : delivered) {
        EXPECT_EQ(d.thread, std::this_thread::get_id()) << "handlers run on the GUI thread";
        EXPECT_EQ(d.wParam, next[d.msg]++) << "message " << d.msg;
        // lParam is -wParam, so a delivered pair whose values came from different posts shows
        // here.
        EXPECT_EQ(d.lParam, -static_cast<intptr_t>(d.wParam));
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(next[WM_USER + 4000 + static_cast<uint32_t>(t)], static_cast<uintptr_t>(kEach));
}

TEST_F(WindowBridge, NothingArrivesAfterTheWindowIsGone)
{
    HWND h = bridge->Handle();
    // processEvents is not called before reset, so this message is still pending when the bridge
    // is destroyed.
    EXPECT_TRUE(platform::PostMessageTo(h, 5024, 3, 0));  // queued, not yet delivered
    bridge.reset();
    // Once the bridge is gone, posting to its old handle fails, both from this thread and from
    // another one.
    EXPECT_FALSE(platform::PostMessageTo(h, 5024, 3, 0));
    std::thread late([h] { EXPECT_FALSE(platform::PostMessageTo(h, 32775, 0, 99)); });
    late.join();
    QApplication::processEvents();
    // The message queued before reset is dropped as well, not delivered to the handler.
    EXPECT_TRUE(delivered.empty());
}

TEST_F(WindowBridge, MessageBoxFromAThreadShowsOnTheGuiThreadWithoutWaiting)
{
    testsupport::ScriptedResponder responder;
    std::thread::id shownOn;
    responder.Queue([&](const gui::TDialogRequest&) {
        shownOn = std::this_thread::get_id();
        return gui::TDialogAnswer{IDOK, QString()};
    });
    HWND h = bridge->Handle();
    std::thread worker([h] {
        // The worker gets 0 back at once instead of an answer from the box.
        EXPECT_EQ(platform::MessageBoxTo(h, u"Не удалось открыть порт UDP", u"Ошибка", MB_OK | MB_ICONERROR), 0);
    });
    worker.join();
    // Nothing has been asked after join, so the box was queued for the GUI thread rather than
    // shown on the worker.
    EXPECT_TRUE(responder.Asked().empty()) << "the worker did not wait for the box";
    QApplication::processEvents();
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(shownOn, std::this_thread::get_id());
    EXPECT_EQ(responder.Asked()[0].Text, QStringLiteral("Не удалось открыть порт UDP"));
    EXPECT_EQ(responder.Asked()[0].Caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(responder.Asked()[0].Flags, MB_OK | MB_ICONERROR);
}

TEST(WindowHandle, NullHandlePostsNothing)
{
    EXPECT_FALSE(platform::PostMessageTo(nullptr, 5024, 1, 0));
    EXPECT_EQ(platform::MessageBoxTo(nullptr, u"x", u"y", MB_OK), 0);
}

} // namespace
