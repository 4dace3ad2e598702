/*
 * Printer handling shared by print windows. The printer box is filled in TPrinters' order, so a
 * box index is a printer index. Choosing a printer makes it current and reflows the preview onto
 * its paper. Printing wraps the PDF file-name hook so a cancelled dialog is told apart from a
 * failure.
 */
#include "reportwindows/PrinterBox.h"

#include <QComboBox>
#include <functional>
#include <string>

#include "platform/gui/qtext.h"
#include "platform/gui/TPrinters.h"
#include "platform/gui/dialogs.h"

void FillPrinterBox(QComboBox* box, TPrinters& printers, int remembered, TPrintPreview& preview)
{
    box->clear();
    for (int i = 0; i < printers.Count(); ++i) box->addItem(gui::FromUnicode(printers.Name(i)));
    // A remembered index outside the list falls back to the printer current for the whole program.
    if (remembered >= 0 && remembered < printers.Count()) {
        box->setCurrentIndex(remembered);
        MakePrinterCurrent(printers, remembered, preview);
    } else {
        // First showing: the printer that is current for the whole program.
        box->setCurrentIndex(printers.Index());
        MakePrinterCurrent(printers, printers.Index(), preview);
    }
}

void MakePrinterCurrent(TPrinters& printers, int index, TPrintPreview& preview)
{
    // When the index is refused, the preview keeps its paper.
    if (!printers.SetIndex(index)) return;
    // The document is laid out on the paper of the printer it goes to.
    preview.SetPaper(printers.Paper());
}

bool PrintPreviewPages(TPrinters& printers, const TPrintPreview& preview, QWidget* owner)
{
    // No pages gives success without calling the printer.
    if (preview.PageCount() == 0) return true;
    bool declined = false;
    bool printed = false;
    {
        // The printers' own dialog is put back on every way out.
        struct Restore {
            TPrinters& printers;
            std::function<bool(std::string&)> ask;
            ~Restore() { printers.AskPdfFileName = std::move(ask); }
        } restore{printers, printers.AskPdfFileName};
        // The wrapper counts as declined a missing original hook, a cancelled dialog, or an empty
        // file name.
        printers.AskPdfFileName = [&restore, &declined](std::string& fileName) {
            declined = !restore.ask || !restore.ask(fileName) || fileName.empty();
            return !declined;
        };
        printed = printers.Print(preview);
    }
    // A declined file name leaves printed false but is reported as success, with no error box.
    if (printed || declined) return true;
    gui::MessageBox(owner, QStringLiteral("Не удалось напечатать на принтере \"%1\"").arg(gui::FromUnicode(printers.Name(printers.Index()))),
                    QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
    return false;
}
