#pragma once
// The drawing surface of reports and the page-layout designer. Qt-free, so the model and the engine
// can draw their pages: TRecordingCanvas records (pages of the print preview, exact layout tests),
// TQtCanvas paints on a QPainter (widget, image, printer, PDF).
//
// Coordinates are the canvas's device units: hundredths of a millimetre on preview pages, pixels on
// a widget. Colours are 0x00BBGGRR. Text formats are the DrawText flag values.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/strings.h"

// A number held within ±limit. It is taken wide, so that a sum or a product of ints is held before
// it is narrowed.
constexpr int HeldWithin(long long value, int limit)
{
    return static_cast<int>(std::clamp<long long>(value, -static_cast<long long>(limit), limit));
}

// Lengths and positions in device units are held within ±kLongestLength: ten metres on a preview page
// (hundredths of a millimetre), longer than any paper and wider than any screen, and small enough that
// a few of them added, or one multiplied by a small count, stay within an int.
inline constexpr int kLongestLength = 1000000;
constexpr int HeldLength(long long value) { return HeldWithin(value, kLongestLength); }
constexpr int HeldSum(long long a, long long b) { return HeldLength(a + b); }

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

// Text placement flags of TextRect (the values of DrawText's format word).
using TTextFormat = unsigned;
enum : TTextFormat {
    tfLeft = 0x0,
    tfTop = 0x0,
    tfCenter = 0x1,
    tfRight = 0x2,
    tfVerticalCenter = 0x4,
    tfBottom = 0x8,
    tfWordBreak = 0x10,
    tfSingleLine = 0x20,
    tfNoClip = 0x100,
    tfCalcRect = 0x400,
    tfEndEllipsis = 0x8000,
};

using TFontStyles = unsigned;
enum : TFontStyles { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

enum class TPenStyle { psSolid, psDash, psDot, psClear };
enum class TBrushStyle { bsSolid, bsClear };

struct TFont {
    UnicodeString Name = u"Arial";
    // Device units; negative: the character height without internal leading, as the class library has it.
    int Height = -11;
    TFontStyles Style = 0;
    uint32_t Color = 0x000000;
    int PixelsPerInch = 96;

    // The largest size in points a font takes, either sign: taller than any paper, and small
    // enough that heights and positions in device units stay within an int.
    static constexpr int kLargestSize = 1000;

    // Size in points, through the canvas's units per inch; held within kLargestSize (HeldWithin).
    void SetSize(int points);
    int Size() const;
    bool operator==(const TFont&) const = default;
};

struct TPen {
    uint32_t Color = 0x000000;
    int Width = 1;
    TPenStyle Style = TPenStyle::psSolid;
    bool operator==(const TPen&) const = default;
};

struct TBrush {
    uint32_t Color = 0xFFFFFF;
    TBrushStyle Style = TBrushStyle::bsSolid;
    bool operator==(const TBrush&) const = default;
};

// A picture that a canvas can stretch into a rectangle. Empty() is true when it holds no image.
class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // A copy that a recorded page can keep after the original changes.
    virtual std::shared_ptr<const TGraphic> Share() const = 0;
};

// Text measuring for a font as a canvas holds it. Widths and heights are in the font's device units;
// a width is held within the longest length (HeldLength), however long the text.
class ITextMetrics {
public:
    virtual ~ITextMetrics() = default;
    virtual int TextWidth(const TFont& font, std::u16string_view text) const = 0;
    virtual int LineHeight(const TFont& font) const = 0;   // what TextHeight answers
    virtual int Ascent(const TFont& font) const = 0;       // top of the cell to the baseline
};

// Metrics that depend on the font height only: every character is (h + 1) / 2 wide, a line h high,
// with h = |Font.Height| (at least 1); the baseline lies 4/5 of a line down. Exact layout tests.
class TFixedTextMetrics : public ITextMetrics {
public:
    int TextWidth(const TFont& font, std::u16string_view text) const override;
    int LineHeight(const TFont& font) const override;
    int Ascent(const TFont& font) const override;
    static std::shared_ptr<const ITextMetrics> Instance();
};

class TCanvas {
public:
    explicit TCanvas(int pixelsPerInch);
    virtual ~TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont Font;
    TPen Pen;
    TBrush Brush;

    int PixelsPerInch() const { return pixelsPerInch_; }

    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    void LineTo(int x, int y);
    TPoint PenPos() const { return penPos_; }
    // Outline with the pen, inside filled with the brush (unless clear).
    virtual void Rectangle(const TRect& r) = 0;
    // The brush alone.
    virtual void FillRect(const TRect& r) = 0;
    virtual void Polyline(const std::vector<TPoint>& points) = 0;
    // The text's cell has its top-left corner at (x, y).
    virtual void TextOut(int x, int y, const UnicodeString& text) = 0;
    // Draws the text into r by the formats; with tfCalcRect it only fits r to the text.
    void TextRect(TRect& r, const UnicodeString& text, TTextFormat formats);
    void TextRect(const TRect& r, const UnicodeString& text, TTextFormat formats);
    int TextWidth(const UnicodeString& text) const;
    int TextHeight(const UnicodeString& text) const;
    virtual void StretchDraw(const TRect& r, const TGraphic& picture) = 0;

    virtual const ITextMetrics& Metrics() const = 0;

protected:
    virtual void DrawLine(TPoint from, TPoint to) = 0;
    virtual void DrawTextRect(const TRect& r, const UnicodeString& text, TTextFormat formats) = 0;

private:
    int pixelsPerInch_;
    TPoint penPos_;
};
