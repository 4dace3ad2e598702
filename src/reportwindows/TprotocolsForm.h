#pragma once
// The protocols page (protocolsForm): the result protocols of the open event, docked into the main
// window's page "Протоколы". The list on the left names the event's protocols (add, rename, delete);
// the middle edits the selected one's definition (source runs, header, template, class split, all
// laps, order) and holds the printer box; the right shows the computed protocol. The page keeps no
// data of its own: every handler reads the open event and the list's selected row when it runs, and
// does nothing without them. GUI thread only.
#include <QWidget>
#include <functional>
#include <vector>

#include "engine/TEventNotices.h"
#include "platform/gui/TPrintPreview.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class TComplexProtocol;
class TEditableListView;
class TPrintPreviewView;
class TPrinters;
class TSportEvent;
namespace gui {
struct TListItem;
}

class TprotocolsForm : public QWidget, public TEventObserver {
public:
    // printers: the program's printers, whose current printer every print window shares. event: the
    // main window's open event, asked at every use (null when none is open). dock: the main
    // window's protocols panel (a panel with an align layout), which the page fills; without one
    // the page stays a plain child of owner.
    TprotocolsForm(TPrinters& printers, std::function<TSportEvent*()> event, QWidget* dock, QWidget* owner = nullptr);
    ~TprotocolsForm() override;

    // Refills the source check list from the open event's schedule; the selected protocol's runs
    // stay ticked.
    void FillSourceRuns();
    // The page is brought to the front: the templates and printers are listed again, and the
    // selected protocol is computed and drawn again.
    void FormShow();
    // The main window opened an event (or failed to): the rows follow its protocols, nothing is
    // selected, the controls are empty and the preview holds no pages.
    void EventOpened();
    // The open event is about to close: the page lets go of it (no rows, no source lines, empty
    // controls, no pages) and saves nothing.
    void EventAboutToClose(TRunEventServices& event) override;

    // Protocol list.
    void lvProtocolsData(gui::TListItem& item);
    void lvProtocolsDataChanged(int row, int column, const QString& text);
    void lvProtocolsSelectItem();
    void miAddClick();
    void miRenameClick();
    void miDeleteClick();

    // Definition of the selected protocol.
    void cbDataForuseClickCheck();
    void mReportHeaderChange();
    void cbReportTemplateChange();
    void cbSortCriteriaChange();
    void cbSplitClassesClick();
    void cbPrintAllLapsClick();

    void bMakeReportClick();
    void cbPrintersListChange();
    void Button1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();

    // The page's preview, measured with Qt's fonts.
    TPrintPreview ppProtocols;

    QGroupBox* gbProtocols;
    TEditableListView* lvProtocols;
    QAction* miAdd;      // "Добавить"
    QAction* miRename;   // "Переименовать"
    QAction* miDelete;   // "Удалить"
    QGroupBox* gbParameters;
    QListWidget* cbDataForuse;
    QPlainTextEdit* mReportHeader;
    QComboBox* cbReportTemplate;
    QCheckBox* cbSplitClasses;
    QCheckBox* cbPrintAllLaps;
    QComboBox* cbSortCriteria;
    QLineEdit* eNumCopies;
    QComboBox* cbPrintersList;
    QPushButton* bMakeReport;   // "Сформировать"
    QPushButton* Button1;       // "Распечатать"
    QGroupBox* gbPreview;
    TPrintPreviewView* ppProtocolsView;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;

private:
    TSportEvent* Event() const { return event_ ? event_() : nullptr; }
    // The protocol of the list's selected row; null without an event or a selection.
    TComplexProtocol* SelectedProtocol() const;
    // Shows the protocol's definition in the controls (null: empty controls). The controls' change
    // signals are held meanwhile, so nothing is written back into a protocol.
    void LoadProtocol(const TComplexProtocol* protocol);
    // Ticks the source lines as given, holding the list's change signal.
    void ShowTicks(const std::vector<bool>& ticks);
    void FillTemplateList();
    // No rows and no selection, without telling the selection handler (which would save).
    void ClearRows();
    void BuildParameters(QWidget* panel);
    void BuildPreview(QWidget* panel);

    TPrinters& printers_;
    std::function<TSportEvent*()> event_;
};
