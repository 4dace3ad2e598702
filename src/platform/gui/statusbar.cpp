/*
 * Keeps an ordered list of panels and paints them left to right. Each panel's rectangle is the sum
 * of the widths before it, and the last one is stretched to the bar's right edge. Text panels are
 * drawn with their alignment; owner-drawn ones go to OnDrawPanel, clipped to their rectangle.
 */
#include "platform/gui/statusbar.h"

#include <algorithm>
#include <QFontMetrics>
#include <QPainter>

namespace gui {

namespace {
constexpr TColor kFace = 0xF0F0F0;
constexpr TColor kBevel = 0xA0A0A0;
} // namespace

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {}

TStatusPanel& TStatusBar::AddPanel(int width, TStatusPanelStyle style)
{
    panels_.push_back({width, QString(), style, TAlignment::taLeftJustify});
    update();
    // The reference points into the vector, so a later add or insert may leave it dangling.
    return panels_.back();
}

TStatusPanel& TStatusBar::InsertPanel(int index, int width, TStatusPanelStyle style)
{
    // The index is clamped into range: with 3 panels, -2 inserts at 0 and 7 appends at 3.
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), panels_.size());
    auto it = panels_.insert(panels_.begin() + static_cast<std::ptrdiff_t>(at),
                             TStatusPanel{width, QString(), style, TAlignment::taLeftJustify});
    update();
    return *it;
}

void TStatusBar::SetPanelText(int index, const QString& text)
{
    // The unsigned cast turns a negative index into a huge one, so it fails the same check as an
    // index past the end.
    if (static_cast<unsigned>(index) >= panels_.size())
        return;
    panels_[static_cast<size_t>(index)].Text = text;
    update();
}

QRect TStatusBar::PanelRect(int index) const
{
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += panels_[static_cast<size_t>(i)].Width;
    const bool last = index == PanelCount() - 1;
    // With panels of 100 and 50 in a 300-wide bar, the second is last and spans 300-100=200, not
    // 50.
    const int w = last ? std::max(0, width() - x) : panels_.at(static_cast<size_t>(index)).Width;
    // One pixel of bevel around each panel's drawing area.
    return QRect(x + 1, 1, std::max(0, w - 2), std::max(0, height() - 2));
}

QSize TStatusBar::sizeHint() const { return QSize(200, QFontMetrics(font()).height() + 6); }

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(kFace));
    for (int i = 0; i < PanelCount(); ++i) {
        const QRect r = PanelRect(i);
        p.setPen(ToQColor(kBevel));
        p.drawRect(r.adjusted(-1, -1, 0, 0));
        TPaintCanvas canvas(p, font());
        canvas.BrushColor = kFace;
        const TStatusPanel& panel = panels_[static_cast<size_t>(i)];
        // save and restore keep each panel's clip from reaching the next panel's bevel.
        p.save();
        p.setClipRect(r);
        if (panel.Style == TStatusPanelStyle::psOwnerDraw) {
            if (OnDrawPanel)
                OnDrawPanel(this, i, canvas, r);
        } else {
            canvas.TextRect(r.adjusted(2, 1, -2, 0), panel.Text, panel.Alignment);
        }
        p.restore();
    }
}

} // namespace gui
