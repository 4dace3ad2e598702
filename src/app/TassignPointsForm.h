#pragma once
// "Начисление очков": the points schemas with new, edit and delete; and, opened for a run, the run's
// class groups with their schemas and the run's competitors with their points. The opener sets
// `run` (or none) and shows it modally. GUI thread only.
#include <QDialog>
#include <functional>

#include "engine/TEventNotices.h"
#include "platform/gui/events.h"

class QGroupBox;
class QPushButton;
class TEditableListView;
class TRun;
class TRunCompetitor;
class TSportEvent;
class TnewSchemaDialog;
class TselectPointsSchemaForm;
namespace gui {
class TDragObjectEx;
}

class TassignPointsForm : public QDialog, public TEventObserver {
public:
    explicit TassignPointsForm(QWidget* owner = nullptr);

    // The run whose classes and competitors are shown; none: both lists stay empty.
    TRun* run = nullptr;
    // The open event (may answer null), the run window's results refresh, and the two dialogs this
    // window opens; each is set by whoever creates the windows.
    std::function<TSportEvent*()> currentEvent;
    std::function<void()> refreshResults;
    TnewSchemaDialog* newSchemaDialog = nullptr;
    TselectPointsSchemaForm* selectPointsSchemaForm = nullptr;

    // The run window's "Начислить очки": the points of the schema the run names, at once, with a
    // repaint of the results; without such a schema this window opens for the run (which may be none).
    void AssignRunPoints(TRun* shown, const std::function<void()>& repaintResults);
    // The run is about to go: nothing of it is touched from now on.
    void ForgetRun(const TRun* gone);
    // What the window hears of the event model: the run, a competitor whose points cell is open, or
    // the whole event about to go.
    void RunAboutToGo(TRun& gone) override { ForgetRun(&gone); }
    void CompetitorAboutToGo(TRunCompetitor& gone) override;
    void EventAboutToClose(TRunEventServices&) override { ForgetRun(run); }
    // The run's results were recalculated behind the window: the lists follow its counts.
    void RunChanged();

    void FormShow();
    void bNewSchemaClick();
    void bEditSchemaClick();
    void bDeleteSchemaClick();
    void lvClassesListDblClick();
    bool lvClassesListDragOver(gui::TDragObjectEx& payload, QPoint pos);
    void lvClassesListDragDrop(gui::TDragObjectEx& payload, QPoint pos);
    void lvCompetitorsListBeforeEdit(int row, int column);
    void lvCompetitorsListDataChanged(int row, int column, const QString& text);
    void bAssignPointsClick();
    void Button2Click();
    void bClearSchemeClick();
    void reject() override;

    QGroupBox* GroupBox1;
    TEditableListView* lvCompetitorsList;
    QGroupBox* GroupBox2;
    TEditableListView* lvClassesList;
    QPushButton* bAssignPoints;
    QPushButton* Button2;
    QPushButton* bClearScheme;
    QPushButton* bSelectScheme;
    QGroupBox* GroupBox3;
    TEditableListView* lvSchemasList;
    QPushButton* bNewSchema;
    QPushButton* bEditSchema;
    QPushButton* bDeleteSchema;
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    gui::TOpening opening_;   // FormShow runs once per opening
    TSportEvent* Event() const { return currentEvent ? currentEvent() : nullptr; }
    // The class group rows an action applies to: the selected ones, every row when none is.
    std::vector<int> ChosenClassRows() const;
    void Refresh();
    void SaveEvent();
    // Whether the run still holds that competitor (a live drain may have re-sorted it, or replaced it).
    bool RunHolds(const TRunCompetitor* competitor) const;

    // The competitor whose points cell was opened, with its run.
    TRunCompetitor* editedCompetitor_ = nullptr;
    TRun* editedRun_ = nullptr;
};
