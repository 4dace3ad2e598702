// The designer's widget: it paints the designer's page and hands it the mouse; the default page
// rendered to a PNG (also into $VARNETIK_PNG_DIR when set, to look at).
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "controls/TPrintConstructorBox.h"
#include "controls/TPrintText.h"
#include "platform/gui/TQtCanvas.h"
#include "support/temp_folder.h"

namespace {

// The press, move or release is sent at a point in widget coordinates, with its global position
// taken from mapToGlobal. button is the button that changed, while held is the button state after
// the event. A move with LeftButton held is what the widget sees as a drag.
void Send(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    // sendEvent delivers the event at once, so the widget has handled it before the next line
    // checks the designer's state.
    QApplication::sendEvent(&w, &event);
}

// Counts pixels whose grey level is below 100 out of 255, as a rough measure of ink drawn on a
// white background.
int Dark(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) ++n;
    return n;
}

TEST(DesignerBox, PaintsThePageAndPassesTheMouse)
{
    TPrintConstructorBox box;
    box.resize(1000, 800);
    const QImage shot = box.grab().toImage();
    // More than 1000 dark pixels means the widget painted the page and not just an empty
    // background.
    EXPECT_GT(Dark(shot), 1000);
    TPrintConstructor& d = box.designer();
    EXPECT_EQ(d.offsetX(), 32);

    while (d.elementCount() > 0) d.deleteElement(d.element(0));
    d.addElement(u"printText");
    TPrintElement* e = d.element(0);
    e->x = 10000;
    e->y = 8000;
    box.grab();   // paint, so the scale is the widget's
    // Maps page units to widget pixels as offset plus units times scale, truncated to whole
    // pixels. For example, with a scale of 0.05, x 12000 lands 600 px right of offsetX.
    auto pixel = [&](int px, int py) {
        return QPoint(d.offsetX() + static_cast<int>(px * d.scale()), d.offsetY() + static_cast<int>(py * d.scale()));
    };
    // The element was placed at 10000, 8000; pressing 2000 and 500 units further in selects it and
    // starts a drag.
    Send(box, QEvent::MouseButtonPress, pixel(12000, 8500), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(d.selection().size(), 1u);
    Send(box, QEvent::MouseMove, pixel(14000, 9500), Qt::NoButton, Qt::LeftButton);
    Send(box, QEvent::MouseButtonRelease, pixel(14000, 9500), Qt::LeftButton, Qt::NoButton);
    // The drag moved the mouse by 2000 and 1000 units, so 10000 becomes 12000 and 8000 becomes
    // 9000. The 100 tolerance covers the truncation in the pixel mapping.
    EXPECT_NEAR(e->x, 12000, 100);
    EXPECT_NEAR(e->y, 9000, 100);
    EXPECT_EQ(d.dragging(), 0);

    // A point 50 units inside the element's bottom-right corner is over the resize handle, so the
    // cursor turns diagonal.
    Send(box, QEvent::MouseMove, pixel(e->x + e->width - 50, e->y + e->height - 50), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(box.cursor().shape(), Qt::SizeFDiagCursor);
    Send(box, QEvent::MouseMove, pixel(e->x + 2000, e->y + 500), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(box.cursor().shape(), Qt::ArrowCursor);
}

TEST(DesignerBox, TheDefaultPageAsAPicture)
{
    testsupport::TempFolder folder;
    TPrintConstructor designer;
    // At 0.05 pixel per unit, this 1485 by 1050 image holds a page of 29700 by 21000 units.
    QImage page(1485, 1050, QImage::Format_RGB32);   // 0.05 pixel per page unit
    page.fill(Qt::white);
    {
        // The painter lives in this block so it is destroyed, and the drawing finished, before the
        // image is saved.
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        TQtCanvas canvas(painter, 96);
        designer.drawTo(&canvas, page.width(), page.height(), 0, 0, 0.05f, 1);
    }
    ASSERT_TRUE(page.save(QString::fromStdString(folder.File("designer.png")), "PNG"));
    // The extra copy is only written when the variable is set; the test does not depend on it.
    if (const char* dir = std::getenv("VARNETIK_PNG_DIR")) page.save(QString(dir) + "/designer_default_page.png", "PNG");
    // Ink in the lap chart (left), the best times (right) and the footer line (bottom).
    EXPECT_GT(Dark(page.copy(75, 250, 1075, 680)), 5000);
    EXPECT_GT(Dark(page.copy(1185, 250, 225, 680)), 1000);
    EXPECT_GT(Dark(page.copy(75, 960, 1335, 15)), 100);
}

} // namespace
