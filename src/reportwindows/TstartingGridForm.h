#pragma once
// "Стартовая решетка": the starting grid editor of one run. The opener stores the run in
// `targetRun` (or none) and shows the dialog modally; closing it in any way writes the grid back
// into the run. Each opening starts at "Прямая": the variants apply to the grid as opened. The logic is TStartingGridEditor (`editor`, which the event's announcements reach);
// this is its widgets. GUI thread only.
#include <QDialog>
#include <functional>
#include <optional>

#include "platform/gui/events.h"
#include "platform/gui/imagelist.h"
#include "reportwindows/TStartingGridEditor.h"

class QGroupBox;
class QLineEdit;
class QMenu;
class QAction;
class QToolButton;
class TEditableListView;
class TRadioGroup;
class TRun;
class TSportEvent;
class TprintGridPreview;

class TstartingGridForm : public QDialog {
public:
    explicit TstartingGridForm(QWidget* owner = nullptr);

    // The run whose grid is edited, stored by the opener before each showing (none: empty lists).
    TRun* targetRun = nullptr;
    // The open event (may answer null), where the run's group is looked up; and the grid print
    // preview. Both are set by whoever creates the windows.
    std::function<TSportEvent*()> currentEvent;
    TprintGridPreview* printGridPreview = nullptr;

    TStartingGridEditor editor;

    void FormShow();
    void FormClose();
    void lvSourceListDblClick();
    void mUseResultsClick();
    void Button6Click();
    void rgGridVariantClick();
    void eReverseNChange();
    void bPrintStartGridClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

    QGroupBox* GroupBox1;
    TEditableListView* lvSourceList;
    QMenu* pmSourceRuns;
    QAction* mUseResults;
    QToolButton* Button6;
    QGroupBox* GroupBox2;
    TRadioGroup* rgGridVariant;
    QLineEdit* eReverseN;
    TEditableListView* lvStartingGrid;
    QToolButton* bPrintStartGrid;
    QToolButton* Button1;
    QToolButton* Button2;
    QToolButton* Button5;
    QToolButton* Button3;
    QToolButton* Button4;
    gui::TImageList buttonImages{48, 48};

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    gui::TOpening opening_;   // FormShow runs once per opening
    // The grid list as the editor holds it now: row count and repaint.
    void ShowGrid();
    // The source runs after one went while the dialog was open.
    void ShowSources();
    // "Прямая" chosen without applying anything: the grid shows its base.
    void ShowStraight();
    // Asks the operator for the first result place until he gives one from 1 to resultCount, or
    // cancels (no answer).
    std::optional<int> AskFirstPlace(int resultCount);

    int variant_ = TStartingGridEditor::gvStraight;   // the choice the grid was last given
};
