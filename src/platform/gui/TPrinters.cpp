/*
 * Lists the system printers with the PDF printer always appended last, so IsPdf tests only the
 * last index. It reads a printer's paper as portrait hundredths of a millimetre, the units
 * TPaperInfo holds. Both printing paths share PaintPages, which replays each recorded page through
 * a Qt canvas scaled from 2540 units per inch to the device's resolution. The PDF path first asks
 * for a file name, then writes the whole file at once.
 */
#include "platform/gui/qtext.h"
#include "platform/gui/TPrinters.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/gui/TQtCanvas.h"
#include "platform/gui/dialogs.h"
#include "platform/textfile.h"

const char16_t* const TPrinters::PdfPrinterName = u"Varnetik PDF";

namespace {

QPageLayout::Orientation ToQt(TPrinterOrientation o)
{
    return o == TPrinterOrientation::poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Draws the pages on a paged device whose painter maps page units to the device's resolution.
bool PaintPages(const TPrintPreview& preview, QPagedPaintDevice& device, int dpi, const std::function<bool()>& newPage)
{
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // At 1200 dpi the scale is 1200/2540, about 0.472, so the A4 width of 21000 becomes about 9921
    // dots.
    const double scale = static_cast<double>(dpi) / TPrintPreview::UnitsPerInch;
    for (int page = 1; page <= preview.PageCount(); ++page) {
        // Page 1 draws on the page that begin opened; each later page needs newPage, and a failure
        // ends the painter and reports false.
        if (page > 1 && !newPage()) {
            painter.end();
            return false;
        }
        // Save and restore start each page from the unscaled painter, so scales never compound.
        painter.save();
        painter.scale(scale, scale);
        TQtCanvas canvas(painter, TPrintPreview::UnitsPerInch);
        ReplayCanvasOps(preview.PageOps(page), canvas);
        painter.restore();
    }
    return painter.end();
}

QPageSize PaperOf(const TPrintPreview& preview)
{
    const TPaperInfo& paper = preview.Paper();
    // 21000 by 29700 becomes 210 by 297 mm; ExactMatch keeps that size instead of snapping to a
    // near standard one.
    return QPageSize(QSizeF(paper.Width / 100.0, paper.Height / 100.0), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

// The PDF printer's file name comes from the save dialog, through the one responder seam.
bool AskThroughSaveDialog(std::string& fileName)
{
    QString name = QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size()));
    if (!gui::SaveDocumentDialog(nullptr, QStringLiteral("PDF"), QStringLiteral("PDF|*.pdf"), name)) return false;
    fileName = name.toUtf8().toStdString();
    return true;
}

} // namespace

bool WritePreviewToPdf(const TPrintPreview& preview, const std::string& fileName, const UnicodeString& title)
{
    // With no pages no file is written, so an existing one is left as it was.
    if (preview.PageCount() == 0) return false;
    // Written as every whole file of ours: into a temporary file beside it (beside the file a link
    // leads to), every write checked, and renamed over the old one only when complete.
    return platform::WriteFileAtomicWith(fileName, [&](int fd) {
        QFile file;
        // WriteFileAtomicWith owns the descriptor, so QFile must not close it.
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) return false;
        bool painted = false;
        {
            QPdfWriter writer(&file);
            constexpr int dpi = 1200;
            writer.setResolution(dpi);
            writer.setTitle(gui::FromUnicode(title));
            writer.setCreator(QStringLiteral("Varnetik"));
            // Zero margins put page coordinates at the sheet's corner, as the preview records
            // them.
            writer.setPageLayout(QPageLayout(PaperOf(preview), ToQt(preview.Orientation()), QMarginsF(0, 0, 0, 0)));
            painted = PaintPages(preview, writer, dpi, [&writer] { return writer.newPage(); });
        }
        // The writer says nothing of a write that failed: the file does.
        return painted && file.flush() && file.error() == QFileDevice::NoError;
    });
}

TPrinters::TPrinters() : AskPdfFileName(AskThroughSaveDialog)
{
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    defaultIndex_ = -1;
    for (const QPrinterInfo& info : printers) {
        if (info.printerName() == defaultName) defaultIndex_ = static_cast<int>(names_.size());
        names_.push_back(gui::ToUnicode(info.printerName()));
    }
    names_.push_back(PdfPrinterName);
    // If the default is not listed, the first system printer is taken, or the PDF printer when
    // there are none.
    if (defaultIndex_ < 0) defaultIndex_ = printers.isEmpty() ? Count() - 1 : 0;
    index_ = defaultIndex_;
}

TPrinters::TPrinters(std::vector<UnicodeString> systemPrinters)
    : AskPdfFileName(AskThroughSaveDialog), names_(std::move(systemPrinters))
{
    names_.push_back(PdfPrinterName);
    // Two names give Count 3 and default 0; no names give Count 1, so the PDF printer at 0.
    defaultIndex_ = Count() > 1 ? 0 : Count() - 1;
    index_ = defaultIndex_;
}

UnicodeString TPrinters::Name(int index) const
{
    if (index < 0 || index >= Count()) return UnicodeString();
    return names_[static_cast<size_t>(index)];
}

bool TPrinters::SetIndex(int index)
{
    if (index < 0 || index >= Count()) return false;
    index_ = index;
    return true;
}

TPaperInfo TPrinters::Paper() const
{
    TPaperInfo paper;   // A4, all of it printable
    if (IsPdf(index_)) return paper;
    const QPrinterInfo info = QPrinterInfo::printerInfo(gui::FromUnicode(Name(index_)));
    if (info.isNull()) return paper;
    QPrinter printer(info, QPrinter::HighResolution);
    const QPageLayout layout = printer.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    if (full.width() <= 0 || full.height() <= 0) return paper;
    // Qt may report the layout turned; both rectangles are swapped back to portrait.
    const bool turned = layout.orientation() == QPageLayout::Landscape;
    const QRectF f = turned ? full.transposed() : full;
    const QRectF p = turned ? QRectF(paint.y(), paint.x(), paint.height(), paint.width()) : paint;
    // Millimetres become hundredths, rounded: 210.0 gives 21000.
    paper.Width = static_cast<int>(f.width() * 100 + 0.5);
    paper.Height = static_cast<int>(f.height() * 100 + 0.5);
    paper.Printable = {static_cast<int>(p.left() * 100 + 0.5), static_cast<int>(p.top() * 100 + 0.5),
                       static_cast<int>(p.right() * 100 + 0.5), static_cast<int>(p.bottom() * 100 + 0.5)};
    return paper;
}

bool TPrinters::Print(const TPrintPreview& preview)
{
    if (preview.PageCount() == 0) return false;
    if (IsPdf(index_)) {
        std::string fileName = "Varnetik.pdf";
        // A missing asker, a cancelled dialog or an empty answer writes nothing.
        if (!AskPdfFileName || !AskPdfFileName(fileName) || fileName.empty()) return false;
        return WritePreviewToPdf(preview, fileName, title_);
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(gui::FromUnicode(Name(index_)));
    if (info.isNull()) return false;
    QPrinter printer(info, QPrinter::HighResolution);
    // Full-page coordinates start at the sheet's corner, matching the preview's page units.
    printer.setFullPage(true);
    printer.setDocName(gui::FromUnicode(title_));
    printer.setCopyCount(copies_);
    printer.setPageLayout(QPageLayout(PaperOf(preview), ToQt(preview.Orientation()), QMarginsF(0, 0, 0, 0)));
    return PaintPages(preview, printer, printer.resolution(), [&printer] { return printer.newPage(); });
}
