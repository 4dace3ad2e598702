/*
 * Finds report texts that a printer would clip. Each page's recorded canvas operations are
 * measured with Qt's metrics of the fonts they were drawn with. Ink places a line's tight glyph
 * box at the point it was drawn from, and Outside turns any overhang past a bounding rectangle
 * into readable text. TextOut operations are checked against the whole paper. TextRect lines are
 * laid out again as the page draws them and checked against their own rectangle.
 */
#include "support/qt/printout_check.h"

#include <QFontMetricsF>
#include <QRectF>

#include "platform/gui/CanvasTextLayout.h"
#include "platform/gui/TPrintPreview.h"
#include "platform/gui/TQtCanvas.h"
#include "platform/gui/TRecordingCanvas.h"
#include "platform/gui/qtext.h"

namespace testsupport {

namespace {

// Where the glyphs of a line lie when its cell's top-left corner is at (x, y).
QRectF Ink(const ITextMetrics& metrics, const TFont& font, int x, int y, const UnicodeString& text)
{
    // tightBoundingRect is relative to the baseline, so adding the font's ascent moves the box to
    // a line whose top-left corner is at (x, y).
    const QRectF ink = QFontMetricsF(ToQFont(font)).tightBoundingRect(gui::FromUnicode(text));
    return ink.translated(x, y + metrics.Ascent(font));
}

QString Outside(const QRectF& ink, const TRect& r)
{
    // Each side is judged on its own. With a rectangle left of 10, ink starting at 9.6 passes,
    // while ink at 9.4 reports "1 left" (0.6 rounded to whole units).
    constexpr double kTolerance = 0.5;   // rounding of the layout's whole units
    QStringList sides;
    if (ink.left() < r.Left - kTolerance) sides << QStringLiteral("%1 left").arg(r.Left - ink.left(), 0, 'f', 0);
    if (ink.right() > r.Right + kTolerance) sides << QStringLiteral("%1 right").arg(ink.right() - r.Right, 0, 'f', 0);
    if (ink.top() < r.Top - kTolerance) sides << QStringLiteral("%1 above").arg(r.Top - ink.top(), 0, 'f', 0);
    if (ink.bottom() > r.Bottom + kTolerance)
        sides << QStringLiteral("%1 below").arg(ink.bottom() - r.Bottom, 0, 'f', 0);
    // An empty string means the ink fits, and callers treat that as not cut.
    return sides.join(QStringLiteral(", "));
}

} // namespace

QStringList TextsCutShort(const TPrintPreview& preview)
{
    const ITextMetrics& metrics = *TQtTextMetrics::Instance();
    const TRect paper{0, 0, preview.PaperWidth(), preview.PaperHeight()};
    QStringList cut;
    for (int page = 1; page <= preview.PageCount(); ++page) {
        for (const TCanvasOp& op : preview.PageOps(page)) {
            if (op.Kind == TCanvasOpKind::TextOut) {
                const QString outside = Outside(Ink(metrics, op.Font, op.From.X, op.From.Y, op.Text), paper);
                if (!outside.isEmpty())
                    cut << QStringLiteral("page %1: \"%2\" runs off the paper (%3)")
                               .arg(page)
                               .arg(gui::FromUnicode(op.Text), outside);
                continue;
            }
            // Only TextRect operations remain to check; those flagged tfNoClip are skipped, as are
            // all other kinds.
            if (op.Kind != TCanvasOpKind::TextRect || (op.Formats & tfNoClip)) continue;
            // The text is laid out with the same font, rectangle and formats, so each wrapped or
            // shortened line gets the position it was drawn at.
            const TTextLayout layout = LayoutText(metrics, op.Font, op.Rect, op.Text, op.Formats);
            for (const TTextLine& line : layout.Lines) {
                // An empty line has no ink to measure.
                if (line.Text.empty()) continue;
                const QString outside = Outside(Ink(metrics, op.Font, line.X, line.Y, line.Text), op.Rect);
                if (!outside.isEmpty())
                    cut << QStringLiteral("page %1: \"%2\" of \"%3\" is cut (%4 of %5 wide)")
                               .arg(page)
                               .arg(gui::FromUnicode(line.Text), gui::FromUnicode(op.Text), outside)
                               .arg(op.Rect.Width());
            }
        }
    }
    return cut;
}

} // namespace testsupport
