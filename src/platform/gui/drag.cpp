#include "platform/gui/drag.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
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
    QPointer<QWidget> over;   // the target the drag was last over
};

Session& Current()
{
    static Session s;
    return s;
}

// The registered target under a global point, and the point in its coordinates.
TDropTarget* TargetAt(QPoint globalPos, QPoint& local, QWidget** widget = nullptr)
{
    for (QWidget* w = QApplication::widgetAt(globalPos); w; w = w->parentWidget()) {
        auto it = Targets().find(w);
        if (it != Targets().end()) {
            local = w->mapFromGlobal(globalPos);
            if (widget) *widget = w;
            return &it->second;
        }
    }
    return nullptr;
}

// Tells the target the drag was over that it is over it no more.
void LeaveTarget(QWidget* now)
{
    QWidget* was = Current().over;
    Current().over = now;
    if (!was || was == now) return;
    auto it = Targets().find(was);
    if (it != Targets().end() && it->second.OnDragLeave) {
        const std::function<void()> leave = it->second.OnDragLeave;   // a copy: it may change the targets
        leave();
    }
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
    QWidget* widget = nullptr;
    TDropTarget* t = TargetAt(globalPos, local, &widget);
    LeaveTarget(widget);
    if (t) t = TargetAt(globalPos, local);   // the leave handler may have changed the targets
    return t && t->OnDragOver && t->OnDragOver(*Current().payload, local);
}

bool TDragSession::DropAt(QPoint globalPos)
{
    if (!Active())
        return false;
    LeaveTarget(nullptr);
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
    LeaveTarget(nullptr);
    Current().payload.reset();
    Current().picture.reset();
}

TTabDragSwitch::TTabDragSwitch(QTabWidget* pages) : QObject(pages), pages_(pages), bar_(pages->tabBar())
{
    timer_.SetEnabled(false);
    timer_.OnTimer = [this] { Switch(); };
    bar_->setAcceptDrops(true);
    bar_->installEventFilter(this);
    TDropTarget target;
    target.OnDragOver = [this](TDragObjectEx&, QPoint pos) {
        Rest(pos);
        return false;   // the tab bar takes nothing
    };
    target.OnDragLeave = [this] { Leave(); };
    SetDropTarget(bar_, std::move(target));
}

bool TTabDragSwitch::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != bar_) return false;
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(e);
        Rest(move->position().toPoint());
        // Entered, so that the moves come here; refused, so that nothing is dropped on a tab.
        if (e->type() == QEvent::DragEnter) move->acceptProposedAction();
        else move->ignore();
        return true;
    }
    case QEvent::DragLeave:
        Leave();
        return true;
    case QEvent::Drop:
        Leave();
        e->ignore();
        return true;
    default:
        return false;
    }
}

void TTabDragSwitch::Rest(QPoint posInTabBar)
{
    const int tab = bar_->tabAt(posInTabBar);
    if (tab < 0 || tab == pages_->currentIndex()) {
        Leave();
        return;
    }
    if (tab == tab_) return;   // still resting on it: the count goes on
    tab_ = tab;
    timer_.SetEnabled(true);   // (re)starts the count
}

void TTabDragSwitch::Leave()
{
    tab_ = -1;
    timer_.SetEnabled(false);
}

void TTabDragSwitch::Switch()
{
    const int tab = tab_;
    Leave();
    if (tab >= 0 && tab < pages_->count()) pages_->setCurrentIndex(tab);
}

} // namespace gui
