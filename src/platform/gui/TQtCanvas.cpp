#include "platform/gui/TQtCanvas.h"

#include <cstdlib>

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygon>

#include "platform/gui/CanvasTextLayout.h"
#include "platform/gui/colors.h"
#include "platform/gui/PrintPicture.h"

namespace {

QColor ToQColor(uint32_t bgr) { return gui::ToQColor(static_cast<gui::TColor>(bgr)); }

QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QFont ToQFont(const TFont& font)
{
    QFont f(ToQString(font.Name));
    const int h = std::abs(font.Height);
    f.setPixelSize(h < 1 ? 1 : h);
    f.setBold(font.Style & fsBold);
    f.setItalic(font.Style & fsItalic);
    f.setUnderline(font.Style & fsUnderline);
    f.setStrikeOut(font.Style & fsStrikeOut);
    // The same advances at every device scale, so measured layout and painted glyphs agree.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

int TQtTextMetrics::TextWidth(const TFont& font, std::u16string_view text) const
{
    return static_cast<int>(QFontMetricsF(ToQFont(font)).horizontalAdvance(ToQString(text)) + 0.5);
}

int TQtTextMetrics::LineHeight(const TFont& font) const
{
    return static_cast<int>(QFontMetricsF(ToQFont(font)).height() + 0.5);
}

int TQtTextMetrics::Ascent(const TFont& font) const
{
    return static_cast<int>(QFontMetricsF(ToQFont(font)).ascent() + 0.5);
}

std::shared_ptr<const ITextMetrics> TQtTextMetrics::Instance()
{
    static const auto instance = std::make_shared<const TQtTextMetrics>();
    return instance;
}

TQtCanvas::TQtCanvas(QPainter& painter, int pixelsPerInch) : TCanvas(pixelsPerInch), painter_(painter) {}

const ITextMetrics& TQtCanvas::Metrics() const { return *TQtTextMetrics::Instance(); }

void TQtCanvas::UsePen()
{
    if (Pen.Style == TPenStyle::psClear) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(Pen.Color));
    pen.setWidth(Pen.Width < 0 ? 0 : Pen.Width);
    switch (Pen.Style) {
    case TPenStyle::psDash: pen.setStyle(Qt::DashLine); break;
    case TPenStyle::psDot: pen.setStyle(Qt::DotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    painter_.setPen(pen);
}

void TQtCanvas::UseBrush()
{
    if (Brush.Style == TBrushStyle::bsClear) painter_.setBrush(Qt::NoBrush);
    else painter_.setBrush(ToQColor(Brush.Color));
}

void TQtCanvas::DrawLine(TPoint from, TPoint to)
{
    UsePen();
    painter_.drawLine(from.X, from.Y, to.X, to.Y);
}

void TQtCanvas::Rectangle(const TRect& r)
{
    UsePen();
    UseBrush();
    painter_.drawRect(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TQtCanvas::FillRect(const TRect& r)
{
    if (Brush.Style == TBrushStyle::bsClear) return;
    painter_.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(Brush.Color));
}

void TQtCanvas::Polyline(const std::vector<TPoint>& points)
{
    UsePen();
    QPolygon polygon;
    for (const TPoint& p : points) polygon << QPoint(p.X, p.Y);
    painter_.drawPolyline(polygon);
}

void TQtCanvas::DrawTextLine(int x, int y, int width, const UnicodeString& text)
{
    // A solid brush paints the text's cell first, as an opaque text background does.
    if (Brush.Style == TBrushStyle::bsSolid)
        painter_.fillRect(QRect(x, y, width, Metrics().LineHeight(Font)), ToQColor(Brush.Color));
    painter_.setFont(ToQFont(Font));
    painter_.setPen(ToQColor(Font.Color));
    painter_.drawText(QPointF(x, y + Metrics().Ascent(Font)), ToQString(text));
}

void TQtCanvas::TextOut(int x, int y, const UnicodeString& text)
{
    DrawTextLine(x, y, TextWidth(text), text);
}

void TQtCanvas::DrawTextRect(const TRect& r, const UnicodeString& text, TTextFormat formats)
{
    const TTextLayout layout = LayoutText(Metrics(), Font, r, text, formats);
    painter_.save();
    if (!(formats & tfNoClip)) painter_.setClipRect(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::IntersectClip);
    for (const TTextLine& line : layout.Lines) DrawTextLine(line.X, line.Y, line.Width, line.Text);
    painter_.restore();
}

void TQtCanvas::StretchDraw(const TRect& r, const TGraphic& picture)
{
    const auto* qtPicture = dynamic_cast<const TPrintPicture*>(&picture);
    if (!qtPicture || qtPicture->Empty()) return;
    painter_.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), qtPicture->Image());
}
