/*
 * Loads the element's picture either from a given file or from the default logo in a folder shared
 * by all images. Draws the picture stretched over the element's scaled rectangle, or a crossed
 * placeholder box while no picture is held.
 */
#include "controls/TPrintImage.h"

#include "controls/Printconstructor.h"
#include "platform/gui/PrintPicture.h"

namespace {
// A function-local static shared by every image; setBaseFolder only affects loads made after it.
std::string& BaseFolder()
{
    static std::string folder = ".";
    return folder;
}
} // namespace

void TPrintImage::setBaseFolder(const std::string& folder) { BaseFolder() = folder; }

std::string TPrintImage::baseFolder() { return BaseFolder(); }

TPrintImage::TPrintImage() : bitmap_(std::make_unique<TPrintPicture>())
{
    typeName = u"printImage";
    x = 23700;
    y = 2300;
    width = 4500;
    height = 2200;
    // Every new image starts by trying the default logo.
    loadImage(UnicodeString());
}

TPrintImage::~TPrintImage() = default;

bool TPrintImage::hasPicture() const { return !bitmap_->Empty(); }

void TPrintImage::loadImage(const UnicodeString& path)
{
    std::string file;
    if (path.empty()) {
        file = BaseFolder() + "/print_logo.bmp";
        imagePath.clear();
    } else {
        imagePath = path;
        file = platform::Utf16ToUtf8(path);
    }
    (void)bitmap_->LoadFromFile(file);   // a failure keeps the previous picture
}

void TPrintImage::draw(TCanvas* canvas, float scale, int offX, int offY, int printFlag)
{
    const int l = static_cast<int>(static_cast<float>(offX) + static_cast<float>(x) * scale);
    const int t = static_cast<int>(static_cast<float>(offY) + static_cast<float>(y) * scale);
    // With no picture, a zero width or height is changed to 2000 in the element itself, so the box
    // never collapses.
    if (bitmap_->Empty()) {
        if (width == 0) width = 2000;
        if (height == 0) height = 2000;
        // A crossed box where the picture would go.
        canvas->Pen.Style = TPenStyle::psSolid;
        canvas->Pen.Color = 0x000000;
        // Page units to device units, truncated, the same way as l and t.
        auto px = [&](int v) { return static_cast<int>(static_cast<float>(offX) + static_cast<float>(v) * scale); };
        auto py = [&](int v) { return static_cast<int>(static_cast<float>(offY) + static_cast<float>(v) * scale); };
        canvas->MoveTo(px(x), py(y));
        canvas->LineTo(px(x + width), py(y));
        canvas->LineTo(px(x + width), py(y + height));
        canvas->LineTo(px(x), py(y + height));
        canvas->LineTo(px(x), py(y));
        canvas->LineTo(px(x + width), py(y + height));
        canvas->MoveTo(px(x), py(y + height));
        canvas->LineTo(px(x + width), py(y));
    } else {
        // The right and bottom edges add the scaled size to the already truncated corner. Example:
        // offX 10, x 23700 and width 4500 at scale 0.05 give l 1195 and r 1420.
        const int r = static_cast<int>(static_cast<float>(l) + static_cast<float>(width) * scale);
        const int b = static_cast<int>(static_cast<float>(t) + static_cast<float>(height) * scale);
        canvas->StretchDraw(TRect{l, t, r, b}, *bitmap_);
    }
    TPrintElement::draw(canvas, scale, offX, offY, printFlag);
}
