#pragma once
// A canvas that keeps every drawing operation with the font, pen and brush it was drawn with. The
// print preview keeps its pages this way and replays them onto Qt; tests read the operations.
#include <memory>
#include <vector>

#include "platform/gui/TCanvas.h"

enum class TCanvasOpKind { Line, Rectangle, FillRect, Polyline, TextOut, TextRect, StretchDraw };

struct TCanvasOp {
    TCanvasOpKind Kind = TCanvasOpKind::Line;
    TFont Font;
    TPen Pen;
    TBrush Brush;
    TRect Rect;                     // Rectangle, FillRect, TextRect, StretchDraw
    TPoint From, To;                // Line; From is the point of TextOut
    std::vector<TPoint> Points;     // Polyline
    UnicodeString Text;             // TextOut, TextRect
    TTextFormat Formats = 0;        // TextRect
    std::shared_ptr<const TGraphic> Picture;   // StretchDraw
};

class TRecordingCanvas : public TCanvas {
public:
    explicit TRecordingCanvas(int pixelsPerInch = 2540,
                              std::shared_ptr<const ITextMetrics> metrics = TFixedTextMetrics::Instance());

    void Rectangle(const TRect& r) override;
    void FillRect(const TRect& r) override;
    void Polyline(const std::vector<TPoint>& points) override;
    void TextOut(int x, int y, const UnicodeString& text) override;
    void StretchDraw(const TRect& r, const TGraphic& picture) override;
    const ITextMetrics& Metrics() const override { return *metrics_; }

    const std::vector<TCanvasOp>& Ops() const { return ops_; }
    void Clear() { ops_.clear(); }

protected:
    void DrawLine(TPoint from, TPoint to) override;
    void DrawTextRect(const TRect& r, const UnicodeString& text, TTextFormat formats) override;

private:
    TCanvasOp& Add(TCanvasOpKind kind);

    std::shared_ptr<const ITextMetrics> metrics_;
    std::vector<TCanvasOp> ops_;
};

// Draws recorded operations onto another canvas (a page of the preview onto Qt).
void ReplayCanvasOps(const std::vector<TCanvasOp>& ops, TCanvas& target);
