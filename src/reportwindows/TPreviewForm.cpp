/*
 * A print preview dialog. A fixed-width column of controls (printer, copies, print and PDF
 * buttons, template list, page buttons) sits beside a view of ppMain. What ppMain shows comes from
 * DrawProc, a routine the owner sets. DrawProc runs again when the printer, and with it the paper,
 * changes. ForgetRun and EventAboutToClose clear it before the run or event it may hold goes away.
 * FinishControls closes the control column, so controls added to controls_ before it stay above
 * the page buttons.
 */
#include "reportwindows/TPreviewForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <dirent.h>

#include "engine/TRun.h"
#include "platform/gui/qtext.h"
#include "platform/gui/TPrintPreviewView.h"
#include "platform/gui/TPrinters.h"
#include "platform/gui/TQtCanvas.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "reports/ReportTemplate.h"
#include "reportwindows/PrinterBox.h"

namespace {

using gui::FromAnsi;
using gui::FromUnicode;

} // namespace

// The names of the entries in the folder that match *.xml in any letter case, sorted by bytes; a
// folder that cannot be opened gives an empty list.
std::vector<std::string> ListTemplateFiles(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (platform::WildcardMatchNoCase("*.xml", name)) names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

TPreviewForm::TPreviewForm(const QString& name, TPrinters& printers, QWidget* owner)
    : QDialog(owner), ppMain(TQtTextMetrics::Instance()), printers(printers)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Просмотр печати"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // The preview starts with an 8-point Arial font and a landscape page.
    ppMain.SetFont(u"Arial", 8);
    ppMain.SetOrientation(TPrinterOrientation::poLandscape);
    resize(1000, 700);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    auto* column = new QWidget(this);
    column->setFixedWidth(230);
    controls_ = new QVBoxLayout(column);
    controls_->setContentsMargins(0, 0, 0, 0);
    row->addWidget(column);
    ppMainView = new TPrintPreviewView(ppMain, this);
    ppMainView->setObjectName(QStringLiteral("ppMain"));
    row->addWidget(ppMainView, 1);

    gbPrinter = new QGroupBox(QStringLiteral("Принтер"), column);
    auto* printerBox = new QVBoxLayout(gbPrinter);
    cbPrintersList = new QComboBox(gbPrinter);
    printerBox->addWidget(cbPrintersList);
    auto* copiesRow = new QHBoxLayout;
    lNumCopies = new QLabel(QStringLiteral("Количество копий"), gbPrinter);
    eNumCopies = new QSpinBox(gbPrinter);
    // Copies from 1 to 999, starting at 1.
    eNumCopies->setRange(1, 999);
    eNumCopies->setValue(1);
    lNumCopies->setBuddy(eNumCopies);
    copiesRow->addWidget(lNumCopies);
    copiesRow->addWidget(eNumCopies);
    printerBox->addLayout(copiesRow);
    auto* printRow = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Печать"), gbPrinter);
    Button3 = new QPushButton(QStringLiteral("PDF"), gbPrinter);
    printRow->addWidget(Button1);
    printRow->addWidget(Button3);
    printerBox->addLayout(printRow);
    controls_->addWidget(gbPrinter);

    lReportTemplate = new QLabel(QStringLiteral("Шаблон протокола"), column);
    cbReportTemplate = new QComboBox(column);
    lReportTemplate->setBuddy(cbReportTemplate);
    controls_->addWidget(lReportTemplate);
    controls_->addWidget(cbReportTemplate);

    SpeedButton1 = new QPushButton(QStringLiteral("Пред. \nстраница"), column);
    SpeedButton2 = new QPushButton(QStringLiteral("След. \nстраница"), column);

    gui::OnChange(cbPrintersList, [this] { cbPrintersListChange(); });
    gui::OnClick(Button1, [this] { Button1Click(); });
    gui::OnClick(Button3, [this] { Button3Click(); });
    gui::OnClick(SpeedButton1, [this] { SpeedButton1Click(); });
    gui::OnClick(SpeedButton2, [this] { SpeedButton2Click(); });

    // Centred on the primary screen; without one the window stays where it was placed.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TPreviewForm::FinishControls()
{
    // The stretch pushes the page buttons to the bottom of the column.
    controls_->addStretch(1);
    auto* pages = new QHBoxLayout;
    pages->addWidget(SpeedButton1);
    pages->addWidget(SpeedButton2);
    controls_->addLayout(pages);
}

void TPreviewForm::RunAboutToGo(TRun& run) { ForgetRun(&run); }

void TPreviewForm::EventAboutToClose(TRunEventServices&)
{
    // The drawing routine may hold any run or the event itself (the schedule).
    DrawProc = nullptr;
    // With no run given, ForgetRun also clears the drawn run.
    ForgetRun(nullptr);
}

void TPreviewForm::ForgetRun(const TRun* run)
{
    // A null run clears unconditionally; any other run clears only when it is the drawn run.
    if (!run || drawnRun == run) {
        DrawProc = nullptr;
        drawnRun = nullptr;
    }
}

void TPreviewForm::CallDrawProc()
{
    // Without a routine the preview keeps what it shows.
    if (DrawProc) DrawProc(&ppMain);
}

// Read by FillPrinterList at the next showing; -1 when the box has no selection.
void TPreviewForm::RememberPrinterIndex() { rememberedPrinter_ = cbPrintersList->currentIndex(); }

void TPreviewForm::FillTemplateList(TRun* run, bool resultsList)
{
    cbReportTemplate->clear();
    std::vector<QString> names;
    for (const std::string& name : ListTemplateFiles(reports::ReportTemplatesFolder()))
        if (!name.empty()) names.push_back(QString::fromStdString(name));
    // The results list switches to name order (any letter case) once it finds a template, for good.
    if (resultsList && !names.empty()) sortedTemplates_ = true;
    // The names come in byte order, so a stable sort that ignores case keeps byte order among
    // names equal but for case. Example: "B.xml","a.xml" becomes "a.xml","B.xml".
    if (sortedTemplates_)
        std::stable_sort(names.begin(), names.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& name : names) cbReportTemplate->addItem(name);
    // The results list selects its first template, other lists select none; the run's own
    // template, when given, decides after that.
    cbReportTemplate->setCurrentIndex(resultsList && !names.empty() ? 0 : -1);
    if (run) SelectRunTemplate(*run);
}

void TPreviewForm::SelectRunTemplate(const TRun& run)
{
    const QString wanted = FromAnsi(run.GetReportTemplate());
    int found = -1;
    // The first match that ignores case wins. With no match the index is -1, which clears the
    // selection.
    for (int i = 0; i < cbReportTemplate->count() && found < 0; ++i)
        if (cbReportTemplate->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) found = i;
    cbReportTemplate->setCurrentIndex(found);
}

void TPreviewForm::FillPrinterList() { FillPrinterBox(cbPrintersList, printers, rememberedPrinter_, ppMain); }

void TPreviewForm::cbPrintersListChange()
{
    MakePrinterCurrent(printers, cbPrintersList->currentIndex(), ppMain);
    // Redrawn because the new printer's paper may differ.
    CallDrawProc();
}

bool TPreviewForm::PrintPages() { return PrintPreviewPages(printers, ppMain, this); }

void TPreviewForm::Button1Click()
{
    printers.SetCopies(eNumCopies->value());
    printers.SetTitle(u"Varnetik");
    // A failed print keeps the window open, so the operator can choose another printer.
    if (PrintPages()) accept();
}

void TPreviewForm::Button3Click()
{
    // The printer current before is restored afterwards. Only the first printer with "PDF" in its
    // name (any case) is used; without one nothing prints and no message appears, and the window
    // stays open either way.
    const int remembered = printers.Index();
    for (int i = 0; i < printers.Count(); ++i) {
        if (!FromUnicode(printers.Name(i)).toUpper().contains(QStringLiteral("PDF"))) continue;
        printers.SetIndex(i);
        printers.SetTitle(u"Varnetik");
        PrintPages();
        break;
    }
    printers.SetIndex(remembered);
}

void TPreviewForm::SpeedButton1Click() { ppMain.SetCurrentPage(ppMain.CurrentPage() - 1); }

void TPreviewForm::SpeedButton2Click() { ppMain.SetCurrentPage(ppMain.CurrentPage() + 1); }
