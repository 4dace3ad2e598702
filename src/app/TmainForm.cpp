#include "app/TmainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QWindow>
#include <climits>
#include <cstdlib>
#include <functional>

#include "app/EventFolders.h"
#include "app/RaceArchive.h"
#include "app/Fregistration.h"
#include "app/Frmonitorsettings.h"
#include "app/TnewEventForm.h"
#include "app/TselectRaceForm.h"
#include "app/fEventForm.h"
#include "controls/TEditableListView.h"
#include "engine/TRun.h"
#include "model/TEventFiles.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/gui/align.h"
#include "platform/gui/colors.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/drag.h"
#include "platform/gui/events.h"
#include "platform/gui/graphics.h"
#include "platform/gui/keys.h"
#include "platform/gui/PrintPicture.h"
#include "platform/gui/panel.h"
#include "platform/gui/qtext.h"
#include "platform/gui/screen.h"
#include "platform/datetime.h"
#include "platform/linereading.h"
#include "platform/paths.h"
#include "platform/savefailures.h"
#include "platform/strings.h"
#include "platform/textfile.h"
#include "reports/DefaultTemplate.h"
#include "reports/ReportTemplate.h"

namespace {

// Pictures of report templates, read by Qt for the Qt-free reports.
std::shared_ptr<const TGraphic> ReadReportPicture(const std::string& path)
{
    auto picture = std::make_shared<TPrintPicture>();
    return picture->LoadFromFile(path) ? picture : nullptr;
}

using gui::FromAnsi;
using gui::ToAnsi;

// Two paths of one folder on disk.
bool SameFolder(const std::string& a, const std::string& b)
{
    const std::string x = platform::RealPath(a);
    return !x.empty() && x == platform::RealPath(b);
}

const QString kArchiveFilter = QStringLiteral("Данные гонки|*.qr");

constexpr int kPositionScreenCenter = 4;   // the class library's number for "centred on the screen"

bool IsNormalState(Qt::WindowStates state)
{
    return !(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

app::TBounds Bounds(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

} // namespace

// Applies the configuration file's lines to the main window and its controls.
class TmainForm::ConfigTarget : public app::IConfigTarget {
public:
    explicit ConfigTarget(TmainForm& form) : form_(form), main_(form.FramedNow()) {}
    void MigrateEventFolders() override { form_.MigrateEventFolders(); }
    void SelectWindow(const std::string& name) override
    {
        target_ = nullptr;
        const QString wanted = QString::fromStdString(name);
        if (form_.objectName() == wanted) {
            target_ = &form_;
            return;
        }
        for (QWidget* control : form_.ConfigControls()) {
            if (control->objectName() == wanted) {
                target_ = control;
                return;
            }
        }
    }
    void SetBound(app::TBoundKind kind, int value) override
    {
        if (!target_) return;
        QRect r = target_->geometry();
        if (target_ == &form_) {
            // Gathered, and put back once the whole file is read (PlaceMainWindow).
            switch (kind) {
            case app::TBoundKind::Left: main_.left = value; break;
            case app::TBoundKind::Top: main_.top = value; break;
            case app::TBoundKind::Width: main_.width = value; break;
            case app::TBoundKind::Height: main_.height = value; break;
            }
            mainBoundsRead_ = true;
            return;
        }
        // A control in an align layout keeps its alignment: only the size the alignment leaves free stays.
        if (auto* layout = dynamic_cast<gui::TAlignLayout*>(target_->parentWidget() ? target_->parentWidget()->layout() : nullptr)) {
            const gui::TAlign align = layout->AlignOf(target_);
            const bool horizontal = align == gui::TAlign::alLeft || align == gui::TAlign::alRight;
            const bool vertical = align == gui::TAlign::alTop || align == gui::TAlign::alBottom;
            if ((horizontal && kind == app::TBoundKind::Width) || (vertical && kind == app::TBoundKind::Height))
                layout->SetSize(target_, value);
            if (align != gui::TAlign::alNone) return;
        }
        switch (kind) {
        case app::TBoundKind::Left: r.moveLeft(value); break;
        case app::TBoundKind::Top: r.moveTop(value); break;
        case app::TBoundKind::Width: r.setWidth(value); break;
        case app::TBoundKind::Height: r.setHeight(value); break;
        }
        target_->setGeometry(r);
    }
    void SetState(int state) override
    {
        if (target_ == &form_) state_ = state;
    }
    // The state goes on last: the bounds in the file are the normal ones, and bounds set on a
    // maximised window would take the maximise back.
    void ApplyState()
    {
        if (state_ < 0) return;
        form_.setWindowState(state_ == 2 ? Qt::WindowMaximized : state_ == 1 ? Qt::WindowMinimized : Qt::WindowNoState);
    }
    // The main window's bounds read go on before the state. Bounds saved on a larger screen, or on
    // a screen no longer there, are brought back onto the available area of the screen the window
    // then stands on (the primary screen when none): its caption and menu must be reachable.
    void PlaceMainWindow()
    {
        if (!mainBoundsRead_) return;
        const QSize frameExtra = form_.frameGeometry().size() - form_.size();
        QRect frame(main_.left, main_.top, main_.width + frameExtra.width(), main_.height + frameExtra.height());
        QScreen* screen = QGuiApplication::screenAt(frame.center());
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (screen) frame = gui::FitInto(frame, screen->availableGeometry());
        form_.PlaceNormal({frame.x(), frame.y(), frame.width() - frameExtra.width(), frame.height() - frameExtra.height()});
    }
    void SetShowSectors(bool ticked) override
    {
        if (form_.runWindow) form_.runWindow->SetShowSectors(ticked);
    }
    void SetSerialPort(const std::string& text) override
    {
        if (form_.rMonitorSettingsForm) form_.rMonitorSettingsForm->cbPortName->setEditText(FromAnsi(text));
    }
    void SetBaudRate(const std::string& text) override
    {
        if (form_.rMonitorSettingsForm) form_.rMonitorSettingsForm->cbBaudrate->setEditText(FromAnsi(text));
    }

private:
    TmainForm& form_;
    QWidget* target_ = nullptr;
    int state_ = -1;   // none read
    app::TBounds main_;   // the main window's bounds: its frame's corner, its client area's size
    bool mainBoundsRead_ = false;
};

TmainForm::TmainForm(const std::string& dataRoot_, TRunSession& session, QWidget* owner)
    : QMainWindow(owner), session_(session), dataRoot(dataRoot_), bridge_(this, [](uint32_t, uintptr_t, intptr_t) {})
{
    setObjectName(QStringLiteral("mainForm"));
    setWindowTitle(QStringLiteral("Varnetik"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(1008, 677);
    if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());

    mainPageControl = new QTabWidget(this);
    mainPageControl->setObjectName(QStringLiteral("mainPageControl"));
    setCentralWidget(mainPageControl);

    tsRegPage = new QWidget;
    tsRegPage->setObjectName(QStringLiteral("tsRegPage"));
    auto* regLayout = new gui::TAlignLayout(tsRegPage);
    regPanel = MakePanel(tsRegPage, regLayout, "regPanel", static_cast<int>(gui::TAlign::alLeft), 489);
    (new gui::TSplitter(tsRegPage, regLayout, gui::TAlign::alLeft, 6))->setObjectName(QStringLiteral("Splitter1"));
    eventPanel = MakePanel(tsRegPage, regLayout, "eventPanel", static_cast<int>(gui::TAlign::alClient), -1);
    mainPageControl->addTab(tsRegPage, QStringLiteral("Регистрация"));

    tsTimingPage = new QWidget;
    tsTimingPage->setObjectName(QStringLiteral("tsTimingPage"));
    auto* timingLayout = new gui::TAlignLayout(tsTimingPage);
    schedulePanel = MakePanel(tsTimingPage, timingLayout, "schedulePanel", static_cast<int>(gui::TAlign::alLeft), 257);
    (new gui::TSplitter(tsTimingPage, timingLayout, gui::TAlign::alLeft, 6))->setObjectName(QStringLiteral("Splitter2"));
    timingPanel = MakePanel(tsTimingPage, timingLayout, "timingPanel", static_cast<int>(gui::TAlign::alClient), -1);
    mainPageControl->addTab(tsTimingPage, QStringLiteral("Хронометраж"));

    tsReports = new QWidget;
    tsReports->setObjectName(QStringLiteral("tsReports"));
    auto* reportsLayout = new gui::TAlignLayout(tsReports);
    protPanel = MakePanel(tsReports, reportsLayout, "protPanel", static_cast<int>(gui::TAlign::alClient), -1);
    mainPageControl->addTab(tsReports, QStringLiteral("Протоколы"));
    mainPageControl->setCurrentIndex(0);
    connect(mainPageControl, &QTabWidget::currentChanged, this, gui::Guarded([this] { mainPageControlChange(); }));
    pageDragSwitch = new gui::TTabDragSwitch(mainPageControl);

    BuildSchedule();
    BuildMenu();

    static const int fKeys[] = {115, 116, 119, 120, 121};
    for (int key : fKeys) gui::AddWindowShortcut(this, key, gui::TShiftState(), gui::Guarded([this, key] { actionExecute(key); }));
    session_.AddListener(this);
}

TmainForm::~TmainForm()
{
    session_.RemoveListener(this);
    // The editor is a child and outlives this part of the window.
    if (eventForm) eventForm->ForgetMainWindow();
}

void TmainForm::ActiveRunChanged(TRun* run, TActiveRunChange how)
{
    if (how != TActiveRunChange::kRaceControl) return;
    SetActiveRun(run);
    RepaintSchedules();
}

void TmainForm::RunClosed(TRun&, bool)
{
    if (registrationForm) registrationForm->bResultsRecalcClick();
}

void TmainForm::RepaintSchedules()
{
    lvSchedule->Repaint();
    if (eventForm) {
        eventForm->lvSchedule->Repaint();
        eventForm->tvEvent->update();
    }
}

QWidget* TmainForm::MakePanel(QWidget* parent, gui::TAlignLayout* layout, const char* name, int align, int width)
{
    // A panel of the class library without its outer bevel, in the button face colour.
    auto* panel = new gui::TPanel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->SetBevelOuter(gui::TBevel::bvNone);
    panel->setMinimumWidth(100);
    layout->Add(panel, static_cast<gui::TAlign>(align), width);
    return panel;
}

void TmainForm::BuildSchedule()
{
    auto* layout = static_cast<gui::TAlignLayout*>(schedulePanel->layout());
    gbSchedule = new QGroupBox(QStringLiteral("Расписание"), schedulePanel);
    gbSchedule->setObjectName(QStringLiteral("gbSchedule"));
    layout->Add(gbSchedule, gui::TAlign::alClient);
    auto* boxLayout = new gui::TAlignLayout(gbSchedule);
    boxLayout->setContentsMargins(2, 15, 2, 2);
    lvSchedule = new TEditableListView(gbSchedule);
    lvSchedule->setObjectName(QStringLiteral("lvSchedule"));
    boxLayout->Add(lvSchedule, gui::TAlign::alClient);
    lvSchedule->SetOwnerData(true);
    // Widths for whole texts in the panel's design width: "10:00", "Квалификация 1", "Картинг 125".
    lvSchedule->AddColumn(QStringLiteral("Время"), 50);
    lvSchedule->AddColumn(QStringLiteral("Событие"), 100);
    lvSchedule->AddColumn(QStringLiteral("Группа"), 90);
    lvSchedule->OnData = [this](gui::TListItem& item) { TEventForm::ScheduleRowData(currentEvent.get(), item); };
    lvSchedule->OnGetFontForItem = [this](int row, gui::TFont* font) { lvScheduleGetFontForItem(row, font); };
    lvSchedule->OnDblClick = gui::Guarded([this] { lvScheduleDblClick(); });
    lvSchedule->OnKeyDown = [this](int& key, gui::TShiftState) {
        if (key == 13) gui::Guarded([this] { lvScheduleDblClick(); })();
    };
    mRunSettings = new QAction(QStringLiteral("Настройки заезда"), lvSchedule);
    mRunSettings->setObjectName(QStringLiteral("mRunSettings"));
    lvSchedule->setContextMenuPolicy(Qt::ActionsContextMenu);
    lvSchedule->addAction(mRunSettings);
    connect(mRunSettings, &QAction::triggered, this, gui::Guarded([this] { mRunSettingsClick(); }));
}

void TmainForm::BuildMenu()
{
    auto add = [this](QMenu* menu, QAction*& action, const char* name, const QString& caption, std::function<void()> handler) {
        action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        if (handler) connect(action, &QAction::triggered, this, gui::Guarded(std::move(handler)));
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("N11"));
    add(file, mNewEvent, "mNewEvent", QStringLiteral("Новая гонка"), [this] { mNewEventClick(); });
    mNewEvent->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    add(file, mEditEvent, "mEditEvent", QStringLiteral("Редактировать гонку"), [this] { mEditEventClick(); });
    add(file, mLoadEvent, "mLoadEvent", QStringLiteral("Загрузить гонку"), [this] { mLoadEventClick(); });
    mLoadEvent->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    add(file, N8, "N8", QStringLiteral("Импорт регистрационных данных"), [this] { N8Click(); });
    file->addSeparator();
    add(file, N2, "N2", QStringLiteral("Экспорт данных гонки"), [this] { N2Click(); });
    add(file, N4, "N4", QStringLiteral("Импорт данных гонки"), [this] { N4Click(); });
    file->addSeparator();
    add(file, D1, "D1", QStringLiteral("Выход"), [this] { D1Click(); });
    QMenu* board = menuBar()->addMenu(QStringLiteral("Табло"));
    board->setObjectName(QStringLiteral("N6"));
    add(board, N7, "N7", QStringLiteral("Изображение"), [this] { N7Click(); });
    add(board, Y1, "Y1", QStringLiteral("Настройки"), [this] { Y1Click(); });
}

void TmainForm::N7Click()
{
    if (showScoreboardImage) showScoreboardImage(session_.Libraries().Scoreboard());
}

std::string TmainForm::ConfigPath() const { return dataRoot + "/Data/config.ini"; }

void TmainForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (shown_) return;   // shown once, when the message loop starts
    shown_ = true;
    gui::Guarded([this] { FormShow(); })();
}

void TmainForm::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    FollowPlacement();
}

void TmainForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    FollowPlacement();
}

app::TBounds TmainForm::ClientNow() const { return Bounds(geometry()); }

app::TFrameMargins TmainForm::FrameNow() const
{
    const QRect client = geometry(), frame = frameGeometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(), frame.bottom() - client.bottom()};
}

app::TBounds TmainForm::FramedNow() const { return app::FramedBounds(ClientNow(), FrameNow()); }

void TmainForm::FollowPlacement() { placement_.Placed(ClientNow(), FrameNow(), IsNormalState(windowState())); }

void TmainForm::PlaceNormal(const app::TBounds& framed)
{
    resize(framed.width, framed.height);
    move(framed.left, framed.top);
    // Before the window manager has framed the window its frame is not known here, and move() put
    // the client area's corner where the frame's belongs; the window manager is asked to put the
    // frame's corner there instead.
    if (QWindow* window = windowHandle()) window->setFramePosition(QPoint(framed.left, framed.top));
    placement_.Restored(framed);
}

void TmainForm::closeEvent(QCloseEvent* e)
{
    gui::Guarded([this] { FormClose(); })();
    QMainWindow::closeEvent(e);
}

void TmainForm::FormShow()
{
    eventsFolder = dataRoot;
    platform::CreateDirectory(dataRoot + "/Data");
    platform::CreateDirectory(dataRoot + "/Data/Events");
    platform::CreateDirectory(dataRoot + "/Data/Events/Default");
    eventsFolder = dataRoot + "/Data/Events";
    // An import killed midway: its event folder is made whole before any event is opened.
    app::CleanUpRaceImports(dataRoot + "/Data");
    // The built-in template that could not be written is listed with the other saves that failed.
    platform::SaveFailures().Report(dataRoot + "/Data/Reports/default.xml", reports::PrepareReportTemplates(dataRoot));
    reports::SetPictureReader(ReadReportPicture);
    CloseEvent();
    LoadConfig();
    session_.RMonitor().State()->SetSerialPort(RMonitorPortText(), RMonitorBaudText());
}

std::string TmainForm::RMonitorPortText() const
{
    if (!rMonitorSettingsForm) return "COM1";
    return ToAnsi(rMonitorSettingsForm->cbPortName->currentText());
}

std::string TmainForm::RMonitorBaudText() const
{
    if (!rMonitorSettingsForm) return "9600";
    return ToAnsi(rMonitorSettingsForm->cbBaudrate->currentText());
}

void TmainForm::FormClose() { SaveConfig(); }

void TmainForm::SetActiveRun(TRun* run)
{
    if (!currentEvent) return;
    currentEvent->SetActiveRun(run);
    currentEvent->Save(AnsiString(), false);
}

std::vector<QWidget*> TmainForm::ConfigControls() const
{
    std::vector<QWidget*> controls;
    // Popup menus and dialogs owned by a page are windows of their own, not controls of the page.
    auto widgetChildren = [](const QWidget* parent) {
        std::vector<QWidget*> out;
        for (QObject* child : parent->children()) {
            if (auto* w = qobject_cast<QWidget*>(child); w && !w->objectName().isEmpty() && !w->isWindow()) out.push_back(w);
        }
        return out;
    };
    const int pages = mainPageControl->count();
    for (int p = 0; p < pages; ++p) {
        for (QWidget* child : widgetChildren(mainPageControl->widget(p))) controls.push_back(child);
    }
    for (int p = 0; p < pages; ++p) {
        for (QWidget* first : widgetChildren(mainPageControl->widget(p))) {
            for (QWidget* second : widgetChildren(first)) {
                for (QWidget* third : widgetChildren(second)) controls.push_back(third);
            }
        }
    }
    return controls;
}

void TmainForm::SaveConfig()
{
    app::TConfigData data;
    data.eventPath = currentEvent ? currentEvent->GetFolder() : std::string();
    data.mainName = objectName().toStdString();
    data.state = windowState() & Qt::WindowMaximized ? 2 : windowState() & Qt::WindowMinimized ? 1 : 0;
    data.position = kPositionScreenCenter;
    // The bounds to come back to: those of the normal state, whatever the state now.
    data.mainBounds = IsNormalState(windowState()) ? FramedNow() : placement_.Normal();
    LayOutHiddenPages();
    for (QWidget* control : ConfigControls()) {
        const QRect r = control->geometry();
        data.blocks.push_back({control->objectName().toStdString(), {r.x(), r.y(), r.width(), r.height()}});
    }
    data.showSectors = runWindow && runWindow->ShowSectors();
    data.serialPort = RMonitorPortText();
    data.baudRate = RMonitorBaudText();
    // A write that fails leaves the old file and is listed with the other saves that failed.
    platform::SaveFailures().Report(ConfigPath(), app::SaveConfigFile(ConfigPath(), data));
}

void TmainForm::LayOutHiddenPages()
{
    // A page that was never shown was never laid out: its controls still have the bounds they were
    // made with. Each is laid out at the size the shown page has, as showing it would.
    QWidget* current = mainPageControl->currentWidget();
    if (!current) return;
    const QSize size = current->size();
    std::function<void(QWidget*)> layOut = [&layOut](QWidget* widget) {
        if (QLayout* layout = widget->layout()) layout->setGeometry(widget->contentsRect());
        for (QObject* child : widget->children()) {
            if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) layOut(w);
        }
    };
    for (int p = 0; p < mainPageControl->count(); ++p) {
        QWidget* page = mainPageControl->widget(p);
        if (page == current || page->isVisible()) continue;
        page->resize(size);
        layOut(page);
    }
}

void TmainForm::LoadConfig()
{
    ConfigTarget target(*this);
    std::string folder = app::ReadConfig(ConfigPath(), eventsFolder + "/Default", target);
    target.PlaceMainWindow();
    target.ApplyState();
    // One fallback folder, the one FormShow made: a case-sensitive file system must not get two.
    const std::string fallback = eventsFolder + "/Default";
    // An event file that is there but cannot be opened (a dangling symlink) is tried, and said so.
    if (!platform::EntryExists(platform::FindNoCase(folder, "default.evt"))) folder = fallback;
    // An event that cannot be read is left as it is on disk, and the default event is opened in its
    // place as for a missing one: the operator can go on working and delete or mend that folder.
    if (!OpenReadableEvent(folder) && !SameFolder(folder, fallback)) OpenReadableEvent(fallback);
}

void TmainForm::MigrateEventFolders() { app::MigrateEventFolderNames(eventsFolder); }

void TmainForm::CloseEvent()
{
    if (!currentEvent) return;
    // Whatever holds a pointer into the event lets go of it before anything is saved or freed.
    currentEvent->AnnounceClose();
    currentEvent->Save(AnsiString(), false);
    currentEvent.reset();
    lvSchedule->SetItemCount(0);
}

void TmainForm::UpdateCaption()
{
    // A name of several lines reads on one line in the title bar, its lines apart by a space.
    setWindowTitle(QStringLiteral("Varnetik - ") + (currentEvent ? FromAnsi(platform::OneLine(currentEvent->GetName())) : QString()));
}

void TmainForm::OpenEvent(const std::string& folder)
{
    CloseEvent();
    currentEvent = std::make_unique<TSportEvent>(AnsiString(), eventsFolder, bridge_.Handle(), folder);
    currentEvent->SetNotices(&notices_);
    if (registrationForm) registrationForm->SetRegistrationFile(folder + "/default.reg");
    if (eventForm) {
        eventForm->SetEvent(currentEvent.get());   // the tree and both schedule lists
    } else {
        currentEvent->RebuildSchedule();
        lvSchedule->SetItemCount(currentEvent->GetScheduleCount());
        lvSchedule->Repaint();
    }
    UpdateCaption();
    TRun* active = currentEvent->GetActiveRun();
    session_.SetActiveRun(active);
    session_.ShowRun(active);
    currentEvent->Save(AnsiString(), false);
    // Last, as the pilots table reads the runs of the event.
    if (registrationForm) registrationForm->ShowEvent();
    if (protocolsPage.eventOpened) protocolsPage.eventOpened();
}

TRun* TmainForm::SelectedScheduleRun() const
{
    const int row = lvSchedule->ItemIndex();
    if (!currentEvent || row < 0 || row >= currentEvent->GetScheduleCount()) return nullptr;
    return currentEvent->GetScheduleRun(row);
}

void TmainForm::lvScheduleDblClick()
{
    TRun* run = SelectedScheduleRun();
    if (!run) return;   // no row selected: nothing happens
    mainPageControl->setCurrentWidget(tsTimingPage);
    session_.ShowRun(run);
    lvSchedule->Repaint();
}

void TmainForm::lvScheduleGetFontForItem(int row, gui::TFont* font)
{
    if (!currentEvent || row < 0 || row >= currentEvent->GetScheduleCount()) return;
    TRun* run = currentEvent->GetScheduleRun(row);
    TRun* active = session_.ActiveRun();
    TRun* shown = session_.ShownRun();
    font->Font.setBold(run == active);
    if (Has(run->GetRunState(), TRunState::Finished)) {
        font->Color = 0x808080;
    } else {
        font->Color = run == shown ? 0x008000 : gui::clBlack;
    }
}

void TmainForm::mRunSettingsClick()
{
    TRun* run = SelectedScheduleRun();
    if (!run || !eventForm) return;
    TRun* shown = session_.ShownRun();
    // The tree's nodes in index order: each group, then its runs.
    gui::TTreeView* tree = eventForm->tvEvent;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        gui::TTreeNode* group = tree->topLevelItem(g);
        gui::TTreeNode* found = gui::TTreeView::Data(group) == run ? group : nullptr;
        for (int r = 0; !found && r < group->childCount(); ++r)
            if (gui::TTreeView::Data(group->child(r)) == run) found = group->child(r);
        if (!found) continue;
        tree->SetSelected(found);
        eventForm->tvEventDblClick();
        if (shown) {
            session_.ResultsEdited();
            session_.LogEdited();
        }
        return;
    }
}

void TmainForm::mainPageControlChange()
{
    // Back on the registration page the editor shows the selected run's line-up again.
    if (mainPageControl->currentWidget() == tsRegPage && eventForm) eventForm->tvEventChange();
    if (mainPageControl->currentWidget() == tsReports && protocolsPage.show) protocolsPage.show();
}

void TmainForm::actionExecute(int key)
{
    if (runWindow) runWindow->ActionKey(key);
}

int TmainForm::SelectRace()
{
    // Every event is judged by the reading that opens it: one it would refuse is listed as such.
    selectRaceForm->races = app::ListRaces(dataRoot + "/Data/Events", TSportEvent::IsReadable);
    return gui::ShowModal(selectRaceForm);
}

bool TmainForm::RefuseDeleteOpenEvent(const std::string& folder)
{
    if (!currentEvent || !SameFolder(folder, currentEvent->GetFolder())) return false;
    gui::MessageBox(selectRaceForm, QStringLiteral("Нельзя удалить открытую гонку"), QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
    return true;
}

const app::TRaceItem* TmainForm::ChosenRace()
{
    const app::TRaceItem* item = selectRaceForm->Selected();
    if (!item || !item->unreadable) return item;
    ShowUnreadableEvent(platform::FindNoCase(item->folder, "default.evt"));
    return nullptr;
}

void TmainForm::ShowUnreadableEvent(const std::string& eventFile)
{
    gui::MessageBox(this, QString::fromStdString(app::UnreadableEventText(eventFile)), QStringLiteral("Ошибка"),
                    MB_OK | MB_ICONERROR);
}

bool TmainForm::OpenReadableEvent(const std::string& folder)
{
    try {
        OpenEvent(folder);
        return true;
    } catch (const EConvertError&) {
        // An impossible date in the header or in a run section: the class library's words mean
        // nothing to the operator.
        ShowUnreadableEvent(platform::FindNoCase(folder, "default.evt"));
        return false;
    }
}

bool TmainForm::OpenChosenEvent(const std::string& folder)
{
    const std::string previous = currentEvent ? currentEvent->GetFolder() : std::string();
    if (OpenReadableEvent(folder)) return true;
    if (!previous.empty() && !SameFolder(previous, folder)) OpenReadableEvent(previous);
    return false;
}

bool TmainForm::LeaveRunBeingTimed()
{
    const TRun* timed = session_.RunBeingTimed();
    if (!timed) return true;
    const QString question = QStringLiteral("Оставить заезд '") + FromAnsi(timed->GetName()) +
                             QStringLiteral("' без хронометража?\r\nПрохождения, пришедшие после этого, в заезд не попадут!");
    return gui::MessageBox(this, question, QStringLiteral("Требуется подтверждение"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TmainForm::mLoadEventClick()
{
    if (!LeaveRunBeingTimed()) return;
    selectRaceForm->cbRegistration->setVisible(false);
    selectRaceForm->cbGroupsAndRuns->setVisible(false);
    if (SelectRace() != gui::mrOk) return;
    const app::TRaceItem* item = ChosenRace();
    if (!item) return;
    if (!OpenChosenEvent(item->folder)) return;
    SaveConfig();
}

void TmainForm::mEditEventClick()
{
    if (!currentEvent) return;
    newEventForm->Fill(*currentEvent);
    if (gui::ShowModal(newEventForm) != gui::mrOk) return;
    newEventForm->TakeInto(*currentEvent, true);
    if (!currentEvent->Save(AnsiString(), false)) ShowEventSaveError();
    SaveConfig();
    UpdateCaption();
}

void TmainForm::mNewEventClick()
{
    if (!LeaveRunBeingTimed()) return;
    std::string source;
    bool carryOver = false;
    if (gui::MessageBox(this, QStringLiteral("Использовать данные предыдущих гонок?"), QString(), MB_YESNO | MB_ICONQUESTION) ==
        gui::mrYes) {
        selectRaceForm->cbRegistration->setVisible(true);
        selectRaceForm->cbGroupsAndRuns->setVisible(true);
        if (SelectRace() == gui::mrOk && selectRaceForm->Selected()) {
            if (!ChosenRace()) return;   // its event file cannot be read: said so
            source = selectRaceForm->Selected()->folder;
            // Nor can its registry: said so before anything is opened or made.
            if (selectRaceForm->cbRegistration->isChecked() && !SourceRegistryReadable(source)) return;
            if (!OpenChosenEvent(source)) return;
            newEventForm->Fill(*currentEvent);
            carryOver = true;
        }
    }
    if (!carryOver) newEventForm->FillBlank(platform::DateOf(platform::Now()));
    if (gui::ShowModal(newEventForm) != gui::mrOk) return;

    if (registrationForm) registrationForm->ClearLists();
    CloseEvent();
    const std::string folder = eventsFolder + "/" + app::NewGuidText();
    auto event = std::make_unique<TSportEvent>(newEventForm->EventName(), eventsFolder, bridge_.Handle(), folder);
    newEventForm->TakeInto(*event, false);
    if (carryOver) {
        const std::string eventFile = folder + "/default.evt";
        const std::string tmpFile = folder + "/default.tmp";
        // Both saves run, the second putting the event file path back.
        const bool headSaved = event->Save(tmpFile, true);
        const bool saved = event->Save(eventFile, false) && headSaved;
        event.reset();
        if (!saved) {
            ShowWriteFailed(eventFile);
        } else if (!selectRaceForm->cbGroupsAndRuns->isChecked() || CarryGroupsAndRuns(source, folder)) {
            if (selectRaceForm->cbRegistration->isChecked()) CopyRegistration(source, folder + "/default.reg");
        }
    } else {
        currentEvent = std::move(event);
        currentEvent->SetNotices(&notices_);
    }
    OpenEvent(folder);
    SaveConfig();
    UpdateCaption();
}

void TmainForm::ShowWriteFailed(const std::string& file)
{
    gui::MessageBox(this, QString::fromStdString(app::WriteFailedText(file)), QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
}

bool TmainForm::CarryGroupsAndRuns(const std::string& sourceFolder, const std::string& targetFolder)
{
    // Over the names the folder already has, in whatever letter case: never a second spelling.
    const std::string eventFile = platform::FindNoCase(targetFolder, "default.evt");
    const std::string tmpFile = platform::FindNoCase(targetFolder, "default.tmp");
    // The old file goes only once the new one is complete and on the disk; a write that fails part
    // way leaves it whole.
    const bool carried = app::CopyCarriedLines(platform::FindNoCase(sourceFolder, "default.evt"), eventFile, tmpFile);
    platform::DeleteFile(tmpFile);
    if (!carried) ShowWriteFailed(eventFile);
    return carried;
}

TmainForm::TCarryCheck TmainForm::CheckCarriedLines(const std::string& sourceFolder, const std::string& targetEventFile)
{
    const std::string sourceFile = platform::FindNoCase(sourceFolder, "default.evt");
    const std::optional<TSportEvent::TContentCount> held = TSportEvent::CountContent(sourceFile);
    std::string lines;
    if (!held || !app::CarriedLines(sourceFile, lines)) return TCarryCheck::Unreadable;
    // The lines as they will arrive, read alone: what the copy makes of a line is what is read. They
    // are written where they will go, so a disk that cannot take them refuses the import before
    // anything of the open event is written.
    std::optional<TSportEvent::TContentCount> arrives;
    if (!platform::WithTrialCopy(targetEventFile, lines, [&arrives](const std::string& copy) { arrives = TSportEvent::CountContent(copy); }))
        return TCarryCheck::NotWritten;
    return arrives && arrives->groups >= held->groups && arrives->runs >= held->runs ? TCarryCheck::Readable : TCarryCheck::Unreadable;
}

bool TmainForm::SourceRegistryReadable(const std::string& sourceFolder)
{
    // Read as the event reads its own registry: none at all has nothing to copy, as ever; one whose
    // line ends were lost would leave the event without its competitors.
    if (TEventFiles::RegistryReadsWhole(sourceFolder + "/default.evt")) return true;
    ShowUnreadableEvent(platform::FindNoCase(sourceFolder, "default.reg"));
    return false;
}

bool TmainForm::CopyRegistration(const std::string& sourceFolder, const std::string& target)
{
    // Checked and read again when copied: an import from the open event itself copies what its save
    // just wrote.
    if (!SourceRegistryReadable(sourceFolder)) return false;
    const std::string registry = platform::FindNoCase(sourceFolder, "default.reg");
    if (!platform::EntryExists(registry)) return true;
    std::string bytes;
    if (!platform::ReadWholeFile(registry, bytes)) {
        ShowUnreadableEvent(registry);
        return false;
    }
    if (platform::WriteFileAtomic(target, bytes)) return true;
    ShowWriteFailed(target);
    return false;
}

void TmainForm::N8Click()
{
    if (!currentEvent) return;   // nothing to import into
    selectRaceForm->cbRegistration->setVisible(true);
    selectRaceForm->cbGroupsAndRuns->setVisible(true);
    if (SelectRace() != gui::mrOk || !ChosenRace()) return;
    const std::string source = selectRaceForm->Selected()->folder;
    if (!platform::DirectoryExists(source) || !currentEvent) return;
    const std::string folder = currentEvent->GetFolder();
    const bool groupsAndRuns = selectRaceForm->cbGroupsAndRuns->isChecked();
    const bool registration = selectRaceForm->cbRegistration->isChecked();
    // A registry there that cannot be read would bring nothing without a word: refused before
    // anything of the open event is saved or replaced, and the event stays open as it is.
    if (registration && !SourceRegistryReadable(source)) return;
    if (groupsAndRuns) {
        // Lines that cannot be read, or not written beside the open event's file, would replace its
        // groups and runs on disk or leave it without them: they are refused before anything is
        // written, and the event stays open as it is.
        const std::string eventFile = platform::FindNoCase(folder, "default.evt");
        switch (CheckCarriedLines(source, eventFile)) {
        case TCarryCheck::Unreadable:
            ShowUnreadableEvent(platform::FindNoCase(source, "default.evt"));
            return;
        case TCarryCheck::NotWritten:
            ShowWriteFailed(eventFile);
            return;
        case TCarryCheck::Readable:
            break;
        }
        // Groups and runs brought in replace the open event's runs, the one being timed among them.
        // The question runs its own event loop: the event is looked at again after it.
        if (!LeaveRunBeingTimed() || !currentEvent || currentEvent->GetFolder() != folder) return;
        // Both saves run, the second putting the event file path back. One that fails keeps the
        // event open: what it holds is on no disk yet.
        const bool headSaved = currentEvent->Save(platform::FindNoCase(folder, "default.tmp"), true);
        if (!currentEvent->Save(eventFile, false) || !headSaved) {
            ShowEventSaveError();
            return;
        }
        currentEvent->AnnounceClose();
        currentEvent.reset();
        lvSchedule->SetItemCount(0);
        // A failed carry leaves the open event's files as they were, its registration included.
        if (!CarryGroupsAndRuns(source, folder)) {
            OpenReadableEvent(folder);
            return;
        }
    }
    CloseEvent();
    if (registration) CopyRegistration(source, platform::FindNoCase(folder, "default.reg"));
    OpenReadableEvent(folder);
}

void TmainForm::Y1Click()
{
    if (!rMonitorSettingsForm || gui::ShowModal(rMonitorSettingsForm) != gui::mrOk) return;
    session_.RMonitor().State()->SetSerialPort(RMonitorPortText(), RMonitorBaudText());
    SaveConfig();
}

void TmainForm::ShowArchiveError(const app::TArchiveError& error)
{
    gui::MessageBox(this, QString::fromStdString(app::ArchiveErrorText(error)), QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
}

void TmainForm::ShowEventSaveError()
{
    gui::MessageBox(this, QStringLiteral("Не удалось сохранить гонку на диск. Изменения пока есть только в памяти программы."),
                    QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
}

QString TmainForm::ArchiveFolder() const
{
    if (!archiveFolder_.empty() && platform::DirectoryExists(archiveFolder_)) return QString::fromStdString(archiveFolder_);
    // Never the working folder (the program's own), where nobody keeps archives.
    return QFileInfo(QString::fromStdString(dataRoot)).path();
}

void TmainForm::N2Click()
{
    // Without an event there is nothing to pack, and libzip would leave an empty archive in place of
    // the file chosen: refused before anything is chosen.
    if (!currentEvent) {
        gui::MessageBox(this, QStringLiteral("Нет открытой гонки."), QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
        return;
    }
    QString fileName = ArchiveFolder();
    if (!gui::SaveFileDialog(this, QStringLiteral("Экспорт данных гонки"), kArchiveFilter, fileName)) return;
    archiveFolder_ = QFileInfo(fileName).absolutePath().toStdString();
    if (QFileInfo(fileName).suffix().isEmpty()) fileName += QStringLiteral(".qr");
    // The dialog ran an event loop of its own.
    if (!currentEvent) return;
    // What was changed travels: passings held in memory and the event are written first, and the
    // folder is packed only once they are on disk. An archive of files left behind by a failed save
    // would carry old data as if it were current.
    if (!SaveEventWhole()) {
        gui::MessageBox(this, QStringLiteral("Не удалось сохранить гонку на диск. Архив не записан."), QStringLiteral("Ошибка"),
                        MB_OK | MB_ICONERROR);
        return;
    }
    // A temporary file that a killed save left is no file of the event.
    if (const app::TArchiveError error =
            app::ExportRaceArchive(currentEvent->GetFolder(), fileName.toStdString(), TSportEvent::IsLeftOverTemporary))
        ShowArchiveError(error);
}

bool TmainForm::SaveEventWhole()
{
    std::vector<TRun*> runs;
    for (int g = 0; g < currentEvent->GetGroupCount(); ++g) {
        const Dravik::TGroup* group = currentEvent->GetGroup(g);
        for (int r = 0; r < group->GetRunsCount(); ++r)
            if (group->GetRun(r)->HitsLoaded()) runs.push_back(group->GetRun(r));
    }
    for (TRun* run : runs) run->SaveHitsFile();
    bool saved = currentEvent->Save(AnsiString(), false);
    // The hits files are written by the writer's thread: each is waited for.
    for (TRun* run : runs) saved = run->SettleHitsFile() && saved;
    return saved;
}

void TmainForm::N4Click()
{
    if (eventsFolder.empty()) return;   // the data folders are made when the window is first shown
    if (!LeaveRunBeingTimed()) return;
    QString fileName = ArchiveFolder();
    if (!gui::OpenFileDialog(this, QStringLiteral("Импорт данных гонки"), kArchiveFilter, fileName)) return;
    archiveFolder_ = QFileInfo(fileName).absolutePath().toStdString();
    // The archive is checked whole before anything is written or closed.
    app::TRaceArchiveImport archive;
    if (const app::TArchiveError error = archive.Open(fileName.toStdString())) {
        ShowArchiveError(error);
        return;
    }
    const std::string target = eventsFolder + "/" + archive.FolderName();
    if (platform::DirectoryExists(target) &&
        gui::MessageBox(this, QStringLiteral("Гонка уже есть, перезаписать?"), QStringLiteral("Подтверждение"),
                        MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // Nothing of the archive is written; the event already there is opened. One that cannot be
        // read is said so and left as it is, and the event that was open stays open, as when it is
        // chosen in the race picker.
        if (OpenChosenEvent(target)) SaveConfig();
        return;
    }
    // Unpacked beside the events folder, so that the finished folder moves into place in one step.
    if (const app::TArchiveError error = archive.Unpack(dataRoot + "/Data")) {
        ShowArchiveError(error);
        return;
    }
    // An open event in the target folder writes its last save there before the archive replaces it.
    const std::string previous = currentEvent ? currentEvent->GetFolder() : std::string();
    const bool replacesOpenEvent = currentEvent && SameFolder(currentEvent->GetFolder(), target);
    if (replacesOpenEvent) CloseEvent();
    if (const app::TArchiveError error = archive.Place(target)) {
        ShowArchiveError(error);
        if (replacesOpenEvent) OpenEvent(target);   // the folder as it was
        return;
    }
    try {
        OpenEvent(target);
    } catch (const EConvertError&) {
        // An event that cannot be read is refused like any bad archive: the folder goes back to what
        // it was and the event that was open is open again.
        const bool reverted = !archive.Revert();
        std::string eventFile = archive.FolderName() + "\\default.evt";
        for (const std::string& name : archive.FileNames())
            if (platform::NameKeyNoCase(name) == "default.evt") eventFile = archive.FolderName() + "\\" + name;
        ShowUnreadableEvent(eventFile);
        if (!previous.empty() && (reverted || !SameFolder(previous, target))) OpenEvent(previous);
        return;
    }
    archive.Commit();
    SaveConfig();
}
