#pragma once
// What owner-drawn controls paint with: a font with its colour, text alignment, and a small painting
// surface with the class library's brush, font and pen, over a QPainter.
#include <QFont>
#include <QPixmap>
#include <QPainter>
#include <QRect>
#include <QString>
#include <functional>

#include "platform/gui/colors.h"

namespace gui {

class TImageList;

// A square picture of the given size, transparent where nothing is painted, painted antialiased by
// the function given (the drawn pictures of buttons and image lists).
QPixmap DrawPicture(int size, const std::function<void(QPainter&)>& paint);

struct TFont {
    QFont Font;
    TColor Color = clBlack;
};

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// Rectangles follow Qt (width and height); "bottom" in the sense of the class library, one past the
// last pixel row, is Bottom().
inline int Right(const QRect& r) { return r.x() + r.width(); }
inline int Bottom(const QRect& r) { return r.y() + r.height(); }

class TPaintCanvas {
public:
    TPaintCanvas(QPainter& painter, const QFont& font);

    TFont Font;
    TColor BrushColor = clWhite;
    TColor PenColor = clBlack;

    void FillRect(const QRect& r);
    // Text drawn with a clear brush from the rectangle's top, clipped to it, aligned as asked; a line
    // wider than the rectangle ends with "..." (EndEllipsis), so a cell never shows a text cut
    // without a sign; no word-break handling.
    void TextRect(const QRect& r, const QString& text, TAlignment alignment);
    int TextWidth(const QString& text) const;
    // A one-pixel line from (x1, y1) up to, not including, (x2, y2).
    void Line(int x1, int y1, int x2, int y2);
    void Draw(int x, int y, const TImageList& images, int index);
    QPainter& Painter() { return painter_; }

private:
    QPainter& painter_;
};

} // namespace gui
