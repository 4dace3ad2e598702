// The run window with the real device libraries loaded from a folder by file name: none, one, both;
// and the road of a passing from the simulated retranslator over UDP to the RMonitor client.
#include "timing/Frunform.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>

#include <QApplication>
#include <QFontMetrics>

#include "support/fake_controller.h"
#include "platform/savefailures.h"
#include "support/clock.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"
#include "support/quiet_session.h"
#include "support/rmonitor_client.h"
#include "support/sim_board.h"
#include "support/sim_retranslator.h"
#include "support/temp_folder.h"
#include "timing/TselectManualPassForm.h"

namespace {

using testsupport::kStartTime;

// A folder holding links to the named built libraries, and nothing else.
class LibraryFolder {
public:
    // Each path's link takes the part after its last '/', so "/build/libx.so" links as "libx.so";
    // a path with no '/' makes rfind return npos, and npos + 1 wraps to 0, so the whole path is
    // used. EXPECT_EQ rather than ASSERT lets a failed link be recorded while the folder is still
    // built.
    explicit LibraryFolder(const std::vector<const char*>& libraries)
    {
        for (const char* path : libraries) {
            const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
            EXPECT_EQ(symlink(path, (folder.Path() + "/" + name).c_str()), 0);
        }
    }
    // The reference stays valid only while this LibraryFolder lives, so the session that looks in
    // the folder must not outlive it.
    const std::string& Path() const { return folder.Path(); }

private:
    testsupport::TempFolder folder;
};

// The name becomes the instantiated test's suffix; the two flags choose which of the two libraries
// gets a link in the folder.
struct LoadCase {
    const char* name;
    bool retranslator;
    bool scoreboard;
};

class ControllerLibraries : public testing::TestWithParam<LoadCase> {
protected:
    testsupport::TempDataRoot dataRoot;
};

// Whatever is loaded, nothing has connected yet, so both status panels keep their not-connected
// texts. The Second slot stays null in all four cases because its library is never linked here.
TEST_P(ControllerLibraries, LoadsWhatIsThereAndHandsTheClosureOnlyWithBoth)
{
    const LoadCase& c = GetParam();
    std::vector<const char*> paths;
    // The retranslator library is linked first when both are wanted; the test checks each slot
    // separately, so the order only fixes the folder's contents.
    if (c.retranslator) paths.push_back(TAMBERLO_LIBRARY);
    if (c.scoreboard) paths.push_back(PLAKORA_LIBRARY);
    LibraryFolder folder(paths);
    TRunSession session(testsupport::QuietSession(folder.Path()));
    TrunForm form(session);
    // With no parent widget the form loads the libraries without being shown.
    form.FormCreate(nullptr);
    EXPECT_EQ(form.Libraries().Retranslator() != nullptr, c.retranslator);
    EXPECT_EQ(form.Libraries().Scoreboard() != nullptr, c.scoreboard);
    // In no case here is the third library linked, so this slot must stay empty.
    EXPECT_EQ(form.Libraries().Second(), nullptr);
    EXPECT_EQ(form.statusBar->Panel(0).Text, QStringLiteral("Контроллер хронометража: не подключен"));
    EXPECT_EQ(form.statusBar->Panel(1).Text, QStringLiteral("Табло: не подключено"));
    form.FormDestroy();
    EXPECT_EQ(form.Libraries().Retranslator(), nullptr) << "a destroyed controller's field is cleared";
    EXPECT_EQ(form.Libraries().Scoreboard(), nullptr);
    // After FormDestroy the form's timer must be stopped as well as the library slots cleared.
    EXPECT_FALSE(form.Timer1->Enabled());
}

// Four cases cover every combination of the two flags; the lambda gives names such as
// Cases/ControllerLibraries.LoadsWhatIsThereAndHandsTheClosureOnlyWithBoth/RetranslatorOnly.
INSTANTIATE_TEST_SUITE_P(Cases, ControllerLibraries,
                         testing::Values(LoadCase{"None", false, false}, LoadCase{"RetranslatorOnly", true, false},
                                         LoadCase{"ScoreboardOnly", false, true}, LoadCase{"Both", true, true}),
                         [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// A started run of one registered competitor (number 7, transponder 4711) on the manual clock.
struct StartedRun {
    // run takes the address of event, and fields are built in declaration order (dataRoot, clock,
    // event, run), so event is already filled by Registered() when run is built. Moving event
    // below run would hand run an unbuilt event.
    StartedRun() : run(26, &event)
    {
        run.Show();
        // Starting the run at kStartTime gives it its first log entry, which is why the passing
        // tests below expect three entries after two passings.
        run.Event(kStartTime, testsupport::kStartEvent);
    }
    testsupport::TempDataRoot dataRoot;
    testsupport::ScopedClock clock;
    testsupport::FakeRunEvent event = Registered();
    testsupport::RunInFolder run;

    // Builds the event by value so that it can be used as event's initialiser; the one competitor
    // is the one the passings for transponder 4711 must reach.
    static testsupport::FakeRunEvent Registered()
    {
        testsupport::FakeRunEvent event;
        event.Register({1, 7, "Ivanov Ivan", "Kart", -1}, 4711);
        return event;
    }
};

// The third library, found by its file name in the same folder: alone it delivers the passings, and
// its destroy export frees its controller at the end.
TEST(RunForm, TheThirdLibraryAloneDeliversThePassings)
{
    StartedRun started;
    testsupport::RunInFolder& run = started.run;

    LibraryFolder folder({NIVAREL_LIBRARY});
    TRunSession session(testsupport::QuietSession(folder.Path()));
    TrunForm form(session);
    form.FormCreate(nullptr);
    // The third library lands in the Second slot, not in the retranslator slot, even though it
    // delivers passings.
    ASSERT_NE(form.Libraries().Second(), nullptr);
    EXPECT_EQ(form.Libraries().Retranslator(), nullptr);
    // RTLD_NOLOAD returns a handle only for a library already in the process and never loads it,
    // so a handle here shows the form's load went through the folder's link. The handle adds a
    // reference, which dlclose at the end gives back.
    void* library = dlopen(NIVAREL_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the window loaded it through the folder's link";
    // Both exports exist only in this library; if a name is missing, dlsym returns null and the
    // ASSERT below stops the test before any call.
    auto queue = reinterpret_cast<void (*)(uint32_t, uint64_t, uint16_t, uint16_t)>(dlsym(library, "fake_nivarel_queue"));
    auto destroyed = reinterpret_cast<int (*)()>(dlsym(library, "fake_nivarel_destroyed"));
    ASSERT_TRUE(queue && destroyed);

    // The run is made active so that passings are written to it, and shown so that the list view
    // displays them.
    form.SetActiveRun(run.run.get());
    form.ShowRun(run.run.get());
    // Two passings for transponder 4711, 10000 ms and 72345 ms after the start, wait in the
    // library until the form is told to fetch them.
    queue(4711, kStartTime + 10000, 3700, 0);
    queue(4711, kStartTime + 72345, 3700, 0);
    // xeHitsWaiting makes the form fetch the queued passings; 3 entries are the start event plus
    // the two passings.
    form.Dispatch(WM_EXCHANGE_EVENT, xeHitsWaiting, 0);
    EXPECT_EQ(run.run->GetLogCount(), 3);
    EXPECT_EQ(form.lvRun->ItemCount(), 3);

    // The counter is read before and after FormDestroy, so the test shows the destroy export ran
    // exactly once, whatever earlier tests did to it.
    const int before = destroyed();
    form.FormDestroy();
    EXPECT_EQ(destroyed(), before + 1);
    EXPECT_EQ(form.Libraries().Second(), nullptr);
    // Releases the reference taken by the RTLD_NOLOAD dlopen above.
    dlclose(library);
}

// An empty folder means no library loads, so each message is seen only through the status bar and
// a listener on the session.
TEST(RunForm, DispatchRoutesTheFourMessagesAndIgnoresOthers)
{
    testsupport::TempFolder empty;
    TRunSession session(testsupport::QuietSession(empty.Path()));
    TrunForm form(session);
    form.FormCreate(nullptr);
    // A local listener counts ResultsChanged calls; it shows which messages make the session
    // refresh the results and which do not.
    struct : TRunSessionListener {
        int refreshes = 0;
        void ResultsChanged() override { ++refreshes; }
    } results;
    form.Session().AddListener(&results);
    int& refreshes = results.refreshes;
    form.Dispatch(WM_EXCHANGE_EVENT, xeConnected, 0);
    EXPECT_EQ(form.statusBar->Panel(0).Text, QStringLiteral("Контроллер хронометража: подключен"));
    // The last argument puts the state in the high 16 bits and the retranslator number in the low
    // 16: (3 << 16) | 3 = 196611 is state 3 for retranslator 3.
    form.Dispatch(WM_EXCHANGE_EVENT, xeRetranslatorState, (3 << 16) | 3);
    // The first retranslator brings the bar to four panels, with its own panel at index 2 and a
    // width of 200.
    ASSERT_EQ(form.statusBar->PanelCount(), 4);
    EXPECT_EQ(form.statusBar->Panel(2).Text, QStringLiteral("Ретранслятор №3"));
    EXPECT_EQ(form.statusBar->Panel(2).Width, 200);
    // (3 << 16) | 5 = 196613 is retranslator 5; a new number takes panel 2 and pushes the older
    // one to panel 3.
    form.Dispatch(WM_EXCHANGE_EVENT, xeRetranslatorState, (3 << 16) | 5);
    EXPECT_EQ(form.statusBar->Panel(2).Text, QStringLiteral("Ретранслятор №5")) << "the newest stands left";
    EXPECT_EQ(form.statusBar->Panel(3).Text, QStringLiteral("Ретранслятор №3"));
    form.Dispatch(WM_PENALTY_CHANGED, 0, 0);
    EXPECT_EQ(refreshes, 1) << "a penalty change refreshes the results";
    form.Dispatch(WM_RESULTS_CLIENT_EVENT, 0, 1);
    EXPECT_EQ(refreshes, 1) << "a results client gets rows; the lists stay as they are";
    // A message the form does not route must pass without effect; the scoreboard message after it
    // shows the status bar unchanged.
    form.Dispatch(WM_USER + 1, 0, 0);
    // With no scoreboard library, a board-model report does not change the scoreboard panel.
    form.Dispatch(WM_SCOREBOARD_STATE, seBoardModel, 125);
    EXPECT_EQ(form.statusBar->Panel(1).Text, QStringLiteral("Табло: не подключено")) << "no scoreboard controller";
}

TEST(RunForm, StatusPanelsAreColouredByTheirState)
{
    // The scoped clock lets the test move time forward by hand, so the 31-second wait below is
    // immediate.
    testsupport::ScopedClock clock;
    testsupport::TempFolder empty;
    testsupport::ShownWindow window(QSize(900, 480));
    TRunSession session(testsupport::QuietSession(empty.Path()));
    TrunForm form(session);
    form.FormCreate(window.Widget());
    form.resize(900, 480);
    // Retranslator 1 reports state 7 and then retranslator 2 reports state 2; the newer one takes
    // panel 2, so the expected colours are yellow in panel 3 and light green in panel 2.
    form.Dispatch(WM_EXCHANGE_EVENT, xeRetranslatorState, (7 << 16) | 1);
    form.Dispatch(WM_EXCHANGE_EVENT, xeRetranslatorState, (2 << 16) | 2);
    form.Dispatch(WM_EXCHANGE_EVENT, xeConnected, 0);
    // Lets pending layout and paint events run so the rendered bar reflects the states just
    // dispatched.
    testsupport::ShownWindow::Settle();
    const QImage image = testsupport::Render(form.statusBar);
    // Counts the pixels of one colour inside a panel's rectangle; a count above zero only shows
    // the colour appears somewhere in that panel.
    const auto inPanel = [&](int panel, gui::TColor colour) {
        return testsupport::CountColour(image, form.statusBar->PanelRect(panel), colour);
    };
    EXPECT_GT(inPanel(0, static_cast<gui::TColor>(TRunSession::kLightGreen)), 0);
    EXPECT_GT(inPanel(2, static_cast<gui::TColor>(TRunSession::kLightGreen)), 0) << "retranslator 2, state 2";
    EXPECT_GT(inPanel(3, static_cast<gui::TColor>(TRunSession::kYellow)), 0) << "retranslator 1, state 7";
    // After 31000 ms with no new state from retranslator 2, the next timer tick must paint its
    // panel red.
    clock.clock.Advance(31000);
    form.Timer1->Tick();
    const QImage later = testsupport::Render(form.statusBar);
    EXPECT_GT(testsupport::CountColour(later, form.statusBar->PanelRect(2), static_cast<gui::TColor>(TRunSession::kRed)), 0);
}

TEST(RunForm, AFileThatCannotBeWrittenIsNamedWholeInTheLastStatusPanelUntilItIsWritten)
{
    testsupport::ScopedClock clock;
    testsupport::TempFolder empty;
    // Save failures are kept outside the form, so they are cleared first; otherwise a failure left
    // by another test could appear in the last panel.
    platform::SaveFailures().Clear();
    testsupport::ShownWindow window(QSize(1000, 480));
    TRunSession session(testsupport::QuietSession(empty.Path()));
    TrunForm form(session);
    form.FormCreate(window.Widget());
    form.resize(1000, 480);
    // One retranslator panel is added so that the text is checked beside it, where the last panel
    // has the least room.
    form.Dispatch(WM_EXCHANGE_EVENT, xeRetranslatorState, (2 << 16) | 2);
    const std::string file = empty.Path() + "/0000001a.run";
    // The false result marks a failed write; the form reads the failure only on its next timer
    // tick.
    platform::SaveFailures().Report(file, false);
    form.Timer1->Tick();
    testsupport::ShownWindow::Settle();
    const int last = form.statusBar->PanelCount() - 1;
    const QString text = form.statusBar->Panel(last).Text;
    // The panel names only the file, 0000001a.run, not its folder.
    EXPECT_EQ(text, QStringLiteral("Ошибка записи: 0000001a.run"));
    // The text's width plus 4 pixels must fit the panel, so the name is not cut.
    EXPECT_LE(QFontMetrics(form.statusBar->font()).horizontalAdvance(text) + 4, form.statusBar->PanelRect(last).width())
        << "the whole name shows beside a retranslator's panel";
    const QImage screen = testsupport::SaveScreen(&form, QStringLiteral("run_window_save_failed"));
    EXPECT_FALSE(testsupport::IsBlank(screen));

    // A successful write of the same file clears the report, and the next tick empties the panel.
    platform::SaveFailures().Report(file, true);
    form.Timer1->Tick();
    EXPECT_TRUE(form.statusBar->Panel(last).Text.isEmpty());
    form.FormDestroy();
}

// A library binds its port when its thread gets to it, which nothing outside shows: send again after
// each short wait until done (the libraries drop what they already have).
bool SendUntil(const std::function<void()>& send, const std::function<bool()>& done)
{
    // Each outer attempt sends once and then polls done for up to 50 (processing Qt events between
    // polls so the form can react); if done is not true yet, the outer WaitUntil sends again. The
    // result is false only when the outer wait runs out.
    return testsupport::WaitUntil([&] {
        send();
        return testsupport::WaitUntil(
            [&] {
                testsupport::ShownWindow::Settle();
                return done();
            },
            50);
    });
}

// Wraps the general form for the simulated retranslator, repeating the same datagram on each
// attempt.
bool SendUntil(testsupport::SimRetranslator& sim, const std::string& datagram, const std::function<bool()>& done)
{
    return SendUntil([&] { sim.Send(datagram); }, done);
}

TEST(RunForm, APassingOverUdpBecomesALapAndRMonitorRecords)
{
    StartedRun started;
    testsupport::RunInFolder& run = started.run;

    LibraryFolder folder({TAMBERLO_LIBRARY, PLAKORA_LIBRARY});
    TRunSession session(testsupport::QuietSession(folder.Path()));
    TrunForm form(session);
    form.FormCreate(nullptr);
    ASSERT_NE(form.Libraries().Retranslator(), nullptr);
    form.SetActiveRun(run.run.get());
    form.ShowRun(run.run.get());
    // Each Pass is asserted; after the client connects, the next pass must give it two records,
    // which are read and discarded so that later reads hold only the passing's records.
    ASSERT_TRUE(form.RMonitor().Pass());
    testsupport::RMonitorClient client(form.RMonitor().ListeningPort());
    ASSERT_TRUE(form.RMonitor().WaitConnection(testsupport::kSafetyTimeoutMs));
    ASSERT_TRUE(form.RMonitor().Pass());
    ASSERT_EQ(client.ReadRecords(2).size(), 2u);

    // The form is put in a shown 1000 x 420 window before the traffic so the screenshot below
    // shows the filled list.
    testsupport::ShownWindow window(QSize(1000, 420));
    form.setParent(window.Widget());
    form.setGeometry(0, 0, 1000, 420);
    form.show();
    testsupport::SimRetranslator sim;
    sim.SetTarget({0x7F000001, 1309});
    // One datagram carries both passings, 10000 ms and 72345 ms after the start, so a repeated
    // send resends both.
    const std::string datagram = testsupport::SimRetranslator::HitFrame(4711, kStartTime + 10000, 3700, 0) +
                                 testsupport::SimRetranslator::HitFrame(4711, kStartTime + 72345, 3700, 0);
    // Three log entries are the start plus the two passings; the send repeats until the library
    // has bound its port and delivered them.
    ASSERT_TRUE(SendUntil(sim, datagram, [&] { return run.run->GetLogCount() >= 3; }));
    EXPECT_EQ(form.lvRun->ItemCount(), 3);
    // Moving the clock to 75000 ms after the start and ticking the run timer lets the shown window
    // and the RMonitor feed catch up before the screenshot and the read.
    started.clock.clock.Advance(75000);
    form.updateRunTimer->Tick();
    testsupport::ShownWindow::Settle();
    testsupport::SaveScreen(&form, QStringLiteral("run_window"));
    ASSERT_TRUE(form.RMonitor().Pass());
    const std::string sent = client.ReadWaiting();
    // The G record has 72345 ms since the start as "00:01:12.345" after one lap; the H record has
    // the lap between the passings, 72345 − 10000 = 62345 ms, as "00:01:02.345".
    EXPECT_NE(sent.find("$G,1,\"7\",1,\"00:01:12.345\"\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("$H,1,\"7\",1,\"00:01:02.345\"\r\n"), std::string::npos) << sent;
    form.FormDestroy();
    // The window was declared after the form, so it is destroyed first and would delete its child;
    // unparenting first keeps it from deleting the stack-held form.
    form.setParent(nullptr);
}

// The live road with a scoreboard: passings from the simulated retranslator over UDP reach a
// simulated model-112 board as its results page, through the real libtamberlo.so and libplakora.so.
TEST(RunForm, PassingsReachABoardAsItsResultsPage)
{
    testsupport::TempDataRoot dataRoot;
    testsupport::ScopedClock clock;
    testsupport::FakeRunEvent event;
    event.Register({1, 7, "Ivanov Ivan", "Kart", -1}, 4711);
    testsupport::RunInFolder run(26, &event);
    run.Show();
    // A race with a lap limit of 10 and finish mode 1, started at kStartTime, so the board is
    // given a results page and not a practice one.
    run.run->SetRunMode(TRunMode::Race);
    run.run->SetFinishMode(1);
    run.run->SetTotalLaps(10);
    run.Event(kStartTime, testsupport::kStartEvent);

    // The board answers on 2309 (third octet not 66); the test has the ports to itself.
    testsupport::SimBoard board(testsupport::Loopback(0, 3, 112), 2309);
    // If the board's port cannot be opened, nothing below can be heard, so the test stops here.
    ASSERT_TRUE(board.IsOpen());
    LibraryFolder folder({TAMBERLO_LIBRARY, PLAKORA_LIBRARY});
    TRunSession session(testsupport::QuietSession(folder.Path()));
    TrunForm form(session);
    form.FormCreate(nullptr);
    ASSERT_NE(form.Session().Libraries().Scoreboard(), nullptr);
    // The library's exchange binds 4309 when its thread gets to it, which only the board's
    // announcement being heard shows.
    ASSERT_TRUE(SendUntil([&] { board.Send("SCOREBOARD:112", 4309); },
                          [&] { return form.statusBar->Panel(1).Text == QStringLiteral("Табло: подключено, тип 112"); }));

    form.SetActiveRun(run.run.get());
    form.ShowRun(run.run.get());
    testsupport::SimRetranslator sim;
    sim.SetTarget({0x7F000001, 1309});
    const std::string datagram = testsupport::SimRetranslator::HitFrame(4711, kStartTime + 10000, 3700, 0) +
                                 testsupport::SimRetranslator::HitFrame(4711, kStartTime + 72345, 3700, 0);
    ASSERT_TRUE(SendUntil(sim, datagram, [&] { return run.run->GetLogCount() >= 3; }));

    // The page goes out until the board acknowledges it; other commands may come first.
    std::string page;
    // At most 20 messages are read; each is acknowledged so the library sends its next one, and
    // the page is the first TEXTOUT that contains the competitor number field. rfind(prefix, 0) ==
    // 0 checks that the message starts with the prefix.
    for (int i = 0; i < 20 && page.empty(); ++i) {
        const std::optional<std::string> received = board.Receive();
        ASSERT_TRUE(received) << "no results page reached the board";
        if (received->rfind("SCOREBOARD:TEXTOUT,", 0) == 0 && received->find("\x04  7\x04") != std::string::npos)
            page = *received;
        board.Send("SCOREBOARD:ACK", 4309);
    }
    // Only the page's first line, up to and including its line end, is compared; the lap of 62345
    // ms appears as 1:02.35. If no page came, find gives npos, npos + 2 wraps to 1, and an empty
    // string fails the comparison.
    EXPECT_EQ(page.substr(0, page.find("\r\n") + 2),
              "SCOREBOARD:TEXTOUT,0,0,3,16,1\x04  7\x04 1:02.35 \x04" "1:02.35\x04  1\r\n");
    form.FormDestroy();
}

// The race-control buttons by the state of the shown run: enabled or not, and the picture each
// shows (the greyed pictures are pictures of their own).
struct ButtonsCase {
    const char* name;
    bool showRun;
    int active;   // 0 none, 1 the shown run, 2 another run
    // sbWarmup, sbGreenFlag, sbYellowFlag, sbRedFlag, sbFinish, sbStop, sbClearRun: picture, or -1 disabled
    // with the picture in disabledPictures.
    std::array<int, 7> pictures;
};

class RunButtons : public testing::TestWithParam<ButtonsCase> {};

TEST_P(RunButtons, FollowTheShownAndTheActiveRun)
{
    const ButtonsCase& c = GetParam();
    testsupport::TempFolder empty;
    // Two runs in their own folders let one be shown while the other is active.
    testsupport::RunInFolder shown(26), other(27);
    TRunSession session(testsupport::QuietSession(empty.Path()));
    TrunForm form(session);
    // The active run is set before the shown run, so the buttons are worked out from both when
    // ShowRun runs.
    if (c.active == 1) form.SetActiveRun(shown.run.get());
    if (c.active == 2) form.SetActiveRun(other.run.get());
    form.ShowRun(c.showRun ? shown.run.get() : nullptr);
    const QPushButton* buttons[] = {form.sbWarmup, form.sbGreenFlag, form.sbYellowFlag, form.sbRedFlag,
                                    form.sbFinish,  form.sbStop,      form.sbClearRun};
    // Greyed pictures: 5 the flags, 7 close, 11 clear.
    const int greyed[] = {5, 5, 5, 5, 5, 7, 11};
    // A button must be enabled exactly when its case gives a picture index; its icon, asked for in
    // the mode that matches that state, must equal the expected picture or, when disabled, its
    // greyed picture.
    for (size_t i = 0; i < std::size(buttons); ++i) {
        const bool on = c.pictures[i] >= 0;
        EXPECT_EQ(buttons[i]->isEnabled(), on) << "button " << i;
        const QImage shown = buttons[i]->icon().pixmap(QSize(48, 48), on ? QIcon::Normal : QIcon::Disabled).toImage();
        EXPECT_EQ(shown, form.buttonImages.Picture(on ? c.pictures[i] : greyed[i]).toImage()) << "button " << i;
    }
}

// With no run shown, or another run being timed, every button is off. When the shown run is
// active, all but clear are on. When no run is active, only warm-up, green flag and clear are on,
// with pictures 0, 1 and 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunButtons,
    testing::Values(ButtonsCase{"NoRunShown", false, 0, {-1, -1, -1, -1, -1, -1, -1}},
                    ButtonsCase{"TheActiveRunShown", true, 1, {0, 1, 2, 3, 4, 6, -1}},
                    ButtonsCase{"AnotherRunActive", true, 2, {-1, -1, -1, -1, -1, -1, -1}},
                    ButtonsCase{"NoRunActive", true, 0, {0, 1, -1, -1, -1, -1, 10}}),
    [](const testing::TestParamInfo<ButtonsCase>& info) { return std::string(info.param.name); });

TEST(RunForm, ButtonPicturesAreSixteenAndTheGreyedOnesHaveNoColour)
{
    testsupport::TempFolder empty;
    TRunSession session(testsupport::QuietSession(empty.Path()));
    TrunForm form(session);
    ASSERT_EQ(form.buttonImages.Count(), 16);
    EXPECT_EQ(form.buttonImages.Width(), 48);
    // Counts the visible pixels whose HSV saturation (0 to 255 in QColor) is over 80; a greyed
    // picture must have none, and a coloured one at least one.
    const auto saturated = [&](int index) {
        const QImage image = form.buttonImages.Picture(index).toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0 && QColor(image.pixel(x, y)).saturation() > 80) ++n;
        return n;
    };
    for (int coloured : {0, 1, 2, 3, 6, 8, 10}) EXPECT_GT(saturated(coloured), 0) << "picture " << coloured;
    for (int greyed : {5, 7, 9, 11}) EXPECT_EQ(saturated(greyed), 0) << "picture " << greyed;
}

// The keys the main window hands over act while sbWarmup is enabled and are consumed; others pass.
TEST(RunForm, FunctionKeysActWhileWarmUpIsEnabled)
{
    testsupport::ScopedClock clock;
    testsupport::TempFolder empty;
    testsupport::RunInFolder shown(26), other(27);
    TRunSession session(testsupport::QuietSession(empty.Path()));
    TrunForm form(session);
    // F10 opens the manual passing dialog (cancelled here).
    TselectManualPassForm dialog;
    form.selectManualPassForm = &dialog;
    testsupport::ScriptedResponder responder;
    int manual = 0;
    // Answers the dialog with Cancel and counts only requests from the manual-passing dialog, so
    // exactly one F10 shows as 1.
    responder.Queue([&](const gui::TDialogRequest& r) {
        manual += r.Window == &dialog ? 1 : 0;
        return gui::TDialogAnswer{gui::mrCancel, QString()};
    });

    form.SetActiveRun(other.run.get());
    form.ShowRun(shown.run.get());
    // 116 is the F5 virtual-key code, as 117 is F6 below; FormKeyDown sets the key to 0 when the
    // window takes it and leaves it unchanged otherwise.
    int key = 116;
    form.FormKeyDown(key);
    // While another run is active, F5 is neither consumed nor able to change the active run.
    EXPECT_EQ(key, 116) << "refused while another run is timed";
    EXPECT_EQ(form.Session().ActiveRun(), other.run.get());

    TEventNotices notices;
    form.ListenTo(notices);
    testsupport::FakeRunEvent closing;
    notices.EventAboutToClose(closing);   // the window lets go of both runs
    // With both runs released, showing the run again leaves no run active, so F5 now makes the
    // shown run active and gives it a start hit.
    form.ShowRun(shown.run.get());
    key = 116;
    form.FormKeyDown(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(form.Session().ActiveRun(), shown.run.get());
    EXPECT_TRUE(shown.run->HasStartHit());
    // 121 is F10: it opens the manual-passing dialog once and is consumed even though the dialog
    // is cancelled.
    key = 121;
    form.FormKeyDown(key);
    EXPECT_EQ(manual, 1);
    EXPECT_EQ(key, 0);
    key = 117;   // F6: not the window's
    form.FormKeyDown(key);
    EXPECT_EQ(key, 117);
}

TEST(RunForm, TheRunStatePictureShowsTheClockAndWhatIsLeftOnlyWithAnActiveRun)
{
    testsupport::ScopedClock clock;
    testsupport::TempFolder empty;
    testsupport::RunInFolder run(26);
    run.Show();
    // Finish mode 2 with a total of 600000 ms, so the picture has a time left to show.
    run.run->SetFinishMode(2);
    run.run->SetTotalTime(600000);
    TRunSession session(testsupport::QuietSession(empty.Path()));
    TrunForm form(session);
    // The whole 205 x 48 picture; ink counts the pixels that are not the button-face colour.
    const QRect whole(0, 0, 205, 48);
    const auto ink = [&](const QRect& area) {
        const QImage image = form.RunStatePicture().toImage();
        return area.width() * area.height() - testsupport::CountColour(image, area, gui::clBtnFace);
    };
    // A tick with no active run must leave every pixel the face colour.
    form.updateRunTimer->Tick();
    EXPECT_EQ(ink(whole), 0) << "nothing but the face colour without an active run";
    form.ShowRun(run.run.get());
    // The green flag on the shown run makes it active and starts the clock from which the elapsed
    // time and the time left are drawn.
    form.sbGreenFlagClick();
    // 61000 ms elapsed makes both the elapsed time and what is left of the 600000 ms non-trivial
    // to draw.
    clock.clock.Advance(61000);
    form.updateRunTimer->Tick();
    // The elapsed time is drawn in the left 60 pixels and the time left from x = 110 to the right
    // edge, both below y = 16.
    EXPECT_GT(ink(QRect(0, 16, 60, 32)), 0) << "the elapsed time";
    EXPECT_GT(ink(QRect(110, 16, 95, 32)), 0) << "the time left";
    // The label on the form must show the same picture the form builds.
    EXPECT_EQ(form.pbRunState1->pixmap().toImage(), form.RunStatePicture().toImage());
}


} // namespace

