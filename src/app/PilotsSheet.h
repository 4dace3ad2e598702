#pragma once
// The "Дополнительная" tab of the registration page: the pilots (free competitors) of the open event
// against one column per kind of run, with the pilot operations, the clipboard and the drag into
// line-ups. The table's rows and cells come from the model when drawn (TPilotsTable); this class only
// wires the widgets. GUI thread only.
#include <QWidget>
#include <functional>
#include <memory>

#include "app/PilotsTable.h"
#include "engine/TEventNotices.h"
#include "platform/gui/keys.h"

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QString;
class TEditableListView;
class TRun;
class TRunEventServices;
class TSportEvent;
namespace gui {
class TDragObjectEx;
class TImageList;
class TListView;
struct TListItem;
}

class TPilotsSheet : public QWidget, public TEventObserver {
public:
    // Fills sheet, the registration page's tab; event answers the open event (null for none).
    TPilotsSheet(QWidget* sheet, std::function<TSportEvent*()> event, gui::TImageList* images);

    // "Результаты": the run columns and every pilot's runs collected again; the rows are left.
    void bResultsRecalcClick();
    // An event was opened: the table rebuilt, then one row per pilot.
    void ShowEvent();
    // The open event is about to go: its run columns and its rows go first.
    void EventClosing();
    // Announcements of the open event: a run about to go leaves the columns; the event's close is
    // EventClosing.
    void RunAboutToGo(TRun& run) override;
    void EventAboutToClose(TRunEventServices& event) override;
    // A removal emptied seats of run line-ups (their names changed).
    std::function<void()> seatsEmptied;

    void lvFreeCompetitorsData(gui::TListItem& item);
    void lvFreeCompetitorsDataChanged(int row, int column, const QString& text);
    void lvFreeCompetitorsKeyDown(int& key, gui::TShiftState shift);
    void lvFreeCompetitorsColumnClick(int column);
    void lvFreeCompetitorsStartDrag(gui::TListView* sender, std::unique_ptr<gui::TDragObjectEx>& dragObject);
    void bAddFreeCompetitorClick();
    void bRemoveFreeCompetitorClick();
    void N5Click() { bAddFreeCompetitorClick(); }
    void N6Click() { bRemoveFreeCompetitorClick(); }
    void N7Click();   // "Вставить список из буфера"
    void N8Click();   // "Копировать в буфер обмена"

    TPilotsTable table;
    QGroupBox* GroupBox1;
    TEditableListView* lvFreeCompetitors;
    QPushButton* bAddFreeCompetitor;
    QPushButton* bRemoveFreeCompetitor;
    QPushButton* bResultsRecalc;
    QMenu* pmFreeCompetitorsPopup;
    QAction* N5;
    QAction* N6;
    QAction* N7;
    QAction* N8;

private:
    // Two columns more than the table has runs, each run column captioned with its kind.
    void SyncRunColumns();
    std::function<TSportEvent*()> event_;
};
