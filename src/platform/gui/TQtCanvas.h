#pragma once
// The canvas over a QPainter: a widget, an image, a printer or a PDF page. The painter's transform
// maps the canvas's units to the device; the caller sets it up (a preview page: page units).
#include <memory>

#include <QFont>

#include "platform/gui/TCanvas.h"

class QPainter;

// Measures with Qt's font metrics; the font's pixel size is |Height| in the canvas's units.
class TQtTextMetrics : public ITextMetrics {
public:
    int TextWidth(const TFont& font, std::u16string_view text) const override;
    int LineHeight(const TFont& font) const override;
    int Ascent(const TFont& font) const override;
    static std::shared_ptr<const ITextMetrics> Instance();
};

QFont ToQFont(const TFont& font);

class TQtCanvas : public TCanvas {
public:
    TQtCanvas(QPainter& painter, int pixelsPerInch);

    void Rectangle(const TRect& r) override;
    void FillRect(const TRect& r) override;
    void Polyline(const std::vector<TPoint>& points) override;
    void TextOut(int x, int y, const UnicodeString& text) override;
    void StretchDraw(const TRect& r, const TGraphic& picture) override;
    const ITextMetrics& Metrics() const override;

protected:
    void DrawLine(TPoint from, TPoint to) override;
    void DrawTextRect(const TRect& r, const UnicodeString& text, TTextFormat formats) override;

private:
    void UsePen();
    void UseBrush();
    void DrawTextLine(int x, int y, int width, const UnicodeString& text);

    QPainter& painter_;
};
