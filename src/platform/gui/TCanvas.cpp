/*
 * Implements the shared canvas base: font sizes are turned between points and device-unit heights,
 * fixed metrics serve exact layout tests, and lines and text rectangles go to the subclass's
 * DrawLine and DrawTextRect. With tfCalcRect, TextRect never draws; it takes only the bounds
 * LayoutText computes, so measuring and painting use one layout.
 */
#include "platform/gui/TCanvas.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gui/CanvasTextLayout.h"

void TFont::SetSize(int points)
{
    points = HeldWithin(points, kLargestSize);
    // MulDiv rounding, as the class library turns points into a height.
    const long long scaled = static_cast<long long>(points) * PixelsPerInch;
    // Rounds half away from zero: 8 points at 96 per inch gives 768, plus 36 is 804, divided by 72
    // is 11, so Height is -11.
    Height = -static_cast<int>((scaled + (scaled >= 0 ? 36 : -36)) / 72);
}

int TFont::Size() const
{
    // A canvas without a positive resolution would divide by zero, so it reports size 0.
    if (PixelsPerInch <= 0) return 0;
    // The inverse of SetSize: Height -11 at 96 gives 792, plus 48 is 840, divided by 96 is 8
    // points.
    const long long scaled = static_cast<long long>(-Height) * 72;
    return static_cast<int>((scaled + (scaled >= 0 ? PixelsPerInch / 2 : -PixelsPerInch / 2)) / PixelsPerInch);
}

namespace {
int FixedHeight(const TFont& font)
{
    const int h = std::abs(font.Height);
    // A zero height still measures as 1, so a line is never 0 units high.
    return h < 1 ? 1 : h;
}
} // namespace

int TFixedTextMetrics::TextWidth(const TFont& font, std::u16string_view text) const
{
    // Height -11 makes every character 6 wide, so "abc" is 18; the product is widened before
    // HeldLength holds it.
    return HeldLength(static_cast<long long>(text.size()) * ((FixedHeight(font) + 1) / 2));
}

int TFixedTextMetrics::LineHeight(const TFont& font) const { return FixedHeight(font); }

int TFixedTextMetrics::Ascent(const TFont& font) const { return FixedHeight(font) * 4 / 5; }

std::shared_ptr<const ITextMetrics> TFixedTextMetrics::Instance()
{
    static const auto instance = std::make_shared<const TFixedTextMetrics>();
    return instance;
}

TCanvas::TCanvas(int pixelsPerInch) : pixelsPerInch_(pixelsPerInch)
{
    Font.PixelsPerInch = pixelsPerInch;
    // The font's resolution must be set first, because SetSize scales by it.
    Font.SetSize(8);
}

void TCanvas::LineTo(int x, int y)
{
    DrawLine(penPos_, {x, y});
    penPos_ = {x, y};
}

void TCanvas::TextRect(TRect& r, const UnicodeString& text, TTextFormat formats)
{
    if (formats & tfCalcRect) {
        r = LayoutText(Metrics(), Font, r, text, formats).Bounds;
        return;
    }
    DrawTextRect(r, text, formats);
}

void TCanvas::TextRect(const TRect& r, const UnicodeString& text, TTextFormat formats)
{
    // A const rectangle cannot receive the computed bounds.
    if (formats & tfCalcRect) return;   // nothing to draw and nowhere to answer
    DrawTextRect(r, text, formats);
}

int TCanvas::TextWidth(const UnicodeString& text) const { return Metrics().TextWidth(Font, text); }

int TCanvas::TextHeight(const UnicodeString&) const { return Metrics().LineHeight(Font); }
