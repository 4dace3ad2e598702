/*
 * Records the messages posted and the message boxes requested through a handle whose callbacks get
 * this object as their context. One mutex guards both lists, and each post wakes the condition
 * variable that WaitFor sleeps on, so a test on one thread can wait for a post made on another.
 */
#include "support/recording_window.h"

#include <chrono>

namespace testsupport {

RecordingWindow::RecordingWindow() : handle_{this, &RecordingWindow::Post, &RecordingWindow::Box} {}

int RecordingWindow::Post(void* ctx, uint32_t msg, uintptr_t w, intptr_t l)
{
    auto* self = static_cast<RecordingWindow*>(ctx);
    {
        std::lock_guard lock(self->mutex_);
        self->messages_.push_back({msg, w, l});
    }
    // Notified after the lock is released, so a woken waiter can take the lock at once.
    self->changed_.notify_all();
    return 1;
}

int RecordingWindow::Box(void* ctx, const char16_t* text, const char16_t* caption, uint32_t flags)
{
    auto* self = static_cast<RecordingWindow*>(ctx);
    std::lock_guard lock(self->mutex_);
    // A null text or caption is kept as an empty string. The answer returned is whatever the test
    // set beforehand.
    self->boxes_.push_back({text ? text : u"", caption ? caption : u"", flags});
    return self->answer;
}

std::vector<PostedMessage> RecordingWindow::Messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<ShownBox> RecordingWindow::Boxes() const
{
    std::lock_guard lock(mutex_);
    return boxes_;
}

void RecordingWindow::Clear()
{
    std::lock_guard lock(mutex_);
    messages_.clear();
    boxes_.clear();
}

size_t RecordingWindow::Count(uint32_t msg, uintptr_t wParam) const
{
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& m : messages_)
        if (m.msg == msg && m.wParam == wParam) ++n;
    return n;
}

bool RecordingWindow::WaitFor(uint32_t msg, uintptr_t wParam, int timeoutMs)
{
    std::unique_lock lock(mutex_);
    // The predicate scans every recorded message, so a post made before WaitFor was called counts
    // too. It returns false only when timeoutMs passes with no match.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (const auto& m : messages_)
            if (m.msg == msg && m.wParam == wParam) return true;
        return false;
    });
}

} // namespace testsupport
