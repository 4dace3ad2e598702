#pragma once
// The window handle of a window: what worker threads and the device libraries post to, and ask
// message boxes of. post is thread-safe and never blocks, keeps the order of each thread's messages,
// and drops what is posted once the window is gone; the handler and the boxes run on the GUI thread,
// and message_box does not wait for the box (it answers 0).
#include <QString>
#include <functional>

#include "platform/window_handle.h"

class QObject;
class QWidget;

namespace gui {

using TMessageHandler = std::function<void(uint32_t msg, uintptr_t wParam, intptr_t lParam)>;

class TWindowBridge {
public:
    // GUI thread. dispatch is the window's Dispatch: every posted message reaches it on the GUI thread.
    TWindowBridge(QWidget* window, TMessageHandler dispatch);
    // GUI thread. From here on, posts to the handle are dropped (the handle itself stays valid).
    ~TWindowBridge();
    TWindowBridge(const TWindowBridge&) = delete;
    TWindowBridge& operator=(const TWindowBridge&) = delete;

    // Stays valid for the life of the process, so a late post from a thread is dropped, not a crash.
    HWND Handle() const { return handle_; }

private:
    HWND handle_;
    QObject* receiver_;
};

} // namespace gui
