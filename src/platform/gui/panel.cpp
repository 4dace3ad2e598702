/*
 * A QFrame panel that fills itself with one colour, centres an optional caption and lays out its
 * children with TAlignLayout; the bevel setting maps to the frame's shape and shadow.
 */
#include "platform/gui/panel.h"

#include <QPainter>

namespace gui {

TPanel::TPanel(QWidget* parent) : QFrame(parent), layout_(new TAlignLayout(this)) { SetBevelOuter(TBevel::bvRaised); }

void TPanel::SetCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void TPanel::SetColor(TColor color)
{
    color_ = color;
    update();
}

void TPanel::SetBevelOuter(TBevel bevel)
{
    setFrameShape(bevel == TBevel::bvNone ? QFrame::NoFrame : QFrame::Panel);
    // bvNone gives NoFrame; bvLowered is sunken and bvRaised is raised.
    setFrameShadow(bevel == TBevel::bvLowered ? QFrame::Sunken : QFrame::Raised);
    setLineWidth(1);  // the children are placed inside it (the frame's contents rectangle)
}

void TPanel::paintEvent(QPaintEvent* e)
{
    {
        // The painter is closed at the end of this block, before the frame paints its bevel over
        // the fill.
        QPainter p(this);
        p.fillRect(rect(), ToQColor(color_));
        if (!caption_.isEmpty())
            p.drawText(contentsRect(), Qt::AlignCenter, caption_);
    }
    QFrame::paintEvent(e);
}

} // namespace gui
