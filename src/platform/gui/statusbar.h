#pragma once
// A status bar of panels side by side, as the class library has it: each panel has a width and a
// text, or is drawn by the window (OnDrawPanel) when its style is owner-drawn. The last panel takes
// what width is left. GUI thread only.
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/gui/graphics.h"

namespace gui {

enum class TStatusPanelStyle { psText, psOwnerDraw };

struct TStatusPanel {
    int Width = 50;
    QString Text;
    TStatusPanelStyle Style = TStatusPanelStyle::psText;
    TAlignment Alignment = TAlignment::taLeftJustify;
};

class TStatusBar : public QWidget {
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    TStatusPanel& AddPanel(int width, TStatusPanelStyle style = TStatusPanelStyle::psText);
    // A panel placed before the one at index (at the end when index is past the last).
    TStatusPanel& InsertPanel(int index, int width, TStatusPanelStyle style = TStatusPanelStyle::psText);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    TStatusPanel& Panel(int index) { return panels_.at(static_cast<size_t>(index)); }
    void SetPanelText(int index, const QString& text);
    // The panel's rectangle in the bar's coordinates.
    QRect PanelRect(int index) const;
    // Repaint, after the window changed what an owner-drawn panel shows.
    void Repaint() { update(); }

    std::function<void(TStatusBar* bar, int panel, TPaintCanvas& canvas, const QRect& rect)> OnDrawPanel;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<TStatusPanel> panels_;
};

} // namespace gui
