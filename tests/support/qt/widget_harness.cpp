/*
 * Shows widgets on the offscreen platform and inspects what they paint. ShownWindow shows a
 * top-level window, and Settle runs the pending events so the window's state is current before a
 * test reads it. The pixel helpers grab a widget as RGB32 and compare colours through
 * gui::FromQColor. The cut-text checks measure captions with the widgets' own font metrics and
 * style margins. For list boxes they instead paint the widget onto a recording device that keeps
 * each drawn text run with its span and clip, so the text as drawn is what gets checked.
 */
#include "support/qt/widget_harness.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>
#include <climits>
#include <vector>

#include "platform/gui/dialogs.h"
#include "platform/gui/imagelist.h"
#include "platform/gui/listview.h"

namespace testsupport {

ShownWindow::ShownWindow(QSize size) : window_(std::make_unique<QWidget>())
{
    window_->resize(size);
    window_->show();
    window_->activateWindow();
    // Settled after showing and activating, so those events are handled before the test looks at
    // the window.
    Settle();
}

void ShownWindow::Settle()
{
    // Three passes, because handling events can post further events. A fixed count never blocks
    // waiting for new ones.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void MinimiseAndRestore(QWidget* window)
{
    // Settled after each step, so the minimise is handled before the restore is asked for.
    window->showMinimized();
    ShownWindow::Settle();
    window->showNormal();
    ShownWindow::Settle();
}

void ShowAgain(QWidget* window)
{
    // A synthesized show event is delivered straight to the window, so only what handles show
    // events runs again.
    QShowEvent again;
    QApplication::sendEvent(window, &again);
    ShownWindow::Settle();
}

// Converting to RGB32 gives every grab the same pixel format, so pixel reads do not depend on the
// backing store.
QImage Render(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

gui::TColor PixelAt(const QImage& image, QPoint p) { return gui::FromQColor(image.pixelColor(p)); }

int CountColour(const QImage& image, const QRect& area, gui::TColor colour)
{
    int n = 0;
    // The area is clipped to the image, so pixels outside it are not counted; an area wholly
    // outside counts 0.
    const QRect r = area.intersected(image.rect());
    // QRect's bottom and right are inclusive, hence the <= bounds.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += gui::FromQColor(image.pixelColor(x, y)) == colour;
    return n;
}

QImage SaveScreen(QWidget* widget, const QString& name)
{
    // mkpath creates missing parent folders too, and succeeds when the folder already exists.
    QDir().mkpath(QStringLiteral(VARNETIK_SCREENS_DIR));
    const QImage image = Render(widget);
    // On a failed save the null image lets the caller tell it apart from a written picture.
    return image.save(QStringLiteral(VARNETIK_SCREENS_DIR "/") + name + QStringLiteral(".png")) ? image : QImage();
}

bool IsBlank(const QImage& image)
{
    // A null image counts as blank. Otherwise every pixel is compared with the top-left one, so a
    // 1×1 image is always blank.
    if (image.isNull()) return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return false;
    return true;
}

QStringList HeadersCutShort(QWidget* widget)
{
    // The list view declares no meta-object of its own, so a cast by meta-object would take any
    // scroll area for one.
    QList<QWidget*> widgets = widget->findChildren<QWidget*>();
    // The widget itself is checked along with all its descendants.
    widgets.prepend(widget);
    QStringList cut;
    for (QWidget* child : widgets) {
        // dynamic_cast uses the C++ type, so only real TListView objects pass.
        auto* list = dynamic_cast<gui::TListView*>(child);
        if (!list || !list->isVisible()) continue;
        QHeaderView* header = list->Header();
        const QFontMetrics metrics(header->font());
        // The header margin is counted on both sides. With a margin of 4 and a caption 50 px wide,
        // the column needs 58 px.
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int i = 0; i < list->ColumnCount(); ++i) {
            const QString& caption = list->Column(i).Caption;
            const int needed = metrics.horizontalAdvance(caption) + margins;
            const int width = header->sectionSize(i);
            if (!caption.isEmpty() && width < needed)
                cut << QStringLiteral("%1 (%2 < %3)").arg(caption).arg(width).arg(needed);
        }
    }
    return cut;
}

QStringList CellsCutShort(gui::TListView* list)
{
    // The sub-item margin of the editable list on both sides, the widest any list keeps; a cell's
    // picture takes the left margin's place, 2 px in, with 2 px after it before the text.
    constexpr int kCellMargin = 6;
    constexpr int kImageInset = 2;
    constexpr int kImageGap = 2;
    QStringList cut;
    const QFontMetrics metrics(list->ListFont());
    const int visibleWidth = list->viewport()->width();
    // Rows run from TopIndex up to the end of the visible rows or of the items, whichever comes
    // first. TopIndex 10 with 8 visible rows and 12 items checks rows 10 and 11.
    const int last = std::min(list->ItemCount(), list->TopIndex() + list->VisibleRowCount());
    for (int row = list->TopIndex(); row < last; ++row) {
        const gui::TListItem item = list->Item(row);
        for (int c = 0; c < list->ColumnCount(); ++c) {
            // Column 0 shows the caption and column c shows SubItems[c - 1]. A missing sub-item
            // gives empty text, which is skipped below.
            const QString text = c == 0 ? item.Caption : (c - 1 < item.SubItems.size() ? item.SubItems[c - 1] : QString());
            QRect cell;
            if (text.isEmpty() || !list->GetSubItemRect(row, c, cell)) continue;
            const int width = list->Column(c).Width;
            // Only a sub-item column with a picture replaces the left margin. With 16 px images,
            // before is 2 + 16 + 2 = 20 instead of 6; column 0 always uses the margin.
            const int before = c > 0 && list->SmallImages && list->SubItemImageIndex(row, c) >= 0
                                   ? kImageInset + list->SmallImages->Width() + kImageGap
                                   : kCellMargin;
            // Text 40 px wide with no picture needs 6 + 40 + 6 = 52 px.
            const int needed = before + metrics.horizontalAdvance(text) + kCellMargin;
            const QString where = QStringLiteral("row %1 column \"%2\": \"%3\"").arg(row).arg(list->Column(c).Caption, text);
            // A cell too narrow for its text is reported first. Only a cell wide enough is then
            // checked for reaching past the viewport's width.
            if (width < needed) cut << QStringLiteral("%1 needs %2 px, has %3").arg(where).arg(needed).arg(width);
            else if (cell.left() + width > visibleWidth)
                cut << where + QStringLiteral(" reaches past the list (%1 px > %2)").arg(cell.left() + width).arg(visibleWidth);
        }
    }
    return cut;
}

namespace {

// The widest line of a caption (lines end at CR, LF or both).
int TextWidth(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    QString plain = text;
    // Ampersands are removed before measuring, since a single one in a Qt caption marks the next
    // letter as a shortcut and is not drawn as a character.
    plain.remove(QLatin1Char('&'));
    // CR LF is matched first, so "A\r\nB" gives two lines rather than three.
    for (const QString& line : plain.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n"))))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

QRect InWindow(const QWidget* widget, const QWidget* window)
{
    // Only the top-left corner needs mapping through the parents; the size carries over unchanged.
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// A visible sibling created after the widget (so drawn over it) that covers part of it.
bool Covered(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent) return false;
    const QObjectList& siblings = parent->children();
    const qsizetype at = siblings.indexOf(const_cast<QWidget*>(widget));
    // Only siblings after the widget in its parent's child list are looked at. Both geometries are
    // in the parent's coordinates, so they compare directly.
    for (qsizetype i = at + 1; i < siblings.size(); ++i) {
        const auto* other = qobject_cast<const QWidget*>(siblings[i]);
        // Top-level windows are skipped, because they are not drawn inside the parent.
        if (other && other->isVisible() && !other->isWindow() && other->geometry().intersects(widget->geometry()))
            return true;
    }
    return false;
}

// What a widget draws as text: each run of text with the horizontal span it takes and the clip it
// was drawn under, in the widget's coordinates. The widget is painted onto a device that keeps only
// that, at the widget's own resolution, so its fonts measure as on the screen.
struct DrawnText {
    QString text;
    qreal left = 0;
    qreal right = 0;
    QRectF clip;   // empty: drawn unclipped, within the widget
};

class TextRecordingEngine : public QPaintEngine {
public:
    // Declaring all features lets QPainter hand each operation straight to the engine instead of
    // emulating it, so text arrives as drawTextItem calls.
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // The point is in the painter's coordinates, and the world transform maps it into the
        // widget's.
        const QPointF at = painter()->transform().map(p);
        // The clip's bounding rectangle is mapped the same way; an unclipped run records an empty
        // rectangle.
        const QRectF clip = painter()->hasClipping() ? painter()->transform().mapRect(painter()->clipBoundingRect()) : QRectF();
        // The run's right edge is its start plus the item's width.
        texts.push_back({item.text(), at.x(), at.x() + item.width(), clip});
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    // Everything drawn other than text is dropped.
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}

    std::vector<DrawnText> texts;
};

class TextRecordingDevice : public QPaintDevice {
public:
    explicit TextRecordingDevice(const QWidget* widget) : widget_(widget) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine is const but must return the engine.
    mutable TextRecordingEngine engine;

protected:
    // Size, millimetres and DPI are the widget's own, so fonts resolve at the same resolution and
    // measure as on the screen.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return widget_->width();
        case PdmHeight: return widget_->height();
        case PdmWidthMM: return widget_->widthMM();
        case PdmHeightMM: return widget_->heightMM();
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX: return widget_->logicalDpiX();
        case PdmDpiY: return widget_->logicalDpiY();
        case PdmPhysicalDpiX: return widget_->physicalDpiX();
        case PdmPhysicalDpiY: return widget_->physicalDpiY();
        // A pixel ratio of 1 keeps the recorded coordinates unscaled.
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return QPaintDevice::metric(m);
        }
    }

private:
    const QWidget* widget_;
};

std::vector<DrawnText> TextsDrawnBy(QWidget* widget)
{
    TextRecordingDevice device(widget);
    // Passing only DrawWindowBackground, without DrawChildren, means only the widget's own texts
    // are recorded.
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // The texts are moved out before the device, and with it the engine, is destroyed.
    return std::move(device.engine.texts);
}

} // namespace

QStringList DrawnTexts(QWidget* widget)
{
    QStringList texts;
    for (const DrawnText& drawn : TextsDrawnBy(widget)) texts << drawn.text;
    return texts;
}

QStringList CutCaptions(QWidget* window)
{
    QStringList cut;
    // The window manager's title bar: as wide as the window, with its icon and buttons beside the title.
    if (window->isWindow() && !window->windowTitle().isEmpty() && window->width() < gui::CaptionWidth(window->windowTitle()))
        cut << QStringLiteral("title \"%1\" needs %2 px, has %3")
                   .arg(window->windowTitle())
                   .arg(gui::CaptionWidth(window->windowTitle()))
                   .arg(window->width());
    const QRect whole = window->rect();
    // Each caption gets at most one complaint: too narrow first, then reaching out of the window,
    // then covered.
    const auto check = [&](QWidget* w, const QString& text, int needed) {
        if (!w->isVisible() || text.isEmpty()) return;
        const QRect r = InWindow(w, window);
        if (needed > w->width()) cut << QStringLiteral("\"%1\" needs %2 px, has %3").arg(text).arg(needed).arg(w->width());
        else if (!whole.contains(r)) cut << QStringLiteral("\"%1\" reaches out of the window").arg(text);
        else if (Covered(w)) cut << QStringLiteral("\"%1\" is covered by another control").arg(text);
    };
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // Word-wrapped labels are skipped, since they break their text into lines rather than cut
        // it.
        if (label->text().isEmpty() || label->wordWrap()) continue;
        check(label, label->text(), TextWidth(label->fontMetrics(), label->text()) + 2 * label->margin());
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty()) continue;
        int needed = TextWidth(button->fontMetrics(), button->text());
        // For push buttons, needed is the smaller of the style's hint and the text plus margins.
        // With a hint of 80, text 30 px wide and a margin of 6, needed is 30 + 12 = 42.
        if (qobject_cast<QPushButton*>(button))
            // The style's own hint, unless it is only the style's least button width.
            needed = std::min(button->sizeHint().width(),
                              needed + 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button));
        else if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            needed = button->sizeHint().width();
        else
            continue;
        check(button, button->text(), needed);
    }
    for (QGroupBox* box : window->findChildren<QGroupBox*>())
        check(box, box->title(), TextWidth(box->fontMetrics(), box->title()) + 16);
    // A closed list box shows its chosen entry in its field: whole, or ended with "..." where it
    // cannot fit; never cut off by the field's edge.
    for (QComboBox* list : window->findChildren<QComboBox*>()) {
        if (!list->isVisible() || list->currentText().isEmpty()) continue;
        const QRect r = InWindow(list, window);
        // A box reaching out of the window is still checked for text cut at its edge.
        if (!whole.contains(r)) cut << QStringLiteral("\"%1\" reaches out of the window").arg(list->currentText());
        for (const DrawnText& drawn : TextsDrawnBy(list)) {
            // An empty clip means the run was drawn unclipped, so the box's own rectangle bounds
            // it; otherwise the clip within the box does.
            const QRectF bounds = drawn.clip.isEmpty() ? QRectF(list->rect()) : drawn.clip.intersected(QRectF(list->rect()));
            // Half a pixel is allowed for fractional advances. Text ending at 100.4 in bounds
            // ending at 100 passes, while 100.6 is reported.
            if (drawn.left < bounds.left() - 0.5 || drawn.right > bounds.right() + 0.5)
                cut << QStringLiteral("list box \"%1\" shows \"%2\" cut at its edge (%3 px of text in %4 px)")
                           .arg(list->currentText(), drawn.text)
                           .arg(qRound(drawn.right - drawn.left))
                           .arg(qRound(bounds.width()));
        }
    }
    for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
        // Only visible horizontal headers that have a model are checked.
        if (!header->isVisible() || header->orientation() != Qt::Horizontal || !header->model()) continue;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int i = 0; i < header->count(); ++i) {
            const QString caption = header->model()->headerData(i, Qt::Horizontal).toString();
            const int needed = TextWidth(header->fontMetrics(), caption) + 2 * margin;
            if (caption.isEmpty() || header->isSectionHidden(i)) continue;
            if (header->sectionSize(i) < needed)
                cut << QStringLiteral("column \"%1\" needs %2 px, has %3").arg(caption).arg(needed).arg(header->sectionSize(i));
            else if (header->sectionViewportPosition(i) + needed > header->width())
                cut << QStringLiteral("column \"%1\" reaches past its list").arg(caption);
        }
    }
    return cut;
}

} // namespace testsupport
