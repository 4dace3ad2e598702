#pragma once
// The print preview's document: pages drawn in hundredths of a millimetre on the paper of the
// current printer. Qt-free: a page is a recorded canvas; TPrintPreviewView shows one and
// TPrinters prints them all. A drawing routine (a DrawProc) lays out the whole document anew:
// BeginDoc discards the earlier pages and opens page 1, NewPage adds one, EndDoc closes the document.
#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/TRecordingCanvas.h"

enum class TPrinterOrientation { poPortrait, poLandscape };

// Paper as a printer gives it, in page units, portrait.
struct TPaperInfo {
    int Width = 21000;          // A4
    int Height = 29700;
    TRect Printable{0, 0, 21000, 29700};
};

class TPrintPreview {
public:
    static constexpr int UnitsPerInch = 2540;

    explicit TPrintPreview(std::shared_ptr<const ITextMetrics> metrics = TFixedTextMetrics::Instance());

    void SetPaper(const TPaperInfo& paper);
    const TPaperInfo& Paper() const { return paper_; }
    void SetOrientation(TPrinterOrientation orientation);
    TPrinterOrientation Orientation() const { return orientation_; }
    int PaperWidth() const;
    int PaperHeight() const;
    // The printable area in the current orientation.
    TRect PrintableArea() const;
    void SetShowPrintableArea(bool show);
    bool ShowPrintableArea() const { return showPrintableArea_; }

    // The font every new page's canvas starts with.
    void SetFont(const UnicodeString& name, int size);

    void BeginDoc();
    void NewPage();
    void EndDoc();
    // No pages: what the preview showed is gone (a document being drawn is left alone).
    void Clear();
    bool Printing() const { return printing_; }
    // The canvas of the page being drawn; null outside BeginDoc ... EndDoc.
    TCanvas* Canvas();

    int PageCount() const { return static_cast<int>(pages_.size()); }
    // 1-based; 0 without pages. Set keeps it within 1 .. PageCount and ignores a request without pages.
    int CurrentPage() const { return currentPage_; }
    void SetCurrentPage(int page);
    const std::vector<TCanvasOp>& PageOps(int page) const;   // 1-based

    // Called after every change a view shows (pages, current page, paper, orientation).
    std::function<void()> OnChange;

private:
    void Changed();

    std::shared_ptr<const ITextMetrics> metrics_;
    TPaperInfo paper_;
    TPrinterOrientation orientation_ = TPrinterOrientation::poPortrait;
    bool showPrintableArea_ = false;
    UnicodeString fontName_ = u"Arial";
    int fontSize_ = 8;
    bool printing_ = false;
    std::vector<std::unique_ptr<TRecordingCanvas>> pages_;
    int currentPage_ = 0;
};

// A document begun is ended on every way out of the drawing, an exception included.
class TPrintDocumentScope {
public:
    explicit TPrintDocumentScope(TPrintPreview& preview) : preview_(preview) { preview_.BeginDoc(); }
    ~TPrintDocumentScope() { preview_.EndDoc(); }
    TPrintDocumentScope(const TPrintDocumentScope&) = delete;
    TPrintDocumentScope& operator=(const TPrintDocumentScope&) = delete;

private:
    TPrintPreview& preview_;
};
