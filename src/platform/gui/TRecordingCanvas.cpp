/*
 * Records each drawing call as a TCanvasOp in ops_, in call order. Add stamps each op with the
 * font, pen and brush current at that moment. ReplayCanvasOps later issues the same calls on
 * another canvas in the same order, setting each op's font, pen and brush on the target first, so
 * after a replay the target holds the state of the last op.
 */
#include "platform/gui/TRecordingCanvas.h"

TRecordingCanvas::TRecordingCanvas(int pixelsPerInch, std::shared_ptr<const ITextMetrics> metrics)
    : TCanvas(pixelsPerInch), metrics_(std::move(metrics))
{
}

// The op is appended first and filled in afterwards. The returned reference points into ops_ and
// holds only until the next Add, since emplace_back may reallocate.
TCanvasOp& TRecordingCanvas::Add(TCanvasOpKind kind)
{
    TCanvasOp& op = ops_.emplace_back();
    op.Kind = kind;
    op.Font = Font;
    op.Pen = Pen;
    op.Brush = Brush;
    return op;
}

void TRecordingCanvas::DrawLine(TPoint from, TPoint to)
{
    TCanvasOp& op = Add(TCanvasOpKind::Line);
    op.From = from;
    op.To = to;
}

void TRecordingCanvas::Rectangle(const TRect& r) { Add(TCanvasOpKind::Rectangle).Rect = r; }

void TRecordingCanvas::FillRect(const TRect& r) { Add(TCanvasOpKind::FillRect).Rect = r; }

void TRecordingCanvas::Polyline(const std::vector<TPoint>& points) { Add(TCanvasOpKind::Polyline).Points = points; }

void TRecordingCanvas::TextOut(int x, int y, const UnicodeString& text)
{
    TCanvasOp& op = Add(TCanvasOpKind::TextOut);
    op.From = {x, y};
    op.Text = text;
}

void TRecordingCanvas::DrawTextRect(const TRect& r, const UnicodeString& text, TTextFormat formats)
{
    TCanvasOp& op = Add(TCanvasOpKind::TextRect);
    op.Rect = r;
    op.Text = text;
    op.Formats = formats;
}

void TRecordingCanvas::StretchDraw(const TRect& r, const TGraphic& picture)
{
    TCanvasOp& op = Add(TCanvasOpKind::StretchDraw);
    op.Rect = r;
    op.Picture = picture.Share();
}

void ReplayCanvasOps(const std::vector<TCanvasOp>& ops, TCanvas& target)
{
    for (const TCanvasOp& op : ops) {
        target.Font = op.Font;
        // The recorded font carries the recording canvas's resolution (2540 by default); it is
        // replaced with the target's value before the op is drawn.
        target.Font.PixelsPerInch = target.PixelsPerInch();
        target.Pen = op.Pen;
        target.Brush = op.Brush;
        switch (op.Kind) {
        case TCanvasOpKind::Line:
            // A line is replayed through the public MoveTo and LineTo, not DrawLine, which is a
            // protected member.
            target.MoveTo(op.From.X, op.From.Y);
            target.LineTo(op.To.X, op.To.Y);
            break;
        case TCanvasOpKind::Rectangle: target.Rectangle(op.Rect); break;
        case TCanvasOpKind::FillRect: target.FillRect(op.Rect); break;
        case TCanvasOpKind::Polyline: target.Polyline(op.Points); break;
        case TCanvasOpKind::TextOut: target.TextOut(op.From.X, op.From.Y, op.Text); break;
        case TCanvasOpKind::TextRect: target.TextRect(op.Rect, op.Text, op.Formats); break;
        case TCanvasOpKind::StretchDraw:
            // An op recorded without a picture draws nothing.
            if (op.Picture) target.StretchDraw(op.Rect, *op.Picture);
            break;
        }
    }
}
