/*
 * Paints a grey backdrop and the white sheet, scaled uniformly to fit inside a 10-pixel border and
 * centred. When the preview asks, it outlines the printable area, then replays the current page's
 * recorded operations in page units. Every preview change repaints the widget through OnChange.
 */
#include "platform/gui/TPrintPreviewView.h"

#include <algorithm>

#include <QPainter>

#include "platform/gui/TPrintPreview.h"
#include "platform/gui/TQtCanvas.h"

TPrintPreviewView::TPrintPreviewView(TPrintPreview& preview, QWidget* parent) : QWidget(parent), preview_(preview)
{
    // The destructor clears this callback, so the preview never calls a destroyed widget.
    preview_.OnChange = [this] { update(); };
}

TPrintPreviewView::~TPrintPreviewView() { preview_.OnChange = nullptr; }

void TPrintPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(128, 128, 128));
    const int pw = preview_.PaperWidth();
    const int ph = preview_.PaperHeight();
    if (pw <= 0 || ph <= 0) return;
    constexpr int border = 10;
    // For example, a 420 by 600 widget with A4 gives min(400/21000, 580/29700), about 0.019.
    const double scale = std::min((width() - 2.0 * border) / pw, (height() - 2.0 * border) / ph);
    if (scale <= 0) return;
    painter.translate((width() - pw * scale) / 2, (height() - ph * scale) / 2);
    painter.scale(scale, scale);
    painter.fillRect(QRect(0, 0, pw, ph), Qt::white);
    if (preview_.ShowPrintableArea()) {
        const TRect a = preview_.PrintableArea();
        QPen pen(Qt::gray);
        // A cosmetic pen stays one pixel wide at any scale.
        pen.setCosmetic(true);
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(a.Left, a.Top, a.Width(), a.Height()));
    }
    // Drawing that reaches past the sheet is kept off the backdrop.
    painter.setClipRect(QRect(0, 0, pw, ph));
    TQtCanvas canvas(painter, TPrintPreview::UnitsPerInch);
    ReplayCanvasOps(preview_.PageOps(preview_.CurrentPage()), canvas);
}
