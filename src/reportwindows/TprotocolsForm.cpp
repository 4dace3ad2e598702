/*
 * Builds and drives the page where the open event's result protocols are listed, defined,
 * previewed and printed. The constructor lays out three panels with splitters: the protocol list
 * with its add, rename and delete menu, the definition controls from BuildParameters, and the
 * preview from BuildPreview. Selecting a row loads that protocol into the controls with their
 * signals held, then saves the event and remakes the report into ppProtocols. Each definition
 * control's handler writes its value straight into the selected protocol. Opening and closing an
 * event reset the rows, source lines, controls and pages.
 */
#include "reportwindows/TprotocolsForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "controls/TEditableListView.h"
#include "engine/TextLimits.h"
#include "model/TComplexProtocol.h"
#include "model/TSportEvent.h"
#include "platform/gui/qtext.h"
#include "platform/gui/TPrintPreviewView.h"
#include "platform/gui/TPrinters.h"
#include "platform/gui/TQtCanvas.h"
#include "platform/gui/align.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/inputs.h"
#include "platform/gui/listview.h"
#include "platform/strings.h"
#include "reports/ProtocolReport.h"
#include "reports/ReportTemplate.h"
#include "reportwindows/PrinterBox.h"
#include "reportwindows/ProtocolSources.h"
#include "reportwindows/TPreviewForm.h"

namespace {

using gui::FromAnsi;
using gui::ToAnsi;

constexpr int kColumnTextBox = 1;   // a column's Tag: the text box editor
// No panel can be narrowed below this width in pixels.
constexpr int kMinPanelWidth = 100;

// Creates a named panel, gives it the minimum width and docks it on the given side of layout with
// the given width.
QWidget* MakePanel(QWidget* parent, gui::TAlignLayout* layout, const char* name, gui::TAlign align, int width)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setMinimumWidth(kMinPanelWidth);
    layout->Add(panel, align, width);
    return panel;
}

// A group box that fills its panel.
QGroupBox* FillPanel(QWidget* panel, const QString& caption, const char* name)
{
    auto* layout = new gui::TAlignLayout(panel);
    auto* box = new QGroupBox(caption, panel);
    box->setObjectName(QString::fromLatin1(name));
    layout->Add(box, gui::TAlign::alClient);
    return box;
}

// Makes a label whose mnemonic moves focus to buddy.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// The page's parent is dock when one is given, so it lives inside the main window's panel;
// otherwise it is owner.
TprotocolsForm::TprotocolsForm(TPrinters& printers, std::function<TSportEvent*()> event, QWidget* dock, QWidget* owner)
    : QWidget(dock ? dock : owner), ppProtocols(TQtTextMetrics::Instance()), printers_(printers), event_(std::move(event))
{
    setObjectName(QStringLiteral("protocolsForm"));
    setWindowTitle(QStringLiteral("Протоколы"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // Report text is measured and drawn in Arial 8 on landscape paper of the shared printers'
    // size, apart from the page's Tahoma interface font.
    ppProtocols.SetFont(u"Arial", 8);
    ppProtocols.SetOrientation(TPrinterOrientation::poLandscape);
    ppProtocols.SetPaper(printers_.Paper());
    // Without a border, filling the panel it docks into.
    if (dock) {
        // A dock whose layout is not an align layout still parents the page, but the page is not
        // added to any layout.
        if (auto* layout = dynamic_cast<gui::TAlignLayout*>(dock->layout())) layout->Add(this, gui::TAlign::alClient);
    }

    auto* layout = new gui::TAlignLayout(this);
    // Left to right: the list panel 200 wide, a 4-pixel splitter, the parameters panel 260 wide,
    // another splitter, and the preview panel taking the rest.
    QWidget* left = MakePanel(this, layout, "Panel1", gui::TAlign::alLeft, 200);
    (new gui::TSplitter(this, layout, gui::TAlign::alLeft, 4))->setObjectName(QStringLiteral("Splitter1"));
    QWidget* middle = MakePanel(this, layout, "Panel2", gui::TAlign::alLeft, 260);
    (new gui::TSplitter(this, layout, gui::TAlign::alLeft, 4))->setObjectName(QStringLiteral("Splitter2"));
    QWidget* right = MakePanel(this, layout, "Panel3", gui::TAlign::alClient, -1);

    gbProtocols = FillPanel(left, QStringLiteral("Список протоколов"), "gbProtocols");
    auto* listLayout = new gui::TAlignLayout(gbProtocols);
    // The larger top margin keeps the list clear of the group box caption.
    listLayout->setContentsMargins(4, 16, 4, 4);
    lvProtocols = new TEditableListView(gbProtocols);
    lvProtocols->setObjectName(QStringLiteral("lvProtocols"));
    listLayout->Add(lvProtocols, gui::TAlign::alClient);
    // Owner data: the list keeps no text and asks lvProtocolsData for each row's caption, so
    // SetItemCount must follow every change in the number of protocols.
    lvProtocols->SetOwnerData(true);
    lvProtocols->RowSelect = true;
    lvProtocols->GridLines = true;
    lvProtocols->AddColumn(QStringLiteral("Название"), 150, gui::TAlignment::taLeftJustify, kColumnTextBox);
    gui::HoldLineInput(lvProtocols->EditControl(), kMaxProtocolNameLength);
    lvProtocols->OnData = [this](gui::TListItem& item) { lvProtocolsData(item); };
    lvProtocols->OnDataChanged = [this](int row, int column, const QString& text, int) {
        // Guarded's result is called at once inside this lambda, so the reference captures of row,
        // column and text are used while they still exist.
        gui::Guarded([&] { lvProtocolsDataChanged(row, column, text); })();
    };
    // Both selecting and letting go of a row arrive here; the arguments are ignored because
    // lvProtocolsSelectItem reads the current row itself.
    lvProtocols->OnSelectItem = [this](int, bool) { gui::Guarded([this] { lvProtocolsSelectItem(); })(); };
    // The list's actions also form its right-click menu.
    lvProtocols->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each action is owned by the list, named, added to its menu, and its trigger runs the handler
    // through Guarded.
    auto addAction = [this](QAction*& action, const char* name, const QString& caption, std::function<void()> handler) {
        action = new QAction(caption, lvProtocols);
        action->setObjectName(QString::fromLatin1(name));
        lvProtocols->addAction(action);
        connect(action, &QAction::triggered, this, gui::Guarded(std::move(handler)));
    };
    addAction(miAdd, "miAdd", QStringLiteral("Добавить"), [this] { miAddClick(); });
    addAction(miRename, "miRename", QStringLiteral("Переименовать"), [this] { miRenameClick(); });
    addAction(miDelete, "miDelete", QStringLiteral("Удалить"), [this] { miDeleteClick(); });

    gbParameters = FillPanel(middle, QStringLiteral("Параметры"), "gbParameters");
    BuildParameters(gbParameters);
    gbPreview = FillPanel(right, QStringLiteral("Просмотр"), "gbPreview");
    BuildPreview(gbPreview);
}

TprotocolsForm::~TprotocolsForm() = default;

void TprotocolsForm::BuildParameters(QWidget* box)
{
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(6, 16, 6, 6);
    // One checkable line per source run of the open event; a tick marks a run the selected
    // protocol draws on.
    cbDataForuse = new QListWidget(box);
    cbDataForuse->setObjectName(QStringLiteral("cbDataForuse"));
    column->addWidget(Caption(QStringLiteral("Исходные данные"), cbDataForuse, box));
    // Stretch factors 2 and 1 give the source list twice the spare height that the header memo
    // gets.
    column->addWidget(cbDataForuse, 2);
    mReportHeader = new QPlainTextEdit(box);
    mReportHeader->setObjectName(QStringLiteral("mReportHeader"));
    gui::HoldLinesInput(mReportHeader, kMaxHeaderLineLength);   // each line is a "PROTHEADER:" line
    column->addWidget(Caption(QStringLiteral("Заголовок протокола"), mReportHeader, box));
    column->addWidget(mReportHeader, 1);
    cbReportTemplate = new QComboBox(box);
    cbReportTemplate->setObjectName(QStringLiteral("cbReportTemplate"));
    column->addWidget(Caption(QStringLiteral("Шаблон отчета"), cbReportTemplate, box));
    column->addWidget(cbReportTemplate);
    cbSplitClasses = new QCheckBox(QStringLiteral("Разбивать на классы"), box);
    cbSplitClasses->setObjectName(QStringLiteral("cbSplitClasses"));
    column->addWidget(cbSplitClasses);
    cbPrintAllLaps = new QCheckBox(QStringLiteral("Печатать все круги"), box);
    cbPrintAllLaps->setObjectName(QStringLiteral("cbPrintAllLaps"));
    column->addWidget(cbPrintAllLaps);
    cbSortCriteria = new QComboBox(box);
    cbSortCriteria->setObjectName(QStringLiteral("cbSortCriteria"));
    // The protocol's sort modes 0 to 4, in this order.
    cbSortCriteria->addItems({QStringLiteral("Лучший круг"), QStringLiteral("Круги/суммарное время"),
                              QStringLiteral("Cумма времени кругов"), QStringLiteral("Сумма очков"),
                              QStringLiteral("Сумма очков(минимум)")});
    // No sort mode is shown until a protocol is loaded.
    cbSortCriteria->setCurrentIndex(-1);
    column->addWidget(Caption(QStringLiteral("Сортировка"), cbSortCriteria, box));
    column->addWidget(cbSortCriteria);

    auto* copies = new QHBoxLayout;
    // Starts at one copy; Button1Click passes the count on only when the text reads as a number.
    eNumCopies = new QLineEdit(QStringLiteral("1"), box);
    eNumCopies->setObjectName(QStringLiteral("eNumCopies"));
    gui::HoldLineInput(eNumCopies, kMaxNumberLength);
    copies->addWidget(Caption(QStringLiteral("Количество копий"), eNumCopies, box));
    copies->addWidget(eNumCopies);
    column->addLayout(copies);
    cbPrintersList = new QComboBox(box);
    cbPrintersList->setObjectName(QStringLiteral("cbPrintersList"));
    column->addWidget(Caption(QStringLiteral("Принтер"), cbPrintersList, box));
    column->addWidget(cbPrintersList);
    auto* buttons = new QHBoxLayout;
    bMakeReport = new QPushButton(QStringLiteral("Сформировать"), box);
    bMakeReport->setObjectName(QStringLiteral("bMakeReport"));
    Button1 = new QPushButton(QStringLiteral("Распечатать"), box);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(bMakeReport);
    buttons->addWidget(Button1);
    column->addLayout(buttons);

    // A tick changed by the operator; the list's own changes hold the signal.
    connect(cbDataForuse, &QListWidget::itemChanged, this, gui::Guarded([this] { cbDataForuseClickCheck(); }));
    gui::OnChange(mReportHeader, [this] { mReportHeaderChange(); });
    gui::OnChange(cbReportTemplate, [this] { cbReportTemplateChange(); });
    gui::OnChange(cbSortCriteria, [this] { cbSortCriteriaChange(); });
    gui::OnClick(cbSplitClasses, [this] { cbSplitClassesClick(); });
    gui::OnClick(cbPrintAllLaps, [this] { cbPrintAllLapsClick(); });
    gui::OnChange(cbPrintersList, [this] { cbPrintersListChange(); });
    gui::OnClick(bMakeReport, [this] { bMakeReportClick(); });
    gui::OnClick(Button1, [this] { Button1Click(); });
}

void TprotocolsForm::BuildPreview(QWidget* box)
{
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 16, 4, 4);
    // The view shows ppProtocols, which MakeReport draws into; the two page buttons move its
    // current page.
    ppProtocolsView = new TPrintPreviewView(ppProtocols, box);
    ppProtocolsView->setObjectName(QStringLiteral("ppProtocols"));
    layout->addWidget(ppProtocolsView, 1);
    auto* pages = new QHBoxLayout;
    SpeedButton1 = new QPushButton(QStringLiteral("Пред. \nстраница"), box);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("След. \nстраница"), box);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    pages->addWidget(SpeedButton1);
    pages->addWidget(SpeedButton2);
    pages->addStretch(1);
    layout->addLayout(pages);
    gui::OnClick(SpeedButton1, [this] { SpeedButton1Click(); });
    gui::OnClick(SpeedButton2, [this] { SpeedButton2Click(); });
}

TComplexProtocol* TprotocolsForm::SelectedProtocol() const
{
    // The row index is passed unchecked; with no selection it is -1.
    TSportEvent* event = Event();
    return event ? event->GetProtocol(lvProtocols->ItemIndex()) : nullptr;
}

void TprotocolsForm::FillSourceRuns()
{
    // Creating and unticking items would otherwise fire itemChanged, whose handler would write
    // all-unticked sources into the selected protocol.
    const QSignalBlocker hold(cbDataForuse);
    cbDataForuse->clear();
    TSportEvent* event = Event();
    if (!event) return;
    for (const AnsiString& line : SourceRunLines(*event)) {
        auto* item = new QListWidgetItem(FromAnsi(line), cbDataForuse);
        // Every line is made checkable and starts unticked.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The lines are new, the protocol is not: its runs stay ticked, so a later tick adds to them.
    if (const TComplexProtocol* protocol = SelectedProtocol()) ShowTicks(SourceRunTicks(*event, *protocol, cbDataForuse->count()));
}

void TprotocolsForm::ShowTicks(const std::vector<bool>& ticks)
{
    const QSignalBlocker hold(cbDataForuse);
    for (int i = 0; i < cbDataForuse->count() && i < static_cast<int>(ticks.size()); ++i)
        cbDataForuse->item(i)->setCheckState(ticks[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
}

void TprotocolsForm::FillTemplateList()
{
    // The chosen name is read before clearing so the same template stays chosen after the folder
    // is listed again, if it is still there.
    const QString chosen = cbReportTemplate->currentText();
    const QSignalBlocker hold(cbReportTemplate);
    cbReportTemplate->clear();
    for (const std::string& name : ListTemplateFiles(reports::ReportTemplatesFolder()))
        if (!name.empty()) cbReportTemplate->addItem(QString::fromStdString(name));
    // MatchFixedString compares case-insensitively; an empty or vanished name leaves nothing
    // chosen, with the change signal still held.
    cbReportTemplate->setCurrentIndex(chosen.isEmpty() ? -1 : cbReportTemplate->findText(chosen, Qt::MatchFixedString));
}

void TprotocolsForm::FormShow()
{
    FillTemplateList();
    // The printer box is refilled, keeping the index it had before.
    FillPrinterBox(cbPrintersList, printers_, cbPrintersList->currentIndex(), ppProtocols);
    // Selecting the row again loads and computes its protocol.
    lvProtocols->SelectItem(lvProtocols->ItemIndex(), 0);
}

void TprotocolsForm::ClearRows()
{
    // The rows go first, so letting go of the selection tells nobody.
    lvProtocols->SetItemCount(0);
    lvProtocols->SelectItem(-1, 0);
}

void TprotocolsForm::EventOpened()
{
    TSportEvent* event = Event();
    ClearRows();
    // Without an event the list gets no rows.
    lvProtocols->SetItemCount(event ? event->GetProtocolCount() : 0);
    lvProtocols->Repaint();
    FillSourceRuns();
    LoadProtocol(nullptr);
    // Nothing is selected: a protocol computed from the event before is no longer shown.
    ppProtocols.Clear();
}

void TprotocolsForm::EventAboutToClose(TRunEventServices&)
{
    ClearRows();
    lvProtocols->Repaint();
    const QSignalBlocker hold(cbDataForuse);
    cbDataForuse->clear();
    LoadProtocol(nullptr);
    ppProtocols.Clear();
}

void TprotocolsForm::LoadProtocol(const TComplexProtocol* protocol)
{
    // Code filling the controls is no change by the operator: nothing goes back into a protocol.
    const QSignalBlocker holdTemplate(cbReportTemplate);
    const QSignalBlocker holdHeader(mReportHeader);
    const QSignalBlocker holdSources(cbDataForuse);
    const QSignalBlocker holdSort(cbSortCriteria);
    const QSignalBlocker holdSplit(cbSplitClasses);
    const QSignalBlocker holdLaps(cbPrintAllLaps);
    TSportEvent* event = Event();
    if (!protocol || !event) {
        cbReportTemplate->setCurrentIndex(-1);
        mReportHeader->clear();
        // One false per line, so every line is unticked.
        ShowTicks(std::vector<bool>(static_cast<size_t>(cbDataForuse->count()), false));
        cbSortCriteria->setCurrentIndex(-1);
        cbSplitClasses->setChecked(false);
        cbPrintAllLaps->setChecked(false);
        return;
    }
    // A template that is not listed shows no choice; the protocol keeps its name.
    const QString name = FromAnsi(protocol->GetTemplate());
    // Same matching as FillTemplateList: case-insensitive, and -1 when the name is empty or
    // unlisted.
    cbReportTemplate->setCurrentIndex(name.isEmpty() ? -1 : cbReportTemplate->findText(name, Qt::MatchFixedString));
    mReportHeader->setPlainText(gui::FromAnsiLines(protocol->GetHeader()));
    ShowTicks(SourceRunTicks(*event, *protocol, cbDataForuse->count()));
    const auto mode = static_cast<int>(protocol->GetSortMode());
    // Modes 0 to 4 map to the combo's items by index; anything else shows no choice, for example
    // mode 7 gives -1.
    cbSortCriteria->setCurrentIndex(mode >= 0 && mode < cbSortCriteria->count() ? mode : -1);
    cbSplitClasses->setChecked(protocol->GetSplitClasses() != 0);
    cbPrintAllLaps->setChecked(protocol->GetPrintAllLaps() != 0);
}

void TprotocolsForm::lvProtocolsData(gui::TListItem& item)
{
    TSportEvent* event = Event();
    // Without an event, a row asked for gets an empty caption.
    item.Caption = event ? FromAnsi(event->GetProtocolName(item.Index)) : QString();
}

void TprotocolsForm::lvProtocolsDataChanged(int row, int column, const QString& text)
{
    TSportEvent* event = Event();
    // Only column 0 holds the name, so edits in any other column are ignored.
    if (!event || column != 0) return;
    event->SetProtocolName(row, ToAnsi(text));
    lvProtocols->Repaint();
}

void TprotocolsForm::lvProtocolsSelectItem()
{
    // The list tells of every row it selects or lets go; the controls follow the row selected now.
    LoadProtocol(SelectedProtocol());
    // Making the report also saves the event, so every change of selection saves before the
    // preview is drawn again.
    bMakeReportClick();
}

void TprotocolsForm::miAddClick()
{
    TSportEvent* event = Event();
    if (!event) return;
    event->AddProtocol(ToAnsi(QStringLiteral("Новый протокол")));
    // The new protocol is taken to be the last one, so it is selected, scrolled into view and
    // opened for editing for the operator to name.
    const int last = event->GetProtocolCount() - 1;
    lvProtocols->SetItemCount(event->GetProtocolCount());
    lvProtocols->SelectItem(last, 0);
    lvProtocols->MakeVisible(last);
    lvProtocols->Repaint();
    lvProtocols->startEditCell();
}

void TprotocolsForm::miRenameClick()
{
    if (!Event()) return;
    lvProtocols->startEditCell();
}

void TprotocolsForm::miDeleteClick()
{
    TSportEvent* event = Event();
    if (!event) return;
    if (gui::MessageBox(this, QStringLiteral("Точно удалить?"), QStringLiteral("Подтверждение"), MB_YESNO | MB_ICONQUESTION) != gui::mrYes)
        return;
    // The box ran its own event loop: the event and the selection are read again.
    event = Event();
    // The row deleted is the one selected once the box has closed.
    const int row = lvProtocols->ItemIndex();
    if (!event || row < 0) return;
    event->DeleteProtocol(row);
    // The count is lowered before the repaint, so no row asks for a name past the end.
    lvProtocols->SetItemCount(event->GetProtocolCount());
    lvProtocols->Repaint();
    // The preview keeps the deleted protocol's pages; the controls show the protocol in its place.
    LoadProtocol(SelectedProtocol());
}

void TprotocolsForm::cbDataForuseClickCheck()
{
    TSportEvent* event = Event();
    TComplexProtocol* protocol = SelectedProtocol();
    if (!event || !protocol) return;
    std::vector<bool> ticks;
    // One tick per line, in list order, the shape SetSourceRuns takes.
    for (int i = 0; i < cbDataForuse->count(); ++i) ticks.push_back(cbDataForuse->item(i)->checkState() == Qt::Checked);
    SetSourceRuns(*event, *protocol, ticks);
}

void TprotocolsForm::mReportHeaderChange()
{
    TComplexProtocol* protocol = SelectedProtocol();
    if (!protocol) return;
    // The header is written on every change of the memo, not only when focus leaves it.
    protocol->SetHeader(gui::ToAnsiLines(mReportHeader->toPlainText()));
}

void TprotocolsForm::cbReportTemplateChange()
{
    if (TComplexProtocol* protocol = SelectedProtocol()) protocol->SetTemplate(ToAnsi(cbReportTemplate->currentText()));
}

void TprotocolsForm::cbSortCriteriaChange()
{
    // The combo index is used as the sort mode, 0 to 4.
    if (TComplexProtocol* protocol = SelectedProtocol()) protocol->SetSortMode(static_cast<TSortMode>(cbSortCriteria->currentIndex()));
}

void TprotocolsForm::cbSplitClassesClick()
{
    if (TComplexProtocol* protocol = SelectedProtocol()) protocol->SetSplitClasses(cbSplitClasses->isChecked() ? 1 : 0);
}

void TprotocolsForm::cbPrintAllLapsClick()
{
    if (TComplexProtocol* protocol = SelectedProtocol()) protocol->SetPrintAllLaps(cbPrintAllLaps->isChecked() ? 1 : 0);
}

void TprotocolsForm::bMakeReportClick()
{
    TSportEvent* event = Event();
    if (!event) return;
    // The event is saved before any report is made, even when no row is selected.
    event->Save(AnsiString(), false);
    if (TComplexProtocol* protocol = SelectedProtocol()) reports::MakeReport(*protocol, &ppProtocols);
}

void TprotocolsForm::cbPrintersListChange()
{
    // Makes the chosen printer current for all print windows sharing printers_, then remakes the
    // report into the preview.
    MakePrinterCurrent(printers_, cbPrintersList->currentIndex(), ppProtocols);
    bMakeReportClick();
}

void TprotocolsForm::Button1Click()
{
    bool number = false;
    // Text such as " 3 " gives 3 copies; text that is not a number leaves the printers' copy count
    // as it was.
    const int copies = eNumCopies->text().trimmed().toInt(&number);
    if (number) printers_.SetCopies(copies);
    PrintPreviewPages(printers_, ppProtocols, this);
}

// Moves one page back; bounds are left to SetCurrentPage.
void TprotocolsForm::SpeedButton1Click() { ppProtocols.SetCurrentPage(ppProtocols.CurrentPage() - 1); }

// Moves one page forward; bounds are left to SetCurrentPage.
void TprotocolsForm::SpeedButton2Click() { ppProtocols.SetCurrentPage(ppProtocols.CurrentPage() + 1); }
