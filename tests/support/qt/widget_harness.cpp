#include "support/qt/widget_harness.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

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

void SaveScreen(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(VARNETIK_SCREENS_DIR));
    widget->grab().save(QStringLiteral(VARNETIK_SCREENS_DIR "/") + name + QStringLiteral(".png"));
}

} // namespace testsupport
