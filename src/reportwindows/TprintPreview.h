#pragma once
// The results print preview (printPreview): a run's results, or whatever its caller's DrawProc draws
// (the event's schedule), with the run controls that change how the shown run's results print. The
// run controls act on the run shown in the live timing window at the moment they are used, do
// nothing when it shows none, and redraw that run's results report. GUI thread only.
#include <functional>

#include "platform/gui/events.h"
#include "reportwindows/TPreviewForm.h"

class QCheckBox;
class QPlainTextEdit;
class TRadioGroup;

class TprintPreview : public TPreviewForm {
public:
    TprintPreview(TPrinters& printers, QWidget* owner = nullptr);

    // The run shown in the live timing window (null: none).
    std::function<TRun*()> shownRun;

    // Set by every change of the header memo, the window's own included; never cleared.
    static int headerChanged;

    QLabel* lSortType;
    QComboBox* cbSortType;
    QLabel* lRunHeader;
    QPlainTextEdit* mRunHeader;
    QCheckBox* cbSplitClasses;
    TRadioGroup* rgWhatPrint;
    QPushButton* Button2;   // "Экспорт XLS"

    void FormShow();
    void cbSortTypeChange();
    void mRunHeaderChange();
    void mRunHeaderExit();
    void cbReportTemplateChange();
    void cbSplitClassesClick();
    void rgWhatPrintClick();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    gui::TOpening opening_;   // FormShow runs once per opening
    TRun* ShownRun() const { return shownRun ? shownRun() : nullptr; }
    void DrawRunResults(TRun& run);
};
