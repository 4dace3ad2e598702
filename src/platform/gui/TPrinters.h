#pragma once
// The printers of the machine plus our own PDF printer, the current printer, and printing every
// page of a preview on it. The PDF printer writes a PDF file through Qt; its file name comes from
// AskPdfFileName (by default the save dialog, through the responder seam), and without an answer
// nothing is written.
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/TPrintPreview.h"

class TPrinters {
public:
    static const char16_t* const PdfPrinterName;

    // Enumerates the system's printers (in the system's order) and appends the PDF printer; the
    // current printer is the system's default, or the PDF printer on a machine without printers.
    TPrinters();
    // Tests and machines without a print system: only the names given, plus the PDF printer.
    explicit TPrinters(std::vector<UnicodeString> systemPrinters);
    virtual ~TPrinters() = default;

    int Count() const { return static_cast<int>(names_.size()); }
    UnicodeString Name(int index) const;
    int Index() const { return index_; }
    // False (and no change) for an index outside the list.
    bool SetIndex(int index);
    int DefaultIndex() const { return defaultIndex_; }
    bool IsPdf(int index) const { return index == Count() - 1; }

    // Paper of the current printer in page units (A4 for the PDF printer and when Qt does not know).
    TPaperInfo Paper() const;

    void SetCopies(int copies) { copies_ = copies < 1 ? 1 : copies; }
    int Copies() const { return copies_; }
    void SetTitle(const UnicodeString& title) { title_ = title; }
    const UnicodeString& Title() const { return title_; }

    // Prints every page of the preview on the current printer, in the preview's orientation.
    // False when nothing was printed (no pages, no file name, a printer or file that failed).
    // Virtual so that window tests can stand in for the print system.
    virtual bool Print(const TPrintPreview& preview);

    // The save dialog of the PDF printer: gets a suggested name, answers the UTF-8 path or false.
    std::function<bool(std::string& fileName)> AskPdfFileName;

private:
    std::vector<UnicodeString> names_;
    int index_ = 0;
    int defaultIndex_ = 0;
    int copies_ = 1;
    UnicodeString title_ = u"Varnetik";
};

// Writes every page of the preview to a PDF file; false when the file could not be written.
bool WritePreviewToPdf(const TPrintPreview& preview, const std::string& fileName, const UnicodeString& title);
