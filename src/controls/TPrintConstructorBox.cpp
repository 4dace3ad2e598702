/*
 * Adapts the page designer to a Qt widget. Paint and resize pass the widget's size to the owned
 * TPrintConstructor, and mouse events go to it in widget coordinates. The designer asks for
 * repaints through OnRepaint, which calls update(). After each move the widget's cursor is set to
 * the shape the designer reports.
 */
#include "controls/TPrintConstructorBox.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/gui/TQtCanvas.h"

namespace {

// Every button other than right and middle, NoButton included, reaches the designer as the left
// button.
TPrintConstructor::TMouseButton ToButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton: return TPrintConstructor::TMouseButton::mbRight;
    case Qt::MiddleButton: return TPrintConstructor::TMouseButton::mbMiddle;
    default: return TPrintConstructor::TMouseButton::mbLeft;
    }
}

// Only a held left button becomes a shift flag. On release Qt no longer lists the released button,
// so a left release carries no ssLeft.
TPrintConstructor::TShiftState ToShift(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton) ? TPrintConstructor::ssLeft : 0;
}

} // namespace

TPrintConstructorBox::TPrintConstructorBox(QWidget* parent)
    : QWidget(parent), designer_(std::make_unique<TPrintConstructor>(width(), height()))
{
    // Moves also arrive with no button held, so the cursor shape can follow plain hovering.
    setMouseTracking(true);
    designer_->OnRepaint = [this] { update(); };
}

// Unhooks the repaint callback before the designer member is destroyed, which happens after this
// body runs.
TPrintConstructorBox::~TPrintConstructorBox() { designer_->OnRepaint = nullptr; }

void TPrintConstructorBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TQtCanvas canvas(painter, logicalDpiY());
    designer_->setClientSize(width(), height());
    designer_->Paint(&canvas);
}

void TPrintConstructorBox::resizeEvent(QResizeEvent*) { designer_->setClientSize(width(), height()); }

void TPrintConstructorBox::followCursor()
{
    switch (designer_->cursor()) {
    case TPrintConstructor::TCursor::crSizeNWSE: setCursor(Qt::SizeFDiagCursor); break;
    case TPrintConstructor::TCursor::crSizeNESW: setCursor(Qt::SizeBDiagCursor); break;
    case TPrintConstructor::TCursor::crSizeNS: setCursor(Qt::SizeVerCursor); break;
    case TPrintConstructor::TCursor::crSizeWE: setCursor(Qt::SizeHorCursor); break;
    case TPrintConstructor::TCursor::crDefault: setCursor(Qt::ArrowCursor); break;
    }
}

void TPrintConstructorBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    designer_->MouseDown(ToButton(event->button()), ToShift(event->buttons()), p.x(), p.y());
}

void TPrintConstructorBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    designer_->MouseMove(ToShift(event->buttons()), p.x(), p.y());
    followCursor();
}

void TPrintConstructorBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    designer_->MouseUp(ToButton(event->button()), ToShift(event->buttons()), p.x(), p.y());
}
