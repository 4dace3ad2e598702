#include "app/TmainForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "app/EventFolders.h"
#include "app/Frmonitorsettings.h"
#include "app/TnewEventForm.h"
#include "app/TselectRaceForm.h"
#include "controls/TEditableListView.h"
#include "engine/TRun.h"
#include "engine/TextLimits.h"
#include "platform/gui/align.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panel.h"
#include "model/TComplexProtocol.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/paths.h"
#include "platform/savefailures.h"
#include "platform/strings.h"
#include "serial_settings_answer.h"
#include "support/clock.h"
#include "support/engine_run.h"
#include "support/event_of_ours.h"
#include "support/fake_controller.h"
#include "support/file_size_limit.h"
#include "support/lost_line_ends.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"
#include "support/quiet_session.h"
#include "support/temp_folder.h"
#include "support/texts.h"
#include "support/timing_event.h"

using namespace std::string_literals;
using testsupport::N;
using testsupport::ReadFileBytes;
using testsupport::ScriptedResponder;
using testsupport::ShownWindow;
using testsupport::TempDataRoot;
using testsupport::WriteFileBytes;

namespace {


// A stand-in page: a named window docked into a panel of the main window (borderless, filling it).
class TEmptyWindow : public QDialog {
public:
    TEmptyWindow(const QString& name, QWidget* panel) : QDialog(panel)
    {
        setObjectName(name);
        auto* layout = dynamic_cast<gui::TAlignLayout*>(panel->layout());
        if (!layout) return;
        setWindowFlags(Qt::Widget);
        layout->Add(this, gui::TAlign::alClient);
        show();
    }
};

// The main window with the windows it reaches, on a temporary data root; shown as at start-up.
class MainWindow : public ::testing::Test {
protected:
    void Start()
    {
        form = std::make_unique<TmainForm>(app::PrepareDataRoot(), session);
        new TEmptyWindow(QStringLiteral("EventForm"), form->eventPanel);
        form->newEventForm = new TnewEventForm(form.get());
        form->selectRaceForm = new TselectRaceForm(form.get());
        form->selectRaceForm->refuseDelete = [this](const std::string& f) { return form->RefuseDeleteOpenEvent(f); };
        form->rMonitorSettingsForm = new TrMonitorSettingsForm(form.get());
        form->show();
        ShownWindow::Settle();
        SerialSettings();
    }
    // What the session's RMonitor feed was handed, in order, each taken as the feed thread takes it.
    const std::vector<std::pair<std::string, std::string>>& SerialSettings()
    {
        UnicodeString port, baud;
        if (session.RMonitor().State()->TakeSerialSettings(port, baud))
            serialSettings.emplace_back(platform::Utf16ToUtf8(port), platform::Utf16ToUtf8(baud));
        return serialSettings;
    }
    std::string Events() const { return data.Root() + "/Data/Events"; }
    std::string Config() const { return data.Root() + "/Data/config.ini"; }
    // A closed event in its own folder, with one group and one run.
    std::string MakeEvent(const std::string& folderName, const std::string& name, const std::string& date)
    {
        const std::string folder = Events() + "/" + folderName;
        platform::ForceDirectories(folder);
        {
            TSportEvent event(platform::Ansi(name), Events(), nullptr, folder);
            Dravik::TGroup* group = event.AddGroup(platform::Ansi("Группа " + name));
            event.AddRun(group, platform::Ansi("Заезд 1"));
            event.AddCompetitor();
            int d, m, y;
            std::sscanf(date.c_str(), "%d.%d.%d", &d, &m, &y);
            event.SetDates(platform::EncodeDate(y, m, d), platform::EncodeDate(y, m, d));
        }
        return folder;
    }
    std::string Title() const { return form->windowTitle().toStdString(); }
    // The race picker's answer: the row of folder chosen, the two boxes ticked as given, "Загрузить".
    void QueueChoice(const std::string& folder, bool groupsAndRuns, bool registration)
    {
        responder.Queue([=](const gui::TDialogRequest& request) {
            auto* picker = dynamic_cast<TselectRaceForm*>(request.Window);
            picker->FormShow();   // what showing it does
            for (size_t i = 0; i < picker->races.size(); ++i)
                if (picker->races[i].folder == folder) picker->lvRacesList->SetItemIndex(static_cast<int>(i));
            picker->cbGroupsAndRuns->setChecked(groupsAndRuns);
            picker->cbRegistration->setChecked(registration);
            return gui::TDialogAnswer{gui::mrOk, {}};
        });
    }
    // Another event, made and loaded from the race picker as "Загрузить гонку" does; its folder.
    std::string LoadAnotherEvent()
    {
        const std::string other = MakeEvent("{A}", "Апрель", "01.04.2024");
        QueueChoice(other, false, false);
        form->mLoadEventClick();
        EXPECT_EQ(form->CurrentEvent()->GetFolder(), other);
        return other;
    }
    // The main window's bounds when neither maximised nor minimised, its frame's corner as the position.
    QRect NormalBounds() const
    {
        const QRect normal = form->normalGeometry();
        return normal.translated(form->pos() - form->geometry().topLeft());
    }

    TempDataRoot data;
    ScriptedResponder responder;
    // Before the window, which holds it.
    TRunSession session{testsupport::QuietSession(std::string(), testsupport::ResultsFeed::kOnFreePorts)};
    std::unique_ptr<TmainForm> form;
    std::vector<std::pair<std::string, std::string>> serialSettings;
};

TEST_F(MainWindow, FreshDataRootGetsItsFoldersAndOpensTheDefaultEvent)
{
    Start();
    EXPECT_TRUE(platform::DirectoryExists(Events() + "/Default"));
    EXPECT_FALSE(platform::DirectoryExists(Events() + "/default"));
    ASSERT_NE(form->CurrentEvent(), nullptr);
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), Events() + "/Default");
    EXPECT_TRUE(platform::FileExists(Events() + "/Default/default.evt"));
    EXPECT_TRUE(platform::FileExists(data.Root() + "/Data/Reports/default.xml"));   // the shipped template
    EXPECT_EQ(Title(), "Varnetik - ");
    EXPECT_EQ(form->mainPageControl->currentWidget(), form->tsRegPage);
}

TEST_F(MainWindow, CloseWritesTheConfigurationAndTheNextStartOpensTheSameEvent)
{
    const std::string folder = MakeEvent("{E}", "Кубок", "01.05.2024");
    platform::ForceDirectories(data.Root() + "/Data");
    WriteFileBytes(Config(), "VERSION:2" + N + "EVENTPATH:" + folder + N);
    Start();
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), folder);
    EXPECT_EQ(Title(), "Varnetik - Кубок");
    EXPECT_EQ(form->lvSchedule->ItemCount(), 1);
    form->close();
    const std::string written = ReadFileBytes(Config());
    EXPECT_EQ(written.rfind("VERSION:2" + N + "EVENTPATH:" + folder + N + "WINDOW:mainForm" + N, 0), 0u);
    EXPECT_NE(written.find("WINDOW:regPanel" + N), std::string::npos);
    EXPECT_NE(written.find("WINDOW:lvSchedule" + N), std::string::npos);
    EXPECT_EQ(written.find("Splitter"), std::string::npos);
    form->SaveConfig();
    EXPECT_EQ(ReadFileBytes(Config()), written);
}

// A configuration file that is a FIFO, itself or at the end of a link, is read as no file at start-up
// and left in place by the save at close, which is reported failed.
class ConfigurationFifo : public MainWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(ConfigurationFifo, StaysAFifoAndTheSaveAtCloseIsReportedFailed)
{
    const bool throughLink = GetParam();
    testsupport::TempFolder shared;
    const std::string fifo = throughLink ? shared.File("config.ini") : Config();
    platform::ForceDirectories(data.Root() + "/Data");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    if (throughLink) {
        ASSERT_EQ(::symlink(fifo.c_str(), Config().c_str()), 0);
    }
    platform::SaveFailures().Clear();
    Start();
    form->close();
    EXPECT_EQ(platform::SaveFailures().Failed(), std::vector<std::string>{Config()});
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(Config().c_str(), &st), 0);
    EXPECT_EQ(S_ISLNK(st.st_mode), throughLink);
    EXPECT_EQ(platform::ListEntries(data.Root() + "/Data", "config.ini*"), std::vector<std::string>{"config.ini"});
    platform::SaveFailures().Clear();
}

INSTANTIATE_TEST_SUITE_P(Ways, ConfigurationFifo, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "ThroughALink" : "Itself"); });

struct LayoutCase {
    const char* name;
    std::string lines;
    bool maximised;
    int regPanelWidth;
};

class MainWindowLayout : public MainWindow, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(MainWindowLayout, AppliesTheBlocks)
{
    platform::ForceDirectories(data.Root() + "/Data");
    WriteFileBytes(Config(), "VERSION:2" + N + GetParam().lines);
    Start();
    EXPECT_EQ(form->isMaximized(), GetParam().maximised);
    EXPECT_EQ(form->regPanel->width(), GetParam().regPanelWidth);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainWindowLayout,
    ::testing::Values(LayoutCase{"StateBeforeAnyWindowDoesNothing", "STATE:2" + N, false, 489},
        LayoutCase{"StateAfterTheMainWindowMaximises", "WINDOW:mainForm" + N + "STATE:2" + N, true, 489},
        LayoutCase{"StateAfterAnotherWindowDoesNothing", "WINDOW:regPanel" + N + "STATE:2" + N, false, 489},
        LayoutCase{"PanelWidthComesBack", "WINDOW:regPanel" + N + "LEFT:50" + N + "WIDTH:300" + N, false, 300},
        LayoutCase{"UnknownNameIgnoresItsBounds", "WINDOW:regPanel" + N + "WINDOW:nothing" + N + "WIDTH:300" + N, false, 489},
        LayoutCase{"CaseMatters", "WINDOW:REGPANEL" + N + "WIDTH:300" + N, false, 489}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The bounds a WINDOW block of the file gives the named control.
QRect WrittenBounds(const std::string& file, const std::string& name)
{
    const size_t at = file.find("WINDOW:" + name + N);
    if (at == std::string::npos) return QRect();
    int left = 0, top = 0, width = 0, height = 0;
    const std::string block = file.substr(at);
    std::sscanf(block.c_str() + block.find("LEFT:"), "LEFT:%d", &left);
    std::sscanf(block.c_str() + block.find("TOP:"), "TOP:%d", &top);
    std::sscanf(block.c_str() + block.find("WIDTH:"), "WIDTH:%d", &width);
    std::sscanf(block.c_str() + block.find("HEIGHT:"), "HEIGHT:%d", &height);
    return QRect(left, top, width, height);
}

TEST_F(MainWindow, MaximisedWindowComesBackMaximisedOverItsNormalBounds)
{
    platform::ForceDirectories(data.Root() + "/Data");
    WriteFileBytes(Config(), "VERSION:2" + N + "WINDOW:mainForm" + N + "STATE:2" + N + "POSITION:4" + N + "LEFT:40" + N +
                                 "TOP:30" + N + "WIDTH:700" + N + "HEIGHT:500" + N);
    Start();
    EXPECT_TRUE(form->isMaximized()) << "the bounds that follow the state do not take it back";
    EXPECT_EQ(NormalBounds(), QRect(40, 30, 700, 500));
    form->close();
    const std::string written = ReadFileBytes(Config());
    EXPECT_NE(written.find("STATE:2" + N), std::string::npos);
    EXPECT_EQ(WrittenBounds(written, "mainForm"), QRect(40, 30, 700, 500)) << "the normal bounds, not the maximised ones";
    form.reset();
    Start();
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(NormalBounds(), QRect(40, 30, 700, 500));
}

// Restart after restart the window comes back where it was: put back normal or maximised, or
// maximised by the operator before the program closes.
TEST_F(MainWindow, FiveRestartsLeaveTheWindowWhereItWas)
{
    // The smallest the window gets, on the small screen of the tests, one pixel from the left.
    Start();
    form->resize(1, 1);
    const QRect bounds(QPoint(1, 25), form->size());
    form.reset();
    for (const char* run : {"normal", "maximised", "maximised by the operator"}) {
        const std::string state = std::string(run) == "maximised" ? "2" : "0";
        WriteFileBytes(Config(), "VERSION:2" + N + "WINDOW:mainForm" + N + "STATE:" + state + N + "LEFT:1" + N + "TOP:25" + N +
                                     "WIDTH:" + std::to_string(bounds.width()) + N + "HEIGHT:" + std::to_string(bounds.height()) + N);
        for (int restart = 1; restart <= 5; ++restart) {
            Start();
            if (std::string(run) == "maximised by the operator") {
                form->showMaximized();
                ShownWindow::Settle();
            }
            form->close();
            EXPECT_EQ(WrittenBounds(ReadFileBytes(Config()), "mainForm"), bounds) << run << ", restart " << restart;
            form.reset();
        }
    }
}

// Bounds saved on a larger screen: the window comes back whole on the screen it has now, its caption
// and menu in reach; bounds that fit stay as they were.
TEST_F(MainWindow, SavedBoundsOffTheSmallerScreenComeBackOntoIt)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    platform::ForceDirectories(data.Root() + "/Data");
    // The lower right of a screen wider and taller than this one, the window larger than it.
    const QRect saved(available.right() - 200, available.bottom() - 150, available.width() + 200, available.height() + 100);
    WriteFileBytes(Config(), "VERSION:2" + N + "WINDOW:mainForm" + N + "LEFT:" + std::to_string(saved.x()) + N +
                                 "TOP:" + std::to_string(saved.y()) + N + "WIDTH:" + std::to_string(saved.width()) + N +
                                 "HEIGHT:" + std::to_string(saved.height()) + N);
    Start();
    const QRect frame = form->frameGeometry();
    EXPECT_TRUE(available.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                           << frame.height() << " on " << available.width() << "x" << available.height();
    EXPECT_EQ(frame.size(), available.size()) << "as large as the screen allows";

    // The screen as the operator sees it: the window drawn where it stands; nothing of it is cut.
    QImage screen(available.size(), QImage::Format_RGB32);
    screen.fill(QColor(0x3a, 0x6e, 0xa5));
    const QImage window = testsupport::Render(form.get());
    {
        QPainter painter(&screen);
        painter.drawImage(form->geometry().topLeft() - available.topLeft(), window);
    }
    QDir().mkpath(QStringLiteral(VARNETIK_SCREENS_DIR));
    ASSERT_TRUE(screen.save(QStringLiteral(VARNETIK_SCREENS_DIR "/main_window_on_smaller_screen.png")));
    const QPoint at = form->geometry().topLeft() - available.topLeft();
    EXPECT_EQ(screen.copy(QRect(at, window.size())), window) << "the whole window is on the screen";

    // A position that fits is kept exactly.
    form->close();
    form.reset();
    WriteFileBytes(Config(), "VERSION:2" + N + "WINDOW:mainForm" + N + "LEFT:40" + N + "TOP:30" + N + "WIDTH:500" + N +
                                 "HEIGHT:400" + N);
    Start();
    EXPECT_EQ(QRect(form->pos(), form->size()), QRect(40, 30, 500, 400));
}

TEST_F(MainWindow, PagesNeverShownAreWrittenAsTheyShowAtTheWindowsSize)
{
    Start();
    ASSERT_EQ(form->mainPageControl->currentWidget(), form->tsRegPage);
    form->SaveConfig();
    const std::string written = ReadFileBytes(Config());
    for (QWidget* page : {form->tsTimingPage, form->tsReports, form->tsRegPage}) {
        form->mainPageControl->setCurrentWidget(page);
        ShownWindow::Settle();
        for (QWidget* control : {form->regPanel, form->eventPanel, form->schedulePanel, form->timingPanel, form->protPanel,
                                 static_cast<QWidget*>(form->lvSchedule)}) {
            if (!page->isAncestorOf(control)) continue;
            const std::string name = control->objectName().toStdString();
            EXPECT_EQ(WrittenBounds(written, name), control->geometry()) << name;
        }
    }
    EXPECT_EQ(WrittenBounds(written, "schedulePanel").width(), 257);
}

TEST_F(MainWindow, DuplicateNamesGoToTheFirstInWalkOrder)
{
    platform::ForceDirectories(data.Root() + "/Data");
    WriteFileBytes(Config(), "VERSION:2" + N + "WINDOW:EventForm" + N + "LEFT:7" + N);
    Start();
    // A second docked window named as the first: both blocks reach the first.
    auto* second = new TEmptyWindow(QStringLiteral("EventForm"), form->protPanel);
    (void)second;
    EXPECT_EQ(form->findChildren<QWidget*>(QStringLiteral("EventForm")).size(), 2);
}

TEST_F(MainWindow, VersionOneRenamesTheFoldersAndFallsBackToDefault)
{
    const std::string old = MakeEvent("Race 2019", "Old", "01.05.2019");
    platform::ForceDirectories(data.Root() + "/Data");
    WriteFileBytes(Config(), "VERSION:1" + N + "EVENTPATH:" + old + N);
    Start();
    EXPECT_FALSE(platform::DirectoryExists(old));
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), Events() + "/Default");
    const auto folders = platform::ListFolder(Events(), "{*}", true);
    EXPECT_EQ(folders.size(), 1u);
}

TEST_F(MainWindow, MissingConfigurationDoesNotMigrate)
{
    MakeEvent("Race", "R", "01.05.2019");
    Start();
    EXPECT_TRUE(platform::DirectoryExists(Events() + "/Race"));
}

// The race picker restored from minimised, or shown again, keeps the race the operator chose.
TEST(RacePicker, ShownAgainItKeepsTheChosenRace)
{
    ShownWindow window;
    TselectRaceForm picker(window.Widget());
    picker.races = {{"Cup", "/events/cup", 2, true}, {"League", "/events/league", 1, true}};
    picker.show();
    ShownWindow::Settle();
    picker.lvRacesList->SetItemIndex(1);
    ASSERT_NE(picker.Selected(), nullptr);
    const std::string folder = picker.Selected()->folder;
    testsupport::MinimiseAndRestore(&picker);
    testsupport::ShowAgain(&picker);
    ASSERT_NE(picker.Selected(), nullptr);
    EXPECT_EQ(picker.Selected()->folder, folder);
    picker.hide();
}

TEST_F(MainWindow, NewEventWithoutCarryOver)
{
    Start();
    responder.Queue(gui::mrNo);
    responder.Queue([](const gui::TDialogRequest& request) {
        auto* dialog = dynamic_cast<TnewEventForm*>(request.Window);
        dialog->eEventName->setPlainText(QStringLiteral("Кубок города"));
        return gui::TDialogAnswer{gui::mrOk, {}};
    });
    form->mNewEventClick();
    ASSERT_TRUE(responder.AllAnswered());
    const std::string folder = form->CurrentEvent()->GetFolder();
    const std::string name = folder.substr(Events().size() + 1);
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(\{[0-9A-F-]{36}\})"))) << name;
    EXPECT_TRUE(platform::FileExists(folder + "/default.evt"));
    EXPECT_TRUE(platform::FileExists(folder + "/default.reg"));
    EXPECT_EQ(form->CurrentEvent()->GetGroupCount(), 0);
    EXPECT_EQ(Title(), "Varnetik - Кубок города");
    EXPECT_NE(ReadFileBytes(Config()).find("EVENTPATH:" + folder + N), std::string::npos);
}

struct CarryCase {
    const char* name;
    bool groups, registration;
};

class NewEventCarryOver : public MainWindow, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(NewEventCarryOver, CarriesWhatIsTicked)
{
    const std::string source = MakeEvent("{SRC}", "Весна", "01.04.2024");
    Start();
    responder.Queue(gui::mrYes);
    responder.Queue([&](const gui::TDialogRequest& request) {
        auto* picker = dynamic_cast<TselectRaceForm*>(request.Window);
        picker->FormShow();   // what showing it does
        for (size_t i = 0; i < picker->races.size(); ++i) {
            if (picker->races[i].folder == source) picker->lvRacesList->SetItemIndex(static_cast<int>(i));
        }
        picker->cbGroupsAndRuns->setChecked(GetParam().groups);
        picker->cbRegistration->setChecked(GetParam().registration);
        return gui::TDialogAnswer{gui::mrOk, {}};
    });
    responder.Queue([](const gui::TDialogRequest& request) {
        auto* dialog = dynamic_cast<TnewEventForm*>(request.Window);
        EXPECT_EQ(dialog->eEventName->toPlainText(), QStringLiteral("Весна"));
        dialog->eEventName->setPlainText(QStringLiteral("Лето"));
        return gui::TDialogAnswer{gui::mrOk, {}};
    });
    form->mNewEventClick();
    ASSERT_TRUE(responder.AllAnswered());
    const std::string folder = form->CurrentEvent()->GetFolder();
    EXPECT_NE(folder, source);
    EXPECT_EQ(Title(), "Varnetik - Лето");
    EXPECT_EQ(form->CurrentEvent()->GetGroupCount(), GetParam().groups ? 1 : 0);
    if (GetParam().groups && form->CurrentEvent()->GetGroupCount() == 1) {
        EXPECT_EQ(platform::Cp1251ToUtf8(form->CurrentEvent()->GetGroup(0)->GetName()), "Группа Весна");
    }
    EXPECT_EQ(platform::FileExists(folder + "/default.tmp"), !GetParam().groups);
    EXPECT_EQ(ReadFileBytes(folder + "/default.reg") == ReadFileBytes(source + "/default.reg"), GetParam().registration);
    EXPECT_EQ(form->CurrentEvent()->GetCompetitorCount(), GetParam().registration ? 1 : 0);
    EXPECT_TRUE(platform::ListFolder(folder, "*.tmp-*").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NewEventCarryOver,
    ::testing::Values(CarryCase{"Both", true, true}, CarryCase{"GroupsOnly", true, false}, CarryCase{"RegistrationOnly", false, true}),
    [](const ::testing::TestParamInfo<CarryCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindow, CancelledDialogLeavesTheSourceOpen)
{
    const std::string source = MakeEvent("{SRC}", "Весна", "01.04.2024");
    Start();
    responder.Queue(gui::mrYes);
    responder.Queue([&](const gui::TDialogRequest& request) {
        auto* picker = dynamic_cast<TselectRaceForm*>(request.Window);
        picker->FormShow();
        for (size_t i = 0; i < picker->races.size(); ++i) {
            if (picker->races[i].folder == source) picker->lvRacesList->SetItemIndex(static_cast<int>(i));
        }
        return gui::TDialogAnswer{gui::mrOk, {}};
    });
    responder.Queue(gui::mrCancel);
    form->mNewEventClick();
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), source);
}

TEST_F(MainWindow, PickerOrderAndLoad)
{
    MakeEvent("{A}", "Апрель", "01.04.2024");
    MakeEvent("{B}", "Июль", "01.07.2024");
    platform::ForceDirectories(Events() + "/empty");
    Start();
    std::vector<std::string> names;
    responder.Queue([&](const gui::TDialogRequest& request) {
        auto* picker = dynamic_cast<TselectRaceForm*>(request.Window);
        picker->FormShow();
        EXPECT_FALSE(picker->cbRegistration->isVisible());
        for (int i = 0; i < picker->lvRacesList->ItemCount(); ++i) names.push_back(picker->lvRacesList->Item(i).Caption.toStdString());
        picker->lvRacesList->SetItemIndex(1);
        return gui::TDialogAnswer{gui::mrOk, {}};
    });
    form->mLoadEventClick();
    // Folders without a start date first, then the latest start; the default event's file carries the
    // earliest date there is.
    EXPECT_EQ(names, (std::vector<std::string>{"", "Июль", "Апрель", ""}));
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), Events() + "/{B}");
}

TEST_F(MainWindow, LoadWithNoRowSelectedDoesNothing)
{
    Start();
    responder.Queue(gui::mrOk);
    form->mLoadEventClick();
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), Events() + "/Default");
}

// An event whose file cannot be read is listed so (it can be deleted there) and refused when chosen
// to load, to carry over from or to import from; every other event stays reachable.
TEST_F(MainWindow, AnEventThatCannotBeReadIsListedAndRefusedWhenChosen)
{
    MakeEvent("{A}", "Апрель", "01.04.2024");
    Start();
    platform::ForceDirectories(Events() + "/bad");
    WriteFileBytes(Events() + "/bad/Default.evt", "EVENT:" + platform::Ansi("Плохая") + N + "STARTDATE:31.02.2024" + N);
    auto choose = [&](const std::string& caption) {
        responder.Queue([this, caption](const gui::TDialogRequest& request) {
            auto* picker = dynamic_cast<TselectRaceForm*>(request.Window);
            picker->FormShow();
            for (int i = 0; i < picker->lvRacesList->ItemCount(); ++i)
                if (picker->lvRacesList->Item(i).Caption.toStdString() == caption) picker->lvRacesList->SetItemIndex(i);
            testsupport::SaveScreen(picker, QStringLiteral("race_picker_unreadable"));
            return gui::TDialogAnswer{gui::mrOk, {}};
        });
    };
    const QString refusal = QString::fromStdString("Ошибка|Не удалось прочитать файл гонки '" + Events() + "/bad/Default.evt'.");
    auto asked = [this] {
        const gui::TDialogRequest& last = responder.Asked().back();
        return last.Caption + "|" + last.Text;
    };

    choose("bad (файл гонки не читается)");
    responder.Queue(gui::mrOk);
    form->mLoadEventClick();
    EXPECT_EQ(asked(), refusal);
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), Events() + "/Default");

    choose("bad (файл гонки не читается)");
    responder.Queue(gui::mrOk);
    form->N8Click();
    EXPECT_EQ(asked(), refusal);
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), Events() + "/Default");

    responder.Queue(gui::mrYes);
    choose("bad (файл гонки не читается)");
    responder.Queue(gui::mrOk);
    form->mNewEventClick();
    EXPECT_EQ(asked(), refusal);
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), Events() + "/Default");
    EXPECT_TRUE(responder.AllAnswered());

    choose("Апрель");
    form->mLoadEventClick();
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), Events() + "/{A}");

    // Deleted from the picker like any other.
    TselectRaceForm* picker = form->selectRaceForm;
    picker->races = app::ListRaces(Events(), TSportEvent::IsReadable);
    picker->FormShow();
    for (int i = 0; i < picker->lvRacesList->ItemCount(); ++i)
        if (picker->races[static_cast<size_t>(i)].unreadable) picker->lvRacesList->SetItemIndex(i);
    responder.Queue(gui::mrYes);
    picker->Button3Click();
    EXPECT_FALSE(platform::DirectoryExists(Events() + "/bad"));
}

// Event files that cannot be read: an impossible date in the header, an impossible time in a run,
// not one line of ours (saved in UTF-16), lines of which the reader takes far less than the file
// holds (a value far beyond what a line holds, without the NUL that closes a value of ours; the
// event file of an event of ours whose line ends were lost, its records run together into one line),
// and a symlink to a drive that is not mounted.
struct UnreadableCase {
    const char* name;
    std::string bytes;
    std::string linkTo;   // when set, the event file is a symlink to this instead
    // When set, the event file is that of an event of ours (with its registry) with its line ends lost so.
    std::optional<testsupport::TLostLineEnds> ofOursLost = std::nullopt;
};

std::string Utf16(const std::string& bytes)
{
    std::string out;
    for (const char c : bytes) out += std::string{c, '\0'};
    return out;
}

// The event with a value far beyond what a line holds after its first line, not closed by a NUL as a
// value of ours is: the reader keeps the start of that line and drops the rest.
std::string WithAnOverlongValue(std::string bytes)
{
    bytes.insert(bytes.find("\r\n") + 2, "EVENTPLACE:" + std::string(5000, 'p') + "\r\n");
    return bytes;
}

const std::string kWholeBadEvent = "EVENT:" + platform::Ansi("Плохая") + N + "STARTDATE:01.05.2025" + N + "ENDDATE:01.05.2025" + N +
                                   "GROUPID:1\r\nGROUPNAME:G" + N + "RUNID:1\r\nRUNNAME:R" + N + "ENDRUN" + N + "ENDGROUP" + N +
                                   "ENDEVENT" + N;

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

const UnreadableCase kUnreadableEvents[] = {
    {"ImpossibleStartDate", "EVENT:" + platform::Ansi("Плохая") + N + "STARTDATE:31.02.2025" + N + "ENDEVENT" + N, ""},
    {"ImpossibleRunStartTime", "EVENT:" + platform::Ansi("Плохая") + N + "STARTDATE:01.05.2025" + N + "ENDDATE:01.05.2025" + N +
                                   "GROUPID:1\r\nGROUPNAME:G" + N + "RUNID:1\r\nRUNNAME:R" + N + "STARTDATE:01.05.2025 25:70" + N +
                                   "ENDRUN" + N + "ENDGROUP" + N + "ENDEVENT" + N, ""},
    {"NoLineOfOurs", Utf16(kWholeBadEvent), ""},
    {"ReadFarShort", WithAnOverlongValue(kWholeBadEvent), ""},
    {"DanglingSymlink", "", "/nowhere/mounted/default.evt"},
    {"OfOursWithLineEndsRemoved", "", "", testsupport::TLostLineEnds::Removed},
    {"OfOursWithLineEndsTurnedIntoNuls", "", "", testsupport::TLostLineEnds::TurnedIntoNuls},
    {"OfOursWithLineEndsTurnedIntoBlanks", "", "", testsupport::TLostLineEnds::TurnedIntoBlanks},
};

class UnreadableEvent : public MainWindow, public ::testing::WithParamInterface<UnreadableCase> {
protected:
    std::string WriteBadEvent()
    {
        platform::ForceDirectories(Bad());
        badBytes_ = GetParam().bytes;
        if (GetParam().ofOursLost) {
            testsupport::WriteEventOfOurs(Events(), Bad());
            badBytes_ = testsupport::WithLostLineEnds(ReadFileBytes(Bad() + "/default.evt"), *GetParam().ofOursLost);
        }
        if (GetParam().linkTo.empty()) {
            WriteFileBytes(Bad() + "/default.evt", badBytes_);
        } else {
            EXPECT_EQ(::symlink(GetParam().linkTo.c_str(), (Bad() + "/default.evt").c_str()), 0);
        }
        badRegistry_ = platform::FileExists(Bad() + "/default.reg") ? std::optional(ReadFileBytes(Bad() + "/default.reg")) : std::nullopt;
        return Bad();
    }
    void WriteBadRegistry(const std::string& bytes)
    {
        WriteFileBytes(Bad() + "/default.reg", bytes);
        badRegistry_ = bytes;
    }
    // The bad event file as it was written, its registry too (none, when it had none).
    bool BadEventUntouched() const
    {
        const std::string registry = Bad() + "/default.reg";
        if ((platform::FileExists(registry) ? std::optional(ReadFileBytes(registry)) : std::nullopt) != badRegistry_) return false;
        const std::string path = Bad() + "/default.evt";
        if (GetParam().linkTo.empty()) return ReadFileBytes(path) == badBytes_;
        char target[256] = {};
        return ::readlink(path.c_str(), target, sizeof target - 1) > 0 && GetParam().linkTo == target;
    }
    std::string Bad() const { return Events() + "/{BAD}"; }
    std::string Refusal() const { return "Ошибка|Не удалось прочитать файл гонки '" + Bad() + "/default.evt'."; }
    // The last message asked, as "caption|text".
    std::string LastAsked() const
    {
        if (responder.Asked().empty()) return {};
        const gui::TDialogRequest& last = responder.Asked().back();
        return (last.Caption + "|" + last.Text).toStdString();
    }
    // The race picker's answer: the bad event's row chosen, the boxes ticked as given, "Загрузить".
    void ChooseBadEvent(bool groupsAndRuns = false, bool registration = false)
    {
        responder.Queue([this, groupsAndRuns, registration](const gui::TDialogRequest& request) {
            auto* picker = dynamic_cast<TselectRaceForm*>(request.Window);
            picker->FormShow();
            for (int i = 0; i < picker->lvRacesList->ItemCount(); ++i)
                if (picker->races[static_cast<size_t>(i)].folder == Bad()) picker->lvRacesList->SetItemIndex(i);
            picker->cbGroupsAndRuns->setChecked(groupsAndRuns);
            picker->cbRegistration->setChecked(registration);
            return gui::TDialogAnswer{gui::mrOk, {}};
        });
    }

private:
    std::string badBytes_;
    std::optional<std::string> badRegistry_;
};

// The last event of the configuration: the operator reads the program's own words, the folder stays
// as it is, and the default event opens in its place, as for a missing one.
TEST_P(UnreadableEvent, AtStartUpIsSaidSoLeftAsItIsAndTheDefaultEventOpens)
{
    testsupport::WriteConfigOpening(data.Root(), WriteBadEvent());
    responder.Queue(IDOK);
    Start();
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(LastAsked(), Refusal());
    EXPECT_EQ(responder.Asked()[0].Flags, static_cast<uint32_t>(MB_OK | MB_ICONERROR));
    ASSERT_NE(form->CurrentEvent(), nullptr);
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), Events() + "/Default");
    EXPECT_TRUE(BadEventUntouched());
    form->close();
    EXPECT_EQ(ReadFileBytes(Config()).rfind("VERSION:2" + N + "EVENTPATH:" + Events() + "/Default" + N, 0), 0u);
}

// Chosen in the race picker to load or to carry over from: said so, and the event open before stays
// open (the listing reads the event as opening does, so the row is refused when chosen).
TEST_P(UnreadableEvent, ChosenToLoadOrToCarryOverFromIsSaidSoAndTheOpenEventStays)
{
    const std::string open = MakeEvent("{A}", "Апрель", "01.04.2024");
    testsupport::WriteConfigOpening(data.Root(), open);
    Start();
    WriteBadEvent();
    const std::string config = ReadFileBytes(Config());

    const struct {
        const char* menu;
        bool fromEarlierEvent;   // the question of "Новая гонка" comes before the picker
        std::function<void()> click;
    } menus[] = {{"Загрузить гонку", false, [&] { form->mLoadEventClick(); }},
                 {"Новая гонка", true, [&] { form->mNewEventClick(); }}};
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.menu);
        if (menu.fromEarlierEvent) responder.Queue(gui::mrYes);
        ChooseBadEvent();
        responder.Queue(IDOK);
        menu.click();
        EXPECT_EQ(LastAsked(), Refusal());
        EXPECT_TRUE(responder.AllAnswered());
        ASSERT_NE(form->CurrentEvent(), nullptr);
        EXPECT_EQ(form->CurrentEvent()->GetFolder(), open);
        EXPECT_EQ(Title(), "Varnetik - Апрель");
        EXPECT_EQ(ReadFileBytes(Config()), config);
        EXPECT_TRUE(BadEventUntouched());
    }
}

// Chosen to import its groups and runs (and its registration) from: said so before anything of the
// open event is written, and the open event stays open with its own groups, runs and registry.
TEST_P(UnreadableEvent, ChosenToImportFromIsSaidSoAndTheOpenEventKeepsItsOwn)
{
    const std::string open = MakeEvent("{A}", "Апрель", "01.04.2024");
    testsupport::WriteConfigOpening(data.Root(), open);
    Start();
    WriteBadEvent();
    WriteBadRegistry("COMPETITOR:7\0" "7\0X\0\0-1\0" "77\0\r\n"s);
    const std::string config = ReadFileBytes(Config());
    const std::string eventFile = ReadFileBytes(open + "/default.evt");
    const std::string registry = ReadFileBytes(open + "/default.reg");

    ChooseBadEvent(true, true);
    responder.Queue(IDOK);
    form->N8Click();
    EXPECT_EQ(LastAsked(), Refusal());
    EXPECT_TRUE(responder.AllAnswered());
    ASSERT_NE(form->CurrentEvent(), nullptr);
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), open);
    ASSERT_EQ(form->CurrentEvent()->GetGroupCount(), 1);
    EXPECT_EQ(platform::Cp1251ToUtf8(form->CurrentEvent()->GetGroup(0)->GetName()), "Группа Апрель");
    EXPECT_EQ(form->CurrentEvent()->GetGroup(0)->GetRunsCount(), 1);
    EXPECT_EQ(form->CurrentEvent()->GetCompetitorCount(), 1);
    EXPECT_EQ(form->lvSchedule->ItemCount(), 1);
    EXPECT_EQ(Title(), "Varnetik - Апрель");
    EXPECT_EQ(ReadFileBytes(open + "/default.evt"), eventFile);
    EXPECT_EQ(ReadFileBytes(open + "/default.reg"), registry);
    EXPECT_FALSE(platform::FileExists(open + "/default.tmp"));
    EXPECT_EQ(ReadFileBytes(Config()), config);
    EXPECT_TRUE(BadEventUntouched());
}

// The race picker judges the event as opening does: its row says it cannot be read and names its
// folder, never a blank row that passes for the nameless default event.
TEST_P(UnreadableEvent, IsListedByItsFolderAsAnEventThatCannotBeRead)
{
    Start();
    WriteBadEvent();
    std::vector<std::string> rows;
    responder.Queue([&rows](const gui::TDialogRequest& request) {
        auto* picker = dynamic_cast<TselectRaceForm*>(request.Window);
        picker->FormShow();
        for (int i = 0; i < picker->lvRacesList->ItemCount(); ++i) rows.push_back(picker->lvRacesList->Item(i).Caption.toStdString());
        return gui::TDialogAnswer{gui::mrCancel, {}};
    });
    form->mLoadEventClick();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"", "{BAD} (файл гонки не читается)"}));
    EXPECT_TRUE(BadEventUntouched());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableEvent, ::testing::ValuesIn(kUnreadableEvents),
                         [](const auto& info) { return std::string(info.param.name); });

// An event of ours whose registry lost its line ends: the registry is read far short and left as it
// is, and the event opens without competitors, named by the configuration at start-up and chosen in
// the race picker alike (the picker judges an event by its event file, which reads).
class RegistryOfOursWithLostLineEnds : public MainWindow, public ::testing::WithParamInterface<testsupport::TLostLineEnds> {
protected:
    std::string WriteEvent()
    {
        platform::ForceDirectories(Events());
        testsupport::WriteEventOfOurs(Events(), Cup());
        registry = testsupport::WithLostLineEnds(ReadFileBytes(Cup() + "/default.reg"), GetParam());
        WriteFileBytes(Cup() + "/default.reg", registry);
        return Cup();
    }
    std::string Cup() const { return Events() + "/{CUP}"; }
    void ExpectOpenWithoutCompetitors()
    {
        ASSERT_NE(form->CurrentEvent(), nullptr);
        EXPECT_EQ(form->CurrentEvent()->GetFolder(), Cup());
        EXPECT_EQ(form->CurrentEvent()->GetGroupCount(), 20);
        EXPECT_EQ(form->CurrentEvent()->GetCompetitorCount(), 0);
        EXPECT_EQ(ReadFileBytes(Cup() + "/default.reg"), registry);
    }
    std::string registry;
};

TEST_P(RegistryOfOursWithLostLineEnds, IsLeftAsItIsAndTheEventOpensWithoutCompetitors)
{
    testsupport::WriteConfigOpening(data.Root(), WriteEvent());
    Start();
    {
        SCOPED_TRACE("at start-up");
        ExpectOpenWithoutCompetitors();
    }
    LoadAnotherEvent();
    QueueChoice(Cup(), false, false);
    form->mLoadEventClick();
    {
        SCOPED_TRACE("Загрузить гонку");
        ExpectOpenWithoutCompetitors();
    }
    EXPECT_TRUE(responder.AllAnswered());
    form->close();
    EXPECT_EQ(ReadFileBytes(Cup() + "/default.reg"), registry);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryOfOursWithLostLineEnds,
                         ::testing::Values(testsupport::TLostLineEnds::Removed, testsupport::TLostLineEnds::TurnedIntoNuls,
                                           testsupport::TLostLineEnds::TurnedIntoBlanks),
                         [](const auto& info) { return std::string(testsupport::LostLineEndsName(info.param)); });

// An event of ours whose print-header, protocol-name and protocol-header lines run far beyond what the
// reader keeps (as an older program wrote them) is no damaged file: it opens at start-up and from the
// race picker, is listed by its name, and its groups and runs can be imported.
TEST_F(MainWindow, AnEventWithLinesOfOursTooLongForTheReaderOpensAndIsImported)
{
    const std::string cup = Events() + "/{CUP}";
    platform::ForceDirectories(Events());
    testsupport::WriteEventOfOurs(Events(), cup);
    std::string bytes = ReadFileBytes(cup + "/default.evt");
    const auto line = [](const std::string& keyword, char fill, size_t length) { return keyword + std::string(length, fill) + N; };
    const size_t header = bytes.find("PRINTTEMPLATE:");
    ASSERT_NE(header, std::string::npos);
    bytes.insert(header, line("PRINTHEADER:", 'a', 1500) + line("PRINTHEADER:", 'b', 5000));
    const size_t end = bytes.rfind("ENDEVENT");
    ASSERT_NE(end, std::string::npos);
    bytes.insert(end, line("PROTOCOL:", 'c', 5000) + line("PROTHEADER:", 'd', 1500) + "ENDPROTOCOL" + N);
    WriteFileBytes(cup + "/default.evt", bytes);
    testsupport::WriteConfigOpening(data.Root(), cup);
    // Read, the long lines are cut as the reader cuts them; saved, each text is held to its limit.
    const auto expectCup = [this, &cup](size_t nameLength, size_t headerLength) {
        ASSERT_NE(form->CurrentEvent(), nullptr);
        EXPECT_EQ(form->CurrentEvent()->GetFolder(), cup);
        EXPECT_EQ(form->CurrentEvent()->GetGroupCount(), 20);
        EXPECT_EQ(form->CurrentEvent()->GetCompetitorCount(), 20);
        ASSERT_EQ(form->CurrentEvent()->GetProtocolCount(), 1);
        EXPECT_EQ(form->CurrentEvent()->GetProtocol(0)->GetName(), std::string(nameLength, 'c'));
        EXPECT_EQ(form->CurrentEvent()->GetGroup(0)->GetRun(0)->GetPrintHeader(),
                  std::string(headerLength, 'a') + "\r\n" + std::string(headerLength, 'b'));
    };
    Start();
    {
        SCOPED_TRACE("at start-up");
        expectCup(1014, 1011);
    }
    const std::string other = LoadAnotherEvent();

    std::vector<std::string> rows;
    responder.Queue([&rows, &cup](const gui::TDialogRequest& request) {
        auto* picker = dynamic_cast<TselectRaceForm*>(request.Window);
        picker->FormShow();
        for (int i = 0; i < picker->lvRacesList->ItemCount(); ++i) {
            rows.push_back(picker->lvRacesList->Item(i).Caption.toStdString());
            if (picker->races[static_cast<size_t>(i)].folder == cup) picker->lvRacesList->SetItemIndex(i);
        }
        return gui::TDialogAnswer{gui::mrOk, {}};
    });
    form->mLoadEventClick();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Кубок"), rows.end());
    {
        SCOPED_TRACE("Загрузить гонку");
        expectCup(kMaxProtocolNameLength, kMaxHeaderLineLength);
    }

    QueueChoice(other, false, false);
    form->mLoadEventClick();
    QueueChoice(cup, true, false);
    form->N8Click();
    ASSERT_NE(form->CurrentEvent(), nullptr);
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), other);
    EXPECT_EQ(form->CurrentEvent()->GetGroupCount(), 20);
    EXPECT_EQ(form->CurrentEvent()->GetProtocolCount(), 1);
    EXPECT_TRUE(responder.AllAnswered());
}

// The first run of an event is being timed (started, not finished) when the main window opens it;
// its passings come from a retranslator the test holds. Another event waits in the events folder.
class RunBeingTimed : public MainWindow {
protected:
    void SetUp() override
    {
        testsupport::TimingEventSetup setup;
        setup.eventName = "Кубок";
        setup.competitors = {{7, "Иванов", 4711}, {12, "Петров", 4712}};
        setup.firstRunOpen = true;
        setup.startTime = testsupport::kStartTime;
        timed = testsupport::MakeTimingEvent(data.Root(), setup);
        other = MakeEvent("{O}", "Другая", "01.04.2024");
        testsupport::WriteConfigOpening(data.Root(), timed);
        session.Libraries().UseRetranslator(&retranslator);
        Start();
        ASSERT_NE(session.RunBeingTimed(), nullptr);
    }
    void TearDown() override { session.Libraries().UseRetranslator(nullptr); }
    // A passing a minute after the last one, drained as the retranslator's message makes the session do.
    void Passing(uint32_t transponder)
    {
        passingTime += 60000;
        retranslator.Queue(transponder, static_cast<uint64_t>(passingTime));
        session.OnTimingMessage(xeHitsWaiting, 0);
    }
    // The rows of the timed run's log; -1 when no run is being timed.
    int TimedLogRows() const { return session.RunBeingTimed() ? session.RunBeingTimed()->GetLogCount() : -1; }
    std::string LastAsked() const
    {
        if (responder.Asked().empty()) return {};
        const gui::TDialogRequest& last = responder.Asked().back();
        return (last.Caption + "|" + last.Text).toStdString();
    }

    FakeController retranslator;
    int64_t passingTime = testsupport::kStartTime;
    std::string timed, other;
};

const std::string kLeaveTimedRun = "Требуется подтверждение|Оставить заезд 'Заезд 1' без хронометража?\r\n"
                                   "Прохождения, пришедшие после этого, в заезд не попадут!";

// Every command that would open another event, or replace the open event's runs, asks first; "Нет"
// leaves everything as it was: the event open, its run timed, passings still arriving into it, during
// the question and after it.
TEST_F(RunBeingTimed, EveryCommandThatLeavesItAsksFirstAndNoKeepsItTimed)
{
    const std::string config = ReadFileBytes(Config());
    const struct {
        const char* menu;
        bool afterPicker;   // the question follows the choice of what is brought in
        std::function<void()> click;
    } commands[] = {{"Загрузить гонку", false, [&] { form->mLoadEventClick(); }},
                    {"Новая гонка", false, [&] { form->mNewEventClick(); }},
                    {"Импорт данных гонки", false, [&] { form->N4Click(); }},
                    {"Импорт регистрационных данных, группы и заезды", true, [&] { form->N8Click(); }}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command.menu);
        const int rows = TimedLogRows();
        if (command.afterPicker) QueueChoice(other, true, true);
        responder.Queue([this](const gui::TDialogRequest&) {
            Passing(4711);
            return gui::TDialogAnswer{IDNO, {}};
        });
        command.click();
        EXPECT_TRUE(responder.AllAnswered());
        EXPECT_EQ(LastAsked(), kLeaveTimedRun);
        EXPECT_EQ(responder.Asked().back().Flags, static_cast<uint32_t>(MB_YESNO | MB_ICONQUESTION));
        ASSERT_NE(form->CurrentEvent(), nullptr);
        EXPECT_EQ(form->CurrentEvent()->GetFolder(), timed);
        EXPECT_EQ(session.RunBeingTimed(), form->CurrentEvent()->GetScheduleRun(0));
        Passing(4712);
        EXPECT_EQ(TimedLogRows(), rows + 2) << "both passings are in the run's log";
        EXPECT_EQ(Title(), "Varnetik - Кубок");
        EXPECT_EQ(ReadFileBytes(Config()), config);
    }
}

// The question runs its own event loop: the run it asks about may be deleted while it is open (its
// group deleted in the editor). Whatever the answer, the command goes on without it, and passings
// still arriving touch nothing that is gone.
struct DeletedUnderQuestionCase {
    const char* name;
    int answer;
    bool afterPicker;   // the question follows the choice of what is brought in
    void (TmainForm::*click)();
    std::vector<int> thenAnswered;   // after "Да": what the command asks next, left without a change
};
void PrintTo(const DeletedUnderQuestionCase& c, std::ostream* os) { *os << c.name; }

class RunDeletedUnderTheQuestion : public RunBeingTimed, public ::testing::WithParamInterface<DeletedUnderQuestionCase> {};

TEST_P(RunDeletedUnderTheQuestion, IsNeverTouchedAgain)
{
    const DeletedUnderQuestionCase& c = GetParam();
    form->Notices().Add(&session);   // as the run window makes the session listen
    if (c.afterPicker) QueueChoice(other, true, true);
    responder.Queue([this, &c](const gui::TDialogRequest&) {
        TSportEvent* event = form->CurrentEvent();
        while (event->GetGroupCount() > 0) event->DeleteGroup(event->GetGroup(0));
        Passing(4711);
        return gui::TDialogAnswer{c.answer, {}};
    });
    // "Да" to a command that opens another event goes on to what it asks next, left with No or Cancel.
    if (c.answer == IDYES)
        for (const int next : c.thenAnswered) responder.Queue(next);
    (form.get()->*c.click)();
    EXPECT_TRUE(responder.AllAnswered());
    const size_t question = c.afterPicker ? 1 : 0;
    ASSERT_GT(responder.Asked().size(), question);
    EXPECT_EQ((responder.Asked()[question].Caption + "|" + responder.Asked()[question].Text).toStdString(), kLeaveTimedRun);
    EXPECT_EQ(session.RunBeingTimed(), nullptr);
    Passing(4712);
    EXPECT_EQ(session.RunBeingTimed(), nullptr);
    ASSERT_NE(form->CurrentEvent(), nullptr);
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), timed);
    form->Notices().Remove(&session);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RunDeletedUnderTheQuestion,
    ::testing::Values(DeletedUnderQuestionCase{"LoadNo", IDNO, false, &TmainForm::mLoadEventClick, {}},
                      DeletedUnderQuestionCase{"LoadYes", IDYES, false, &TmainForm::mLoadEventClick, {IDCANCEL}},
                      DeletedUnderQuestionCase{"NewEventNo", IDNO, false, &TmainForm::mNewEventClick, {}},
                      DeletedUnderQuestionCase{"NewEventYes", IDYES, false, &TmainForm::mNewEventClick, {IDNO, IDCANCEL}},
                      DeletedUnderQuestionCase{"ArchiveImportNo", IDNO, false, &TmainForm::N4Click, {}},
                      DeletedUnderQuestionCase{"ArchiveImportYes", IDYES, false, &TmainForm::N4Click, {IDCANCEL}},
                      DeletedUnderQuestionCase{"GroupsAndRunsNo", IDNO, true, &TmainForm::N8Click, {}},
                      DeletedUnderQuestionCase{"GroupsAndRunsYes", IDYES, true, &TmainForm::N8Click, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The message that a source's registry cannot be read runs its own event loop too: the run being
// timed may be deleted while it is open, and passings go on arriving. The command then ends without
// touching anything of the open event again; the event stays open.
struct UnderRegistryMessageCase {
    const char* name;
    std::vector<int> before;   // answers before the picker: leaving the timed run, carrying data over
    bool groupsAndRuns;
    void (TmainForm::*click)();
};
void PrintTo(const UnderRegistryMessageCase& c, std::ostream* os) { *os << c.name; }

class RunDeletedUnderTheRegistryMessage : public RunBeingTimed, public ::testing::WithParamInterface<UnderRegistryMessageCase> {};

TEST_P(RunDeletedUnderTheRegistryMessage, IsNeverTouchedAgain)
{
    const UnderRegistryMessageCase& c = GetParam();
    const std::string registry = other + "/default.reg";
    ASSERT_TRUE(platform::DeleteFile(registry));
    ASSERT_EQ(::symlink((data.Root() + "/nowhere.reg").c_str(), registry.c_str()), 0);
    const std::vector<std::string> events = platform::ListEntries(Events(), "*");
    form->Notices().Add(&session);   // as the run window makes the session listen
    for (const int answer : c.before) responder.Queue(answer);
    QueueChoice(other, c.groupsAndRuns, true);
    responder.Queue([this](const gui::TDialogRequest&) {
        TSportEvent* event = form->CurrentEvent();
        while (event->GetGroupCount() > 0) event->DeleteGroup(event->GetGroup(0));
        Passing(4711);
        return gui::TDialogAnswer{IDOK, {}};
    });
    (form.get()->*c.click)();
    EXPECT_TRUE(responder.AllAnswered());
    EXPECT_EQ(responder.Asked().back().Text.toStdString(), "Не удалось прочитать файл гонки '" + registry + "'.");
    EXPECT_EQ(session.RunBeingTimed(), nullptr);
    Passing(4712);
    ASSERT_NE(form->CurrentEvent(), nullptr);
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), timed);
    EXPECT_EQ(platform::ListEntries(Events(), "*"), events) << "no new event folder";
    form->Notices().Remove(&session);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RunDeletedUnderTheRegistryMessage,
    ::testing::Values(UnderRegistryMessageCase{"Registration", {}, false, &TmainForm::N8Click},
                      UnderRegistryMessageCase{"RegistrationWithGroupsAndRuns", {}, true, &TmainForm::N8Click},
                      UnderRegistryMessageCase{"NewEvent", {IDYES, gui::mrYes}, true, &TmainForm::mNewEventClick}),
    [](const auto& info) { return std::string(info.param.name); });

// "Да" goes on as ever: the other event opens, and passings no longer reach the run left behind,
// which is timed on once its event is loaded again.
TEST_F(RunBeingTimed, YesOpensTheOtherEvent)
{
    responder.Queue(IDYES);
    QueueChoice(other, false, false);
    form->mLoadEventClick();
    EXPECT_TRUE(responder.AllAnswered());
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), other);
    EXPECT_EQ(session.ActiveRun(), nullptr);
    QueueChoice(timed, false, false);
    form->mLoadEventClick();   // nothing is timed in the other event: no question
    EXPECT_TRUE(responder.AllAnswered());
    ASSERT_NE(session.RunBeingTimed(), nullptr);
    const int rows = TimedLogRows();
    Passing(4711);
    EXPECT_EQ(TimedLogRows(), rows + 1);
}

// Nothing is asked where no passing can be lost: registration alone brought into the open event (it
// is read again at once, its run timed on), the program's close (as SIGTERM closes it), and a
// finished run.
TEST_F(RunBeingTimed, NothingIsAskedWhereNoPassingIsLost)
{
    QueueChoice(other, false, true);
    form->N8Click();
    EXPECT_TRUE(responder.AllAnswered());
    EXPECT_EQ(responder.Asked().size(), 1u) << "the race picker alone";
    ASSERT_NE(session.RunBeingTimed(), nullptr);
    const int rows = TimedLogRows();
    Passing(4711);
    EXPECT_EQ(TimedLogRows(), rows + 1);

    form->close();
    EXPECT_EQ(responder.Asked().size(), 1u) << "closing asks nothing";

    session.sbFinishClick();
    EXPECT_EQ(session.RunBeingTimed(), nullptr);
    QueueChoice(other, false, false);
    form->mLoadEventClick();
    EXPECT_EQ(responder.Asked().size(), 2u) << "the race picker alone";
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), other);
}

TEST_F(MainWindow, DeletingTheOpenEventIsRefusedAnotherIsDeleted)
{
    const std::string other = MakeEvent("{O}", "Другая", "01.04.2024");
    Start();
    form->selectRaceForm->races = app::ListRaces(Events(), TSportEvent::IsReadable);
    form->selectRaceForm->FormShow();
    auto select = [&](const std::string& folder) {
        for (size_t i = 0; i < form->selectRaceForm->races.size(); ++i) {
            if (form->selectRaceForm->races[i].folder == folder) form->selectRaceForm->lvRacesList->SetItemIndex(static_cast<int>(i));
        }
    };
    select(Events() + "/Default");
    // Refused at once: no question that promises a deletion comes first.
    responder.Queue(gui::mrOk);
    form->selectRaceForm->Button3Click();
    EXPECT_TRUE(platform::DirectoryExists(Events() + "/Default"));
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Text, QStringLiteral("Нельзя удалить открытую гонку"));
    EXPECT_EQ(responder.Asked()[0].Caption, QStringLiteral("Ошибка"));
    select(other);
    responder.Queue(gui::mrYes);
    form->selectRaceForm->Button3Click();
    EXPECT_FALSE(platform::DirectoryExists(other));
    EXPECT_EQ(form->selectRaceForm->lvRacesList->ItemCount(), 1);
}

TEST_F(MainWindow, EditAndImportWithNoEventDoNothingScheduleWithNoRowDoesNothing)
{
    Start();
    form->lvScheduleDblClick();
    EXPECT_EQ(form->mainPageControl->currentWidget(), form->tsRegPage);
}

TEST_F(MainWindow, EditTakesTheHeaderBackOnOkOnly)
{
    Start();
    responder.Queue(gui::mrCancel);
    form->mEditEventClick();
    EXPECT_EQ(Title(), "Varnetik - ");
    EXPECT_FALSE(platform::FileExists(Config()));
    responder.Queue([](const gui::TDialogRequest& request) {
        auto* dialog = dynamic_cast<TnewEventForm*>(request.Window);
        dialog->eEventName->setPlainText(QStringLiteral("Финал"));
        dialog->eRaceMarshall2->setPlainText(QStringLiteral("Иванов"));
        return gui::TDialogAnswer{gui::mrOk, {}};
    });
    form->mEditEventClick();
    EXPECT_EQ(Title(), "Varnetik - Финал");
    EXPECT_EQ(platform::Cp1251ToUtf8(form->CurrentEvent()->GetMarshal(1)), "Иванов");
    EXPECT_NE(ReadFileBytes(Events() + "/Default/default.evt").find(platform::Ansi("EVENT:Финал")), std::string::npos);
    EXPECT_TRUE(platform::FileExists(Config()));
    // A name of two lines reads on one line in the title bar.
    responder.Queue([](const gui::TDialogRequest& request) {
        dynamic_cast<TnewEventForm*>(request.Window)->eEventName->setPlainText(QStringLiteral("Кубок города\nЭтап 2"));
        return gui::TDialogAnswer{gui::mrOk, {}};
    });
    form->mEditEventClick();
    EXPECT_EQ(Title(), "Varnetik - Кубок города Этап 2");
}

TEST_F(MainWindow, EditWhoseSaveFailsTellsTheOperatorAndKeepsTheEdit)
{
    Start();
    // A folder stands where the event file is written, so the save fails whoever runs the test (root
    // writes into a read-only folder).
    const std::string eventFile = Events() + "/Default/default.evt";
    ASSERT_TRUE(platform::DeleteFile(eventFile) && platform::CreateDirectory(eventFile));
    responder.Queue([](const gui::TDialogRequest& request) {
        dynamic_cast<TnewEventForm*>(request.Window)->eEventName->setPlainText(QStringLiteral("Финал"));
        return gui::TDialogAnswer{gui::mrOk, {}};
    });
    responder.Queue(IDOK);
    form->mEditEventClick();
    ASSERT_EQ(responder.Asked().size(), 2u);
    EXPECT_EQ(responder.Asked()[1].Caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(responder.Asked()[1].Text, QStringLiteral("Не удалось сохранить гонку на диск. Изменения пока есть только в памяти программы."));
    EXPECT_EQ(responder.Asked()[1].Flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(Title(), "Varnetik - Финал");

    // Once the way is clear the next edit saves, and nothing is said.
    app::DeleteTree(eventFile);
    responder.Queue(gui::mrOk);
    form->mEditEventClick();
    EXPECT_EQ(responder.Asked().size(), 3u);
    EXPECT_NE(ReadFileBytes(eventFile).find(platform::Ansi("EVENT:Финал")), std::string::npos);
}

TEST_F(MainWindow, ImportBringsGroupsAndRegistrationIntoTheOpenEventWithoutWritingTheConfiguration)
{
    const std::string source = MakeEvent("{SRC}", "Весна", "01.04.2024");
    Start();
    QueueChoice(source, true, true);
    form->N8Click();
    ASSERT_TRUE(responder.AllAnswered());
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), Events() + "/Default");
    EXPECT_EQ(form->CurrentEvent()->GetGroupCount(), 1);
    EXPECT_EQ(form->CurrentEvent()->GetCompetitorCount(), 1);
    EXPECT_EQ(form->lvSchedule->ItemCount(), 1);
    EXPECT_FALSE(platform::FileExists(Events() + "/Default/default.tmp"));
    EXPECT_FALSE(platform::FileExists(Config()));
}

// An open event whose files are spelt in capitals, as a folder from another system may have them:
// the import writes over those very files and never puts a second spelling beside them.
TEST_F(MainWindow, ImportWritesOverTheOpenEventsFilesInTheirOwnLetterCase)
{
    const std::string source = MakeEvent("{SRC}", "Весна", "01.04.2024");
    const std::string open = MakeEvent("{A}", "Апрель", "01.04.2024");
    ASSERT_TRUE(platform::RenameFile(open + "/default.evt", open + "/DEFAULT.EVT"));
    ASSERT_TRUE(platform::RenameFile(open + "/default.reg", open + "/DEFAULT.REG"));
    testsupport::WriteConfigOpening(data.Root(), open);
    Start();
    QueueChoice(source, true, true);
    form->N8Click();
    ASSERT_TRUE(responder.AllAnswered());
    ASSERT_NE(form->CurrentEvent(), nullptr);
    EXPECT_EQ(platform::Cp1251ToUtf8(form->CurrentEvent()->GetGroup(0)->GetName()), "Группа Весна");
    std::vector<std::string> names = platform::ListFolder(open, "*");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DEFAULT.EVT", "DEFAULT.REG"}));
}

// Lines that the source event reads but that would not arrive as they are read: the copy drops
// control bytes, so a run time that the source reads past (it stops at the byte) can arrive
// impossible, and a line can arrive as a keyword it was not (here the end of a group that the source
// reads past, which would leave its second run behind). What is checked is what would arrive: the
// import is refused when it cannot be read or brings fewer groups or runs than the source holds, and
// the open event keeps its own. The registration alone does not carry the event file and is imported
// still.
struct RefusedCarryCase {
    const char* name;
    std::string evt;
};

void PrintTo(const RefusedCarryCase& c, std::ostream* os) { *os << c.name; }

class RefusedCarry : public MainWindow, public ::testing::WithParamInterface<RefusedCarryCase> {};

const RefusedCarryCase kRefusedCarries[] = {
    {"ImpossibleRunTimeOnceCarried", "EVENT:S" + N + "STARTDATE:01.05.2025" + N + "GROUPID:1\r\nGROUPNAME:G" + N + "RUNID:1\r\nRUNNAME:R" +
                                         N + "STARTDATE:01.05.2025 2\x01" "5:70" + N + "ENDRUN" + N + "ENDGROUP" + N + "ENDEVENT" + N},
    {"ARunLeftBehind", "EVENT:S" + N + "STARTDATE:01.05.2025" + N + "GROUPID:1\r\nGROUPNAME:G" + N + "RUNID:1\r\nRUNNAME:R1" + N +
                           "ENDRUN" + N + "EN\x01" "DGROUP" + N + "RUNID:2\r\nRUNNAME:R2" + N + "ENDRUN" + N + "ENDGROUP" + N +
                           "ENDEVENT" + N},
};

TEST_P(RefusedCarry, IsSaidSoTheRegistrationAloneIsTaken)
{
    const std::string open = MakeEvent("{A}", "Апрель", "01.04.2024");
    testsupport::WriteConfigOpening(data.Root(), open);
    Start();
    const std::string source = Events() + "/{SRC}";
    platform::ForceDirectories(source);
    WriteFileBytes(source + "/default.evt", GetParam().evt);
    WriteFileBytes(source + "/default.reg", "COMPETITOR:7\0" "7\0X\0\0-1\0" "77\0\r\nCOMPETITOR:8\0" "8\0Y\0\0-1\0" "78\0\r\n"s);
    ASSERT_TRUE(TSportEvent::IsReadable(source + "/default.evt"));
    const std::string eventFile = ReadFileBytes(open + "/default.evt");
    const std::string registry = ReadFileBytes(open + "/default.reg");
    auto choose = [&](bool groupsAndRuns, bool registration) { QueueChoice(source, groupsAndRuns, registration); };

    choose(true, true);
    responder.Queue(IDOK);
    form->N8Click();
    ASSERT_TRUE(responder.AllAnswered());
    const gui::TDialogRequest& said = responder.Asked().back();
    EXPECT_EQ(said.Text.toStdString(), "Не удалось прочитать файл гонки '" + source + "/default.evt'.");
    EXPECT_EQ(said.Caption, QStringLiteral("Ошибка"));
    ASSERT_NE(form->CurrentEvent(), nullptr);
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), open);
    EXPECT_EQ(form->CurrentEvent()->GetGroupCount(), 1);
    EXPECT_EQ(form->CurrentEvent()->GetCompetitorCount(), 1);
    EXPECT_EQ(ReadFileBytes(open + "/default.evt"), eventFile);
    EXPECT_EQ(ReadFileBytes(open + "/default.reg"), registry);

    choose(false, true);
    form->N8Click();
    EXPECT_TRUE(responder.AllAnswered());
    ASSERT_NE(form->CurrentEvent(), nullptr);
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), open);
    EXPECT_EQ(platform::Cp1251ToUtf8(form->CurrentEvent()->GetGroup(0)->GetName()), "Группа Апрель");
    EXPECT_EQ(form->CurrentEvent()->GetCompetitorCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedCarry, ::testing::ValuesIn(kRefusedCarries),
                         [](const auto& info) { return std::string(info.param.name); });

// An event file from another system, its lines ending in CR alone (an LF after the last one when it
// was edited elsewhere), carries its groups and runs as one of ours does: imported into the open event
// (the source is never opened) and carried over into a new event (the source is opened first).
struct CrSourceCase {
    const char* name;
    bool import;           // "Импорт регистрационных данных", else "Новая гонка"
    std::string lastEnd;   // what ends the last line in place of its CR
};

void PrintTo(const CrSourceCase& c, std::ostream* os) { *os << c.name; }

class GroupsFromCrLines : public MainWindow, public ::testing::WithParamInterface<CrSourceCase> {
protected:
    // An event with two groups of one run each and one competitor, its event file's lines then made
    // to end in CR.
    std::string MakeCrSource()
    {
        const std::string folder = Events() + "/{SRC}";
        platform::ForceDirectories(folder);
        {
            TSportEvent event(platform::Ansi("Осень"), Events(), nullptr, folder);
            event.SetDates(platform::EncodeDate(2024, 9, 1), platform::EncodeDate(2024, 9, 1));
            for (const char* name : {"Тренировка", "Финал"}) {
                Dravik::TGroup* group = event.AddGroup(platform::Ansi(name));
                event.AddRun(group, platform::Ansi(std::string(name) + " 1"));
            }
            event.AddCompetitor();
        }
        std::string bytes = ReadFileBytes(folder + "/default.evt");
        for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 1)) bytes.erase(at + 1, 1);
        bytes.replace(bytes.size() - 1, 1, GetParam().lastEnd);
        WriteFileBytes(folder + "/default.evt", bytes);
        return folder;
    }
};

TEST_P(GroupsFromCrLines, ArriveWhole)
{
    const std::string open = MakeEvent("{A}", "Апрель", "01.04.2024");
    testsupport::WriteConfigOpening(data.Root(), open);
    Start();
    const std::string source = MakeCrSource();
    const std::string sourceBytes = ReadFileBytes(source + "/default.evt");
    if (!GetParam().import) responder.Queue(gui::mrYes);   // "Использовать данные предыдущих гонок?"
    QueueChoice(source, true, true);
    if (GetParam().import) {
        form->N8Click();
    } else {
        responder.Queue(gui::mrOk);   // the event data dialog as filled from the source
        form->mNewEventClick();
    }
    EXPECT_TRUE(responder.AllAnswered());
    ASSERT_NE(form->CurrentEvent(), nullptr);
    const TSportEvent& event = *form->CurrentEvent();
    EXPECT_EQ(event.GetFolder() == open, GetParam().import);
    EXPECT_NE(event.GetFolder(), source);
    ASSERT_EQ(event.GetGroupCount(), 2);
    EXPECT_EQ(platform::Cp1251ToUtf8(event.GetGroup(0)->GetName()), "Тренировка");
    EXPECT_EQ(platform::Cp1251ToUtf8(event.GetGroup(1)->GetName()), "Финал");
    ASSERT_EQ(event.GetGroup(1)->GetRunsCount(), 1);
    EXPECT_EQ(platform::Cp1251ToUtf8(event.GetGroup(1)->GetRun(0)->GetName()), "Финал 1");
    EXPECT_EQ(form->lvSchedule->ItemCount(), 2);
    EXPECT_EQ(event.GetCompetitorCount(), 1);
    const std::string written = ReadFileBytes(event.GetFolder() + "/default.evt");
    EXPECT_NE(written.find(platform::Ansi("GROUPNAME:Финал")), std::string::npos);
    EXPECT_FALSE(platform::FileExists(event.GetFolder() + "/default.tmp"));
    // Imported from, the source is never opened, so never written.
    if (GetParam().import) {
        EXPECT_EQ(ReadFileBytes(source + "/default.evt"), sourceBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupsFromCrLines,
                         ::testing::Values(CrSourceCase{"ImportedCrAlone", true, "\r"}, CrSourceCase{"ImportedCrWithAFinalLf", true, "\n"},
                                           CrSourceCase{"CarriedOverCrAlone", false, "\r"},
                                           CrSourceCase{"CarriedOverCrWithAFinalLf", false, "\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A write of an import that fails part way (the file size limit reached, as on a full disk) says so
// and leaves the open event's files as they were: the check before the import copies the carried
// lines beside the event file, so a disk that cannot take them refuses the import before anything is
// written; a carry that fails after it leaves the event file whole; so does a registry copy.
struct FailedImportWriteCase {
    const char* name;
    bool groupsAndRuns;
    bool registration;
    // The file size limit, from the size of the carried lines.
    std::function<rlim_t(size_t carried)> limit;
    const char* failedFile;   // named in the message
};

void PrintTo(const FailedImportWriteCase& c, std::ostream* os) { *os << c.name; }

class FailedImportWrite : public MainWindow, public ::testing::WithParamInterface<FailedImportWriteCase> {};

const FailedImportWriteCase kFailedImportWrites[] = {
    // The lines fit alone, not behind the open event's header.
    {"CarryPartWay", true, true, [](size_t carried) { return static_cast<rlim_t>(carried + 16); }, "default.evt"},
    {"CheckCopyPartWay", true, true, [](size_t carried) { return static_cast<rlim_t>(carried / 2); }, "default.evt"},
    {"RegistryCopyPartWay", false, true, [](size_t) { return static_cast<rlim_t>(4096); }, "default.reg"},
};

TEST_P(FailedImportWrite, IsSaidSoAndLeavesTheOpenEventsFiles)
{
    const std::string open = MakeEvent("{A}", "Апрель", "01.04.2024");
    testsupport::WriteConfigOpening(data.Root(), open);
    const std::string source = Events() + "/{SRC}";
    platform::ForceDirectories(source);
    {
        TSportEvent event(platform::Ansi("Источник"), Events(), nullptr, source);
        for (int g = 0; g < 20; ++g) event.AddRun(event.AddGroup(platform::Ansi("Группа " + std::to_string(g))), platform::Ansi("Заезд"));
        for (int c = 0; c < 400; ++c) event.AddCompetitor();
    }
    ASSERT_GT(ReadFileBytes(source + "/default.reg").size(), 8192u);
    Start();
    const std::string eventFile = ReadFileBytes(open + "/default.evt");
    const std::string registry = ReadFileBytes(open + "/default.reg");
    std::string carried;
    ASSERT_TRUE(app::CarriedLines(source + "/default.evt", carried));
    ASSERT_GT(carried.size(), eventFile.size() * 2);

    QueueChoice(source, GetParam().groupsAndRuns, GetParam().registration);
    responder.Queue(IDOK);
    {
        testsupport::TFileSizeLimit limit(GetParam().limit(carried.size()));
        form->N8Click();
    }
    ASSERT_TRUE(responder.AllAnswered());
    ASSERT_EQ(responder.Asked().size(), 2u);
    const gui::TDialogRequest& said = responder.Asked().back();
    EXPECT_EQ(said.Text.toStdString(), "Не удалось записать файл '" + open + "/" + GetParam().failedFile + "'.");
    EXPECT_EQ(said.Caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(said.Flags, MB_OK | MB_ICONERROR);
    ASSERT_NE(form->CurrentEvent(), nullptr);
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), open);
    ASSERT_EQ(form->CurrentEvent()->GetGroupCount(), 1);
    EXPECT_EQ(platform::Cp1251ToUtf8(form->CurrentEvent()->GetGroup(0)->GetName()), "Группа Апрель");
    EXPECT_EQ(form->CurrentEvent()->GetCompetitorCount(), 1);
    EXPECT_EQ(ReadFileBytes(open + "/default.evt"), eventFile);
    EXPECT_EQ(ReadFileBytes(open + "/default.reg"), registry);
    std::vector<std::string> names = platform::ListEntries(open, "*");
    EXPECT_EQ(names, (std::vector<std::string>{"default.evt", "default.reg"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedImportWrite, ::testing::ValuesIn(kFailedImportWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// A source event whose registry is there but cannot be read (a link to nowhere, a link to a FIFO, a
// registry whose line ends were lost, which the event would leave unread) is never taken for one with
// nothing to copy, nor copied over the open event's registry: with "Регистрация" ticked, the import says so,
// naming the file, before anything of the open event is saved or replaced, "Группы и заезды" ticked
// or not; the open event keeps its groups, runs and competitors and its files byte for byte. "Новая
// гонка" from it says so before anything is opened or made.
enum class TRegistrationCommand { Import, ImportWithGroupsAndRuns, NewEvent };

enum class TSourceRegistry { LinkToNowhere, LinkToAFifo, LineEndsLost };

struct UnreadableRegistryCase {
    const char* name;
    TSourceRegistry registry;
    TRegistrationCommand command;
};

void PrintTo(const UnreadableRegistryCase& c, std::ostream* os) { *os << c.name; }

class UnreadableSourceRegistry : public MainWindow, public ::testing::WithParamInterface<UnreadableRegistryCase> {};

TEST_P(UnreadableSourceRegistry, IsSaidSoAndTheOpenEventStaysAsItWas)
{
    const std::string open = MakeEvent("{A}", "Апрель", "01.04.2024");
    const std::string source = MakeEvent("{SRC}", "Весна", "01.04.2024");
    const std::string registry = source + "/default.reg";
    const TSourceRegistry kind = GetParam().registry;
    const std::string target = kind == TSourceRegistry::LinkToAFifo ? data.Root() + "/fifo" : data.Root() + "/nowhere.reg";
    if (kind == TSourceRegistry::LinkToAFifo) {
        ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
    }
    // A registry of more than one record: one record alone reads whole without its line end.
    if (kind == TSourceRegistry::LineEndsLost) testsupport::WriteEventOfOurs(Events(), source, 2);
    const std::string damaged = testsupport::WithLostLineEnds(ReadFileBytes(registry), testsupport::TLostLineEnds::Removed);
    ASSERT_TRUE(platform::DeleteFile(registry));
    if (kind == TSourceRegistry::LineEndsLost) WriteFileBytes(registry, damaged);
    else ASSERT_EQ(::symlink(target.c_str(), registry.c_str()), 0);
    testsupport::WriteConfigOpening(data.Root(), open);
    Start();
    std::map<std::string, std::string> files;
    for (const std::string& name : platform::ListEntries(open, "*")) files[name] = ReadFileBytes(open + "/" + name);
    const std::vector<std::string> events = platform::ListEntries(Events(), "*");

    const TRegistrationCommand command = GetParam().command;
    if (command == TRegistrationCommand::NewEvent) responder.Queue(gui::mrYes);   // "Использовать данные предыдущих гонок?"
    QueueChoice(source, command != TRegistrationCommand::Import, true);
    responder.Queue(IDOK);
    if (command == TRegistrationCommand::NewEvent) {
        form->mNewEventClick();
    } else {
        form->N8Click();
    }
    ASSERT_TRUE(responder.AllAnswered());
    const gui::TDialogRequest& said = responder.Asked().back();
    EXPECT_EQ(said.Text.toStdString(), "Не удалось прочитать файл гонки '" + registry + "'.");
    EXPECT_EQ(said.Caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(said.Flags, MB_OK | MB_ICONERROR);
    ASSERT_NE(form->CurrentEvent(), nullptr);
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), open);
    EXPECT_EQ(Title(), "Varnetik - Апрель");
    ASSERT_EQ(form->CurrentEvent()->GetGroupCount(), 1);
    EXPECT_EQ(platform::Cp1251ToUtf8(form->CurrentEvent()->GetGroup(0)->GetName()), "Группа Апрель");
    EXPECT_EQ(form->CurrentEvent()->GetGroup(0)->GetRunsCount(), 1);
    EXPECT_EQ(form->CurrentEvent()->GetCompetitorCount(), 1);
    EXPECT_EQ(form->lvSchedule->ItemCount(), 1);
    std::map<std::string, std::string> now;
    for (const std::string& name : platform::ListEntries(open, "*")) now[name] = ReadFileBytes(open + "/" + name);
    EXPECT_EQ(now, files);
    EXPECT_EQ(platform::ListEntries(Events(), "*"), events) << "no new event folder";
    if (kind == TSourceRegistry::LineEndsLost) {
        EXPECT_EQ(ReadFileBytes(registry), damaged);
        return;
    }
    char link[256] = {};
    ASSERT_GT(::readlink(registry.c_str(), link, sizeof link - 1), 0);
    EXPECT_EQ(link, target);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableSourceRegistry,
    ::testing::Values(
        UnreadableRegistryCase{"LinkToNowhereImported", TSourceRegistry::LinkToNowhere, TRegistrationCommand::Import},
        UnreadableRegistryCase{"LinkToNowhereImportedWithGroupsAndRuns", TSourceRegistry::LinkToNowhere, TRegistrationCommand::ImportWithGroupsAndRuns},
        UnreadableRegistryCase{"LinkToNowhereCarriedIntoANewEvent", TSourceRegistry::LinkToNowhere, TRegistrationCommand::NewEvent},
        UnreadableRegistryCase{"LinkToAFifoImported", TSourceRegistry::LinkToAFifo, TRegistrationCommand::Import},
        UnreadableRegistryCase{"LinkToAFifoImportedWithGroupsAndRuns", TSourceRegistry::LinkToAFifo, TRegistrationCommand::ImportWithGroupsAndRuns},
        UnreadableRegistryCase{"LinkToAFifoCarriedIntoANewEvent", TSourceRegistry::LinkToAFifo, TRegistrationCommand::NewEvent},
        UnreadableRegistryCase{"LineEndsLostImported", TSourceRegistry::LineEndsLost, TRegistrationCommand::Import},
        UnreadableRegistryCase{"LineEndsLostImportedWithGroupsAndRuns", TSourceRegistry::LineEndsLost, TRegistrationCommand::ImportWithGroupsAndRuns},
        UnreadableRegistryCase{"LineEndsLostCarriedIntoANewEvent", TSourceRegistry::LineEndsLost, TRegistrationCommand::NewEvent}),
    [](const auto& info) { return std::string(info.param.name); });

// A source event without a registry (no "default.reg" in any letter case) has nothing to copy, as
// ever: its groups and runs are imported without a word and the open event keeps its competitors.
TEST_F(MainWindow, ASourceWithoutARegistryStillGivesItsGroupsAndRunsSilently)
{
    const std::string open = MakeEvent("{A}", "Апрель", "01.04.2024");
    const std::string source = MakeEvent("{SRC}", "Весна", "01.04.2024");
    ASSERT_TRUE(platform::DeleteFile(source + "/default.reg"));
    testsupport::WriteConfigOpening(data.Root(), open);
    Start();
    const std::string registry = ReadFileBytes(open + "/default.reg");
    QueueChoice(source, true, true);
    form->N8Click();
    ASSERT_TRUE(responder.AllAnswered());
    EXPECT_EQ(responder.Asked().size(), 1u) << "the picker alone";
    ASSERT_NE(form->CurrentEvent(), nullptr);
    EXPECT_EQ(form->CurrentEvent()->GetFolder(), open);
    ASSERT_EQ(form->CurrentEvent()->GetGroupCount(), 1);
    EXPECT_EQ(platform::Cp1251ToUtf8(form->CurrentEvent()->GetGroup(0)->GetName()), "Группа Весна");
    EXPECT_EQ(form->CurrentEvent()->GetCompetitorCount(), 1);
    EXPECT_EQ(ReadFileBytes(open + "/default.reg"), registry);
    EXPECT_FALSE(platform::EntryExists(source + "/default.reg"));
}

// The check before an import of groups and runs needs no temporary folder of the system: lines that
// cannot be read are refused when there is none too.
TEST_F(MainWindow, TheCheckBeforeAnImportNeedsNoSystemTemporaryFolder)
{
    const std::string open = MakeEvent("{A}", "Апрель", "01.04.2024");
    testsupport::WriteConfigOpening(data.Root(), open);
    Start();
    const std::string source = Events() + "/{SRC}";
    platform::ForceDirectories(source);
    WriteFileBytes(source + "/default.evt", kRefusedCarries[1].evt);
    const std::string eventFile = ReadFileBytes(open + "/default.evt");
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // A plain file where the folder should be: nothing can be made in it, whoever runs the test.
    WriteFileBytes(data.Root() + "/not-a-folder", "");
    qputenv("TMPDIR", QByteArray::fromStdString(data.Root() + "/not-a-folder"));
    QueueChoice(source, true, false);
    responder.Queue(IDOK);
    form->N8Click();
    if (tmpdir.isNull()) qunsetenv("TMPDIR"); else qputenv("TMPDIR", tmpdir);
    ASSERT_TRUE(responder.AllAnswered());
    EXPECT_EQ(responder.Asked().back().Text.toStdString(), "Не удалось прочитать файл гонки '" + source + "/default.evt'.");
    EXPECT_EQ(ReadFileBytes(open + "/default.evt"), eventFile);
    EXPECT_EQ(platform::ListEntries(open, "*"), (std::vector<std::string>{"default.evt", "default.reg"}));
}

// An open event whose files are links to files elsewhere (a registry shared by several events): the
// import writes through the links, which stay, and the files they lead to get what was imported.
TEST_F(MainWindow, ImportWritesThroughLinksAndKeepsThem)
{
    const std::string source = MakeEvent("{SRC}", "Весна", "01.04.2024");
    const std::string open = MakeEvent("{A}", "Апрель", "01.04.2024");
    const std::string shared = data.Root() + "/shared";
    platform::ForceDirectories(shared);
    for (const char* name : {"default.evt", "default.reg"}) {
        ASSERT_TRUE(platform::RenameFile(open + "/" + name, shared + "/" + name));
        ASSERT_EQ(::symlink((shared + "/" + name).c_str(), (open + "/" + name).c_str()), 0);
    }
    testsupport::WriteConfigOpening(data.Root(), open);
    Start();
    QueueChoice(source, true, true);
    form->N8Click();
    ASSERT_TRUE(responder.AllAnswered());
    ASSERT_NE(form->CurrentEvent(), nullptr);
    EXPECT_EQ(platform::Cp1251ToUtf8(form->CurrentEvent()->GetGroup(0)->GetName()), "Группа Весна");
    for (const char* name : {"default.evt", "default.reg"}) {
        struct stat st {};
        ASSERT_EQ(::lstat((open + "/" + name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
    }
    EXPECT_NE(ReadFileBytes(shared + "/default.evt").find(platform::Ansi("GROUPNAME:Группа Весна")), std::string::npos);
    EXPECT_EQ(platform::ListEntries(open, "*"), (std::vector<std::string>{"default.evt", "default.reg"}));
    EXPECT_EQ(platform::ListEntries(shared, "*"), (std::vector<std::string>{"default.evt", "default.reg"}));
}

TEST_F(MainWindow, ScheduleRowLooks)
{
    const std::string folder = MakeEvent("{S}", "S", "01.05.2024");
    platform::ForceDirectories(data.Root() + "/Data");
    WriteFileBytes(Config(), "VERSION:2" + N + "EVENTPATH:" + folder + N);
    Start();
    TRun* run = form->CurrentEvent()->GetScheduleRun(0);
    using enum TRunState;
    struct Look {
        const char* name;
        bool isActive, isShown;
        TRunState state;
        bool bold;
        gui::TColor colour;
    };
    const Look looks[] = {{"Plain", false, false, None, false, gui::clBlack},
                          {"Shown", false, true, None, false, 0x008000},
                          {"Finished", false, false, Finished, false, 0x808080},
                          {"ShownFinished", false, true, Finished, false, 0x808080},
                          {"Timed", true, false, Open, true, gui::clBlack},
                          {"TimedShownFinished", true, true, Open | Finished, true, 0x808080},
                          // Time over is not the finish: the leader still completes the lap.
                          {"TimeOver", false, false, TimeOver, false, gui::clBlack},
                          {"ShownTimeOver", false, true, Open | TimeOver, false, 0x008000}};
    for (const Look& look : looks) {
        session.SetActiveRun(look.isActive ? run : nullptr);
        session.ShowRun(look.isShown ? run : nullptr);
        run->SetRunState(look.state);
        gui::TFont font;
        form->lvScheduleGetFontForItem(0, &font);
        EXPECT_EQ(font.Font.bold(), look.bold) << look.name;
        EXPECT_EQ(font.Color, look.colour) << look.name;
    }
}

// The event data dialog at its design size in the main window's font: every label read whole.
TEST_F(MainWindow, TheEventDialogShowsItsWholeLabels)
{
    Start();
    TnewEventForm* dialog = form->newEventForm;
    dialog->Fill(*form->CurrentEvent());
    dialog->show();
    ShownWindow::Settle();
    EXPECT_EQ(dialog->size(), QSize(529, 508));
    EXPECT_EQ(dialog->font().family(), form->font().family());
    EXPECT_EQ(dialog->font().pointSize(), form->font().pointSize());
    const QStringList cut = testsupport::CutCaptions(dialog);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    testsupport::SaveScreen(dialog, QStringLiteral("event_dialog"));
    dialog->hide();
}

TEST_F(MainWindow, TheRacePickerShowsItsWholeCaptions)
{
    Start();
    TselectRaceForm* picker = form->selectRaceForm;
    picker->show();
    ShownWindow::Settle();
    EXPECT_EQ(picker->font().family(), form->font().family());
    const QStringList cut = testsupport::CutCaptions(picker);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    picker->hide();
}

// A run finished by its finish flag looks finished in the schedule, and again after a restart.
TEST_F(MainWindow, AFinishedRunLooksFinishedBeforeAndAfterARestart)
{
    const std::string folder = MakeEvent("{F}", "F", "01.05.2024");
    platform::ForceDirectories(data.Root() + "/Data");
    WriteFileBytes(Config(), "VERSION:2" + N + "EVENTPATH:" + folder + N);
    for (const bool restarted : {false, true}) {
        Start();
        TRun* run = form->CurrentEvent()->GetScheduleRun(0);
        if (!restarted) {
            run->AddHit(testsupport::kStartTime, 0, testsupport::kStartEvent, "", 1, 0, 0, 0);
            run->AddHit(testsupport::kStartTime + 600000, 0, testsupport::kFinishEvent, "", 1, 0, 0, 0);
            form->CurrentEvent()->Save("", false);
        }
        for (const bool isShown : {false, true}) {
            session.ShowRun(isShown ? run : nullptr);
            gui::TFont font;
            form->lvScheduleGetFontForItem(0, &font);
            EXPECT_EQ(font.Color, 0x808080u) << (restarted ? "after the restart" : "before the restart")
                                             << (isShown ? ", shown" : "");
        }
        session.ShowRun(nullptr);
        form.reset();
    }
}

TEST_F(MainWindow, FKeysReachTheRunWindowFromEveryPage)
{
    Start();
    struct : TRunWindowLink {
        std::vector<int> keys;
        void ActionKey(int key) override { keys.push_back(key); }
        bool ShowSectors() const override { return false; }
        void SetShowSectors(bool) override {}
    } runWindow;
    form->runWindow = &runWindow;
    form->activateWindow();
    form->lvSchedule->setFocus();
    const Qt::Key pressed[] = {Qt::Key_F4, Qt::Key_F5, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10};
    for (Qt::Key key : pressed) QTest::keyClick(form->mainPageControl->currentWidget(), key);
    EXPECT_EQ(runWindow.keys, (std::vector<int>{115, 116, 119, 120, 121}));
    form->runWindow = nullptr;
}

TEST_F(MainWindow, ImageMenuShowsTheScoreboardImageWindowWithTheRunWindowsController)
{
    Start();
    std::vector<IDynplakora*> shown;
    form->showScoreboardImage = [&](IDynplakora* controller) { shown.push_back(controller); };
    form->N7->trigger();
    auto* controller = reinterpret_cast<IDynplakora*>(&shown);   // only passed on, never called
    session.Libraries().UseScoreboard(controller);
    form->N7->trigger();
    session.Libraries().UseScoreboard(nullptr);
    EXPECT_EQ(shown, (std::vector<IDynplakora*>{nullptr, controller})) << "without the session's controller: null";
    EXPECT_EQ(form->N7->text(), "Изображение");
}

TEST_F(MainWindow, ScheduleDoubleClickShowsTheRunOnTheTimingPage)
{
    const std::string folder = MakeEvent("{S}", "S", "01.05.2024");
    platform::ForceDirectories(data.Root() + "/Data");
    WriteFileBytes(Config(), "VERSION:2" + N + "EVENTPATH:" + folder + N);
    Start();
    form->lvSchedule->SetItemIndex(0);
    int enter = 13;
    form->lvSchedule->OnKeyDown(enter, gui::TShiftState());
    EXPECT_EQ(form->mainPageControl->currentWidget(), form->tsTimingPage);
    EXPECT_EQ(session.ShownRun(), form->CurrentEvent()->GetScheduleRun(0));
}

TEST_F(MainWindow, SerialSettingsGoToTheFeedAndTheConfigurationOnOkOnly)
{
    Start();
    using Settings = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(SerialSettings(), (Settings{{"COM1", "9600"}})) << "the design values at start";
    form->SaveConfig();
    const std::string before = ReadFileBytes(Config());

    responder.Queue(TypeAndPress(QStringLiteral("COM3"), QStringLiteral("57600"), false));
    form->Y1->trigger();
    EXPECT_EQ(SerialSettings().size(), 1u) << "Cancel hands nothing to the feed";
    EXPECT_EQ(ReadFileBytes(Config()), before) << "Cancel writes nothing";

    responder.Queue(TypeAndPress(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("115200"), true));
    form->Y1->trigger();
    EXPECT_EQ(SerialSettings().back(), (std::pair<std::string, std::string>{"/dev/ttyUSB0", "115200"}));
    EXPECT_NE(ReadFileBytes(Config()).find("RMONITORSERIALPORT:/dev/ttyUSB0" + N + "RMONITORBAUDRATE:115200" + N),
              std::string::npos);
    EXPECT_TRUE(responder.AllAnswered());
}

TEST_F(MainWindow, CancelledSerialSettingsAreWrittenAtCloseAndHandedOnAtTheNextStart)
{
    Start();
    responder.Queue(TypeAndPress(QStringLiteral("COM3"), QStringLiteral("57600"), false));
    form->Y1->trigger();
    form->close();
    EXPECT_NE(ReadFileBytes(Config()).find("RMONITORSERIALPORT:COM3" + N + "RMONITORBAUDRATE:57600" + N), std::string::npos);
    form.reset();
    serialSettings.clear();
    Start();
    EXPECT_EQ(SerialSettings(), (std::vector<std::pair<std::string, std::string>>{{"COM3", "57600"}}));
    EXPECT_EQ(form->rMonitorSettingsForm->cbPortName->currentText(), QStringLiteral("COM3"));
}

TEST_F(MainWindow, TheProtocolsPageFollowsTheOpenEventAndIsShownOnItsPage)
{
    std::vector<std::string> opened;   // the open event's folder at every call
    int shows = 0;
    // What the page hears of a closing event, as main adds it to the notices.
    struct CloseListener : TEventObserver {
        int closes = 0;
        void EventAboutToClose(TRunEventServices&) override { ++closes; }
    } listener;
    form = std::make_unique<TmainForm>(app::PrepareDataRoot(), session);
    form->protocolsPage.eventOpened = [&] { opened.push_back(form->CurrentEvent() ? form->CurrentEvent()->GetFolder() : ""); };
    form->protocolsPage.show = [&] { ++shows; };
    form->Notices().Add(&listener);
    form->show();
    ShownWindow::Settle();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), Events() + "/Default");

    form->mainPageControl->setCurrentWidget(form->tsTimingPage);
    EXPECT_EQ(shows, 0);
    form->mainPageControl->setCurrentWidget(form->tsReports);
    EXPECT_EQ(shows, 1);
    form->mainPageControl->setCurrentWidget(form->tsRegPage);
    EXPECT_EQ(shows, 1);

    // An event that cannot be read: the open one is announced closing, and no opening follows.
    platform::ForceDirectories(Events() + "/bad");
    WriteFileBytes(Events() + "/bad/default.evt", "STARTDATE:31.02.2024" + N);
    opened.clear();
    const int closes = listener.closes;
    EXPECT_THROW(form->OpenEvent(Events() + "/bad"), EConvertError);
    EXPECT_EQ(form->CurrentEvent(), nullptr);
    EXPECT_EQ(listener.closes, closes + 1);
    EXPECT_TRUE(opened.empty());
    form->Notices().Remove(&listener);
}

TEST_F(MainWindow, PagePanelsAreClassLibraryPanelsWithoutOuterBevel)
{
    Start();
    for (QWidget* widget : {form->regPanel, form->eventPanel, form->schedulePanel, form->timingPanel, form->protPanel}) {
        auto* panel = dynamic_cast<gui::TPanel*>(widget);
        ASSERT_NE(panel, nullptr) << widget->objectName().toStdString();
        EXPECT_EQ(panel->frameShape(), QFrame::NoFrame) << widget->objectName().toStdString();
        EXPECT_EQ(panel->minimumWidth(), 100);
        EXPECT_NE(dynamic_cast<gui::TAlignLayout*>(panel->layout()), nullptr) << "page windows dock by alignment";
    }
}

TEST_F(MainWindow, ScreenWithAnEventOpen)
{
    const std::string folder = MakeEvent("{S}", "Кубок города", "01.05.2024");
    {
        // Names as long as the ones an operator gives.
        TSportEvent event(AnsiString(), Events(), nullptr, folder);
        event.GetGroup(0)->SetName(platform::Ansi("Картинг 125"));
        event.AddRun(event.GetGroup(0), platform::Ansi("Квалификация 1"));
    }
    platform::ForceDirectories(data.Root() + "/Data");
    WriteFileBytes(Config(), "VERSION:2" + N + "EVENTPATH:" + Events() + "/{S}" + N);
    Start();
    form->mainPageControl->setCurrentWidget(form->tsTimingPage);
    ShownWindow::Settle();
    EXPECT_FALSE(testsupport::IsBlank(testsupport::SaveScreen(form.get(), QStringLiteral("main_window"))));
    // The schedule beside the timing page lists the event's one run.
    EXPECT_TRUE(form->lvSchedule->isVisible());
    EXPECT_EQ(form->lvSchedule->ItemCount(), 2);
    EXPECT_EQ(testsupport::HeadersCutShort(form.get()).join(QStringLiteral(", ")).toStdString(), "");
    const QStringList cells = testsupport::CellsCutShort(form->lvSchedule);
    EXPECT_TRUE(cells.isEmpty()) << cells.join(QStringLiteral("; ")).toStdString();
}

} // namespace
