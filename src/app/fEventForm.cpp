/*
 * Builds and drives the event panel: a tree of groups and their runs, a line-up list for the
 * selected run, and the event's schedule, all reading the TSportEvent set by SetEvent. Top-level
 * tree nodes carry a TGroup pointer and their children a TRun pointer, so a node's depth tells
 * which kind it holds. Edits through the tree, the buttons and the context menu change the event,
 * after which ScheduleRefresh rebuilds and saves its schedule. Dock links the panel to the main
 * window's session, timing schedule and notices. Clear and the AboutToGo handlers drop pointers
 * before the objects they name go away.
 */
#include "app/fEventForm.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

#include "app/Frunsettingsform.h"
#include "controls/DragPayloads.h"
#include "controls/TEditableListView.h"
#include "engine/TRun.h"
#include "engine/TextLimits.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/gui/align.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/graphics.h"
#include "platform/gui/keys.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"
#include "session/TRunSession.h"

namespace {

using gui::FromAnsi;
using gui::ToAnsi;

// Makes a 70-wide button on the top row of a button group box. Callers place them at x = 8, 82 and
// 156, each a 4-pixel gap after the last.
QPushButton* Button(QWidget* parent, const QString& caption, const char* name, int x)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 20, 70, 23);
    return b;
}

// Exceptions in the handler are contained by Guarded. With no menu, the action is added to owner
// itself, which shows it in a context menu under ActionsContextMenu.
QAction* MenuAction(QWidget* owner, QMenu* menu, const QString& caption, const char* name, std::function<void()> handler)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, owner, gui::Guarded(std::move(handler)));
    if (menu) menu->addAction(action);
    else owner->addAction(action);
    return action;
}

} // namespace

void TEventTree::keyPressEvent(QKeyEvent* e)
{
    // OnKeyDown gets the key by reference and sets it to 0 when it handled it, and then the base
    // handler never sees the key. A key whose code is 0 goes straight to the base.
    int key = gui::VirtualKey(*e);
    if (OnKeyDown && key) {
        gui::Guarded([&] { OnKeyDown(key); })();
        if (key == 0) return;   // handled
    }
    gui::TTreeView::keyPressEvent(e);
}

void TEventTree::mousePressEvent(QMouseEvent* e)
{
    // Runs before the base handler, so the handler's selection of the clicked node is in place
    // before the base acts on the press.
    if (OnMouseDown) gui::Guarded([&] { OnMouseDown(e->position().toPoint()); })();
    gui::TTreeView::mousePressEvent(e);
}

void TEventTree::mouseReleaseEvent(QMouseEvent* e)
{
    // The base handles the release first, so OnClick sees the tree as the click left it;
    // double-click below works the same way.
    gui::TTreeView::mouseReleaseEvent(e);
    if (OnClick) gui::Guarded(OnClick)();
}

void TEventTree::mouseDoubleClickEvent(QMouseEvent* e)
{
    gui::TTreeView::mouseDoubleClickEvent(e);
    if (OnDblClick) gui::Guarded(OnDblClick)();
}

TEventForm::TEventForm(QWidget* dock) : QWidget(dock)
{
    setObjectName(QStringLiteral("EventForm"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* layout = new gui::TAlignLayout(this);
    BuildGroups();
    layout->Add(gbGroups, gui::TAlign::alTop, 265);
    (new gui::TSplitter(this, layout, gui::TAlign::alTop, 6))->setObjectName(QStringLiteral("Splitter1"));
    BuildSchedule();
    layout->Add(gbSchedule, gui::TAlign::alClient);

    // Docked: borderless, filling the panel, visible from its creation.
    if (auto* panelLayout = dock ? dynamic_cast<gui::TAlignLayout*>(dock->layout()) : nullptr) panelLayout->Add(this, gui::TAlign::alClient);
    // Shown at once, whether or not a dock layout took the form.
    show();
}

TEventForm::~TEventForm()
{
    // The lists ask nothing of an event that is going; the main window deletes the event.
    lvSchedule->SetItemCount(0);
    lvRunCompetitorsList->SetItemCount(0);
    // Unregistered so that the notices do not call a destroyed form.
    if (dock_.notices) dock_.notices->Remove(this);
}

void TEventForm::Dock(TEventFormDock dock)
{
    // Leaving the old notices before joining the new ones keeps the form registered at most once,
    // and an empty dock leaves it registered nowhere.
    if (dock_.notices) dock_.notices->Remove(this);
    dock_ = std::move(dock);
    if (dock_.notices) dock_.notices->Add(this);
}

void TEventForm::RunAboutToGo(TRun& run) { ForgetEditedCompetitor(&run); }

void TEventForm::CompetitorAboutToGo(TRunCompetitor& competitor)
{
    // Only the competitor being edited matters; any other competitor leaves the edit as it is.
    if (editedCompetitor_ == &competitor) ForgetEditedCompetitor(nullptr);
}

void TEventForm::EventAboutToClose(TRunEventServices&) { Clear(); }

void TEventForm::ForgetMainWindow()
{
    Clear();
    // Clear runs first, while dock_ still points at the timing schedule, so that schedule is
    // emptied too. Dock({}) then unregisters from the notices.
    Dock({});
}

void TEventForm::BuildGroups()
{
    gbGroups = new QGroupBox(QStringLiteral("Группы и заезды"), this);
    gbGroups->setObjectName(QStringLiteral("gbGroups"));
    auto* layout = new gui::TAlignLayout(gbGroups);
    layout->setContentsMargins(4, 16, 4, 4);

    auto* buttons = new QWidget(gbGroups);
    buttons->setObjectName(QStringLiteral("pnButtons"));
    auto* buttonsLayout = new gui::TAlignLayout(buttons);
    GroupBox2 = new QGroupBox(QStringLiteral("Группы"), buttons);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    bAddGroup = Button(GroupBox2, QStringLiteral("Добавить"), "bAddGroup", 8);
    bEditGroup = Button(GroupBox2, QStringLiteral("Изменить"), "bEditGroup", 82);
    bDeleteGroup = Button(GroupBox2, QStringLiteral("Удалить"), "bDeleteGroup", 156);
    buttonsLayout->Add(GroupBox2, gui::TAlign::alLeft, 234);
    GroupBox3 = new QGroupBox(QStringLiteral("Заезды"), buttons);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    bAddRun = Button(GroupBox3, QStringLiteral("Добавить"), "bAddRun", 8);
    bEditRun = Button(GroupBox3, QStringLiteral("Свойства"), "bEditRun", 82);
    bDeleteRun = Button(GroupBox3, QStringLiteral("Удалить"), "bDeleteRun", 156);
    buttonsLayout->Add(GroupBox3, gui::TAlign::alLeft, 234);
    // The button panel runs along the bottom of the group box, the tree down the left, and the
    // line-up list fills the rest.
    layout->Add(buttons, gui::TAlign::alBottom, 54);

    tvEvent = new TEventTree(gbGroups);
    tvEvent->setObjectName(QStringLiteral("tvEvent"));
    tvEvent->SetReadOnly(true);
    tvEvent->setIndentation(19);
    layout->Add(tvEvent, gui::TAlign::alLeft, 200);
    (new gui::TSplitter(gbGroups, layout, gui::TAlign::alLeft, 4))->setObjectName(QStringLiteral("Splitter2"));
    BuildLineUp();
    layout->Add(lvRunCompetitorsList, gui::TAlign::alClient);

    // The four actions have no menu, so they are added to the tree and shown as its right-click
    // menu.
    tvEvent->setContextMenuPolicy(Qt::ActionsContextMenu);
    N1 = MenuAction(tvEvent, nullptr, QStringLiteral("Новая группа"), "N1", [this] { bAddGroupClick(); });
    N2 = MenuAction(tvEvent, nullptr, QStringLiteral("Новый заезд"), "N2", [this] { bAddRunClick(); });
    N3 = MenuAction(tvEvent, nullptr, QStringLiteral("Настройки заезда"), "N3", [this] { N3Click(); });
    N4 = MenuAction(tvEvent, nullptr, QStringLiteral("Удалить"), "N4", [this] { N4Click(); });

    tvEvent->OnChange = [this](gui::TTreeNode*) { gui::Guarded([this] { tvEventChange(); })(); };
    tvEvent->EditLimit = kMaxNameLength;   // a longer group name would not read back whole
    tvEvent->OnEdited = [this](gui::TTreeNode* node, QString& text) { tvEventEdited(node, text); };
    tvEvent->OnCustomDrawItem = [this](gui::TTreeNode* node, QFont& font) { tvEventCustomDrawItem(node, font); };
    tvEvent->OnKeyDown = [this](int& key) { tvEventKeyDown(key); };
    tvEvent->OnMouseDown = [this](QPoint pos) { tvEventMouseDown(pos); };
    tvEvent->OnClick = [this] { tvEventClick(); };
    tvEvent->OnDblClick = [this] { tvEventDblClick(); };
    // Drag-over answers whether a drop would be taken; the drop itself runs guarded.
    gui::SetDropTarget(tvEvent, {[this](gui::TDragObjectEx& p, QPoint pos) { return tvEventDragOver(p, pos); },
                                 [this](gui::TDragObjectEx& p, QPoint pos) { gui::Guarded([&] { tvEventDragDrop(p, pos); })(); }});

    gui::OnClick(bAddGroup, [this] { bAddGroupClick(); });
    gui::OnClick(bEditGroup, [this] { bEditGroupClick(); });
    gui::OnClick(bDeleteGroup, [this] { bDeleteGroupClick(); });
    gui::OnClick(bAddRun, [this] { bAddRunClick(); });
    gui::OnClick(bEditRun, [this] { bEditRunClick(); });
    gui::OnClick(bDeleteRun, [this] { bDeleteRunClick(); });
}

void TEventForm::BuildSchedule()
{
    gbSchedule = new QGroupBox(QStringLiteral("Расписание"), this);
    gbSchedule->setObjectName(QStringLiteral("gbSchedule"));
    auto* layout = new gui::TAlignLayout(gbSchedule);
    layout->setContentsMargins(4, 16, 4, 4);
    GroupBox5 = new QGroupBox(QStringLiteral("Расписание"), gbSchedule);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    Button5 = Button(GroupBox5, QStringLiteral("Печать"), "Button5", 8);
    layout->Add(GroupBox5, gui::TAlign::alRight, 90);
    lvSchedule = new TEditableListView(gbSchedule);
    lvSchedule->setObjectName(QStringLiteral("lvSchedule"));
    layout->Add(lvSchedule, gui::TAlign::alClient);
    lvSchedule->SetOwnerData(true);
    lvSchedule->OwnerDraw = true;
    lvSchedule->AddColumn(QStringLiteral("Время"), 60);
    lvSchedule->AddColumn(QStringLiteral("Событие"), 90);
    lvSchedule->AddColumn(QStringLiteral("Группа"), 90);
    // Rows are read from event_ when they are drawn; with no event, ScheduleRowData leaves them
    // empty.
    lvSchedule->OnData = [this](gui::TListItem& item) { ScheduleRowData(event_, item); };
    lvSchedule->OnGetFontForItem = [this](int row, gui::TFont* font) { lvScheduleGetFontForItem(row, font); };
    lvSchedule->OnSelectItem = [this](int row, bool selected) { lvScheduleSelectItem(row, selected); };
    lvSchedule->OnDblClick = gui::Guarded([this] { lvScheduleDblClick(); });
    // Nothing is dropped on the schedule.
    gui::SetDropTarget(lvSchedule, {[](gui::TDragObjectEx&, QPoint) { return false; }, nullptr});
    gui::OnClick(Button5, [this] { Button5Click(); });
}

// --- the event and the views ---

void TEventForm::ScheduleRowData(const TSportEvent* event, gui::TListItem& item)
{
    // A null event or a row outside the schedule leaves the item blank.
    if (!event || item.Index < 0 || item.Index >= event->GetScheduleCount()) return;
    item.Caption = FromAnsi(event->GetScheduleTimeText(item.Index));
    item.SubItems << FromAnsi(event->GetScheduleRunName(item.Index)) << FromAnsi(event->GetScheduleGroupName(item.Index));
}

// Pointers into the old event are dropped first, before the tree is rebuilt or emptied.
void TEventForm::SetEvent(TSportEvent* event)
{
    editedCompetitor_ = nullptr;
    editedRun_ = nullptr;
    event_ = event;
    tvEvent->clear();
    if (!event_) {
        Clear();
        return;
    }
    // Groups become top-level nodes and their runs become children, each node keeping its object's
    // pointer. The tree follows the event's order.
    for (int i = 0; i < event_->GetGroupCount(); ++i) {
        Dravik::TGroup* group = event_->GetGroup(i);
        gui::TTreeNode* node = tvEvent->AddChild(nullptr, FromAnsi(group->GetName()), group);
        for (int j = 0; j < group->GetRunsCount(); ++j) {
            TRun* run = group->GetRun(j);
            tvEvent->AddChild(node, RunNodeText(run), run);
        }
    }
    // No save here: the schedule is only rebuilt from what was just loaded.
    ScheduleRefresh(false);
    tvEvent->expandAll();
    // Sets the line-up list for whichever node is selected now.
    tvEventChange();
}

void TEventForm::Clear()
{
    // The lists are emptied before event_ goes null, so no row is asked for from a cleared event.
    if (dock_.schedule) dock_.schedule->SetItemCount(0);
    lvSchedule->SetItemCount(0);
    lvRunCompetitorsList->SetItemCount(0);
    editedCompetitor_ = nullptr;
    editedRun_ = nullptr;
    event_ = nullptr;
    tvEvent->clear();
}

void TEventForm::ScheduleRefresh(bool save)
{
    if (!event_) return;
    // The schedule is rebuilt from the runs, then each view takes its count. lvSchedule takes the
    // event's count, and the docked timing schedule copies lvSchedule's so both show the same
    // rows. fillSourceRuns refills its own list in between.
    event_->RebuildSchedule();
    lvSchedule->SetItemCount(event_->GetScheduleCount());
    if (fillSourceRuns) fillSourceRuns();
    if (dock_.schedule) dock_.schedule->SetItemCount(lvSchedule->ItemCount());
    lvSchedule->Repaint();
    if (dock_.schedule) dock_.schedule->Repaint();
    // Saved only when save is true; SetEvent passes false.
    if (save) event_->Save(AnsiString(), false);
}

QString TEventForm::RunNodeText(const TRun* run) const
{
    return FromAnsi(platform::FormatDateTime("hh:nn", run->GetTime())) + QStringLiteral(" - ") + FromAnsi(run->GetName());
}

void TEventForm::RefreshGroupNode(gui::TTreeNode* groupNode)
{
    // Only a top-level node holds a group. A child node, or a node without data, is left alone.
    auto* group = static_cast<Dravik::TGroup*>(gui::TTreeView::Data(groupNode));
    if (!group || groupNode->parent()) return;
    group->SortRunsByStart();
    // Runs are sorted by start, and the existing children take them in the new order. With runs A
    // and B, where A is moved after B, child 0 now holds B and child 1 holds A. Only min(runs,
    // children) nodes are rewritten.
    for (int i = 0; i < group->GetRunsCount() && i < groupNode->childCount(); ++i) {
        TRun* run = group->GetRun(i);
        gui::TTreeNode* child = groupNode->child(i);
        gui::TTreeView::SetData(child, run);
        child->setText(0, RunNodeText(run));
    }
    if (event_) event_->Save(AnsiString(), false);
}

std::string TEventForm::GetRunScheduleTitle(const TRun* run) const
{
    // Returns an empty string when no event is set.
    return event_ ? event_->GetRunGroupName(run) : std::string();
}

TRun* TEventForm::SelectedRun() const
{
    gui::TTreeNode* node = tvEvent->Selected();
    // A run sits only on a child node, so a top-level node or no selection gives null.
    if (!node || !node->parent()) return nullptr;
    return static_cast<TRun*>(gui::TTreeView::Data(node));
}

Dravik::TGroup* TEventForm::SelectedGroup() const
{
    gui::TTreeNode* node = tvEvent->Selected();
    if (!node || node->parent()) return nullptr;
    return static_cast<Dravik::TGroup*>(gui::TTreeView::Data(node));
}

TRun* TEventForm::TimedRun() const
{
    // The session's active run comes first; without a session, the event's own active run is used.
    if (dock_.session) return dock_.session->ActiveRun();
    return event_ ? event_->GetActiveRun() : nullptr;
}

TRun* TEventForm::ShownRun() const { return dock_.session ? dock_.session->ShownRun() : nullptr; }

int TEventForm::Ask(const QString& text, const QString& caption, unsigned flags) { return gui::MessageBox(this, text, caption, flags); }

// --- the tree ---

void TEventForm::tvEventChange()
{
    TRun* run = SelectedRun();
    // A group node or no selection gives an empty line-up.
    lvRunCompetitorsList->SetItemCount(run ? run->GetCompetitorCount() : 0);
    lvRunCompetitorsList->ClearSelection();
    lvRunCompetitorsList->Repaint();
}

void TEventForm::tvEventDblClick()
{
    if (SelectedRun()) bEditRunClick();
}

void TEventForm::tvEventKeyDown(int& key)
{
    // F2 or Return on a group node opens the name editor, and key is set to 0 so the tree does not
    // handle it as well. Run nodes are not renamed here.
    if (key != gui::VK_F2 && key != gui::VK_RETURN) return;
    gui::TTreeNode* node = tvEvent->Selected();
    if (!node || node->parent()) return;
    tvEvent->SetReadOnly(false);
    tvEvent->EditNode(node);
    key = 0;
}

// Any click makes the tree read-only again, so editing starts only from the keys, the buttons or a
// new group.
void TEventForm::tvEventClick() { tvEvent->SetReadOnly(true); }

void TEventForm::tvEventEdited(gui::TTreeNode* node, QString& text)
{
    tvEvent->SetReadOnly(true);
    if (!node) return;
    if (node->parent()) {
        // A run's node keeps its text: runs are named in their settings.
        if (auto* run = static_cast<TRun*>(gui::TTreeView::Data(node))) text = RunNodeText(run);
        return;
    }
    auto* group = static_cast<Dravik::TGroup*>(gui::TTreeView::Data(node));
    if (!group) return;
    // The new name is stored, then the schedule, which shows group names, is rebuilt and saved.
    group->SetName(ToAnsi(text));
    ScheduleRefresh(true);
}

void TEventForm::tvEventCustomDrawItem(gui::TTreeNode* node, QFont& font)
{
    TRun* timed = dock_.session ? dock_.session->ActiveRun() : nullptr;
    // Only a run node whose run is the session's active one is bold; without a session, nothing
    // is.
    font.setBold(timed && node && node->parent() && gui::TTreeView::Data(node) == timed);
}

void TEventForm::tvEventMouseDown(QPoint pos)
{
    // The node under the pointer is selected on a press, so the context menu acts on it. A press
    // on empty space clears the selection.
    gui::TTreeNode* node = tvEvent->itemAt(pos);
    tvEvent->SetSelected(node);
    if (!node) tvEvent->clearSelection();
}

void TEventForm::N3Click()
{
    // Dispatches by node kind: a run node opens the run settings, and a group node opens its name
    // editor.
    if (SelectedRun()) bEditRunClick();
    else if (SelectedGroup()) bEditGroupClick();
}

void TEventForm::N4Click()
{
    if (SelectedRun()) bDeleteRunClick();
    else if (SelectedGroup()) bDeleteGroupClick();
}

// --- groups ---

void TEventForm::bAddGroupClick()
{
    if (!event_) return;
    const QString name = QStringLiteral("Новая группа");
    Dravik::TGroup* group = event_->AddGroup(ToAnsi(name));
    // A null from AddGroup leaves the tree unchanged.
    if (!group) return;
    gui::TTreeNode* node = tvEvent->AddChild(nullptr, name);
    tvEvent->setFocus();
    tvEvent->SetReadOnly(false);
    // The data is set before the editor opens, so tvEventEdited finds the group when the edit
    // ends.
    gui::TTreeView::SetData(node, group);
    tvEvent->SetSelected(node);
    tvEvent->EditNode(node);
}

void TEventForm::bEditGroupClick()
{
    gui::TTreeNode* node = tvEvent->Selected();
    if (!node || node->parent()) return;
    tvEvent->setFocus();
    tvEvent->SetReadOnly(false);
    tvEvent->EditNode(node);
}

void TEventForm::bDeleteGroupClick()
{
    gui::TTreeNode* node = tvEvent->Selected();
    Dravik::TGroup* group = SelectedGroup();
    if (!event_ || !group) return;
    // The refusal text is empty unless this group holds the timed run; DeleteNode checks it both
    // before and after the question.
    const auto refusal = [this, group] {
        TRun* timed = TimedRun();
        return timed && group->HasRun(timed)
            ? QStringLiteral("Нельзя удалить группу, в которой хронометрируется заезд '") + FromAnsi(timed->GetName()) + QStringLiteral("'")
            : QString();
    };
    DeleteNode(node, refusal, QStringLiteral("Удалить группу '") + FromAnsi(group->GetName()) + QStringLiteral("'?\r\nВсе данные этой группы будут утеряны!"),
               [this, group] { event_->DeleteGroup(group); });
}

void TEventForm::DeleteNode(gui::TTreeNode* node, const std::function<QString()>& refusal, const QString& question,
                            const std::function<void()>& deleteFromEvent)
{
    const auto refused = [this, &refusal] {
        const QString text = refusal();
        if (!text.isEmpty()) gui::MessageBox(this, text, QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
        return !text.isEmpty();
    };
    // An empty refusal lets the deletion go on; a non-empty one is shown as an error and stops it.
    if (refused()) return;
    // Any answer but Yes stops the deletion.
    if (Ask(question, QStringLiteral("Требуется подтверждение"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // A start signal drained while the question was open may have made the run a timed one.
    if (refused()) return;
    // The event announces what goes (a group's runs first) before it goes; every holder lets go there.
    deleteFromEvent();
    // The node goes after the object. The refresh then saves the event, the line-up follows the
    // new selection, and the pilots table is rebuilt.
    delete node;
    ScheduleRefresh(true);
    tvEventChange();
    if (rebuildPilotsTable) rebuildPilotsTable();
}

// --- runs ---

void TEventForm::bAddRunClick()
{
    // Each pass adds at most one run. A result of mrYes adds a run and opens the settings form
    // again for the next one, mrOk adds one and stops, and any other result adds none.
    for (;;) {
        if (!event_) return;
        gui::TTreeNode* selected = tvEvent->Selected();
        if (!selected) {
            gui::MessageBox(this, QStringLiteral("Укажите группу, в которую добавлять заезд"), QStringLiteral("Ошибка"),
                            MB_OK | MB_ICONWARNING);
            return;
        }
        // A selected run stands for its group. After a first pass the new run node is selected, so
        // its parent sends the next run into the same group.
        gui::TTreeNode* groupNode = selected->parent() ? selected->parent() : selected;
        auto* group = static_cast<Dravik::TGroup*>(gui::TTreeView::Data(groupNode));
        if (!group) return;
        if (!runSettingsForm) return;
        // The proposed start is the current time on first use, then NextDefaultStart after each
        // added run, kept across clicks in defaultStart_.
        if (!defaultStart_) defaultStart_ = platform::Now();
        runSettingsForm->PrepareForNewRun(event_, *defaultStart_);
        const int result = gui::ShowModal(runSettingsForm);
        runSettingsForm->bAddContinue->hide();
        if (result != gui::mrOk && result != gui::mrYes) return;

        // AddRun takes the name, and WriteNewRun then writes the rest of the form into the new
        // run.
        TRun* run = event_->AddRun(group, runSettingsForm->RunName());
        if (!run) return;
        runSettingsForm->WriteNewRun(*run);
        // The node's text is set once the run holds the written settings, so it shows the new time
        // and name.
        gui::TTreeNode* node = tvEvent->AddChild(groupNode, QString(), run);
        tvEvent->setFocus();
        tvEvent->SetSelected(node);
        node->setText(0, RunNodeText(run));
        ScheduleRefresh(true);
        defaultStart_ = runSettingsForm->NextDefaultStart();
        if (result != gui::mrYes) return;
    }
}

void TEventForm::bEditRunClick()
{
    TRun* run = SelectedRun();
    if (!event_ || !run || !runSettingsForm) return;
    // The node is taken before the modal form opens, as the node of the run being edited.
    gui::TTreeNode* node = tvEvent->Selected();
    runSettingsForm->FillFromRun(*run, event_);
    if (gui::ShowModal(runSettingsForm) != gui::mrOk) return;
    runSettingsForm->WriteExistingRun(*run);
    ScheduleRefresh(true);
    // The edited node's text is set first. The group then re-sorts and rewrites all its children,
    // which may move this run to another node.
    node->setText(0, RunNodeText(run));
    RefreshGroupNode(node->parent());
    // The run's laps settings are applied and its results recalculated before the session and the
    // pilots table hear of the change.
    run->ApplyQualLapsSettings();
    run->Recalculate(false);
    run->CalculateResults();
    if (dock_.session) dock_.session->ResultsEdited();
    if (rebuildPilotsTable) rebuildPilotsTable();
    // The re-sort may have put another run under the selected node.
    tvEventChange();
}

void TEventForm::bDeleteRunClick()
{
    TRun* run = SelectedRun();
    if (!event_ || !run) return;
    gui::TTreeNode* node = tvEvent->Selected();
    // Refused only while this run is the timed one, checked both before and after the question.
    const auto refusal = [this, run] {
        return run == TimedRun() ? QStringLiteral("Нельзя удалить заезд '") + FromAnsi(run->GetName()) + QStringLiteral("': он хронометрируется")
                                 : QString();
    };
    // The group is read from the parent node now; the deletion lambda uses it after the question.
    auto* group = static_cast<Dravik::TGroup*>(gui::TTreeView::Data(node->parent()));
    DeleteNode(node, refusal, QStringLiteral("Удалить заезд '") + FromAnsi(run->GetName()) + QStringLiteral("'?\r\nВсе данные заезда будут утеряны!"),
               [group, run] { group->DeleteRun(run); });
}

// --- schedule ---

void TEventForm::lvScheduleGetFontForItem(int row, gui::TFont* font)
{
    // Bold marks the schedule row whose run is the session's active one.
    if (!event_ || row < 0 || row >= event_->GetScheduleCount()) return;
    TRun* timed = dock_.session ? dock_.session->ActiveRun() : nullptr;
    font->Font.setBold(timed && event_->GetScheduleRun(row) == timed);
}

void TEventForm::lvScheduleSelectItem(int row, bool)
{
    // The timing page's schedule follows this one.
    if (dock_.schedule) dock_.schedule->SetItemIndex(row);
}

void TEventForm::lvScheduleDblClick()
{
    const int row = lvSchedule->ItemIndex();
    if (!event_ || row < 0 || row >= event_->GetScheduleCount()) return;
    TRun* run = event_->GetScheduleRun(row);
    // The timing page is shown first, then the session shows the run, and the docked schedule is
    // repainted to match.
    if (dock_.showTimingPage) dock_.showTimingPage();
    if (dock_.session) dock_.session->ShowRun(run);
    if (dock_.schedule) dock_.schedule->Repaint();
}

void TEventForm::Button5Click()
{
    if (!event_ || !showPrintPreview) return;
    TSportEvent* event = event_;
    // The lambda copies the event pointer, so it prints the event open at the click rather than
    // reading event_ when it runs.
    showPrintPreview([event](TPrintPreview* preview) { event->PrintSchedule(preview); });
}
