#include "platform/gui/drag.h"

#include <QApplication>
#include <QWidget>
#include <map>

#include "platform/gui/imagelist.h"

namespace gui {

namespace {

std::map<QWidget*, TDropTarget>& Targets()
{
    static std::map<QWidget*, TDropTarget> targets;
    return targets;
}

struct Session {
    std::unique_ptr<TDragObjectEx> payload;
    std::unique_ptr<TImageList> picture;
};

Session& Current()
{
    static Session s;
    return s;
}

// The registered target under a global point, and the point in its coordinates.
TDropTarget* TargetAt(QPoint globalPos, QPoint& local)
{
    for (QWidget* w = QApplication::widgetAt(globalPos); w; w = w->parentWidget()) {
        auto it = Targets().find(w);
        if (it != Targets().end()) {
            local = w->mapFromGlobal(globalPos);
            return &it->second;
        }
    }
    return nullptr;
}

} // namespace

void SetDropTarget(QWidget* widget, TDropTarget target)
{
    if (!widget)
        return;
    const bool known = Targets().count(widget) != 0;
    Targets()[widget] = std::move(target);
    if (!known)
        QObject::connect(widget, &QObject::destroyed, [widget] { Targets().erase(widget); });
}

void TDragSession::Begin(std::unique_ptr<TDragObjectEx> payload, const TImageList* picture)
{
    Cancel();
    Current().payload = std::move(payload);
    if (picture)
        Current().picture = std::make_unique<TImageList>(*picture);
}

bool TDragSession::Active() { return Current().payload != nullptr; }
TDragObjectEx* TDragSession::Payload() { return Current().payload.get(); }
const TImageList* TDragSession::Picture() { return Current().picture.get(); }

bool TDragSession::MoveTo(QPoint globalPos)
{
    if (!Active())
        return false;
    QPoint local;
    TDropTarget* t = TargetAt(globalPos, local);
    return t && t->OnDragOver && t->OnDragOver(*Current().payload, local);
}

bool TDragSession::DropAt(QPoint globalPos)
{
    if (!Active())
        return false;
    QPoint local;
    TDropTarget* found = TargetAt(globalPos, local);
    if (!found)
        return Cancel(), false;
    // A copy: the handlers may change the targets.
    const TDropTarget target = *found;
    const TDropTarget* t = &target;
    // The session ends before the drop handler runs, so a handler may start another drag.
    std::unique_ptr<TDragObjectEx> payload = std::move(Current().payload);
    Current().picture.reset();
    if (!t->OnDragOver || !t->OnDragOver(*payload, local))
        return false;
    if (t->OnDragDrop)
        t->OnDragDrop(*payload, local);
    return true;
}

void TDragSession::Cancel()
{
    Current().payload.reset();
    Current().picture.reset();
}

} // namespace gui
