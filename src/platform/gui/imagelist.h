#pragma once
// A list of equally sized pictures, drawn by index, each also in a greyed form (for disabled buttons
// and entries). Pictures added with a transparent colour have that colour masked out.
#include <QPixmap>
#include <QPoint>
#include <vector>

#include "platform/gui/colors.h"

class QPainter;

namespace gui {

class TImageList {
public:
    TImageList(int width = 16, int height = 16) : width_(width), height_(height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(images_.size()); }
    // Changes the size of the pictures; the list is emptied.
    void SetSize(int width, int height);
    void Clear() { images_.clear(); greyed_.clear(); }

    int Add(const QPixmap& picture);
    int AddMasked(const QPixmap& picture, TColor transparent);
    QPixmap Picture(int index) const;
    QPixmap Greyed(int index) const;
    // Out-of-range indexes draw nothing.
    void Draw(QPainter& painter, int x, int y, int index, bool enabled = true) const;

    // Where the picture is held while it is dragged (the drag image's hot spot).
    void SetDragHotspot(QPoint p) { hotspot_ = p; }
    QPoint DragHotspot() const { return hotspot_; }

private:
    int width_, height_;
    std::vector<QPixmap> images_;
    std::vector<QPixmap> greyed_;
    QPoint hotspot_;
};

} // namespace gui
