#pragma once
// A window handle that records what is posted to it and the message boxes it is asked to show.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window_handle.h"
#include "support/wait.h"

namespace testsupport {

struct PostedMessage {
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
};

struct ShownBox {
    std::u16string text;
    std::u16string caption;
    uint32_t flags;
};

class RecordingWindow {
public:
    RecordingWindow();
    HWND Handle() { return &handle_; }

    std::vector<PostedMessage> Messages() const;
    std::vector<ShownBox> Boxes() const;
    void Clear();
    // Waits until a message with that msg and wParam has been posted; timeoutMs is a safety net.
    bool WaitFor(uint32_t msg, uintptr_t wParam, int timeoutMs = kSafetyTimeoutMs);
    size_t Count(uint32_t msg, uintptr_t wParam) const;

    // What message_box returns (IDOK by default).
    int answer = IDOK;

private:
    static int Post(void* ctx, uint32_t msg, uintptr_t w, intptr_t l);
    static int Box(void* ctx, const char16_t* text, const char16_t* caption, uint32_t flags);
    TWindowHandle handle_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<PostedMessage> messages_;
    std::vector<ShownBox> boxes_;
};

} // namespace testsupport
