#pragma once
// A list control in a shown window with owner-data rows held by the test, and the cells' geometry.
#include <QFontMetrics>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include "platform/gui/CanvasTextLayout.h"
#include "support/qt/widget_harness.h"

template <class List>
struct ListFixture {
    explicit ListFixture(int rows = 6)
    {
        list = new List(window.Widget());
        list->setGeometry(0, 0, 520, 300);
        list->SetOwnerData(true);
        for (int i = 0; i < rows; ++i)
            data.push_back({QString::number(i + 1), QStringLiteral("Pilot %1").arg(i + 1), QStringLiteral("A"),
                            QStringLiteral("1:0%1.5").arg(i)});
        list->OnData = [this](gui::TListItem& item) {
            const QStringList& row = data[static_cast<size_t>(item.Index)];
            item.Caption = row[0];
            item.SubItems = row.mid(1);
        };
        list->SetItemCount(rows);
        list->show();
        testsupport::ShownWindow::Settle();
    }

    QRect Cell(int row, int column) const
    {
        QRect r;
        if (list->GetSubItemRect(row, column, r) && column == 0)
            r.setWidth(list->Column(0).Width);
        return r;
    }
    // A point inside a cell away from its text and grid lines.
    QPoint Blank(int row, int column) const
    {
        const QRect r = Cell(row, column);
        // Clear of the top edge and the middle, where the run list draws its lines.
        return QPoint(r.x() + r.width() - 5, r.y() + r.height() / 4 + 1);
    }
    QImage Image() const { return testsupport::Render(list->viewport()); }
    // The pixels of a cell of the first row while that row's caption is the text given.
    QImage CellWithCaption(const QString& caption, int column)
    {
        data[0][0] = caption;
        list->Repaint();
        testsupport::ShownWindow::Settle();
        return Image().copy(Cell(0, column));
    }
    // A caption too wide for its column is drawn as its head with "..." inside the column, and nothing
    // of it reaches the next column.
    void ExpectTheCaptionEndsWithDotsInItsColumn(const QString& caption)
    {
        const QFontMetrics metrics(list->font());
        const UnicodeString shown = EndEllipsis(caption.toStdU16String(), list->Column(0).Width - 4, [&](const UnicodeString& text) {
            return metrics.horizontalAdvance(QString::fromStdU16String(text));
        });
        ASSERT_TRUE(shown.ends_with(u"...") && shown.size() > 3) << "a caption that does not fit, of which a head fits";
        EXPECT_EQ(CellWithCaption(caption, 1), CellWithCaption(QString(), 1)) << "nothing of the caption in the next column";
        EXPECT_EQ(CellWithCaption(caption, 0), CellWithCaption(QString::fromStdU16String(shown), 0)) << "its head and the dots";
    }
    gui::TColor Background(int row, int column) const { return testsupport::PixelAt(Image(), Blank(row, column)); }

    testsupport::ShownWindow window;
    List* list = nullptr;
    std::vector<QStringList> data;
};
