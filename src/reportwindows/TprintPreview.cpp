/*
 * Previews and prints a run's results report and exports it to an Excel workbook. The constructor
 * adds sort, header, class-split and what-to-print controls, plus an export button, under the base
 * form's template box, and binds each to a handler. Every handler asks shownRun for the run at the
 * moment it fires, writes the control's value into that run and redraws through
 * reports::PrintResults into ppMain. FormShow, at the first show of an opening, copies the run's
 * settings into the controls, reapplies the print choice and then calls the caller's draw
 * procedure.
 */
#include "reportwindows/TprintPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/TRun.h"
#include "engine/TextLimits.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/inputs.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"
#include "reports/ResultsWorkbook.h"
#include "reports/RunResultsReport.h"
#include "reportwindows/TRadioGroup.h"

// Static, so one flag serves every results preview; it is set to 1 by any edit of the header memo
// and read when the memo loses focus.
int TprintPreview::headerChanged = 0;

TprintPreview::TprintPreview(TPrinters& printers, QWidget* owner)
    : TPreviewForm(QStringLiteral("printPreview"), printers, owner)
{
    QWidget* column = cbReportTemplate->parentWidget();
    lSortType = new QLabel(QStringLiteral("Сортировка"), column);
    cbSortType = new QComboBox(column);
    // The item order matches sort modes 0 to 2, which FormShow and cbSortTypeChange convert by
    // index in both directions.
    cbSortType->addItems({QStringLiteral("По лучшему кругу"), QStringLiteral("По кругам/общему времени"),
                          QStringLiteral("По сумме кругов")});
    cbSortType->setCurrentIndex(0);
    lSortType->setBuddy(cbSortType);
    lRunHeader = new QLabel(QStringLiteral("Заголовок протокола"), column);
    mRunHeader = new QPlainTextEdit(column);
    gui::HoldLinesInput(mRunHeader, kMaxHeaderLineLength);   // each line is a "PRINTHEADER:" line
    mRunHeader->setFixedHeight(90);
    lRunHeader->setBuddy(mRunHeader);
    cbSplitClasses = new QCheckBox(QStringLiteral("Разбить по классам"), column);
    rgWhatPrint = new TRadioGroup(QStringLiteral("Печатать"),
                                  {QStringLiteral("Результаты"), QStringLiteral("Результаты с покруговкой"),
                                   QStringLiteral("Только покруговка")},
                                  column);
    rgWhatPrint->SetItemIndex(0);
    Button2 = new QPushButton(QStringLiteral("Экспорт XLS"), column);
    for (QWidget* w : std::initializer_list<QWidget*>{lSortType, cbSortType, lRunHeader, mRunHeader, cbSplitClasses,
                                                      rgWhatPrint, Button2})
        Controls()->addWidget(w);
    FinishControls();

    gui::OnChange(cbSortType, [this] { cbSortTypeChange(); });
    gui::OnChange(mRunHeader, [this] { mRunHeaderChange(); });
    gui::OnExit(mRunHeader, [this] { mRunHeaderExit(); });
    gui::OnChange(cbReportTemplate, [this] { cbReportTemplateChange(); });
    gui::OnClick(cbSplitClasses, [this] { cbSplitClassesClick(); });
    rgWhatPrint->OnClick = [this] { rgWhatPrintClick(); };
    gui::OnClick(Button2, [this] { Button2Click(); });
}

void TprintPreview::showEvent(QShowEvent* event)
{
    TPreviewForm::showEvent(event);
    if (opening_.Opens()) gui::Guarded([this] { FormShow(); })();
}

void TprintPreview::hideEvent(QHideEvent* event)
{
    opening_.Hidden(event);
    TPreviewForm::hideEvent(event);
}

void TprintPreview::FormShow()
{
    RememberPrinterIndex();
    TRun* run = ShownRun();
    FillTemplateList(nullptr, true);
    if (run) {
        const auto mode = static_cast<int>(run->GetSortMode());
        // A mode outside 0 to 2 leaves no item chosen rather than a wrong one; for example, mode 3
        // gives index -1.
        cbSortType->setCurrentIndex(mode >= 0 && mode <= 2 ? mode : -1);
        const QString header = gui::FromAnsiLines(run->GetPrintHeader());
        // Setting the text only when it differs leaves the memo's cursor and undo history alone
        // when the run's header has not changed.
        if (mRunHeader->toPlainText() != header) mRunHeader->setPlainText(header);
        SelectRunTemplate(*run);
        cbSplitClasses->setChecked(run->GetSplitClasses() != 0);
    }
    FillPrinterList();
    // Applies the radio choice to the run so its print flags match what the radio shows before the
    // caller's draw procedure runs.
    rgWhatPrintClick();
    CallDrawProc();
}

void TprintPreview::DrawRunResults(TRun& run) { reports::PrintResults(run, &ppMain); }

void TprintPreview::cbSortTypeChange()
{
    TRun* run = ShownRun();
    if (!run) return;
    run->SetSortMode(static_cast<TSortMode>(cbSortType->currentIndex()));
    // Results are recalculated before drawing because the sort mode decides the order in which the
    // report prints them.
    run->CalculateResults();
    DrawRunResults(*run);
}

void TprintPreview::mRunHeaderChange() { headerChanged = 1; }

void TprintPreview::mRunHeaderExit()
{
    TRun* run = ShownRun();
    // Nothing is written back unless some edit of the memo has set headerChanged.
    if (!run || !headerChanged) return;
    run->SetPrintHeader(gui::ToAnsiLines(mRunHeader->toPlainText()));
    DrawRunResults(*run);
}

void TprintPreview::cbReportTemplateChange()
{
    TRun* run = ShownRun();
    if (!run) return;
    run->SetReportTemplate(gui::ToAnsi(cbReportTemplate->currentText()));
    DrawRunResults(*run);
}

void TprintPreview::cbSplitClassesClick()
{
    TRun* run = ShownRun();
    if (!run) return;
    run->SetSplitClasses(cbSplitClasses->isChecked() ? 1 : 0);
    // Splitting by class needs the gaps computed within each class; turning the split off clears
    // them, then the report is redrawn either way.
    if (run->GetSplitClasses())
        run->ComputeAllClassGaps();
    else
        run->ClearGaps();
    DrawRunResults(*run);
}

void TprintPreview::rgWhatPrintClick()
{
    TRun* run = ShownRun();
    if (!run) return;
    // "Результаты", "Результаты с покруговкой", "Только покруговка".
    const int choice = rgWhatPrint->ItemIndex();
    // Choice 0 prints results only, 1 adds the detailed laps, and 2 prints the laps alone. So
    // lapsOnly is 1 only for choice 2, and detailed laps are on for choices 1 and 2.
    run->lapsOnly = choice == 2 ? 1 : 0;
    run->SetPrintDetailedLaps(choice == 1 || choice == 2 ? 1 : 0);
    DrawRunResults(*run);
}

void TprintPreview::Button2Click()
{
    TRun* run = ShownRun();
    if (!run) return;
    // The proposed name is what the save dialog starts with; the name chosen there comes back in
    // fileName.
    QString fileName = QString::fromStdString(reports::ProposedWorkbookName(*run));
    if (!gui::SaveDocumentDialog(this, QStringLiteral("Экспорт XLS"), QStringLiteral("Excel|*.xlsx"), fileName)) return;
    // A name typed without an extension gets .xlsx, so "results" becomes "results.xlsx"; a name
    // with any other suffix is kept as typed.
    if (QFileInfo(fileName).suffix().isEmpty()) fileName += QStringLiteral(".xlsx");
    std::string error;
    // On failure the workbook writer leaves its message in error, which is shown in an error box;
    // success shows nothing.
    if (!reports::WriteResultsWorkbook(*run, fileName.toStdString(), error))
        gui::MessageBox(this, QString::fromStdString(error), QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
}
