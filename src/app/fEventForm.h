#pragma once
// The groups-and-runs editor: the page beside the registration page on which the operator plans the
// open event. A tree of groups and their runs, the line-up of the run selected there (seated by
// dragging registered and free competitors onto a run), and the event's schedule. It docks into the
// main window's eventPanel and shares the main window's event. GUI thread only.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/TEventNotices.h"
#include "platform/datetime.h"
#include "platform/gui/tree.h"

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class TEditableListView;
class TPrintPreview;
class TRun;
class TRunCompetitor;
class TRunSession;
class TSportEvent;
class TrunSettingsForm;
namespace Dravik {
class TGroup;
}
namespace gui {
class TDragObjectEx;
struct TFont;
struct TListItem;
}
class TCompetitorDragObject;
class TFreeCompetitorDragObject;

// The tree of groups and runs: keys and mouse presses reach the window before the tree's own handling.
class TEventTree : public gui::TTreeView {
public:
    using gui::TTreeView::TTreeView;
    std::function<void(int& key)> OnKeyDown;
    std::function<void(QPoint pos)> OnMouseDown;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// What the editor asks of the main window it docks into: the live run's session (its timed and shown
// runs, their results, log and scoreboard refreshed after an edit), the timing page's schedule list
// it keeps in step, the timing page itself and the open event's announcements. Set where the windows
// are wired (app::DockEditor).
struct TEventFormDock {
    TRunSession* session = nullptr;
    TEditableListView* schedule = nullptr;
    std::function<void()> showTimingPage;
    TEventNotices* notices = nullptr;
};

class TEventForm : public QWidget, public TEventObserver {
public:
    // Docks into dock (the main window's eventPanel; a panel with an align layout).
    explicit TEventForm(QWidget* dock);
    ~TEventForm() override;

    // Operations of the other windows.
    void SetEvent(TSportEvent* event);
    void Clear();
    void RefreshGroupNode(gui::TTreeNode* groupNode);
    std::string GetRunScheduleTitle(const TRun* run) const;
    void tvEventChange();
    void tvEventDblClick();
    TSportEvent* Event() const { return event_; }
    // Row i of a schedule list: start "hh:nn", run name, group name (nothing without an event or row).
    static void ScheduleRowData(const TSportEvent* event, gui::TListItem& item);
    // Joins the main window: the editor hears the event's announcements from then on.
    void Dock(TEventFormDock dock);
    bool Docked() const { return dock_.session && dock_.schedule && dock_.showTimingPage && dock_.notices; }
    // The main window is going first (the editor is its child): nothing may reach it any more.
    void ForgetMainWindow();
    // The line-up list's row count again from the tree's selected run, repainted, its selection kept
    // (nothing when a group or no node is selected): the registration page changed a competitor.
    void RecountLineUp();
    // What the editor hears of the open event: it lets go of the edited competitor and its run, or
    // of the whole event, before they go.
    void RunAboutToGo(TRun& run) override;
    void CompetitorAboutToGo(TRunCompetitor& competitor) override;
    void EventAboutToClose(TRunEventServices& event) override;

    // The run settings dialog, created after the editor.
    TrunSettingsForm* runSettingsForm = nullptr;
    // What the editor asks of windows of other issues; each may stay empty.
    std::function<void()> fillSourceRuns;                 // the protocols page's source runs
    std::function<void()> rebuildPilotsTable;             // the registration page's pilots table
    std::function<void(int registryIndex)> selectRegisteredCompetitor;   // a row of its competitor list
    std::function<void(TRun* run)> showStartingGrid;      // the starting grid editor, modal, for run
    // The print preview, shown modally, drawing its pages with the closure.
    std::function<void(std::function<void(TPrintPreview*)> drawPages)> showPrintPreview;

    // Groups and runs.
    void bAddGroupClick();
    void bEditGroupClick();
    void bDeleteGroupClick();
    void bAddRunClick();
    void bEditRunClick();
    void bDeleteRunClick();
    void N3Click();
    void N4Click();
    void tvEventKeyDown(int& key);
    void tvEventClick();
    void tvEventEdited(gui::TTreeNode* node, QString& text);
    void tvEventCustomDrawItem(gui::TTreeNode* node, QFont& font);
    void tvEventMouseDown(QPoint pos);
    bool tvEventDragOver(gui::TDragObjectEx& payload, QPoint pos);
    void tvEventDragDrop(gui::TDragObjectEx& payload, QPoint pos);

    // Schedule.
    void lvScheduleGetFontForItem(int row, gui::TFont* font);
    void lvScheduleSelectItem(int row, bool selected);
    void lvScheduleDblClick();
    void Button5Click();

    // Line-up (fEventFormLineUp.cpp).
    void lvRunCompetitorsListGetFontForItem(int row, gui::TFont* font);
    void lvRunCompetitorsListStartDrag(std::unique_ptr<gui::TDragObjectEx>& dragObject);
    bool lvRunCompetitorsListDragOver(gui::TDragObjectEx& payload, QPoint pos);
    void lvRunCompetitorsListDragDrop(gui::TDragObjectEx& payload, QPoint pos);
    void lvRunCompetitorsListDblClick();
    void lvRunCompetitorsListBeforeEdit(int row, int column);
    void lvRunCompetitorsListDataChanged(int row, int column, const QString& text);
    void lvRunCompetitorsListColumnClick(int column);
    void MenuItem1Click();
    void mDeleteCompetitorClick();
    void N5Click();
    void N9Click();
    // 0 in order, 1 shuffled: how several free competitors are seated.
    uint32_t seatArrangement = 0;

    QGroupBox* gbGroups;
    TEventTree* tvEvent;
    TEditableListView* lvRunCompetitorsList;
    QGroupBox* GroupBox2;
    QPushButton* bAddGroup;
    QPushButton* bEditGroup;
    QPushButton* bDeleteGroup;
    QGroupBox* GroupBox3;
    QPushButton* bAddRun;
    QPushButton* bEditRun;
    QPushButton* bDeleteRun;
    QGroupBox* gbSchedule;
    TEditableListView* lvSchedule;
    QGroupBox* GroupBox5;
    QPushButton* Button5;
    QAction* N1;
    QAction* N2;
    QAction* N3;
    QAction* N4;
    QAction* MenuItem1;
    QAction* mDeleteCompetitor;
    QAction* N5;
    QAction* N9;
    QMenu* pmSeatsArrange;
    QAction* N6;
    QAction* N7;

private:
    void BuildGroups();
    void BuildLineUp();
    void BuildSchedule();
    // Rebuilds the schedule, sets both schedule lists' counts, refills the protocols' source runs,
    // repaints, and saves when asked.
    void ScheduleRefresh(bool save);
    QString RunNodeText(const TRun* run) const;
    TRun* SelectedRun() const;
    Dravik::TGroup* SelectedGroup() const;
    TRun* TimedRun() const;
    TRun* ShownRun() const;
    void RefreshLineUp();
    // The run's line-up changed under the edited competitor: it is forgotten.
    void ForgetEditedCompetitor(const TRun* run);
    void DropCompetitors(TRun* run, TCompetitorDragObject& payload);
    void SeatFreeCompetitors(TRun* run, TFreeCompetitorDragObject& payload, QWidget* dropControl, QPoint pos, bool onList);
    int Ask(const QString& text, const QString& caption, unsigned flags);
    // What deleting a group and deleting a run share: a refusal (when not empty) while it holds the
    // timed run, the operator's confirmation, the deletion from the event, then the tree node, the
    // schedules and the pilots table. The refusal is asked before the question and again after it:
    // the question runs its own event loop, in which a start signal may make the run a timed one.
    void DeleteNode(gui::TTreeNode* node, const std::function<QString()>& refusal, const QString& question,
                    const std::function<void()>& deleteFromEvent);

    TEventFormDock dock_;
    TSportEvent* event_ = nullptr;
    std::optional<TDateTime> defaultStart_;   // the start proposed for the next new run
    TRunCompetitor* editedCompetitor_ = nullptr;
    TRun* editedRun_ = nullptr;               // the run of the edited competitor
};
