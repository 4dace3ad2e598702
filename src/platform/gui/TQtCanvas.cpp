#include "platform/gui/qtext.h"
#include "platform/gui/TQtCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygon>
#include <QRawFont>

#include "platform/gui/CanvasTextLayout.h"
#include "platform/gui/colors.h"
#include "platform/gui/PrintPicture.h"

namespace {

QColor ToQColor(uint32_t bgr) { return gui::ToQColor(static_cast<gui::TColor>(bgr)); }

// A face's text cell as the Windows text calls give it, in ems: the OS/2 table's usWinAscent above
// the baseline and usWinDescent below it, the box every glyph of the face is drawn within. Qt takes
// the typographic values instead when a face asks for them (Wine's Tahoma does): a line of 0.97 em
// for glyphs that reach 1.2 em, so rows of that height cut accents, tops and descenders.
struct TCellEms {
    double ascent = 0;
    double descent = 0;
};

int Be16(const QByteArray& table, int at)
{
    return (static_cast<uint8_t>(table[at]) << 8) | static_cast<uint8_t>(table[at + 1]);
}

TCellEms CellEms(const QFont& font)
{
    static std::mutex lock;
    static std::map<QString, TCellEms> known;
    const QString key = font.family() + QLatin1Char('/') + QString::number(font.weight()) + QLatin1Char('/') +
                        QString::number(font.italic());
    const std::lock_guard<std::mutex> guard(lock);
    const auto found = known.find(key);
    if (found != known.end()) return found->second;
    TCellEms cell;
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray head = raw.fontTable("head");
    const QByteArray os2 = raw.fontTable("OS/2");
    constexpr int kUnitsPerEmAt = 18, kWinAscentAt = 74, kWinDescentAt = 76;
    if (head.size() >= kUnitsPerEmAt + 2 && os2.size() >= kWinDescentAt + 2) {
        const int unitsPerEm = Be16(head, kUnitsPerEmAt);
        if (unitsPerEm > 0) {
            cell.ascent = static_cast<double>(Be16(os2, kWinAscentAt)) / unitsPerEm;
            cell.descent = static_cast<double>(Be16(os2, kWinDescentAt)) / unitsPerEm;
        }
    }
    known.emplace(key, cell);
    return cell;
}

// Whether a family's bold face draws its stems no heavier than the regular one (Wine's Tahoma Bold
// has the regular outlines with wider advances, so its bold text reads as letter-spaced).
bool BoldIsThin(const QFont& bold)
{
    static std::mutex lock;
    static std::map<QString, bool> known;
    const std::lock_guard<std::mutex> guard(lock);
    const auto found = known.find(bold.family());
    if (found != known.end()) return found->second;
    QFont regular = bold;
    regular.setBold(false);
    regular.setPixelSize(1000);
    QFont heavy = bold;
    heavy.setPixelSize(1000);
    const QString stem = QStringLiteral("l");
    const bool thin = QFontMetricsF(heavy).tightBoundingRect(stem).width() <=
                      QFontMetricsF(regular).tightBoundingRect(stem).width() * 1.05;
    known.emplace(bold.family(), thin);
    return thin;
}

// How far a thin bold face is drawn again to the right: about what a bold stem adds to a regular one.
constexpr double kOverstrikeEms = 0.05;

} // namespace

QFont ToQFont(const TFont& font)
{
    QFont f(gui::FromUnicode(font.Name));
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
    // A text wider than any page is held at the longest length, which an int holds.
    const double advance = QFontMetricsF(ToQFont(font)).horizontalAdvance(gui::FromUnicode(text)) + 0.5;
    return HeldLength(static_cast<long long>(std::clamp(advance, -double(kLongestLength), double(kLongestLength))));
}

int TQtTextMetrics::LineHeight(const TFont& font) const
{
    const QFont f = ToQFont(font);
    const TCellEms cell = CellEms(f);
    // Whole units above and below the baseline, so the glyphs' edges stay inside; round letters
    // overshoot the descent a little (Tahoma's "у" by 0.2% of the em).
    constexpr double kOvershoot = 0.01;
    const double winCell =
        std::ceil(cell.ascent * f.pixelSize()) + std::ceil((cell.descent + kOvershoot) * f.pixelSize());
    return static_cast<int>(std::max(std::ceil(QFontMetricsF(f).height()), winCell));
}

int TQtTextMetrics::Ascent(const TFont& font) const
{
    const QFont f = ToQFont(font);
    const double winAscent = std::ceil(CellEms(f).ascent * f.pixelSize());
    return static_cast<int>(std::max(std::ceil(QFontMetricsF(f).ascent()), winAscent));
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
    const QFont font = ToQFont(Font);
    painter_.setFont(font);
    painter_.setPen(ToQColor(Font.Color));
    const QPointF at(x, y + Metrics().Ascent(Font));
    painter_.drawText(at, gui::FromUnicode(text));
    // A bold face without heavier stems is made bold as a system does without a bold face: the text
    // drawn again a little to the right.
    if (font.bold() && BoldIsThin(font))
        painter_.drawText(at + QPointF(kOverstrikeEms * font.pixelSize(), 0), gui::FromUnicode(text));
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
