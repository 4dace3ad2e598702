// The groups-and-runs editor's line-up of the selected run: its list, its menus, and the drops of
// registered and free competitors on the list and on the tree's runs.
#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <algorithm>
#include <random>
#include <vector>

#include "app/fEventForm.h"
#include "controls/DragPayloads.h"
#include "controls/TEditableListView.h"
#include "engine/TRun.h"
#include "engine/TextLimits.h"
#include "model/TCompetitorInfo.h"
#include "model/TSportEvent.h"
#include "platform/clock.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/graphics.h"
#include "platform/gui/inputs.h"
#include "platform/gui/keys.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"
#include "session/TRunSession.h"

namespace {

// Index of the name column: columns 0 to 3 are the row number, start number, class and name. Only
// edits in this column are written back to a competitor.
constexpr int kNameColumn = 3;
// The value of seatArrangement that shuffles free competitors before seating them; 0 seats them in
// order.
constexpr uint32_t kShuffled = 1;
// Colour of the rows whose competitor's state is 0; every other row is drawn black.
constexpr gui::TColor kNoPassingColor = 0x808080;

using gui::FromAnsi;
using gui::ToAnsi;

// A uniform shuffle: each position from the second on is exchanged with a random one at or before it.
template <class T>
void Shuffle(std::vector<T>& items, std::mt19937& random)
{
    // Fisher–Yates: for three items, i=1 swaps with position 0 or 1, and i=2 swaps with position
    // 0, 1 or 2. Each order comes out equally likely. Lists of size 0 or 1 are left as they are.
    for (size_t i = 1; i < items.size(); ++i) {
        std::uniform_int_distribution<size_t> pick(0, i);
        std::swap(items[i], items[pick(random)]);
    }
}

} // namespace

// Builds the line-up list and its menus. The list stores no rows: OnData and the font handler read
// row i from the selected run whenever it is drawn. So every change of run or line-up must reset
// the item count (RefreshLineUp, RecountLineUp), or rows past the end draw blank.
void TEventForm::BuildLineUp()
{
    lvRunCompetitorsList = new TEditableListView(gbGroups);
    lvRunCompetitorsList->setObjectName(QStringLiteral("lvRunCompetitorsList"));
    TEditableListView* list = lvRunCompetitorsList;
    // Owner data: the list keeps only a row count, and the cells come from OnData.
    list->SetOwnerData(true);
    list->OwnerDraw = true;
    list->MultiSelect = true;
    list->DragMode = gui::TDragMode::dmAutomatic;
    list->AddColumn(QStringLiteral("№п/п"), 45);
    list->AddColumn(QStringLiteral("Ст. №"), 50);
    list->AddColumn(QStringLiteral("Класс"), 50);
    list->AddColumn(QStringLiteral("Фамили, Имя"), 120, gui::TAlignment::taLeftJustify, 1);
    // The in-place editor accepts no more characters than a name may hold in the event file.
    gui::HoldLineInput(list->EditControl(), kMaxNameLength);   // a seat's name in the event file
    // Row 0 shows caption "1". The class cell stays empty when the registry has no competitor with
    // the seat's registry id, for example a seat made for a free pilot.
    list->OnData = [this](gui::TListItem& item) {
        TRun* run = SelectedRun();
        TRunCompetitor* c = run ? run->GetCompetitor(item.Index) : nullptr;
        if (!c) return;
        item.Caption = QString::number(item.Index + 1);
        const TCompetitorInfo* info = event_ ? event_->FindCompetitorById(c->GetRegistryId()) : nullptr;
        item.SubItems << QString::number(c->GetNumber()) << (info ? FromAnsi(event_->GetClassShortName(info->GetClassId())) : QString())
                      << FromAnsi(c->GetName());
    };
    list->OnGetFontForItem = [this](int row, gui::TFont* font) { lvRunCompetitorsListGetFontForItem(row, font); };
    list->OnStartDrag = [this](gui::TListView*, std::unique_ptr<gui::TDragObjectEx>& object) { lvRunCompetitorsListStartDrag(object); };
    // The first closure answers whether a drop is accepted at a point, and the second performs it.
    gui::SetDropTarget(list, {[this](gui::TDragObjectEx& p, QPoint pos) { return lvRunCompetitorsListDragOver(p, pos); },
                              [this](gui::TDragObjectEx& p, QPoint pos) { gui::Guarded([&] { lvRunCompetitorsListDragDrop(p, pos); })(); }});
    list->OnDblClick = gui::Guarded([this] { lvRunCompetitorsListDblClick(); });
    // Delete goes through the same removal as the context menu, with its confirmation.
    list->OnKeyDown = [this](int& key, gui::TShiftState) {
        if (key == gui::VK_DELETE) gui::Guarded([this] { mDeleteCompetitorClick(); })();
    };
    list->OnBeforeEdit = [this](int row, int column) { lvRunCompetitorsListBeforeEdit(row, column); };
    list->OnDataChanged = [this](int row, int column, const QString& text, int) {
        gui::Guarded([&] { lvRunCompetitorsListDataChanged(row, column, text); })();
    };
    list->OnColumnClick = [this](int column) { gui::Guarded([&] { lvRunCompetitorsListColumnClick(column); })(); };

    // The list's actions become its right-click menu, in the order they are added.
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    MenuItem1 = new QAction(QStringLiteral("Выделить все"), list);
    mDeleteCompetitor = new QAction(QStringLiteral("Удалить"), list);
    auto* separator = new QAction(list);
    separator->setSeparator(true);
    N5 = new QAction(QStringLiteral("Сбросить имена"), list);
    N9 = new QAction(QStringLiteral("Стартовая решетка"), list);
    list->addActions({MenuItem1, mDeleteCompetitor, separator, N5, N9});
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    mDeleteCompetitor->setObjectName(QStringLiteral("mDeleteCompetitor"));
    N5->setObjectName(QStringLiteral("N5"));
    N9->setObjectName(QStringLiteral("N9"));
    connect(MenuItem1, &QAction::triggered, this, gui::Guarded([this] { MenuItem1Click(); }));
    connect(mDeleteCompetitor, &QAction::triggered, this, gui::Guarded([this] { mDeleteCompetitorClick(); }));
    connect(N5, &QAction::triggered, this, gui::Guarded([this] { N5Click(); }));
    connect(N9, &QAction::triggered, this, gui::Guarded([this] { N9Click(); }));

    // Pops up on a drop of two or more free competitors. Its two choices only set seatArrangement,
    // which SeatFreeCompetitors reads after the popup returns.
    pmSeatsArrange = new QMenu(this);
    pmSeatsArrange->setObjectName(QStringLiteral("pmSeatsArrange"));
    N6 = pmSeatsArrange->addAction(QStringLiteral("По порядку"));
    N7 = pmSeatsArrange->addAction(QStringLiteral("Перемешать"));
    N6->setObjectName(QStringLiteral("N6"));
    N7->setObjectName(QStringLiteral("N7"));
    connect(N6, &QAction::triggered, this, [this] { seatArrangement = 0; });
    connect(N7, &QAction::triggered, this, [this] { seatArrangement = kShuffled; });
}

// After a rebuild the same row index can hold another competitor, so the selection is cleared.
// Without a selected run the list keeps its old count.
void TEventForm::RefreshLineUp()
{
    TRun* run = SelectedRun();
    if (!run) return;
    lvRunCompetitorsList->SetItemCount(run->GetCompetitorCount());
    lvRunCompetitorsList->ClearSelection();
    lvRunCompetitorsList->Repaint();
}

// Unlike RefreshLineUp, the selection stays, since the line-up itself did not change.
void TEventForm::RecountLineUp()
{
    TRun* run = SelectedRun();
    if (!run) return;
    lvRunCompetitorsList->SetItemCount(run->GetCompetitorCount());
    lvRunCompetitorsList->Repaint();
}

// A null run forgets any pending edit. A given run forgets it only when the edit belongs to that
// run, so an edit on run A survives a change to run B.
void TEventForm::ForgetEditedCompetitor(const TRun* run)
{
    if (run && editedRun_ != run) return;
    editedCompetitor_ = nullptr;
    editedRun_ = nullptr;
}

void TEventForm::lvRunCompetitorsListGetFontForItem(int row, gui::TFont* font)
{
    TRun* run = SelectedRun();
    TRunCompetitor* c = run ? run->GetCompetitor(row) : nullptr;
    if (!c) return;
    font->Color = c->GetState() == 0 ? kNoPassingColor : gui::clBlack;
}

// --- drags from the line-up ---

void TEventForm::lvRunCompetitorsListStartDrag(std::unique_ptr<gui::TDragObjectEx>& dragObject)
{
    // Collects the selected rows in list order. If even one of them is a free pilot
    // (freeCompetitorId >= 0), the whole drag becomes a free-competitor drag, and every selected
    // row goes in with its own id.
    TRun* run = SelectedRun();
    if (!run || !event_) return;
    std::vector<TRunCompetitor*> rows;
    for (int row = 0; row < lvRunCompetitorsList->ItemCount(); ++row) {
        TRunCompetitor* c = lvRunCompetitorsList->IsSelected(row) ? run->GetCompetitor(row) : nullptr;
        if (c) rows.push_back(c);
    }
    const bool pilots = std::any_of(rows.begin(), rows.end(), [](const TRunCompetitor* c) { return c->freeCompetitorId >= 0; });
    if (pilots) {
        auto payload = std::make_unique<TFreeCompetitorDragObject>();
        // The source list lets lvRunCompetitorsListDragOver tell a drag within the line-up from
        // one that comes from the pilots list.
        payload->sourceList = lvRunCompetitorsList;
        for (const TRunCompetitor* c : rows) payload->Add(c->freeCompetitorId, platform::Cp1251ToUtf16(c->GetName()));
        dragObject = std::move(payload);
        return;
    }
    auto payload = std::make_unique<TCompetitorDragObject>();
    for (const TRunCompetitor* c : rows) {
        // Competitors the registry does not know (made for an unknown transponder) stay behind.
        if (event_->FindCompetitorById(c->GetRegistryId())) payload->Add(c->GetRegistryId(), platform::Cp1251ToUtf16(c->GetName()));
    }
    dragObject = std::move(payload);
}

// --- drops ---

bool TEventForm::tvEventDragOver(gui::TDragObjectEx&, QPoint pos)
{
    // The position arrives in the tree's coordinates, but itemAt wants the viewport's. Only nodes
    // with a parent, the runs under a group, accept a drop.
    gui::TTreeNode* node = tvEvent->itemAt(tvEvent->viewport()->mapFrom(tvEvent, pos));
    return node && node->parent();
}

void TEventForm::tvEventDragDrop(gui::TDragObjectEx& payload, QPoint pos)
{
    gui::TTreeNode* node = tvEvent->itemAt(tvEvent->viewport()->mapFrom(tvEvent, pos));
    if (!node || !node->parent()) return;
    // A run node's data is its TRun.
    auto* run = static_cast<TRun*>(gui::TTreeView::Data(node));
    if (!run) return;
    if (TCompetitorDragObject* registered = AsCompetitorDrag(payload)) DropCompetitors(run, *registered);
    else if (TFreeCompetitorDragObject* free = AsFreeCompetitorDrag(payload)) SeatFreeCompetitors(run, *free, tvEvent, pos, false);
}

bool TEventForm::lvRunCompetitorsListDragOver(gui::TDragObjectEx& payload, QPoint pos)
{
    // Any payload is accepted while a run is selected. The row highlight below only matters for a
    // single free pilot, whose seat is the list's selected row.
    if (!SelectedRun()) return false;
    TFreeCompetitorDragObject* free = AsFreeCompetitorDrag(payload);
    if (free && free->sourceList != lvRunCompetitorsList) {
        // A single pilot from the pilots list lands on the row under the pointer.
        int row = -1, column = -1;
        lvRunCompetitorsList->SubItemHitTest(lvRunCompetitorsList->viewport()->mapFrom(lvRunCompetitorsList, pos), row, column);
        if (row >= 0) {
            // Selecting the row under the pointer is what picks the seat: SeatFreeCompetitors
            // reads ItemIndex when one pilot is dropped on the list.
            lvRunCompetitorsList->SelectItem(row, -1);
            lvRunCompetitorsList->Repaint();
        }
    }
    return true;
}

void TEventForm::lvRunCompetitorsListDragDrop(gui::TDragObjectEx& payload, QPoint pos)
{
    TRun* run = SelectedRun();
    if (!run) return;
    if (TCompetitorDragObject* registered = AsCompetitorDrag(payload)) DropCompetitors(run, *registered);
    else if (TFreeCompetitorDragObject* free = AsFreeCompetitorDrag(payload)) SeatFreeCompetitors(run, *free, lvRunCompetitorsList, pos, true);
}

void TEventForm::DropCompetitors(TRun* run, TCompetitorDragObject& payload)
{
    if (!event_) return;
    // A line-up change invalidates the run's starting grid.
    run->StartingGrid().clear();
    const int n = payload.Count();
    // Neither two of them nor one of them and a registered competitor of the run (whom the run would
    // replace) may share a transponder.
    if (run->WouldShareTransponder(payload.registryIds)) {
        gui::MessageBox(this, QStringLiteral("Одновременное участие\r\nв заезде с одинаковыми\r\nдатчиками недопустимо."),
                        QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
        return;
    }
    for (int i = 0; i < n; ++i)
        run->AddCompetitor(payload.registryIds[static_cast<size_t>(i)], platform::Utf16ToCp1251(payload.names[static_cast<size_t>(i)]));
    // Results are recalculated before the run window, the file, the log and the scoreboard are
    // refreshed. The run window is told only when this run is the shown one.
    run->Recalculate(false);
    run->CalculateResults();
    TRunSession* session = dock_.session;
    if (run == ShownRun() && session) session->ResultsEdited();
    event_->Save(AnsiString(), false);
    if (session) {
        session->LogEdited();
        session->UpdateScoreboard();
    }
    // A competitor the run rebuilt is a new object: an edit pending on this run is dropped.
    ForgetEditedCompetitor(run);
    RefreshLineUp();
}

void TEventForm::SeatFreeCompetitors(TRun* run, TFreeCompetitorDragObject& payload, QWidget* dropControl, QPoint pos, bool onList)
{
    // With two or more pilots the arrangement menu is shown first, so the choice made there
    // applies to this very drop.
    const int n = payload.Count();
    if (n == 0) return;
    if (n >= 2) gui::PopupMenu(pmSeatsArrange, dropControl->mapToGlobal(pos));
    struct Entry {
        int32_t pilotId;
        UnicodeString name;
    };
    std::vector<Entry> entries;
    // The entries are a copy, so shuffling never reorders the payload itself.
    for (int k = 0; k < n; ++k) entries.push_back({payload.pilotIds[static_cast<size_t>(k)], payload.names[static_cast<size_t>(k)]});
    run->StartingGrid().clear();
    std::vector<TRunCompetitor*> emptySeats;
    // A seat counts as empty when its name is empty. Empty seats are collected in line-up order.
    for (int i = 0; i < run->GetCompetitorCount(); ++i) {
        TRunCompetitor* c = run->GetCompetitor(i);
        if (c && c->GetName().empty()) emptySeats.push_back(c);
    }
    auto seat = [](TRunCompetitor* c, const Entry& e) {
        c->SetName(platform::Utf16ToCp1251(e.name));
        c->freeCompetitorId = e.pilotId;
    };
    // One pilot dropped on the list, or on the run the list shows, takes the selected row, named
    // or not. With no row selected nobody is seated.
    if (n == 1) {
        TRunCompetitor* target = nullptr;
        if (onList || run == SelectedRun()) {
            // The list shows this run: the pilot takes the selected row, named or not.
            const int row = lvRunCompetitorsList->ItemIndex();
            target = row >= 0 ? run->GetCompetitor(row) : nullptr;
        } else if (!emptySeats.empty()) {
            // Another run than the one listed: the list's selection says nothing about it.
            target = emptySeats.front();
        } else {
            gui::MessageBox(this, QStringLiteral("Не хватило мест!"), QStringLiteral("Предупреждение"), MB_OK | MB_ICONWARNING);
        }
        if (target) seat(target, entries.front());
    } else {
        if (seatArrangement == kShuffled) {
            // One generator shuffles both the pilots and the empty seats, seeded with the current
            // Unix second.
            std::mt19937 random(static_cast<uint32_t>(platform::SystemClock().UnixSeconds()));
            Shuffle(entries, random);
            Shuffle(emptySeats, random);
        }
        // Example: 5 pilots and 3 empty seats seat the first 3 entries, then warn; the last 2 stay
        // unseated.
        const size_t seated = std::min(entries.size(), emptySeats.size());
        for (size_t i = 0; i < seated; ++i) seat(emptySeats[i], entries[i]);
        if (seated < entries.size())
            gui::MessageBox(this, QStringLiteral("Не хватило мест!"), QStringLiteral("Предупреждение"), MB_OK | MB_ICONWARNING);
    }
    // The pilots table is rebuilt only for drops on the list.
    if (onList && rebuildPilotsTable) rebuildPilotsTable();
    lvRunCompetitorsList->ClearSelection();
    lvRunCompetitorsList->Repaint();
}

// --- the list's own operations ---

void TEventForm::lvRunCompetitorsListDblClick()
{
    TRun* run = SelectedRun();
    if (!run || !event_) return;
    TRunCompetitor* c = run->GetCompetitor(lvRunCompetitorsList->ItemIndex());
    if (!c) return;
    // The registry id is turned into the registration page's row, and nothing happens when the
    // registry does not know it.
    const int index = event_->IndexOfCompetitor(c->GetRegistryId());
    if (index >= 0 && selectRegisteredCompetitor) selectRegisteredCompetitor(index);
}

// Remembers the seat and its run when editing starts. The line-up may be rebuilt while the editor
// is open, and DataChanged checks for that.
void TEventForm::lvRunCompetitorsListBeforeEdit(int row, int)
{
    TRun* run = SelectedRun();
    editedRun_ = run;
    editedCompetitor_ = run ? run->GetCompetitor(row) : nullptr;
}

void TEventForm::lvRunCompetitorsListDataChanged(int, int column, const QString& text)
{
    if (column != kNameColumn) return;
    TRunCompetitor* c = editedCompetitor_;
    TRun* run = editedRun_;
    // The pair is cleared before the checks, so a stale pair never outlives one edit.
    editedCompetitor_ = nullptr;
    editedRun_ = nullptr;
    // Only a competitor its run still holds: the line-up may have changed under the editor.
    bool held = false;
    // The run's seats are searched by pointer, so a competitor the run rebuilt or removed is not
    // written to.
    for (int i = 0; run && i < run->GetCompetitorCount(); ++i) held = held || run->GetCompetitor(i) == c;
    if (!c || !held) return;
    c->SetName(ToAnsi(text));
    if (dock_.session) dock_.session->ResultsEdited();
}

void TEventForm::lvRunCompetitorsListColumnClick(int column)
{
    TRun* run = SelectedRun();
    if (!run) return;
    // Sorting reorders the run itself. The count is unchanged, so a repaint shows the new order.
    run->SortByColumn(column);
    lvRunCompetitorsList->Repaint();
}

void TEventForm::MenuItem1Click()
{
    for (int row = 0; row < lvRunCompetitorsList->ItemCount(); ++row) lvRunCompetitorsList->SetSelected(row, true);
    lvRunCompetitorsList->Repaint();
}

void TEventForm::mDeleteCompetitorClick()
{
    TRun* run = SelectedRun();
    if (!run || !event_) return;
    // The rows are read before the question: passings drained while it is open re-sort them.
    std::vector<TRunCompetitor*> chosen;
    for (int row = 0; row < lvRunCompetitorsList->ItemCount(); ++row) {
        TRunCompetitor* c = lvRunCompetitorsList->IsSelected(row) ? run->GetCompetitor(row) : nullptr;
        if (c) chosen.push_back(c);
    }
    // The question runs its own event loop, so the event or the selection can change before it
    // returns.
    if (Ask(QStringLiteral("Удалить из списка участников?"), QStringLiteral("Подтверждение"), MB_YESNO | MB_ICONWARNING) != IDYES) return;
    // Stops if the event closed or another run was selected while the question was open.
    if (!event_ || SelectedRun() != run) return;
    run->StartingGrid().clear();
    // The edit is forgotten before removal, so no pointer to a removed competitor stays behind.
    ForgetEditedCompetitor(run);
    run->RemoveCompetitors(chosen);
    event_->Save(AnsiString(), false);
    // The run window lists the shown run's competitors: it lets go of the removed ones.
    if (run == ShownRun() && dock_.session) dock_.session->ResultsEdited();
    RefreshLineUp();
}

void TEventForm::N5Click()
{
    TRun* run = SelectedRun();
    if (!run) return;
    if (Ask(QStringLiteral("Точно очистить?"), QStringLiteral("Подтверждение"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    run->StartingGrid().clear();
    // Every seat loses its name and pilot id, which makes all of them empty seats for the next
    // free-competitor drop.
    for (int i = 0; i < run->GetCompetitorCount(); ++i) {
        TRunCompetitor* c = run->GetCompetitor(i);
        c->SetName(AnsiString());
        c->freeCompetitorId = -1;
    }
    // The row count is unchanged, so only a repaint is needed.
    lvRunCompetitorsList->Repaint();
}

void TEventForm::N9Click()
{
    TRun* run = SelectedRun();
    if (!run) return;
    if (showStartingGrid) showStartingGrid(run);
    // The editor is modal: the run may have gone, or another be selected, when it returns.
    TRun* shown = SelectedRun();
    // With no run selected when the editor returns, the list is emptied.
    lvRunCompetitorsList->SetItemCount(shown ? shown->GetCompetitorCount() : 0);
    lvRunCompetitorsList->Repaint();
}
