#include "support/qt/widget_harness.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPixmap>
#include <QStyle>

#include "platform/gui/listview.h"

namespace testsupport {

ShownWindow::ShownWindow(QSize size) : window_(std::make_unique<QWidget>())
{
    window_->resize(size);
    window_->show();
    window_->activateWindow();
    Settle();
}

void ShownWindow::Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

QImage Render(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

gui::TColor PixelAt(const QImage& image, QPoint p) { return gui::FromQColor(image.pixelColor(p)); }

int CountColour(const QImage& image, const QRect& area, gui::TColor colour)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += gui::FromQColor(image.pixelColor(x, y)) == colour;
    return n;
}

QImage SaveScreen(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(VARNETIK_SCREENS_DIR));
    const QImage image = Render(widget);
    return image.save(QStringLiteral(VARNETIK_SCREENS_DIR "/") + name + QStringLiteral(".png")) ? image : QImage();
}

bool IsBlank(const QImage& image)
{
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
    widgets.prepend(widget);
    QStringList cut;
    for (QWidget* child : widgets) {
        auto* list = dynamic_cast<gui::TListView*>(child);
        if (!list || !list->isVisible()) continue;
        QHeaderView* header = list->Header();
        const QFontMetrics metrics(header->font());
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

} // namespace testsupport
