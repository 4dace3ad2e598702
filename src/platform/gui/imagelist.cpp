/*
 * Keeps two parallel vectors, the pictures and their greyed forms, which grow and shrink together,
 * so an index valid for one is valid for the other. The greyed form is computed once when a
 * picture is added.
 */
#include "platform/gui/imagelist.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>

namespace gui {

namespace {

QPixmap MakeGreyed(const QPixmap& p)
{
    QImage img = p.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Lightened grey, as the class library draws a disabled picture.
            const int g = 128 + qGray(line[x]) / 2;
            // Alpha is kept, so masked pixels stay transparent in the greyed form too.
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(img);
}

} // namespace

void TImageList::SetSize(int width, int height)
{
    width_ = width;
    height_ = height;
    Clear();
}

int TImageList::Add(const QPixmap& picture)
{
    // A picture of another size is cut to the list's width and height from its top-left corner.
    QPixmap p = picture.size() == QSize(width_, height_) ? picture : picture.copy(0, 0, width_, height_);
    greyed_.push_back(MakeGreyed(p));
    images_.push_back(std::move(p));
    return Count() - 1;
}

int TImageList::AddMasked(const QPixmap& picture, TColor transparent)
{
    QPixmap p = picture;
    // Pixels of the transparent colour are masked out before Add, so the greyed copy inherits the
    // mask.
    p.setMask(p.createMaskFromColor(ToQColor(transparent), Qt::MaskInColor));
    return Add(p);
}

QPixmap TImageList::Picture(int index) const
{
    // The unsigned cast turns a negative index into a huge one, so this one test rejects -1 and
    // too-large indexes alike, giving an empty pixmap.
    return static_cast<unsigned>(index) < images_.size() ? images_[static_cast<size_t>(index)] : QPixmap();
}

QPixmap TImageList::Greyed(int index) const
{
    return static_cast<unsigned>(index) < greyed_.size() ? greyed_[static_cast<size_t>(index)] : QPixmap();
}

void TImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const
{
    if (static_cast<unsigned>(index) >= images_.size())
        return;
    painter.drawPixmap(x, y, enabled ? images_[static_cast<size_t>(index)] : greyed_[static_cast<size_t>(index)]);
}

} // namespace gui
