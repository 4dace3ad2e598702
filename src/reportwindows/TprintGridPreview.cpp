/*
 * Shows a run's starting grid in a print preview and lets the operator change its layout before
 * printing. The constructor adds two radio groups under the base form's template box. It wires
 * them and the template box to handlers that write into Run and redraw through PrintStartingGrid.
 * FormShow runs at the first show of each opening: it copies the pole side into Run, refills the
 * template and printer lists, then calls the caller's draw procedure. ForgetRun drops Run and
 * DrawProc together when that run goes away.
 */
#include "reportwindows/TprintGridPreview.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "engine/TRun.h"
#include "platform/gui/events.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"
#include "reportwindows/TRadioGroup.h"

TprintGridPreview::TprintGridPreview(TPrinters& printers, QWidget* owner)
    : TPreviewForm(QStringLiteral("printGridPreview"), printers, owner)
{
    QWidget* column = cbReportTemplate->parentWidget();
    rgPoleSide = new TRadioGroup(QStringLiteral("Поул позиция"), {QStringLiteral("Слева"), QStringLiteral("Справа")}, column);
    // Index 0 is the left side; FormShow and rgPoleSideClick turn it into poleOnLeft = 1, and
    // index 1 into 0.
    rgPoleSide->SetItemIndex(0);
    rgGridVariant = new TRadioGroup(QStringLiteral("Расстановка"),
                                    {QStringLiteral("2 в ряд"), QStringLiteral("3/2 в ряд (шахматка)")}, column);
    rgGridVariant->SetItemIndex(0);
    Controls()->addWidget(rgPoleSide);
    Controls()->addWidget(rgGridVariant);
    FinishControls();

    rgPoleSide->OnClick = [this] { rgPoleSideClick(); };
    rgGridVariant->OnClick = [this] { rgGridVariantClick(); };
    gui::OnChange(cbReportTemplate, [this] { cbReportTemplateChange(); });
}

void TprintGridPreview::showEvent(QShowEvent* event)
{
    TPreviewForm::showEvent(event);
    if (opening_.Opens()) gui::Guarded([this] { FormShow(); })();
}

void TprintGridPreview::hideEvent(QHideEvent* event)
{
    opening_.Hidden(event);
    TPreviewForm::hideEvent(event);
}

void TprintGridPreview::FormShow()
{
    RememberPrinterIndex();
    cbReportTemplate->clear();
    // The pole side follows the radio at every opening; the arrangement stays the run's own.
    if (Run) Run->poleOnLeft = rgPoleSide->ItemIndex() == 0 ? 1 : 0;
    FillTemplateList(Run, false);
    FillPrinterList();
    CallDrawProc();
}

void TprintGridPreview::DrawGrid()
{
    if (PrintStartingGrid) PrintStartingGrid(*Run, &ppMain);
}

void TprintGridPreview::rgPoleSideClick()
{
    if (!Run) return;
    Run->poleOnLeft = rgPoleSide->ItemIndex() == 0 ? 1 : 0;
    DrawGrid();
}

void TprintGridPreview::rgGridVariantClick()
{
    if (!Run) return;
    // The radio index goes into gridVariant unchanged: 0 for the "2 в ряд" item, 1 for the
    // staggered 3/2 item.
    Run->gridVariant = rgGridVariant->ItemIndex();
    DrawGrid();
}

void TprintGridPreview::cbReportTemplateChange()
{
    if (!Run) return;
    Run->SetReportTemplate(gui::ToAnsi(cbReportTemplate->currentText()));
    DrawGrid();
}

void TprintGridPreview::ForgetRun(const TRun* run)
{
    // A null run means any run is being forgotten; otherwise only the run shown here clears Run
    // and DrawProc, so this preview keeps drawing while another run goes away.
    if (!run || Run == run) {
        Run = nullptr;
        DrawProc = nullptr;
    }
    TPreviewForm::ForgetRun(run);
}
