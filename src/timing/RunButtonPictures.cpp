/*
 * Paints the run window's button pictures with QPainter and adds them to an image list.
 * FillButtonPictures adds them in the order of TButtonPicture, so an index in that enum is the
 * picture's position in the list. The greyed variants are made by the list from a picture already
 * added. Each painter function draws in 48 x 48 coordinates.
 */
#include "timing/RunButtonPictures.h"

#include <QPainter>
#include <cmath>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

#include "platform/gui/graphics.h"

namespace runwindow {

namespace {

constexpr int S = kButtonPictureSize;
const QColor kOutline(40, 40, 40);

// Every picture is drawn on a square of kButtonPictureSize.
QPixmap Draw(const std::function<void(QPainter&)>& paint) { return gui::DrawPicture(S, paint); }

// The cloth of a flag on its pole, waving a little: the path its colour fills.
QPainterPath Cloth()
{
    // The cloth runs from x 13 to 42. Both long edges are the same curve shifted 20 pixels down,
    // so the cloth keeps a constant height while it waves.
    QPainterPath path;
    path.moveTo(13, 7);
    path.cubicTo(22, 3, 30, 11, 42, 7);
    path.lineTo(42, 27);
    path.cubicTo(30, 31, 22, 23, 13, 27);
    path.closeSubpath();
    return path;
}

void Pole(QPainter& p)
{
    p.setPen(QPen(kOutline, 3, Qt::SolidLine, Qt::RoundCap));
    // The pole at x 11 is 3 wide, so it ends just left of the cloth's edge at 13.
    p.drawLine(11, 5, 11, 44);
}

void Flag(QPainter& p, const QColor& colour)
{
    // The pole is drawn first, and the cloth's outline and fill are painted after it.
    Pole(p);
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(colour);
    p.drawPath(Cloth());
}

void WarmUp(QPainter& p)
{
    Flag(p, QColor(30, 110, 220));
    // A lap arrow on the cloth: the lap before the start.
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt angles are in sixteenths of a degree. The arc starts at 40 degrees and spans 280, which
    // leaves an 80-degree gap near the top right where the arrowhead is drawn.
    p.drawArc(QRectF(20, 10, 14, 14), 40 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(33, 10);
    head.lineTo(35, 16);
    head.lineTo(29, 15);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(head);
}

void Chequered(QPainter& p)
{
    Pole(p);
    const QPainterPath cloth = Cloth();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(cloth);
    // save and restore keep the clip to the squares, so the outline drawn afterwards is not
    // clipped.
    p.save();
    p.setClipPath(cloth);
    p.setBrush(Qt::black);
    constexpr int kSquare = 6;
    // The 6 x 6 grid of 6-pixel squares spans x 13 to 49 and y 3 to 39, more than the cloth, and
    // the clip trims it to the cloth's shape. Squares whose row plus column is even are black.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col)
            if ((row + col) % 2 == 0) p.drawRect(13 + col * kSquare, 3 + row * kSquare, kSquare, kSquare);
    p.restore();
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cloth);
}

void CloseRun(QPainter& p)
{
    // A stop sign: the run is closed for good.
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        // Offsetting the vertices by 22.5 degrees gives flat top and bottom sides. For example, i
        // = 0 puts a vertex near (41.6, 31.3) on a circle of radius 19 around (24, 24).
        const double a = (22.5 + 45.0 * i) * 3.14159265358979 / 180.0;
        octagon << QPointF(24 + 19 * std::cos(a), 24 + 19 * std::sin(a));
    }
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(210, 30, 30));
    p.drawPolygon(octagon);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The white bar is centred on the octagon: 24 wide from x 12 and 8 high from y 20.
    p.drawRoundedRect(QRectF(12, 20, 24, 8), 2, 2);
}

void ShowActive(QPainter& p)
{
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(20, 150, 60));
    p.drawEllipse(QRectF(5, 5, 38, 38));
    QPolygonF play;
    play << QPointF(19, 14) << QPointF(35, 24) << QPointF(19, 34);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(play);
}

void Sheet(QPainter& p)
{
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 5, 28, 37));
    p.setPen(QPen(QColor(150, 150, 150), 2));
    // Five grey text lines, at y 13, 18, 23, 28 and 33.
    for (int y = 13; y <= 34; y += 5) p.drawLine(14, y, 32, y);
}

void ClearRun(QPainter& p)
{
    Sheet(p);
    p.setPen(QPen(QColor(210, 30, 30), 5, Qt::SolidLine, Qt::RoundCap));
    // The red cross covers the lower right of the sheet and runs past its right edge at 37.
    p.drawLine(22, 22, 40, 40);
    p.drawLine(40, 22, 22, 40);
}

void Print(QPainter& p)
{
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(14, 5, 20, 16));
    p.setBrush(QColor(120, 120, 130));
    p.drawRoundedRect(QRectF(5, 18, 38, 17), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(13, 30, 22, 13));
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    p.drawLine(16, 35, 32, 35);
    p.drawLine(16, 39, 28, 39);
}

void ManualPassing(QPainter& p)
{
    // A stopwatch with a plus: a passing typed by hand.
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(120, 120, 130));
    p.drawRect(QRectF(19, 3, 8, 5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6, 8, 34, 34));
    p.setPen(QPen(kOutline, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(23, 25, 23, 14);
    p.drawLine(23, 25, 31, 29);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 150, 60));
    p.drawEllipse(QRectF(29, 29, 18, 18));
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(38, 32, 38, 44);
    p.drawLine(32, 38, 44, 38);
}

void Points(QPainter& p)
{
    QPolygonF star;
    // Even i gives an outer point at radius 21 and odd i an inner point at radius 9, 36 degrees
    // apart. Starting at -90 degrees puts the first tip straight up at (24, 4).
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 21 : 9;
        const double a = (-90 + 36.0 * i) * 3.14159265358979 / 180.0;
        star << QPointF(24 + r * std::cos(a), 25 + r * std::sin(a));
    }
    p.setPen(QPen(QColor(150, 100, 0), 1.2));
    p.setBrush(QColor(245, 190, 20));
    p.drawPolygon(star);
}

void StartingGrid(QPainter& p)
{
    // Two staggered rows of grid boxes, pole position ahead.
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(Qt::white);
    for (int i = 0; i < 4; ++i) {
        // Even boxes are at x 7 and odd boxes at x 27, stepping 10 down. The red mark sits in the
        // first box, the pole position.
        const int x = i % 2 == 0 ? 7 : 27;
        const int y = 4 + i * 10;
        p.drawRect(x, y, 14, 8);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 30, 30));
    p.drawRect(9, 6, 10, 4);
}

} // namespace

void FillButtonPictures(gui::TImageList& list)
{
    // Each Add appends, so the order below must match the enum values. bpCount is 16, the number
    // of Adds.
    list.SetSize(S, S);
    list.Add(Draw(WarmUp));
    list.Add(Draw([](QPainter& p) { Flag(p, QColor(20, 170, 50)); }));
    list.Add(Draw([](QPainter& p) { Flag(p, QColor(250, 215, 0)); }));
    list.Add(Draw([](QPainter& p) { Flag(p, QColor(220, 30, 30)); }));
    list.Add(Draw(Chequered));
    // Greyed reads an index already filled, so a greyed picture must come after its source, e.g.
    // index 5 is made from index 1.
    list.Add(list.Greyed(bpGreenFlag));
    list.Add(Draw(CloseRun));
    list.Add(list.Greyed(bpCloseRun));
    list.Add(Draw(ShowActive));
    list.Add(list.Greyed(bpShowActive));
    list.Add(Draw(ClearRun));
    list.Add(list.Greyed(bpClearRun));
    list.Add(Draw(Print));
    list.Add(Draw(ManualPassing));
    list.Add(Draw(Points));
    list.Add(Draw(StartingGrid));
}

} // namespace runwindow
