#pragma once
// The registration page: the classes and registered competitors of the open event, docked into the
// main window's "Регистрация" tab. It keeps no copy of the registry: its lists are owner-data lists
// whose rows are fetched from the main window's current event when they are drawn, and every edit
// goes straight into the model. GUI thread only.
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/imagelist.h"
#include "platform/gui/keys.h"

class QGroupBox;
class QMenu;
class QAction;
class QPushButton;

class QTabWidget;
class TEditableListView;
class TPilotsSheet;
class TRun;
class TSportEvent;
namespace gui {
class TDragObjectEx;
class TListView;
struct TListItem;
}

class TregistrationForm : public QWidget {
public:
    // Docks into dock (the main window's regPanel; a panel with an align layout). Without a dock it
    // stays a plain child of owner. What the page asks of the main window and the editor, and they of
    // it, is wired by app::DockRegistrationPage and app::WireEditingPages.
    TregistrationForm(QWidget* owner, QWidget* dock);
    ~TregistrationForm() override;

    // The path of the event's registry file. Nothing on the page reads it: the registry is read
    // through the event.
    void SetRegistrationFile(const std::string& path);

    // What opening an event does here: class rows, the class submenu, competitor rows, and last the
    // pilots table, rebuilt before its rows are set.
    void ShowEvent();
    // Empties the class and competitor lists (no event is open for a while).
    void ClearLists();
    // Makes a row of the competitor list its only selected row, the cursor in column 1, scrolled
    // into view; the page is not brought to the front (a line-up row's double click).
    void SelectCompetitorRow(int row);
    // Rebuilds the "Класс" submenu: one item per class row, then "Сбросить" (-1).
    void RebuildClassMenu();

    // Rebuilds the pilots table of the "Дополнительная" tab (TPilotsSheet::bResultsRecalcClick).
    void bResultsRecalcClick();
    // "Схемы": the points schemas window without a run (openPointsSchemas, set by the program).
    void bPointsSchemasClick();
    std::function<void()> openPointsSchemas;

    // What the page asks of the other windows, set where they are wired; each may stay empty.
    std::function<TSportEvent*()> currentEvent;   // the main window's open event
    std::function<void()> refreshRunResults;      // the run window's results (a class or name changed)
    // The editor's line-up list: the row count again from its selected run, or only a repaint.
    std::function<void()> refreshLineUp;
    std::function<void()> repaintLineUp;

    // Classes.
    void lvClassesData(gui::TListItem& item);
    void lvClassesDataChanged(int row, int column, const QString& text, int dataIndex);
    void lvClassesGetDropDownListItems(int row, int column, QStringList* items);
    void lvClassesKeyDown(int& key, gui::TShiftState shift);
    void bAddClassClick();
    void bRemoveClassClick();
    void N1Click() { bAddClassClick(); }
    void N2Click() { bRemoveClassClick(); }

    // Competitors.
    void lvCompetitorsData(gui::TListItem& item);
    void lvCompetitorsDataChanged(int row, int column, const QString& text, int dataIndex);
    void lvCompetitorsGetDropDownListItems(int row, int column, QStringList* items);
    void lvCompetitorsKeyDown(int& key, gui::TShiftState shift);
    void lvCompetitorsColumnClick(int column);
    void lvCompetitorsStartDrag(gui::TListView* sender, std::unique_ptr<gui::TDragObjectEx>& dragObject);
    void bAddCompetitorClick();
    void bRemoveCompetitorClick();
    void L1Click() { bAddCompetitorClick(); }
    void N3Click() { bRemoveCompetitorClick(); }
    void smSetClassClick(int32_t tag);

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    TPilotsSheet* pilots;   // the pilots table, on TabSheet2; it hears the event's announcements
    QGroupBox* gbClasses;
    TEditableListView* lvClasses;
    QPushButton* bAddClass;
    QPushButton* bRemoveClass;
    QPushButton* bPointsSchemas;
    QGroupBox* gbCompetitors;
    TEditableListView* lvCompetitors;
    QPushButton* bAddCompetitor;
    QPushButton* bRemoveCompetitor;
    QMenu* mClassesPopup;
    QAction* N1;
    QAction* N2;
    QMenu* mCompetitorsPopup;
    QAction* L1;
    QAction* N3;
    QAction* N4;
    QMenu* mSetClass;
    gui::TImageList dummyImageList;

private:
    TSportEvent* Event() const;
    // The class rows: every class but the built-in "Без класса", which sorts last.
    int SortedClassRows() const;
    QAction* AddClassMenuItem(const QString& caption, int32_t tag);
    void RefreshCompetitorList();
    void RefreshLineUp();
    void RepaintLineUp();
};
