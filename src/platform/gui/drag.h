#pragma once
// In-process drag and drop between our own controls. A drag carries a payload object that names its
// class, so a drop target recognises what it is given; the session is driven by the source's mouse
// moves and release, and works where a native drag does not (the offscreen platform).
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

#include "platform/gui/timer.h"

class QEvent;
class QTabBar;
class QTabWidget;
class QWidget;

namespace gui {

class TImageList;

class TDragObjectEx {
public:
    virtual ~TDragObjectEx() = default;
    virtual QString ClassName() const = 0;
    QWidget* Source = nullptr;
};

// The payload of a drag whose source created none.
class TDragControlObject : public TDragObjectEx {
public:
    QString ClassName() const override { return QStringLiteral("TDragControlObject"); }
};

struct TDropTarget {
    // Whether the target takes the payload at that point (the point is in the target's coordinates).
    std::function<bool(TDragObjectEx& payload, QPoint pos)> OnDragOver;
    std::function<void(TDragObjectEx& payload, QPoint pos)> OnDragDrop;
    // The drag went from over the target to elsewhere, or ended (optional).
    std::function<void()> OnDragLeave = {};
};

// Makes a widget (and the widgets inside it) a drop target; forgotten when the widget goes.
void SetDropTarget(QWidget* widget, TDropTarget target);

class TDragSession {
public:
    // Starts a drag; a drag already under way is cancelled. The picture is copied.
    static void Begin(std::unique_ptr<TDragObjectEx> payload, const TImageList* picture = nullptr);
    static bool Active();
    static TDragObjectEx* Payload();
    static const TImageList* Picture();
    // Asks the target under the point (global coordinates) whether it accepts; false without a target.
    static bool MoveTo(QPoint globalPos);
    // Drops on the target under the point when it accepts; the drag ends either way. True when dropped.
    static bool DropAt(QPoint globalPos);
    static void Cancel();
};

// A page control whose page comes to the front when a drag rests on its tab, so that a drag can
// reach a control on another page. Our own drags (TDragSession) and Qt's drag events on the tab bar
// both reach it; it takes no drop. The page changes when the timer fires with the drag still on
// that tab (kRestMs; a test fires Timer() itself).
class TTabDragSwitch : public QObject {
public:
    static constexpr int kRestMs = 500;
    explicit TTabDragSwitch(QTabWidget* pages);
    TTimer& Timer() { return timer_; }
    // The tab the drag rests on, -1 when none.
    int RestingTab() const { return tab_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Rest(QPoint posInTabBar);
    void Leave();
    void Switch();
    QTabWidget* pages_;
    QTabBar* bar_;
    TTimer timer_{nullptr, kRestMs};
    int tab_ = -1;
};

} // namespace gui
