/*
 * Gives a window a handle made of a context pointer and two plain functions that any thread may
 * call. Post queues a message event and Box queues a message-box request, both to a receiver on
 * the GUI thread. Slots are never freed, so a stale handle stays usable. Each slot's mutex orders
 * a post against the destructor clearing the receiver.
 */
#include "platform/gui/qtext.h"
#include "platform/gui/window_bridge.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gui/dialogs.h"

namespace gui {

namespace {

// These are registered once at start-up, so the receiver can tell its two kinds of request from
// Qt's own events.
const QEvent::Type kPosted = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kBox = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedEvent : QEvent {
    PostedEvent(uint32_t m, uintptr_t w, intptr_t l) : QEvent(kPosted), msg(m), wParam(w), lParam(l) {}
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
};

struct BoxEvent : QEvent {
    BoxEvent(QString t, QString c, uint32_t f) : QEvent(kBox), text(std::move(t)), caption(std::move(c)), flags(f) {}
    QString text, caption;
    uint32_t flags;
};

class Receiver : public QObject {
public:
    Receiver(QWidget* window, TMessageHandler dispatch) : window_(window), dispatch_(std::move(dispatch)) {}
    bool event(QEvent* e) override
    {
        if (e->type() == kPosted) {
            auto* m = static_cast<PostedEvent*>(e);
            if (dispatch_)
                dispatch_(m->msg, m->wParam, m->lParam);
            return true;
        }
        if (e->type() == kBox) {
            auto* b = static_cast<BoxEvent*>(e);
            MessageBox(window_, b->text, b->caption, b->flags);
            return true;
        }
        return QObject::event(e);
    }

private:
    // QPointer turns null when the window is destroyed, so a late box gets a null parent rather
    // than a dangling one.
    QPointer<QWidget> window_;
    TMessageHandler dispatch_;
};

// One slot per bridge, kept for the process's life: a thread may hold the handle after the window went.
struct Slot {
    TWindowHandle handle{};
    std::mutex mutex;
    Receiver* receiver = nullptr;  // null once the window is gone
};

std::mutex g_slotsMutex;
// This list is never deleted, so nothing torn down at exit can free a slot that a thread still
// uses.
std::vector<std::unique_ptr<Slot>>* g_slots = new std::vector<std::unique_ptr<Slot>>;

int Post(void* context, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    auto* slot = static_cast<Slot*>(context);
    std::lock_guard lock(slot->mutex);
    // Answers 0 when the window is gone and 1 when the message was queued.
    if (!slot->receiver)
        return 0;
    // Qt appends to the receiver's queue under its own lock: one thread's posts stay in order.
    QCoreApplication::postEvent(slot->receiver, new PostedEvent(msg, wParam, lParam));
    return 1;
}

int Box(void* context, const char16_t* text, const char16_t* caption, uint32_t flags)
{
    auto* slot = static_cast<Slot*>(context);
    std::lock_guard lock(slot->mutex);
    // Null texts become empty. The answer is always 0 because the box is only shown later, on the
    // GUI thread.
    if (slot->receiver)
        QCoreApplication::postEvent(slot->receiver, new BoxEvent(FromUnicode(text ? text : u""),
                                                                 FromUnicode(caption ? caption : u""), flags));
    return 0;
}

} // namespace

TWindowBridge::TWindowBridge(QWidget* window, TMessageHandler dispatch)
{
    auto slot = std::make_unique<Slot>();
    slot->handle = {slot.get(), &Post, &Box};
    // The receiver is created here on the GUI thread, so its events are delivered there. It has no
    // Qt parent, and the destructor deletes it.
    slot->receiver = new Receiver(window, std::move(dispatch));
    receiver_ = slot->receiver;
    handle_ = &slot->handle;
    std::lock_guard lock(g_slotsMutex);
    g_slots->push_back(std::move(slot));
}

TWindowBridge::~TWindowBridge()
{
    // Under the slot's lock, a Post that is running either finishes its postEvent first or sees
    // null afterwards, so no event targets a deleted receiver.
    auto* slot = static_cast<Slot*>(handle_->context);
    {
        std::lock_guard lock(slot->mutex);
        slot->receiver = nullptr;
    }
    // Deleting the receiver drops the events still queued for it.
    delete receiver_;
}

} // namespace gui
