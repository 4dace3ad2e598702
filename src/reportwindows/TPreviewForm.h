#pragma once
// What the two print preview windows share: the preview page with its page buttons, the printer
// box (printer list, copies, "Печать", "PDF") and the template list. A window does not know what it
// shows: its caller puts a drawing routine into DrawProc before the modal show, and the window calls
// it whenever the whole document has to be laid out again. GUI thread only.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "engine/TEventNotices.h"
#include "platform/gui/TPrintPreview.h"
#include "reports/DrawProc.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class TPrinters;
class TPrintPreviewView;
class TRun;

// Names of the entries (files and folders alike) of the folder that match "*.xml" in any letter
// case, in the order of their names' bytes (a folder listing has no order of its own here).
std::vector<std::string> ListTemplateFiles(const std::string& folder);

class TPreviewForm : public QDialog, public TEventObserver {
public:
    // Draws the whole document onto the preview; empty until a caller sets it. Cleared when what it
    // draws goes: the run it draws (drawnRun) or the event.
    reports::TDrawProc DrawProc;
    // The run DrawProc draws, set by the caller with it (null: it draws no one run).
    TRun* drawnRun = nullptr;

    // The pages already drawn stay on the preview; nothing draws the run or the event again.
    void RunAboutToGo(TRun& run) override;
    void EventAboutToClose(TRunEventServices& event) override;

    // The preview surface that DrawProc draws on (measured with Qt's fonts).
    TPrintPreview ppMain;

    QGroupBox* gbPrinter;
    QComboBox* cbPrintersList;
    QLabel* lNumCopies;
    QSpinBox* eNumCopies;
    QPushButton* Button1;   // "Печать"
    QPushButton* Button3;   // "PDF"
    QLabel* lReportTemplate;
    QComboBox* cbReportTemplate;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    TPrintPreviewView* ppMainView;

    void cbPrintersListChange();
    void Button1Click();
    void Button3Click();
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    // printers: the program's printers, whose current printer every print window shares.
    TPreviewForm(const QString& name, TPrinters& printers, QWidget* owner);

    // The column of controls left of the page, for a window to add its own below the shared ones.
    QVBoxLayout* Controls() { return controls_; }
    // Puts the page buttons at the bottom of the column; the window calls it after adding its own.
    void FinishControls();

    void CallDrawProc();
    // What the window keeps of a run that goes; the base forgets DrawProc and drawnRun.
    virtual void ForgetRun(const TRun* run);
    // Steps of the show sequences.
    void RememberPrinterIndex();
    // The templates of the reports folder; with a run, its template selected (none when it is not listed).
    // The results list also selects item 0 first and keeps to name order once it found a template.
    void FillTemplateList(TRun* run, bool resultsList);
    void SelectRunTemplate(const TRun& run);
    void FillPrinterList();

    TPrinters& printers;

private:
    // Prints every page on the current printer. False when it failed, which the operator has been
    // told; a declined file name (the PDF printer's dialog cancelled) is no failure.
    bool PrintPages();
    void MakeCurrentPrinter(int index);

    bool sortedTemplates_ = false;
    int rememberedPrinter_ = -1;
    QVBoxLayout* controls_;
};
