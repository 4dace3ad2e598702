#pragma once
// The main window: the pages into which the page windows dock, the "Файл" and "Табло" menus, the
// schedule list, the F-key actions for the run window, the one open event and the data folders.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "app/ConfigFile.h"
#include "app/WindowPlacement.h"
#include "engine/TEventNotices.h"
#include "platform/gui/window_bridge.h"
#include "session/RunWindowLink.h"
#include "session/TRunSession.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QTabWidget;
class TEditableListView;
class TEventForm;
class TRun;
class TSportEvent;
class TrMonitorSettingsForm;
class TselectRaceForm;
class TnewEventForm;
class TregistrationForm;
namespace app {
struct TArchiveError;
struct TRaceItem;
}
namespace gui {
class TAlignLayout;
class TTabDragSwitch;
struct TFont;
}

// What the main window asks of the protocols page (docked into protPanel); main fills it in when it
// creates the page. Every entry may stay empty.
struct TProtocolsPageLink {
    std::function<void()> eventOpened;    // an event was opened: the protocol rows follow it (its close is announced)
    std::function<void()> show;           // the page "Протоколы" came to the front (TprotocolsForm::FormShow)
};

class TmainForm : public QMainWindow, private TRunSessionListener {
public:
    // dataRoot: the data root ("…/Varnetik"), made by PrepareDataRoot. session: the live run's session,
    // which outlives the window: the opened event's timed run goes to it, the schedule shows its timed
    // and shown runs, the RMonitor serial settings and the scoreboard image reach its outputs.
    TmainForm(const std::string& dataRoot, TRunSession& session, QWidget* owner = nullptr);
    ~TmainForm() override;

    const std::string& DataRoot() const { return dataRoot; }
    const std::string& EventsFolder() const { return eventsFolder; }
    TSportEvent* CurrentEvent() const { return currentEvent.get(); }
    // Every event the main window opens announces here what is about to go (runs, groups, run
    // competitors, the event itself); windows, dialogs and feeds that hold pointers into the event
    // listen here and let go of them.
    TEventNotices& Notices() { return notices_; }
    TRunSession& Session() const { return session_; }
    std::string ConfigPath() const;

    void FormShow();
    void FormClose();
    void SetActiveRun(TRun* run);
    // Throws EConvertError when the folder's event file holds an impossible date or time; no event is
    // then open.
    void OpenEvent(const std::string& folder);
    void SaveConfig();
    void LoadConfig();
    void MigrateEventFolders();
    int SelectRace();
    // The folder of the open event is not deleted: refused with a message (true when refused).
    bool RefuseDeleteOpenEvent(const std::string& folder);

    // Menu handlers.
    void mNewEventClick();
    void mEditEventClick();
    void mLoadEventClick();
    void N8Click();
    // Race archives: "Экспорт данных гонки" packs the open event's folder, "Импорт данных гонки"
    // unpacks an archive into the events folder and opens its event.
    void N2Click();
    void N4Click();
    void D1Click() { close(); }
    void Y1Click();
    // "Изображение": the scoreboard image window with the session's scoreboard controller.
    void N7Click();

    // Schedule list.
    void lvScheduleDblClick();
    void lvScheduleGetFontForItem(int row, gui::TFont* font);
    void mRunSettingsClick();
    void mainPageControlChange();
    void actionExecute(int key);

    // The run window while it is docked into timingPanel (app::CreateRunForm); null before and after.
    TRunWindowLink* runWindow = nullptr;
    TProtocolsPageLink protocolsPage;
    // The RMonitor serial settings live in this dialog's two lists (set by main when it is created);
    // RMonitorPortText and RMonitorBaudText give their texts (CP1251), "COM1" and "9600" without it.
    TrMonitorSettingsForm* rMonitorSettingsForm = nullptr;
    std::string RMonitorPortText() const;
    std::string RMonitorBaudText() const;
    // Other windows reached by the main window; set where the windows are wired (app::TProgramWindows,
    // app::DockEditor, app::DockRegistrationPage). The docked pages are children of this window: a
    // page deleted first is let go of here by itself.
    TselectRaceForm* selectRaceForm = nullptr;
    TnewEventForm* newEventForm = nullptr;
    QPointer<TregistrationForm> registrationForm;
    QPointer<TEventForm> eventForm;
    // Shows the scoreboard image window with this controller (main.cpp: scoreboardCustom).
    std::function<void(IDynplakora*)> showScoreboardImage;

    QTabWidget* mainPageControl;
    // A drag that rests on a page's tab brings the page to the front (a competitor dragged from the
    // registration page to the run window's lists).
    gui::TTabDragSwitch* pageDragSwitch;
    QWidget* tsRegPage;
    QWidget* tsTimingPage;
    QWidget* tsReports;
    QWidget* regPanel;
    QWidget* eventPanel;
    QWidget* schedulePanel;
    QGroupBox* gbSchedule;
    QWidget* timingPanel;
    QWidget* protPanel;
    TEditableListView* lvSchedule;
    QAction* mNewEvent;
    QAction* mEditEvent;
    QAction* mLoadEvent;
    QAction* N8;
    QAction* N2;
    QAction* N4;
    QAction* D1;
    QAction* N7;
    QAction* Y1;
    QAction* mRunSettings;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    class ConfigTarget;
    // What the main window does around the session: the run being timed is stored in the event, the
    // schedule lists and the editor's tree show it bold and the shown run green, and a closed run's
    // results reach the pilots table.
    void ActiveRunChanged(TRun* run, TActiveRunChange how) override;
    void ScheduleChanged() override { RepaintSchedules(); }
    void RunClosed(TRun& run, bool withPoints) override;
    void RepaintSchedules();
    QWidget* MakePanel(QWidget* parent, gui::TAlignLayout* layout, const char* name, int align, int width);
    void BuildMenu();
    void BuildSchedule();
    void UpdateCaption();
    void CloseEvent();
    void ShowArchiveError(const app::TArchiveError& error);
    // The folder both archive dialogs open in: the one the last export or import chose, else (and
    // when that folder is gone) the documents folder that holds the data root.
    QString ArchiveFolder() const;
    // Before a command leaves the open event: a run being timed is left only when the operator says
    // so ("Да"); true then, or when no run is being timed. The question runs an event loop of its
    // own, during which passings still reach the run: nothing is held across it.
    bool LeaveRunBeingTimed();
    // The picker's selected row; null when none is, or when its event file cannot be read (said so).
    const app::TRaceItem* ChosenRace();
    // The operator is told that this file of an event (its event file, its registry) cannot be read.
    void ShowUnreadableEvent(const std::string& eventFile);
    // OpenEvent, but an event file that cannot be read is said so in the program's own words and
    // false is returned, with no event open; the folder stays as it is on disk.
    bool OpenReadableEvent(const std::string& folder);
    // Opens the folder chosen by the operator; when its event cannot be read (said so) the event that
    // was open is opened again. False then.
    bool OpenChosenEvent(const std::string& folder);
    // The event and the hits files of its runs whose passings are in memory, written and waited
    // for; false when any of them could not be written.
    bool SaveEventWhole();
    void ShowEventSaveError();
    // The program's message that file could not be written.
    void ShowWriteFailed(const std::string& file);
    // Writes the event file of targetFolder whole through the one writer (through a link too): its
    // header-only "default.tmp", then the groups, runs and protocols of the event in sourceFolder;
    // "default.tmp" goes either way. False, said so, when it could not be written: the event file is
    // as it was.
    bool CarryGroupsAndRuns(const std::string& sourceFolder, const std::string& targetFolder);
    // What the check before an import of groups and runs found.
    enum class TCarryCheck { Readable, Unreadable, NotWritten };
    // Whether the groups, runs and protocols that CarryGroupsAndRuns takes from the event in
    // sourceFolder can be read, and hold every group and run the source event reads with: an import
    // never leaves the open event without them. They are copied beside the file they will go into
    // (targetEventFile, through a link to where it leads), on its disk, read there and removed again:
    // a copy that cannot be written there is NotWritten.
    TCarryCheck CheckCarriedLines(const std::string& sourceFolder, const std::string& targetEventFile);
    // Whether a registration import from sourceFolder can go ahead, asked before anything of the open
    // event is saved or replaced: true when its registry reads whole as an event reads its own, or it
    // has none (no "default.reg" in any letter case). False, said so naming the file, when there is
    // one that cannot be read (a link to nowhere or to a FIFO, a FIFO, line ends lost): it is never
    // taken for a source with nothing to copy.
    bool SourceRegistryReadable(const std::string& sourceFolder);
    // Copies the registry file of sourceFolder over target through the one writer; a source without
    // one copies nothing. False, said so, when it cannot be read or the write failed: target is as it
    // was.
    bool CopyRegistration(const std::string& sourceFolder, const std::string& target);
    std::vector<QWidget*> ConfigControls() const;   // both passes, in walk order
    void LayOutHiddenPages();
    TRun* SelectedScheduleRun() const;
    // The window's place: the client area, the frame around it, the file's bounds of the two.
    app::TBounds ClientNow() const;
    app::TFrameMargins FrameNow() const;
    app::TBounds FramedNow() const;
    void FollowPlacement();
    // Puts the window back to the file's bounds of the normal state.
    void PlaceNormal(const app::TBounds& framed);

    TRunSession& session_;
    std::string dataRoot;
    std::string eventsFolder;
    // Where the last archive was exported to or imported from; empty before the first. Kept for
    // the program's run only, as the configuration file has no line for it.
    std::string archiveFolder_;
    // Before the event: it announces its close here when it goes with the window.
    TEventNotices notices_;
    std::unique_ptr<TSportEvent> currentEvent;
    gui::TWindowBridge bridge_;
    bool shown_ = false;
    app::TWindowPlacement placement_;   // the normal state's bounds, kept through a maximise
};
