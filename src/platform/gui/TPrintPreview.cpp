/*
 * Holds the preview's paper, orientation, font and recorded pages, and tells the view of each
 * visible change through Changed. Pages are recorded only between BeginDoc and EndDoc. Outside
 * that span, NewPage and EndDoc do nothing and Canvas gives null. While a document is being drawn,
 * Clear does nothing.
 */
#include "platform/gui/TPrintPreview.h"

#include <utility>

TPrintPreview::TPrintPreview(std::shared_ptr<const ITextMetrics> metrics) : metrics_(std::move(metrics)) {}

void TPrintPreview::Changed()
{
    if (OnChange) OnChange();
}

void TPrintPreview::SetPaper(const TPaperInfo& paper)
{
    paper_ = paper;
    Changed();
}

void TPrintPreview::SetOrientation(TPrinterOrientation orientation)
{
    orientation_ = orientation;
    Changed();
}

int TPrintPreview::PaperWidth() const
{
    // Paper is stored portrait, so landscape swaps width and height.
    return orientation_ == TPrinterOrientation::poLandscape ? paper_.Height : paper_.Width;
}

int TPrintPreview::PaperHeight() const
{
    return orientation_ == TPrinterOrientation::poLandscape ? paper_.Width : paper_.Height;
}

TRect TPrintPreview::PrintableArea() const
{
    const TRect& p = paper_.Printable;
    if (orientation_ != TPrinterOrientation::poLandscape) return p;
    // Landscape turns the portrait sheet a quarter to the left: its top margin becomes the left one.
    return {p.Top, paper_.Width - p.Right, p.Bottom, paper_.Width - p.Left};
}

void TPrintPreview::SetShowPrintableArea(bool show)
{
    showPrintableArea_ = show;
    Changed();
}

void TPrintPreview::SetFont(const UnicodeString& name, int size)
{
    fontName_ = name;
    // Calls no Changed: only pages opened later take this font.
    fontSize_ = size;
}

void TPrintPreview::BeginDoc()
{
    pages_.clear();
    currentPage_ = 0;
    printing_ = true;
    // Page 1 is opened at once, so Canvas is non-null right after BeginDoc.
    NewPage();
}

void TPrintPreview::NewPage()
{
    if (!printing_) return;
    // Each page records in page units with the preview's metrics, so layout matches what was
    // measured.
    auto page = std::make_unique<TRecordingCanvas>(UnitsPerInch, metrics_);
    page->Font.Name = fontName_;
    page->Font.SetSize(fontSize_);
    pages_.push_back(std::move(page));
}

void TPrintPreview::EndDoc()
{
    if (!printing_) return;
    printing_ = false;
    // A finished document shows its first page.
    currentPage_ = pages_.empty() ? 0 : 1;
    Changed();
}

void TPrintPreview::Clear()
{
    // Pages still being recorded are never discarded mid-drawing.
    if (printing_) return;
    pages_.clear();
    currentPage_ = 0;
    Changed();
}

TCanvas* TPrintPreview::Canvas()
{
    if (!printing_ || pages_.empty()) return nullptr;
    return pages_.back().get();
}

void TPrintPreview::SetCurrentPage(int page)
{
    if (pages_.empty()) return;
    if (page < 1) page = 1;
    if (page > PageCount()) page = PageCount();
    currentPage_ = page;
    Changed();
}

const std::vector<TCanvasOp>& TPrintPreview::PageOps(int page) const
{
    // An out-of-range page, including page 0 of an empty preview, yields an empty list, so a
    // replay draws nothing.
    static const std::vector<TCanvasOp> none;
    if (page < 1 || page > PageCount()) return none;
    return pages_[static_cast<size_t>(page - 1)]->Ops();
}
