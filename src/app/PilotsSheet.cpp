/*
 * Shows the current event's free competitors in a list that draws its rows on demand: a number,
 * the name, and one column per run held in table.columnRuns, whose cells come from TPilotsTable.
 * The event is fetched through event_ on every use and may be null, so each handler checks it.
 * Buttons, keys and the popup menu add, remove, paste and copy rows. After the table is rebuilt or
 * loses a run, SyncRunColumns must run so that each column past the fixed ones maps to the right
 * run.
 */
#include "app/PilotsSheet.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

#include "app/RegistrationLists.h"
#include "controls/DragPayloads.h"
#include "controls/TEditableListView.h"
#include "engine/TRun.h"
#include "model/TSportEvent.h"
#include "platform/gui/align.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"

namespace {

using gui::FromAnsi;
using gui::ToAnsi;

// A list column c at or beyond this maps to table.columnRuns[c - kFixedColumns], so column 3 shows
// columnRuns[1].
constexpr int kFixedColumns = 2;   // "#" and "ФИО"; the run columns follow
constexpr int kRunColumnWidth = 80;

// Calls f through gui::Guarded immediately. The list callbacks use it because they receive
// arguments by reference, such as the key, and run inside the callback.
template <class F>
void Handle(F&& f)
{
    gui::Guarded(std::forward<F>(f))();
}

} // namespace

// Adds itself to the sheet's align layout, or to a new one when the sheet has none. It stores the
// event getter rather than an event because the event can be closed or replaced while the sheet
// lives.
TPilotsSheet::TPilotsSheet(QWidget* sheet, std::function<TSportEvent*()> event, gui::TImageList* images)
    : QWidget(sheet), event_(std::move(event))
{
    setObjectName(QStringLiteral("pilotsSheet"));
    auto* sheetLayout = dynamic_cast<gui::TAlignLayout*>(sheet->layout());
    if (!sheetLayout) sheetLayout = new gui::TAlignLayout(sheet);
    sheetLayout->Add(this, gui::TAlign::alClient);
    auto* layout = new gui::TAlignLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    GroupBox1 = new QGroupBox(QStringLiteral("Участники"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    layout->Add(GroupBox1, gui::TAlign::alClient);
    // The button pointers, object names and captions are parallel lists in the same order.
    lvFreeCompetitors = app::FillGroupBox(GroupBox1, {&bAddFreeCompetitor, &bRemoveFreeCompetitor, &bResultsRecalc},
                                          {"bAddFreeCompetitor", "bRemoveFreeCompetitor", "bResultsRecalc"},
                                          {QStringLiteral("Добавить"), QStringLiteral("Удалить"), QStringLiteral("Результаты")});
    app::SetUpList(lvFreeCompetitors, "lvFreeCompetitors", images);
    // Dragging and removal walk every selected row, so several rows can be handled at once.
    lvFreeCompetitors->MultiSelect = true;
    lvFreeCompetitors->DragMode = gui::TDragMode::dmAutomatic;
    lvFreeCompetitors->AddColumn(QStringLiteral("#"), 30);
    // Only the name column gets the text-box kind; lvFreeCompetitorsDataChanged acts only on
    // column 1.
    lvFreeCompetitors->AddColumn(QStringLiteral("ФИО"), 120, gui::TAlignment::taLeftJustify, app::kColumnTextBox);

    lvFreeCompetitors->OnData = [this](gui::TListItem& item) { lvFreeCompetitorsData(item); };
    lvFreeCompetitors->OnDataChanged = [this](int row, int column, const QString& text, int) {
        Handle([&] { lvFreeCompetitorsDataChanged(row, column, text); });
    };
    lvFreeCompetitors->OnKeyDown = [this](int& key, gui::TShiftState shift) { Handle([&] { lvFreeCompetitorsKeyDown(key, shift); }); };
    lvFreeCompetitors->OnColumnClick = [this](int column) { Handle([&] { lvFreeCompetitorsColumnClick(column); }); };
    lvFreeCompetitors->OnStartDrag = [this](gui::TListView* sender, std::unique_ptr<gui::TDragObjectEx>& dragObject) {
        lvFreeCompetitorsStartDrag(sender, dragObject);
    };
    gui::OnClick(bAddFreeCompetitor, [this] { bAddFreeCompetitorClick(); });
    gui::OnClick(bRemoveFreeCompetitor, [this] { bRemoveFreeCompetitorClick(); });
    gui::OnClick(bResultsRecalc, [this] { bResultsRecalcClick(); });

    // The popup belongs to its list, as the page's other popups do.
    pmFreeCompetitorsPopup = new QMenu(lvFreeCompetitors);
    pmFreeCompetitorsPopup->setObjectName(QStringLiteral("pmFreeCompetitorsPopup"));
    // Makes one named popup action, connects its handler through gui::Guarded and returns it for
    // N5…N8.
    auto action = [this](const char* name, const QString& caption, std::function<void()> handler) {
        QAction* a = pmFreeCompetitorsPopup->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, gui::Guarded(std::move(handler)));
        return a;
    };
    N5 = action("N5", QStringLiteral("Добавить"), [this] { N5Click(); });
    N6 = action("N6", QStringLiteral("Удалить"), [this] { N6Click(); });
    N7 = action("N7", QStringLiteral("Вставить список из буфера"), [this] { N7Click(); });
    N8 = action("N8", QStringLiteral("Копировать в буфер обмена"), [this] { N8Click(); });
    lvFreeCompetitors->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu position arrives in viewport coordinates and is mapped to global ones for popup.
    connect(lvFreeCompetitors, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmFreeCompetitorsPopup->popup(lvFreeCompetitors->viewport()->mapToGlobal(pos)); });
}

// Adds or removes columns at kFixedColumns until the count is 2 plus the number of runs, then
// recaptions every run column with the first word of its run's name. With 6 columns and 1 run,
// column 2 is deleted three times. The captions are rewritten because the deletions shift the
// remaining columns.
void TPilotsSheet::SyncRunColumns()
{
    const int wanted = kFixedColumns + static_cast<int>(table.columnRuns.size());
    while (lvFreeCompetitors->ColumnCount() < wanted)
        lvFreeCompetitors->AddColumn(QString(), kRunColumnWidth, gui::TAlignment::taRightJustify);
    while (lvFreeCompetitors->ColumnCount() > wanted) lvFreeCompetitors->DeleteColumn(kFixedColumns);
    for (size_t m = 0; m < table.columnRuns.size(); ++m)
        lvFreeCompetitors->SetColumnCaption(kFixedColumns + static_cast<int>(m),
                                            FromAnsi(TPilotsTable::FirstWord(table.columnRuns[m]->GetName())));
}

// The rebuild comes first because SyncRunColumns reads the columnRuns it refills.
void TPilotsSheet::bResultsRecalcClick()
{
    table.Rebuild(event_());
    SyncRunColumns();
    lvFreeCompetitors->Repaint();
}

void TPilotsSheet::ShowEvent()
{
    bResultsRecalcClick();
    TSportEvent* event = event_();
    // The row count is set after the rebuild, and to 0 when there is no event.
    lvFreeCompetitors->SetItemCount(event ? event->GetFreeCompetitorCount() : 0);
    lvFreeCompetitors->Repaint();
}

void TPilotsSheet::EventClosing()
{
    // The columns are synced after Forget, so they match what the table now holds.
    table.Forget();
    SyncRunColumns();
    lvFreeCompetitors->SetItemCount(0);
    lvFreeCompetitors->SelectItem(-1, -1);
    lvFreeCompetitors->Repaint();
}

void TPilotsSheet::RunAboutToGo(TRun& run)
{
    // Drops every entry for the run before it goes, so no caption or cell reads it afterwards.
    std::erase(table.columnRuns, &run);
    SyncRunColumns();
}

void TPilotsSheet::EventAboutToClose(TRunEventServices&) { EventClosing(); }

void TPilotsSheet::lvFreeCompetitorsData(gui::TListItem& item)
{
    TSportEvent* event = event_();
    // Row 0 is numbered "1". A column with no run behind it gets an empty cell, so every row has
    // the same number of cells.
    const TFreeCompetitor* pilot = event ? event->GetFreeCompetitor(item.Index) : nullptr;
    if (!pilot) return;   // a row beyond the pilots stays blank
    item.Caption = QString::number(item.Index + 1);
    item.SubItems << FromAnsi(pilot->name);
    for (int column = kFixedColumns; column < lvFreeCompetitors->ColumnCount(); ++column) {
        const size_t m = static_cast<size_t>(column - kFixedColumns);
        item.SubItems << (m < table.columnRuns.size() ? FromAnsi(TPilotsTable::GetPilotRunCell(*pilot, table.columnRuns[m])) : QString());
    }
}

void TPilotsSheet::lvFreeCompetitorsDataChanged(int row, int column, const QString& text)
{
    TSportEvent* event = event_();
    // Edits in any other column are ignored; the typed text is stored converted to the model's
    // text.
    if (!event || column != 1) return;
    event->SetFreeCompetitorName(row, ToAnsi(text));
    lvFreeCompetitors->Repaint();
}

void TPilotsSheet::lvFreeCompetitorsKeyDown(int& key, gui::TShiftState shift)
{
    // Ctrl+Enter adds a pilot. Delete removes the selection, after asking for confirmation.
    if (key == gui::VK_RETURN && (shift & gui::ssCtrl)) bAddFreeCompetitorClick();
    else if (key == gui::VK_DELETE) bRemoveFreeCompetitorClick();
}

void TPilotsSheet::lvFreeCompetitorsColumnClick(int column)
{
    TSportEvent* event = event_();
    if (!event) return;
    const TRun* run = nullptr;
    if (column >= kFixedColumns) {
        const size_t m = static_cast<size_t>(column - kFixedColumns);
        if (m >= table.columnRuns.size()) return;   // no run behind the column: no order to sort by
        run = table.columnRuns[m];
    }
    // The fixed columns sort with a null run; a run column passes its run.
    event->SortFreeCompetitors(column, run);
    lvFreeCompetitors->Repaint();
}

void TPilotsSheet::lvFreeCompetitorsStartDrag(gui::TListView*, std::unique_ptr<gui::TDragObjectEx>& dragObject)
{
    auto payload = std::make_unique<TFreeCompetitorDragObject>();
    TSportEvent* event = event_();
    const int rows = lvFreeCompetitors->ItemCount();
    // With no event the payload stays empty but is still handed over as the drag object.
    for (int row = 0; event && row < rows; ++row) {
        if (!lvFreeCompetitors->IsSelected(row)) continue;
        if (const TFreeCompetitor* pilot = event->GetFreeCompetitor(row)) payload->Add(pilot->id, platform::Cp1251ToUtf16(pilot->name));
    }
    dragObject = std::move(payload);
}

void TPilotsSheet::bAddFreeCompetitorClick()
{
    TSportEvent* event = event_();
    // Nothing happens when the event refuses a new competitor.
    if (!event || !event->NewFreeCompetitor()) return;
    const int last = event->GetFreeCompetitorCount() - 1;
    lvFreeCompetitors->SetItemCount(last + 1);
    // Selects the new last row in the name column and starts editing it, so the name can be typed
    // immediately.
    lvFreeCompetitors->SelectItem(last, 1);
    lvFreeCompetitors->MakeVisible(last);
    lvFreeCompetitors->Repaint();
    lvFreeCompetitors->startEditCell();
}

void TPilotsSheet::bRemoveFreeCompetitorClick()
{
    if (gui::MessageBox(this, QStringLiteral("Точно удалить?"), QStringLiteral("Подтверждение"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The box ran its own event loop: the event may have gone meanwhile.
    TSportEvent* event = event_();
    int removed = 0;
    const int rows = lvFreeCompetitors->ItemCount();
    // The list still has the old row count during the loop, so row - removed is the pilot's
    // current index. With rows 1 and 3 selected, pilot 1 is deleted, then row 3 is found at index
    // 2.
    for (int row = 0; event && row < rows; ++row) {
        if (!lvFreeCompetitors->IsSelected(row) || !event->GetFreeCompetitor(row - removed)) continue;
        event->DeleteFreeCompetitor(row - removed);
        ++removed;
    }
    // The row count is set before the rebuild; seatsEmptied is called only when at least one pilot
    // was deleted and a callback is set.
    lvFreeCompetitors->SetItemCount(event ? event->GetFreeCompetitorCount() : 0);
    bResultsRecalcClick();
    lvFreeCompetitors->SelectItem(-1, -1);
    lvFreeCompetitors->Repaint();
    if (removed && seatsEmptied) seatsEmptied();
}

void TPilotsSheet::N7Click()
{
    TSportEvent* event = event_();
    const QString text = gui::ClipboardText();
    if (!event || text.isEmpty()) return;
    // Names are added in order, and the first one refused stops the paste; names already added
    // stay.
    for (const UnicodeString& name : TPilotsTable::PastedNames(text.toStdU16String()))
        if (!event->AddFreeCompetitor(platform::Utf16ToCp1251(name))) break;
    lvFreeCompetitors->SetItemCount(event->GetFreeCompetitorCount());
    lvFreeCompetitors->Repaint();
}

void TPilotsSheet::N8Click()
{
    std::vector<UnicodeString> captions;
    // The header row is every column caption, the run columns included.
    for (int c = 0; c < lvFreeCompetitors->ColumnCount(); ++c) captions.push_back(lvFreeCompetitors->Column(c).Caption.toStdU16String());
    std::vector<std::vector<UnicodeString>> rows;
    for (int r = 0; r < lvFreeCompetitors->ItemCount(); ++r) {
        // The cells exactly as the row is drawn.
        const gui::TListItem item = lvFreeCompetitors->Item(r);
        std::vector<UnicodeString> cells{item.Caption.toStdU16String()};
        // value returns an empty string for a missing sub-item, so every row has one cell per
        // column.
        for (int c = 1; c < lvFreeCompetitors->ColumnCount(); ++c) cells.push_back(item.SubItems.value(c - 1).toStdU16String());
        rows.push_back(std::move(cells));
    }
    gui::SetClipboardText(QString::fromStdU16String(TPilotsTable::ClipboardTable(captions, rows)));
}
