#pragma once
// In-process drag and drop between our own controls. A drag carries a payload object that names its
// class, so a drop target recognises what it is given; the session is driven by the source's mouse
// moves and release, and works where a native drag does not (the offscreen platform).
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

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

} // namespace gui
