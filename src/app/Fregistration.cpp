/*
 * The registration page of the main window holds two lists, classes and competitors, whose rows
 * are drawn on demand from the event that the currentEvent callback returns at each call. Cell
 * edits go to the event through SetClassField and SetCompetitorField, and the lists are then
 * repainted. Buttons, keys and popup items all lead to the same add and remove handlers. The
 * "Класс" submenu has one action per class id plus a reset item; it is rebuilt by ShowEvent and
 * patched when a class is added, renamed or deleted. Effects on other windows go out through
 * optional callbacks, each checked before it is called.
 */
#include "app/Fregistration.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "app/Frunsettingsform.h"
#include "app/PilotsSheet.h"
#include "app/RegistrationLists.h"
#include "controls/DragPayloads.h"
#include "controls/TEditableListView.h"
#include "engine/TRun.h"
#include "model/TClassInfo.h"
#include "model/TCompetitorInfo.h"
#include "model/TPointsSchemas.h"
#include "model/TSportEvent.h"
#include "platform/gui/align.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"

namespace {

using gui::FromAnsi;
using gui::FromUnicode;
using gui::ToAnsi;

constexpr int kNoClass = -1;        // the class id of "Без класса" and of the reset item
constexpr int kNoCompetitor = -1;   // what the model answers for a row without a competitor
// Runs a handler of the page as the class library's message loop would: an exception is shown and
// the program goes on.
template <class F>
void Handle(F&& f)
{
    // Guarded wraps f into a callable, and that callable is invoked here at once.
    gui::Guarded(std::forward<F>(f))();
}

} // namespace

// Parented to dock when one is given, else to owner; at the end the page adds itself to dock's
// layout when that layout is a TAlignLayout, and then shows itself.
TregistrationForm::TregistrationForm(QWidget* owner, QWidget* dock)
    : QWidget(dock ? dock : owner), dummyImageList(16, 16)
{
    setObjectName(QStringLiteral("registrationForm"));
    setWindowTitle(QStringLiteral("Регистрация"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto* formLayout = new gui::TAlignLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    formLayout->Add(PageControl1, gui::TAlign::alClient);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* sheetLayout = new gui::TAlignLayout(TabSheet1);
    PageControl1->addTab(TabSheet1, QStringLiteral("Основная"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Дополнительная"));
    // The pilots sheet gets the same event getter, so both tabs always show the same current
    // event.
    pilots = new TPilotsSheet(TabSheet2, [this] { return Event(); }, &dummyImageList);
    // Seats emptied by removed pilots show in the line-up and the run window's results.
    pilots->seatsEmptied = [this] {
        // Both callbacks are optional; the run window is refreshed only when one was set.
        RepaintLineUp();
        if (refreshRunResults) refreshRunResults();
    };

    gbClasses = new QGroupBox(QStringLiteral("Классы"), TabSheet1);
    gbClasses->setObjectName(QStringLiteral("gbClasses"));
    // The classes box keeps a fixed height of 132 at the top, and the splitter below it resizes it
    // against the competitors box.
    sheetLayout->Add(gbClasses, gui::TAlign::alTop, 132);
    // Button pointers, object names and captions are given as three lists of equal length, taken
    // in the same order.
    lvClasses = app::FillGroupBox(gbClasses, {&bAddClass, &bRemoveClass, &bPointsSchemas}, {"bAddClass", "bRemoveClass", "bPointsSchemas"},
                             {QStringLiteral("Добавить"), QStringLiteral("Удалить"), QStringLiteral("Схемы")});
    (new gui::TSplitter(TabSheet1, sheetLayout, gui::TAlign::alTop, 4))->setObjectName(QStringLiteral("Splitter1"));
    gbCompetitors = new QGroupBox(QStringLiteral("Участники"), TabSheet1);
    gbCompetitors->setObjectName(QStringLiteral("gbCompetitors"));
    sheetLayout->Add(gbCompetitors, gui::TAlign::alClient);
    lvCompetitors = app::FillGroupBox(gbCompetitors, {&bAddCompetitor, &bRemoveCompetitor}, {"bAddCompetitor", "bRemoveCompetitor"},
                                 {QStringLiteral("Добавить"), QStringLiteral("Удалить")});

    app::SetUpList(lvClasses, "lvClasses", &dummyImageList);
    // Every column, "Схема очков" the last, in sight at the page's design width with the vertical
    // scroll bar shown.
    lvClasses->AddColumn(QStringLiteral("№"), 30);
    lvClasses->AddColumn(QStringLiteral("Название"), 120, gui::TAlignment::taLeftJustify, app::kColumnTextBox);
    lvClasses->AddColumn(QStringLiteral("Сокр. название"), 90, gui::TAlignment::taLeftJustify, app::kColumnTextBox);
    lvClasses->AddColumn(QStringLiteral("Кол-во"), 45);
    lvClasses->AddColumn(QStringLiteral("Схема очков"), 80, gui::TAlignment::taLeftJustify, app::kColumnDropDown);

    app::SetUpList(lvCompetitors, "lvCompetitors", &dummyImageList);
    // Multiple selection is what lets remove, set-class and drag act on every selected row.
    lvCompetitors->MultiSelect = true;
    // Dragging starts by itself, and lvCompetitorsStartDrag then fills the payload.
    lvCompetitors->DragMode = gui::TDragMode::dmAutomatic;
    lvCompetitors->AddColumn(QStringLiteral("#"), 30);
    lvCompetitors->AddColumn(QStringLiteral("Номер"), 45, gui::TAlignment::taRightJustify, app::kColumnTextBox);
    lvCompetitors->AddColumn(QStringLiteral("ФИО"), 110, gui::TAlignment::taLeftJustify, app::kColumnTextBox);
    lvCompetitors->AddColumn(QStringLiteral("Модель"), 60, gui::TAlignment::taLeftJustify, app::kColumnTextBox);
    // Wide enough for the class that the registry lost ("UNKNWN").
    lvCompetitors->AddColumn(QStringLiteral("Класс"), 60, gui::TAlignment::taLeftJustify, app::kColumnDropDown);
    lvCompetitors->AddColumn(QStringLiteral("Датчик"), 50, gui::TAlignment::taRightJustify, app::kColumnTextBox);

    // The row painters and the drop-down fillers are called directly, without Handle.
    lvClasses->OnData = [this](gui::TListItem& item) { lvClassesData(item); };
    lvClasses->OnDataChanged = [this](int row, int column, const QString& text, int index) {
        Handle([&] { lvClassesDataChanged(row, column, text, index); });
    };
    lvClasses->OnGetDropDownListItems = [this](int row, int column, QStringList* items) {
        lvClassesGetDropDownListItems(row, column, items);
    };
    lvClasses->OnKeyDown = [this](int& key, gui::TShiftState shift) { Handle([&] { lvClassesKeyDown(key, shift); }); };

    lvCompetitors->OnData = [this](gui::TListItem& item) { lvCompetitorsData(item); };
    lvCompetitors->OnDataChanged = [this](int row, int column, const QString& text, int index) {
        Handle([&] { lvCompetitorsDataChanged(row, column, text, index); });
    };
    lvCompetitors->OnGetDropDownListItems = [this](int row, int column, QStringList* items) {
        lvCompetitorsGetDropDownListItems(row, column, items);
    };
    lvCompetitors->OnKeyDown = [this](int& key, gui::TShiftState shift) { Handle([&] { lvCompetitorsKeyDown(key, shift); }); };
    lvCompetitors->OnColumnClick = [this](int column) { Handle([&] { lvCompetitorsColumnClick(column); }); };
    lvCompetitors->OnStartDrag = [this](gui::TListView* sender, std::unique_ptr<gui::TDragObjectEx>& dragObject) {
        lvCompetitorsStartDrag(sender, dragObject);
    };

    gui::OnClick(bAddClass, [this] { bAddClassClick(); });
    gui::OnClick(bRemoveClass, [this] { bRemoveClassClick(); });
    gui::OnClick(bPointsSchemas, [this] { bPointsSchemasClick(); });
    gui::OnClick(bAddCompetitor, [this] { bAddCompetitorClick(); });
    gui::OnClick(bRemoveCompetitor, [this] { bRemoveCompetitorClick(); });

    // Makes a named menu action whose handler runs through Guarded, so an exception from a menu
    // item is shown to the user.
    auto action = [this](QMenu* menu, const char* name, const QString& caption, std::function<void()> handler) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, gui::Guarded(std::move(handler)));
        return a;
    };
    // Popup menus belong to their lists: they are no controls of the page, so the configuration file,
    // which keeps the page's controls, never holds them.
    mClassesPopup = new QMenu(lvClasses);
    mClassesPopup->setObjectName(QStringLiteral("mClassesPopup"));
    N1 = action(mClassesPopup, "N1", QStringLiteral("Добавить"), [this] { N1Click(); });
    N2 = action(mClassesPopup, "N2", QStringLiteral("Удалить"), [this] { N2Click(); });
    mCompetitorsPopup = new QMenu(lvCompetitors);
    mCompetitorsPopup->setObjectName(QStringLiteral("mCompetitorsPopup"));
    L1 = action(mCompetitorsPopup, "L1", QStringLiteral("Добавить"), [this] { L1Click(); });
    N3 = action(mCompetitorsPopup, "N3", QStringLiteral("Удалить"), [this] { N3Click(); });
    N4 = mCompetitorsPopup->addSeparator();
    N4->setObjectName(QStringLiteral("N4"));
    mSetClass = mCompetitorsPopup->addMenu(QStringLiteral("Класс"));
    mSetClass->setObjectName(QStringLiteral("mSetClass"));
    // The design-time placeholder that the first rebuild removes.
    AddClassMenuItem(QStringLiteral("1"), 0)->setObjectName(QStringLiteral("smSetClass"));

    // A right click opens the list's own menu. For a scroll area, the signal's position is in
    // viewport coordinates, so it is mapped from the viewport.
    for (auto [list, menu] : {std::pair{lvClasses, mClassesPopup}, std::pair{lvCompetitors, mCompetitorsPopup}}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [list, menu](const QPoint& pos) { menu->popup(list->viewport()->mapToGlobal(pos)); });
    }

    // FormCreate: the page docks itself into the main window's panel.
    if (auto* layout = dock ? dynamic_cast<gui::TAlignLayout*>(dock->layout()) : nullptr) layout->Add(this, gui::TAlign::alClient);
    show();
}

// The page is a child of the main window and goes with it: the main window's pointer never outlives it.
TregistrationForm::~TregistrationForm() = default;

// Null when no getter was set or no event is open; every handler checks for that before touching
// the event.
TSportEvent* TregistrationForm::Event() const { return currentEvent ? currentEvent() : nullptr; }

void TregistrationForm::SetRegistrationFile(const std::string&) {}

int TregistrationForm::SortedClassRows() const
{
    TSportEvent* event = Event();
    if (!event) return 0;
    // The built-in class sorts last and is no row. An event that was never saved and read back
    // has none yet: then every class is a row.
    const int rows = event->SortClasses() + (event->FindClassById(kNoClass) ? 0 : 1);
    // Clamped, so a negative count from SortClasses gives an empty list rather than a negative
    // item count.
    return rows < 0 ? 0 : rows;
}

void TregistrationForm::ShowEvent()
{
    // The item count is set before RebuildClassMenu because that method reads
    // lvClasses->ItemCount() to decide how many classes get a menu item.
    lvClasses->SetItemCount(SortedClassRows());
    RebuildClassMenu();
    lvClasses->Repaint();
    TSportEvent* event = Event();
    lvCompetitors->SetItemCount(event ? event->GetCompetitorCount() : 0);
    lvCompetitors->Repaint();
    pilots->ShowEvent();
}


void TregistrationForm::ClearLists()
{
    // Only the row counts are cleared; the class submenu keeps its items until the next rebuild.
    lvClasses->SetItemCount(0);
    lvCompetitors->SetItemCount(0);
}

void TregistrationForm::SelectCompetitorRow(int row)
{
    // Selects the number cell of the row and scrolls it into view.
    lvCompetitors->SelectItem(row, 1);
    lvCompetitors->MakeVisible(row);
    lvCompetitors->Repaint();
}

QAction* TregistrationForm::AddClassMenuItem(const QString& caption, int32_t tag)
{
    QAction* item = mSetClass->addAction(caption);
    // The class id is stored as the action's data, so renaming and deleting can find the action by
    // id; the click handler receives the same captured tag.
    item->setData(tag);
    connect(item, &QAction::triggered, this, gui::Guarded([this, tag] { smSetClassClick(tag); }));
    return item;
}

void TregistrationForm::RebuildClassMenu()
{
    // Deleting an action also removes it from the menu, and this includes the design-time
    // placeholder.
    for (QAction* item : mSetClass->actions()) delete item;
    TSportEvent* event = Event();
    const int rows = lvClasses->ItemCount();
    // Classes are taken only up to the list's row count, so the built-in class, which sorts last
    // and has no row, gets no item of its own.
    for (int row = 0; event && row < rows; ++row) {
        if (const TClassInfo* cls = event->GetClass(row)) AddClassMenuItem(FromUnicode(cls->GetName()), cls->GetId());
    }
    // The reset item always comes last and carries kNoClass, so choosing it sets the selected
    // competitors back to no class.
    AddClassMenuItem(QStringLiteral("Сбросить"), kNoClass);
}

void TregistrationForm::bResultsRecalcClick() { pilots->bResultsRecalcClick(); }

void TregistrationForm::bPointsSchemasClick()
{
    if (openPointsSchemas) openPointsSchemas();
}

// ---- classes ----

void TregistrationForm::lvClassesData(gui::TListItem& item)
{
    TSportEvent* event = Event();
    const TClassInfo* cls = event ? event->GetClass(item.Index) : nullptr;
    if (!cls) return;   // a row without a class stays blank
    const TPointsScheme* scheme = event->GetPointsSchemas()->FindScheme(cls->GetPointsSchemeId());
    // The caption is the 1-based row number, while item.Index is 0-based.
    item.Caption = QString::number(item.Index + 1);
    // A scheme id with no matching scheme leaves the last cell empty.
    item.SubItems << FromUnicode(cls->GetName()) << FromUnicode(cls->GetShortName()) << FromUnicode(cls->GetCountText())
                  << (scheme ? FromAnsi(scheme->name) : QString());
}

void TregistrationForm::lvClassesDataChanged(int row, int column, const QString& text, int dataIndex)
{
    TSportEvent* event = Event();
    if (!event) return;
    // Column 1 is the class name; the id returned is the class that was changed, or -1.
    const int32_t id = event->SetClassField(row, ToAnsi(text), column, dataIndex);
    lvClasses->Repaint();
    lvCompetitors->Repaint();   // the competitors show short names
    // A name the event refuses reopens the editor on the same cell, holding the typed text.
    if (column == 1 && !TSportEvent::IsClassName(ToAnsi(text))) app::EditAgain(lvClasses, row, column, text);
    // No class was changed (-1): the reset item, tagged -1 too, keeps its caption.
    if (column != 1 || id == kNoClass) return;
    // Every submenu action that carries this class id takes the new name.
    for (QAction* item : mSetClass->actions()) {
        if (item->data().toInt() == id) item->setText(text);
    }
}

void TregistrationForm::lvClassesGetDropDownListItems(int, int, QStringList* items)
{
    // The row and column are ignored: the scheme column is the only drop-down in this list, so it
    // always offers every scheme name in the schemes' own order.
    items->clear();
    TSportEvent* event = Event();
    if (!event) return;
    const TPointsSchemas* schemas = event->GetPointsSchemas();
    for (int i = 0; i < schemas->GetCount(); ++i) *items << FromAnsi(schemas->GetSchemeName(i));
}

void TregistrationForm::lvClassesKeyDown(int& key, gui::TShiftState shift)
{
    // Ctrl+Enter adds a class and Delete removes the selected one; key is never changed here.
    if (key == gui::VK_RETURN && (shift & gui::ssCtrl)) bAddClassClick();
    else if (key == gui::VK_DELETE) bRemoveClassClick();
}

void TregistrationForm::bAddClassClick()
{
    TSportEvent* event = Event();
    if (!event) return;
    const QString caption = QStringLiteral("Новый Класс");
    const int32_t id = event->AddClass(ToAnsi(caption));
    // AddClass answers kNoClass when it cannot make a class, and then nothing changes on the page.
    if (id == kNoClass) return;   // no id left
    AddClassMenuItem(caption, id);
    // The row count is recounted because sorting may put the new class at any row. The loop then
    // finds it by id, selects its name cell and opens the editor; if no row holds it, the list is
    // only repainted.
    const int rows = SortedClassRows();
    lvClasses->SetItemCount(rows);
    for (int row = 0; row < rows; ++row) {
        const TClassInfo* cls = event->GetClass(row);
        if (cls && cls->GetId() == id) {
            lvClasses->SelectItem(row, 1);
            lvClasses->MakeVisible(row);
            lvClasses->Repaint();
            lvClasses->startEditCell();
            return;
        }
    }
    lvClasses->Repaint();
}

void TregistrationForm::bRemoveClassClick()
{
    TSportEvent* event = Event();
    const int row = lvClasses->ItemIndex();
    // Nothing happens unless a row in range is selected and it holds a class.
    const TClassInfo* cls = event && row >= 0 && row < lvClasses->ItemCount() ? event->GetClass(row) : nullptr;
    if (!cls) return;
    const QString question = QStringLiteral("Удалить класс '") + FromUnicode(cls->GetName()) + QStringLiteral("'?");
    if (gui::MessageBox(this, question, QStringLiteral("Требуется подтверждение"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // DeleteClass answers the removed id, or kNoClass when nothing was removed; only a real id
    // removes its submenu action.
    const int32_t id = event->DeleteClass(row);
    if (id != kNoClass) {
        for (QAction* item : mSetClass->actions()) {
            if (item->data().toInt() == id) {
                delete item;
                break;
            }
        }
    }
    lvClasses->SetItemCount(SortedClassRows());
    // The selection is cleared because the removed row's index may now belong to another class.
    lvClasses->SelectItem(-1, -1);
    lvClasses->Repaint();
    // Competitors of the removed class show a different short name, so their list is repainted as
    // well.
    lvCompetitors->Repaint();
}

// ---- competitors ----

void TregistrationForm::lvCompetitorsData(gui::TListItem& item)
{
    TSportEvent* event = Event();
    const TCompetitorInfo* competitor = event ? event->GetCompetitor(item.Index) : nullptr;
    if (!competitor) return;   // a row without a competitor stays blank
    item.Caption = QString::number(item.Index + 1);
    item.SubItems << QString::number(competitor->GetNumber()) << FromUnicode(competitor->GetName())
                  << FromUnicode(competitor->GetModel()) << FromAnsi(event->GetClassShortName(competitor->GetClassId()))
                  << QString::number(competitor->GetTransponder());
}

void TregistrationForm::lvCompetitorsDataChanged(int row, int column, const QString& text, int dataIndex)
{
    TSportEvent* event = Event();
    if (!event) return;
    int32_t number = 0;
    // Columns 1 (number) and 5 (transponder) must read as a registry number. This is tested on the
    // typed text before SetCompetitorField runs, so the editor can be reopened afterwards.
    const bool refused = (column == 1 || column == 5) && !TSportEvent::ReadRegistryNumber(ToAnsi(text), number);
    const int32_t id = event->SetCompetitorField(row, ToAnsi(text), column, dataIndex);
    // -1 is no competitor: a run competitor made for an unknown transponder may carry that id.
    if (id != kNoCompetitor && event->IsCompetitorInRuns(id) &&
        gui::MessageBox(this, QStringLiteral("Обновить информацию в заездах?"), QStringLiteral("Подтверждение"),
                        MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // The runs get the new data only after the user agrees; the run results and the line-up
        // are then redrawn.
        event->UpdateCompetitorInRuns(id);
        if (refreshRunResults) refreshRunResults();
        RepaintLineUp();
    }
    lvCompetitors->Repaint();
    // Class counts shown in the classes list may change after a class edit, so that list is
    // repainted too.
    lvClasses->Repaint();   // class counts
    // Focus goes back to the list before the editor is reopened for a refused number.
    lvCompetitors->setFocus();
    if (refused) app::EditAgain(lvCompetitors, row, column, text);
}

void TregistrationForm::lvCompetitorsGetDropDownListItems(int, int, QStringList* items)
{
    items->clear();
    TSportEvent* event = Event();
    // Entry k is class k of the event's class order, so the chosen index names the class.
    for (int k = 0; event && event->GetClass(k); ++k) {
        const TClassInfo* cls = event->GetClass(k);
        *items << FromUnicode(cls->GetId() == kNoClass ? cls->GetName() : cls->GetShortName());
    }
}

void TregistrationForm::lvCompetitorsKeyDown(int& key, gui::TShiftState shift)
{
    // Same keys as the classes list: Ctrl+Enter adds, Delete removes.
    if (key == gui::VK_RETURN && (shift & gui::ssCtrl)) bAddCompetitorClick();
    else if (key == gui::VK_DELETE) bRemoveCompetitorClick();
}

void TregistrationForm::bAddCompetitorClick()
{
    TSportEvent* event = Event();
    if (!event || !event->AddCompetitor()) return;
    // The new competitor is taken to be the last one. Its number cell is selected and opened for
    // editing at once.
    const int last = event->GetCompetitorCount() - 1;
    lvCompetitors->SetItemCount(last + 1);
    lvCompetitors->SelectItem(last, 1);
    lvCompetitors->MakeVisible(last);
    lvCompetitors->Repaint();
    lvCompetitors->startEditCell();
}

void TregistrationForm::RefreshCompetitorList()
{
    TSportEvent* event = Event();
    lvCompetitors->SetItemCount(event ? event->GetCompetitorCount() : 0);
    // The selection is cleared because deletions shift row indices, so old selections would point
    // at other competitors.
    lvCompetitors->SelectItem(-1, -1);
    lvCompetitors->Repaint();
    lvClasses->Repaint();
}

void TregistrationForm::bRemoveCompetitorClick()
{
    TSportEvent* event = Event();
    // Nothing is removed unless at least one row is selected.
    if (!event || lvCompetitors->ItemIndex() < 0) return;
    const QString caption = QStringLiteral("Требуется подтверждение");
    // One selected row gets a question that names the competitor; several rows get a general
    // question.
    if (lvCompetitors->SelCount() == 1) {
        const int row = lvCompetitors->ItemIndex();
        if (const TCompetitorInfo* competitor = event->GetCompetitor(row)) {
            const QString question = QStringLiteral("Удалить данные участника\r\n  '") + FromUnicode(competitor->GetName()) +
                                     QStringLiteral("'?\nВсе результаты будут утеряны!");
            if (gui::MessageBox(this, question, caption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                event->DeleteCompetitor(row);
                RefreshCompetitorList();
            }
        }
    } else if (gui::MessageBox(this, QStringLiteral("Удалить данные участников?\nВсе результаты будут утеряны!"), caption,
                               MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // Rows are taken in ascending order; each deletion moves the later competitors up by one.
        const int rows = lvCompetitors->ItemCount();
        int deleted = 0;
        // Example: with rows 1 and 3 of 5 selected, row 1 deletes index 1 (deleted becomes 1),
        // then row 3 deletes index 2, which is where the former row 3 now sits.
        for (int row = 0; row < rows; ++row) {
            if (!lvCompetitors->IsSelected(row) || !event->GetCompetitor(row - deleted)) continue;
            event->DeleteCompetitor(row - deleted);
            ++deleted;
        }
        RefreshCompetitorList();
    }
    // The line-up is refreshed on every path past the first check, even after the user answered
    // no.
    RefreshLineUp();
}

void TregistrationForm::RefreshLineUp()
{
    if (refreshLineUp) refreshLineUp();
}

void TregistrationForm::RepaintLineUp()
{
    if (repaintLineUp) repaintLineUp();
}

void TregistrationForm::lvCompetitorsColumnClick(int column)
{
    TSportEvent* event = Event();
    if (!event) return;
    const int row = lvCompetitors->getSelectedItem();
    // The competitor under the cursor is remembered by pointer, and the cursor column too, so both
    // can be found again after sorting.
    const TCompetitorInfo* remembered = row >= 0 ? event->GetCompetitor(row) : nullptr;
    const int cursorColumn = lvCompetitors->getSelectedSubItem();
    event->SortCompetitors(column);
    // The row that now holds the same competitor pointer is selected again, in the same cursor
    // column.
    for (int r = 0; remembered && r < event->GetCompetitorCount(); ++r) {
        if (event->GetCompetitor(r) == remembered) {
            lvCompetitors->SelectItem(r, cursorColumn);
            break;
        }
    }
    lvCompetitors->Repaint();
}

void TregistrationForm::smSetClassClick(int32_t tag)
{
    TSportEvent* event = Event();
    if (!event) return;
    const int rows = lvCompetitors->ItemCount();
    for (int row = 0; row < rows; ++row) {
        if (!lvCompetitors->IsSelected(row)) continue;
        // Each selected row takes the menu's class id; the reset item's kNoClass puts the
        // competitor back into the no-class group.
        if (TCompetitorInfo* competitor = event->GetCompetitor(row)) competitor->SetClassId(tag);
    }
    lvCompetitors->Repaint();
}

void TregistrationForm::lvCompetitorsStartDrag(gui::TListView*, std::unique_ptr<gui::TDragObjectEx>& dragObject)
{
    // The payload holds the id and name of each selected competitor, in row order; with no event
    // it stays empty but is still handed over.
    auto payload = std::make_unique<TCompetitorDragObject>();
    TSportEvent* event = Event();
    const int rows = lvCompetitors->ItemCount();
    for (int row = 0; event && row < rows; ++row) {
        if (!lvCompetitors->IsSelected(row)) continue;
        if (const TCompetitorInfo* competitor = event->GetCompetitor(row)) payload->Add(competitor->GetId(), competitor->GetName());
    }
    dragObject = std::move(payload);
}
