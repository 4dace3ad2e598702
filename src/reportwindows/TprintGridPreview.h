#pragma once
// The starting-grid print preview (printGridPreview): the grid of Run as its caller's DrawProc draws
// it, with the pole side and the arrangement of the grid. GUI thread only.
#include <functional>

#include "platform/gui/events.h"
#include "reportwindows/TPreviewForm.h"

class TRadioGroup;

class TprintGridPreview : public TPreviewForm {
public:
    TprintGridPreview(TPrinters& printers, QWidget* owner = nullptr);

    // The run whose grid is shown; set by the caller together with DrawProc. Null: the run controls
    // do nothing.
    TRun* Run = nullptr;

    // Draws a run's starting grid; the run controls redraw with it. Empty: they change the run only.
    std::function<void(const TRun& run, TPrintPreview* preview)> PrintStartingGrid;

    TRadioGroup* rgPoleSide;
    TRadioGroup* rgGridVariant;

    void FormShow();
    void rgPoleSideClick();
    void rgGridVariantClick();
    void cbReportTemplateChange();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void ForgetRun(const TRun* run) override;

private:
    gui::TOpening opening_;   // FormShow runs once per opening
    void DrawGrid();
};
