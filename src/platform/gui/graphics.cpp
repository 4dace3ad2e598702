/*
 * TPaintCanvas wraps a caller's painter with class-library style brush, pen and font fields. Each
 * drawing call saves and restores the painter, so font, pen and clip set for one call never reach
 * the next painting.
 */
#include "platform/gui/graphics.h"

#include <QFontMetrics>

#include "platform/gui/CanvasTextLayout.h"
#include "platform/gui/imagelist.h"

namespace gui {

TPaintCanvas::TPaintCanvas(QPainter& painter, const QFont& font) : painter_(painter) { Font.Font = font; }

void TPaintCanvas::FillRect(const QRect& r)
{
    // clNone stands for a clear brush: nothing is filled.
    if (BrushColor != clNone)
        painter_.fillRect(r, ToQColor(BrushColor));
}

void TPaintCanvas::TextRect(const QRect& r, const QString& text, TAlignment alignment)
{
    int flags = Qt::AlignTop;
    switch (alignment) {
    case TAlignment::taLeftJustify: flags |= Qt::AlignLeft; break;
    case TAlignment::taRightJustify: flags |= Qt::AlignRight; break;
    case TAlignment::taCenter: flags |= Qt::AlignHCenter; break;
    }
    painter_.save();
    painter_.setFont(Font.Font);
    painter_.setPen(ToQColor(Font.Color));
    // Intersecting keeps any clip the caller set, so text never spills outside either region.
    painter_.setClipRect(r, Qt::IntersectClip);
    const QFontMetrics metrics(Font.Font);
    const auto widthOf = [&metrics](const UnicodeString& line) { return metrics.horizontalAdvance(QString::fromStdU16String(line)); };
    QStringList lines = text.split(QLatin1Char('\n'));
    // Each line is elided on its own to the rectangle's width, since drawText is given no wrap
    // flag and would otherwise cut the text silently.
    for (QString& line : lines) line = QString::fromStdU16String(EndEllipsis(line.toStdU16String(), r.width(), widthOf));
    painter_.drawText(r, flags, lines.join(QLatin1Char('\n')));
    painter_.restore();
}

int TPaintCanvas::TextWidth(const QString& text) const { return QFontMetrics(Font.Font).horizontalAdvance(text); }

void TPaintCanvas::Line(int x1, int y1, int x2, int y2)
{
    // A zero-length line draws nothing; without this, dx and dy would both be 0 and one pixel
    // would be drawn.
    if (x1 == x2 && y1 == y2)
        return;
    painter_.save();
    painter_.setPen(QPen(ToQColor(PenColor), 1));
    // The end point is not drawn, as with the class library's LineTo.
    const int dx = (x2 > x1) - (x2 < x1), dy = (y2 > y1) - (y2 < y1);
    // dx and dy are the signs of the run, -1, 0 or 1: from (0,0) to (5,0) gives dx 1, so the line
    // stops at (4,0).
    painter_.drawLine(x1, y1, x2 - dx, y2 - dy);
    painter_.restore();
}

void TPaintCanvas::Draw(int x, int y, const TImageList& images, int index) { images.Draw(painter_, x, y, index); }

QPixmap DrawPicture(int size, const std::function<void(QPainter&)>& paint)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The function paints on a transparent, antialiased square, so untouched pixels stay
    // see-through.
    paint(p);
    return picture;
}

} // namespace gui
