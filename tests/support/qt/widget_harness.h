#pragma once
// A shown top-level window for widget tests on the offscreen platform, and helpers to read what a
// widget painted: pixels by colour, and a PNG of it under the test build's screens folder.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "platform/gui/colors.h"

namespace gui {
class TListView;
}

namespace testsupport {

class ShownWindow {
public:
    explicit ShownWindow(QSize size = QSize(520, 300));
    QWidget* Widget() { return window_.get(); }
    // Runs the posted events and zero timers that are due now; never waits.
    static void Settle();

private:
    std::unique_ptr<QWidget> window_;
};

// What happens to an open window without closing it: the window system minimises and restores it,
// or anyone sends it a show event once more. A window must come back from either as it was.
void MinimiseAndRestore(QWidget* window);
void ShowAgain(QWidget* window);

// The widget as it paints now.
QImage Render(QWidget* widget);
gui::TColor PixelAt(const QImage& image, QPoint p);
int CountColour(const QImage& image, const QRect& area, gui::TColor colour);
// Writes screens/<name>.png in the test build folder, for a person to look at; the picture written, or
// a null image when it could not be written.
QImage SaveScreen(QWidget* widget, const QString& name);
// True when the picture is null or of one colour (nothing painted on the background).
bool IsBlank(const QImage& image);
// The captions of the shown list views in widget (itself among them) whose column is too narrow to
// show them whole, as "caption (column width < needed)".
QStringList HeadersCutShort(QWidget* widget);
// The texts of the list's shown rows that an operator cannot read whole: a cell narrower than its
// text with the margins the lists keep (and the cell's picture before the text), or a column reaching
// past the list's visible width. Each
// entry names the row, the column and the text.
QStringList CellsCutShort(gui::TListView* list);
// The texts the widget paints (itself, not its children), in the order it paints them.
QStringList DrawnTexts(QWidget* widget);
// The captions of a shown window that an operator cannot read whole: a top-level window's title
// wider than its title bar leaves room for; labels, buttons, check boxes, group box titles and list
// column headers narrower than their text, reaching out of the window, or covered by a sibling
// control drawn over them; the chosen entry of a closed list box cut off by its field's edge (one
// that cannot fit ends with "..."). Each entry names the caption.
QStringList CutCaptions(QWidget* window);

} // namespace testsupport
