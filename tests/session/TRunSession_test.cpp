// A live run's session on controllers the test holds: the drain of waiting passings into the
// active run, the RMonitor records read by a real client, signals, the display text and the status.
#include "session/TRunSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/fake_controller.h"
#include "support/recording_scoreboard.h"
#include "session_fixture.h"
#include "support/clock.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "support/killed_child.h"
#include "support/timing_event.h"
#include "support/rmonitor_client.h"
#include "model/TSportEvent.h"
#include "platform/savefailures.h"
#include "platform/thread_check.h"
#include "support/temp_folder.h"

namespace {

using testsupport::kStartEvent;
using testsupport::kStartTime;

// What the session published.
class RecordingListener : public TRunSessionListener {
public:
    // Each callback only records its argument or counts the call, so a test can compare the whole
    // sequence the session published with one expected vector.
    void LogChanged(TLogFollow follow) override { logUpdates.push_back(follow); }
    void ResultsChanged() override { ++refreshes; }
    void StatusChanged(int newRetranslator) override { statusChanges.push_back(newRetranslator); }

    std::vector<TLogFollow> logUpdates;
    // Counts ResultsChanged calls. The tests below expect one per drain that logged something,
    // however many passings it held.
    int refreshes = 0;
    // The arguments of StatusChanged, in order. Controller and save-failure changes arrive as 0. A
    // retranslator's first report arrives as its number, and a later report from the same
    // retranslator arrives as 0.
    std::vector<int> statusChanges;
};

// Counts the log hits that have any bit of flag set, walking the whole log. Tests take this count
// before and after an action, because the run may already hold flagged hits.
int CountFlag(TRun& run, uint32_t flag)
{
    int n = 0;
    for (int i = 0; i < run.GetLogCount(); ++i)
        if (run.GetLogHit(i)->flags & flag) ++n;
    return n;
}

// Wires the session to the fixture's event, run and fake retranslator. Competitor 1 (number 7)
// gets transponder 4711 and competitor 2 (number 12) gets 4712. The run is shown on the fixture
// side, but the session is only told about it through Start, ShowRun or SetActiveRun.
class RunWindowLogic : public SessionFixture {
protected:
    // feed is a reference to the session's own RMonitor thread object, so a test drives its passes
    // by hand with Pass() and reads what a real client received.
    RunWindowLogic() : feed(logic.RMonitor())
    {
        logic.AddListener(&view);
        event.Register({1, 7, "Ivanov Ivan", "Kart", -1}, 4711);
        event.Register({2, 12, "Petrov Petr", "Kart", -1}, 4712);
        run.Show();
        logic.Libraries().UseRetranslator(&retranslator);
        EXPECT_TRUE(feed.Pass());
    }
    // Puts the start event into the run's log first, then hands the run to the session as both the
    // active and the shown run.
    void Start(int64_t at = kStartTime)
    {
        run.Event(at, kStartEvent);
        logic.SetActiveRun(run.run.get());
        logic.ShowRun(run.run.get());
    }
    // Delivers xeHitsWaiting as the controller library would. The session then takes every waiting
    // passing, which the tests check by the controller's count falling to 0.
    void Drain() { logic.OnTimingMessage(xeHitsWaiting, 0); }
    // A client of the feed, greeted.
    std::unique_ptr<testsupport::RMonitorClient> Client()
    {
        // Connects a real client to the listening port and waits for the feed to accept it. One
        // pass then sends the two greeting records, which are read here, so the returned client
        // holds nothing unread.
        auto client = std::make_unique<testsupport::RMonitorClient>(feed.ListeningPort());
        EXPECT_TRUE(feed.WaitConnection(testsupport::kSafetyTimeoutMs));
        EXPECT_TRUE(feed.Pass());
        EXPECT_EQ(client->ReadRecords(2).size(), 2u);
        return client;
    }

    RecordingListener view;
    TRMonitorThread& feed;
};

TEST_F(RunWindowLogic, PopHitTakesTheRetranslatorsHitsFirstThenTheSecondControllers)
{
    FakeController second;
    logic.Libraries().UseSecond(&second);
    // The second controller's passing is queued before the retranslator's, so any order it comes
    // out in is set by the session and not by arrival.
    second.Queue(2, 200);
    retranslator.Queue(1, 100);
    // The pending count adds up both controllers.
    EXPECT_EQ(logic.GetPendingHitCount(), 2);
    THitRecord record{};
    logic.PopHit(record);
    EXPECT_EQ(record.id, 1u);
    logic.PopHit(record);
    EXPECT_EQ(record.id, 2u);
    logic.PopHit(record);
    // With both controllers empty, PopHit leaves id at all ones rather than reporting failure
    // another way.
    EXPECT_EQ(record.id, 0xFFFFFFFFu);

    // The retranslator is unplugged here. Only from now on does the second controller get popped
    // directly.
    logic.Libraries().UseRetranslator(nullptr);
    second.Queue(3, 300);
    logic.PopHit(record);
    EXPECT_EQ(record.id, 3u) << "with the second controller alone, passings come from it";
}

TEST_F(RunWindowLogic, APassingBecomesALapAndTheRMonitorRecordsGoOutAtTheCommit)
{
    Start();
    RecordingScoreboard board;
    logic.Libraries().UseScoreboard(&board);
    auto client = Client();
    // 4711 passes at 10 s and again at 72.345 s after the start. The last two arguments are the
    // same for both passings.
    retranslator.Queue(4711, kStartTime + 10000, 3700, 0);
    retranslator.Queue(4711, kStartTime + 72345, 3700, 0);
    Drain();
    EXPECT_EQ(retranslator.GetHitCount(), 0);
    // Two passings make one lap. The crossing at 10 s opens the lap and the one at 72.345 s closes
    // it.
    ASSERT_EQ(run.run->GetLapsOrder().size(), 1u);
    EXPECT_EQ(run.run->GetLapsOrder()[0]->GetLaps(), 1);
    // Nothing reaches the client during the drain. The records go out at the feed's next pass,
    // after the drain has committed them.
    ASSERT_TRUE(feed.Pass());
    const std::string sent = client->ReadWaiting();
    // Total time 72345 ms is written as 00:01:12.345. The lap is 72345 − 10000 = 62345 ms, written
    // as 00:01:02.345 in the $H and $J records.
    EXPECT_NE(sent.find("$G,1,\"7\",1,\"00:01:12.345\"\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("$H,1,\"7\",1,\"00:01:02.345\"\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("$J,\"7\",\"00:01:02.345\",\"00:01:12.345\"\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("$F,"), std::string::npos) << "the leader passed: a heartbeat";
    EXPECT_EQ(board.Calls("ShowResults(").size(), 1u) << "the boards were updated once";
    logic.Libraries().UseScoreboard(nullptr);
    EXPECT_EQ(view.refreshes, 1);
    // The whole drain publishes one refresh and one log update that follows the log only if it was
    // already at its end.
    EXPECT_EQ(view.logUpdates, std::vector<TLogFollow>{TLogFollow::kIfAtEnd});
}

// The event's open run, taken when the program starts again: the feed knows every competitor's laps
// and place before the first new passing, so that passing's records are right for everyone.
TEST_F(RunWindowLogic, TheEventsOpenRunIsFedAsItStandsBeforeAnyNewPassing)
{
    // A third competitor (number 21, transponder 4713) is added, so the standing has three places
    // to carry over.
    event.Register({3, 21, "Sidorov Semen", "Kart", -1}, 4713);
    run.run->AddCompetitor(3, "Sidorov Semen");
    run.Event(kStartTime, kStartEvent);
    testsupport::FeedHits(*run.run, {{10000, 4711}, {11000, 4712}, {12000, 4713}, {70000, 4711}, {72000, 4712},
                                     {75000, 4713}, {130000, 4711}, {134000, 4712}});
    // The hits go to the run's hits file, and a separate TRun built on the same folder reads them
    // back. That reloaded run is the only one the restarted session sees.
    run.run->SaveHitsFile();
    TRun reloaded(26, "Race", run.run->GetEventFolder(), &event, nullptr);
    for (int id : {1, 2, 3}) reloaded.AddCompetitor(id, "");

    TRunSession restarted(testsupport::QuietSession());
    restarted.Libraries().UseRetranslator(&retranslator);
    // The restarted session makes its first pass before the client connects, so the greeting read
    // below comes only from SetActiveRun.
    ASSERT_TRUE(restarted.RMonitor().Pass());
    testsupport::RMonitorClient client(restarted.RMonitor().ListeningPort());
    ASSERT_TRUE(restarted.RMonitor().WaitConnection(testsupport::kSafetyTimeoutMs));
    // Making the reloaded run active is what sends its standing. The greeting carries $B with the
    // run's number 26 and its name, and one $G per competitor.
    restarted.SetActiveRun(&reloaded);
    ASSERT_TRUE(restarted.RMonitor().Pass());
    const std::string greeted = client.ReadWaiting();
    EXPECT_NE(greeted.find("$B,26,\"Race\"\r\n"), std::string::npos) << greeted;
    // Number 7 passed at 10, 70 and 130 s, giving 2 laps at 2:10. Number 12 passed at 11, 72 and
    // 134 s, giving 2 laps at 2:14. Number 21 passed at 12 and 75 s, giving 1 lap at 1:15.
    EXPECT_NE(greeted.find("$G,1,\"7\",2,\"00:02:10.000\"\r\n"), std::string::npos) << greeted;
    EXPECT_NE(greeted.find("$G,2,\"12\",2,\"00:02:14.000\"\r\n"), std::string::npos) << greeted;
    EXPECT_NE(greeted.find("$G,3,\"21\",1,\"00:01:15.000\"\r\n"), std::string::npos) << greeted;

    // The last of the three passes first: its record carries its place and its laps.
    retranslator.Queue(4713, kStartTime + 138000);
    restarted.OnTimingMessage(xeHitsWaiting, 0);
    ASSERT_TRUE(restarted.RMonitor().Pass());
    const std::string sent = client.ReadWaiting();
    // The 138 s passing gives 21 its second lap, and it stays in third place behind 7 and 12.
    EXPECT_NE(sent.find("$G,3,\"21\",2,\"00:02:18.000\"\r\n"), std::string::npos) << sent;
    // No record goes out with zero laps and a zero time, so the others are not sent as blank.
    EXPECT_EQ(sent.find(",0,\"00:00:00.000\""), std::string::npos) << sent;
    restarted.Stop();
}

// The session belongs to the thread that made it (the GUI thread): in a debug build a command from
// another thread is reported, and nothing is reported for its own thread.
TEST_F(RunWindowLogic, ACommandFromAnotherThreadFailsTheThreadCheck)
{
    std::mutex lock;
    std::vector<std::string> failures;
    // The handler replaces the process-wide one, and the previous handler is restored below. A
    // mutex guards the vector because the handler also runs on the other thread.
    const platform::ThreadCheckFailure previous = platform::SetThreadCheckFailure([&](std::string_view where) {
        std::lock_guard guard(lock);
        failures.emplace_back(where);
    });
    logic.ShowRun(run.run.get());
    // Calls from the thread that made the session are not reported.
    logic.Timer1Timer();
    EXPECT_TRUE(failures.empty());
    // Each call from the other thread is reported under its qualified method name, in the order
    // the calls were made.
    std::thread other([&] {
        logic.Timer1Timer();
        logic.ResultsEdited();
    });
    other.join();
    platform::SetThreadCheckFailure(previous);
#ifndef NDEBUG
    EXPECT_EQ(failures, (std::vector<std::string>{"TRunSession::Timer1Timer", "TRunSession::ResultsEdited"}));
#else
    EXPECT_TRUE(failures.empty()) << "release builds check nothing";
#endif
}

// The active run is being timed from its start until its finish: warmed up only, not yet; finished,
// no longer.
TEST_F(RunWindowLogic, TheActiveRunIsBeingTimedFromItsStartToItsFinish)
{
    EXPECT_EQ(logic.RunBeingTimed(), nullptr) << "no active run";
    run.Event(kStartTime, testsupport::kWarmUpEvent);
    logic.SetActiveRun(run.run.get());
    EXPECT_EQ(logic.RunBeingTimed(), nullptr) << "warmed up";
    // The start is logged after SetActiveRun and the answer still changes. So RunBeingTimed reads
    // the run's log when it is asked, not a state taken at SetActiveRun.
    run.Event(kStartTime + 60000, kStartEvent);
    EXPECT_EQ(logic.RunBeingTimed(), run.run.get()) << "started";
    run.Event(kStartTime + 600000, testsupport::kFinishEvent);
    EXPECT_EQ(logic.RunBeingTimed(), nullptr) << "finished";
}

TEST_F(RunWindowLogic, PassingsWithoutAnActiveRunAreTakenAndDropped)
{
    // The fixture showed the run on its own side, but the session has neither an active nor a
    // shown run.
    retranslator.Queue(4711, kStartTime + 10000);
    Drain();
    // The passing is still taken from the controller, so it does not wait there for a later run.
    EXPECT_EQ(retranslator.GetHitCount(), 0);
    EXPECT_EQ(run.run->GetLogCount(), 0);
    EXPECT_EQ(view.refreshes, 0);
}

TEST_F(RunWindowLogic, NothingWaitingRefreshesNothing)
{
    Start();
    Drain();
    EXPECT_EQ(view.refreshes, 0);
    EXPECT_TRUE(view.logUpdates.empty());
}

TEST_F(RunWindowLogic, LoopCode7EndsTheBatchAndTheCountIsTakenAgain)
{
    Start();
    // The first passing carries 0x70 in its last argument and is dropped. The drain still goes on
    // to take the next passing.
    retranslator.Queue(4711, kStartTime + 10000, 0, 0x70);
    retranslator.Queue(4712, kStartTime + 11000, 0, 0);
    Drain();
    EXPECT_EQ(retranslator.GetHitCount(), 0);
    // The log holds index 0 (the start) and index 1 (4712's passing) only.
    ASSERT_EQ(run.run->GetLogCount(), 2) << "the start and transponder 4712's passing";
    EXPECT_EQ(run.run->GetLogHit(1)->transponder, 4712);
}

TEST_F(RunWindowLogic, HitsArrivingDuringTheDrainAreTakenInTheSameMessage)
{
    Start();
    retranslator.Queue(4711, kStartTime + 10000);
    // The hook runs on the first pop and clears itself before queuing, so exactly one late passing
    // is added while the drain is running.
    retranslator.onPop = [](FakeController& c) {
        c.onPop = nullptr;
        c.Queue(4712, kStartTime + 11000);
    };
    Drain();
    EXPECT_EQ(retranslator.GetHitCount(), 0);
    // The start, the first passing and the late one all land in the log, with a single refresh for
    // the whole message.
    EXPECT_EQ(run.run->GetLogCount(), 3);
    EXPECT_EQ(view.refreshes, 1);
}

// A client never sees half a drain: the feed thread's pass that comes while a drain takes its
// passings (the last drain's commit not yet taken) sends what was committed before and nothing of
// this drain; the next pass sends all of it.
TEST_F(RunWindowLogic, ADrainsRecordsReachAClientTogether)
{
    Start();
    auto client = Client();
    client->ReadWaiting();   // the run's start data
    retranslator.Queue(4711, kStartTime + 10000);
    // 4711's first passing at 10 s is committed, but the feed has not passed since, so its records
    // are still unsent.
    Drain();   // committed; the feed thread has not passed since
    retranslator.Queue(4712, kStartTime + 11000);
    retranslator.Queue(4711, kStartTime + 72000);
    std::string duringDrain;
    int pops = 0;
    // Runs on every pop of the second drain. On the second pop, one passing of this drain has
    // already been taken, and the feed is made to pass right then.
    retranslator.onPop = [&](FakeController&) {
        if (++pops < 2) return;   // after the first passing of this drain was taken
        EXPECT_TRUE(feed.Pass());
        duringDrain = client->ReadWaiting();
    };
    Drain();
    ASSERT_EQ(pops, 2);
    ASSERT_TRUE(feed.Pass());
    const std::string afterDrain = client->ReadWaiting();

    // The earlier drain's record for 4711's first crossing carries lap time 0 and total time 10 s.
    EXPECT_NE(duringDrain.find("$J,\"7\",\"00:00:00.000\",\"00:00:10.000\"\r\n"), std::string::npos)
        << "the earlier drain went out: " << duringDrain;
    // This drain's records: an $A for 12, which is seen for the first time with transponder 4712;
    // a $J for 12; and 7's lap of 72 − 10 = 62 s ending at 72 s.
    const std::vector<std::string> drainRecords{"$A,\"12\",\"12\",4712,", "$J,\"12\",",
                                                "$J,\"7\",\"00:01:02.000\",\"00:01:12.000\"\r\n"};
    for (const std::string& record : drainRecords) {
        EXPECT_EQ(duringDrain.find(record), std::string::npos) << record << " came before its drain ended";
        EXPECT_NE(afterDrain.find(record), std::string::npos) << record << " missing after the drain: " << afterDrain;
    }
}

TEST_F(RunWindowLogic, StartByTheFirstParticipantIsPlaced100MsBeforeItsPassing)
{
    // Start mode 1 starts the run at its first participant's passing, not at the start event given
    // by Start().
    run.run->SetStartMode(1);
    Start();
    retranslator.Queue(4711, kStartTime + 12345);
    retranslator.Queue(4712, kStartTime + 13000);
    Drain();
    // The first passing at 12345 ms moves the start to 12345 − 100 = 12245 ms. 4712's later
    // passing does not move it again.
    EXPECT_EQ(run.run->GetStartHitTime(), static_cast<uint64_t>(kStartTime + 12245));
}

// One retranslator signal and what it should cause, checked through the run's log and the commands
// the retranslator was sent.
struct SignalCase {
    const char* name;
    // Whether Start() makes the run active. Otherwise the session only shows it.
    bool activeRun;
    bool alreadyGiven;  // the run already has that command
    // The signal's code, sent in the last argument of a passing with kRetranslatorSignalId.
    uint16_t code;
    // How many new hfStartCmd hits the signal should log, as a green flag press would.
    int greenFlags;
    // How many new hfFinishCmd hits the signal should log.
    int finishes;
    // The command the signal itself makes the session send, with its value in the next field.
    TRetranslatorCommand command;
    uint64_t value;
};

class RetranslatorSignal : public RunWindowLogic, public testing::WithParamInterface<SignalCase> {};

TEST_P(RetranslatorSignal, PressesTheFlagOnceAndDrivesTheLights)
{
    const SignalCase& c = GetParam();
    if (c.activeRun) {
        Start();
        // For the finish codes 2 and 3, "already given" means a finish is already in the log. For
        // the other codes, the started run already carries the start.
        if (c.alreadyGiven && (c.code == 2 || c.code == 3)) run.Event(kStartTime + 60000, testsupport::kFinishEvent);
    } else {
        logic.ShowRun(run.run.get());
        if (c.alreadyGiven) run.Event(kStartTime, kStartEvent);
    }
    // Counts taken before the signal, so the checks below measure only what the signal added.
    const int starts = CountFlag(*run.run, hfStartCmd), finishes = CountFlag(*run.run, hfFinishCmd);
    clock.clock.Advance(6000);   // race events closer than 5 s are one event to the run
    // A signal arrives through the same drain as passings, with the signal id in the transponder's
    // place.
    retranslator.Queue(kRetranslatorSignalId, kStartTime + 1000, 0, c.code);
    Drain();
    EXPECT_EQ(CountFlag(*run.run, hfStartCmd) - starts, c.greenFlags);
    EXPECT_EQ(CountFlag(*run.run, hfFinishCmd) - finishes, c.finishes);
    // The signal's own command once; a flag it presses drives the lights as the button does.
    EXPECT_EQ(std::count(retranslator.commands.begin(), retranslator.commands.end(), std::make_pair(c.command, c.value)),
              c.finishes + 1);
    EXPECT_EQ(retranslator.commands.size(), static_cast<size_t>(1 + c.greenFlags + c.finishes));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RetranslatorSignal,
    testing::Values(SignalCase{"StartWithActiveRunAlreadyStarted", true, true, 1, 0, 0, rcStartSequence, 0},
                    SignalCase{"Start4WithActiveRunAlreadyStarted", true, true, 4, 0, 0, rcStartSequence, 0},
                    SignalCase{"FinishWithActiveRun", true, false, 2, 0, 1, rcSetLamps, 31},
                    SignalCase{"Finish3AlreadyFinished", true, true, 3, 0, 0, rcSetLamps, 31},
                    SignalCase{"StartActivatesAShownRunWithoutHits", false, false, 1, 1, 0, rcStartSequence, 0},
                    SignalCase{"StartWithAShownRunWithHitsOnlyLights", false, true, 1, 0, 0, rcStartSequence, 0}),
    [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

TEST_F(RunWindowLogic, PracticePassingsShowTheNumberOnTheDisplay)
{
    Start();
    // Controller mode 1 together with a practice run is the combination in which passings are put
    // on the display.
    logic.OnTimingMessage(xeControllerMode, 1);
    retranslator.Queue(4711, kStartTime + 10000);
    // Transponder 123 is not registered, so the display gets the transponder instead of a
    // competitor number.
    retranslator.Queue(123, kStartTime + 11000);
    Drain();
    ASSERT_EQ(retranslator.commands.size(), 2u);
    EXPECT_EQ(retranslator.commands[0].first, rcShowNumber);
    // The number 7 is right-aligned in the first four bytes, with 0x1F in the other four. The
    // unregistered transponder is zero-padded to four digits and followed by four spaces.
    EXPECT_EQ(Bytes(retranslator.commands[0].second), "   7\x1F\x1F\x1F\x1F");
    EXPECT_EQ(Bytes(retranslator.commands[1].second), "0123    ");
}

TEST_F(RunWindowLogic, TheDisplayTextOfLongNumbersIsCutAt8BytesWithoutOverrun)
{
    TRunHit hit(kStartTime);
    // Ten digits. Only the first eight fit the 8-byte display value, and nothing is written past
    // it.
    hit.transponder = 2000000000;
    EXPECT_EQ(Bytes(TRunSession::DisplayValue(hit)), "20000000");
}

TEST_F(RunWindowLogic, RaceModeOrStartLightsModeSendNoNumber)
{
    // A Qualification run in controller mode 1, then a Practice run in controller mode 2. Neither
    // combination sends any command.
    run.run->SetRunMode(TRunMode::Qualification);
    Start();
    logic.OnTimingMessage(xeControllerMode, 1);
    retranslator.Queue(4711, kStartTime + 10000);
    Drain();
    run.run->SetRunMode(TRunMode::Practice);
    logic.OnTimingMessage(xeControllerMode, 2);
    retranslator.Queue(4712, kStartTime + 11000);
    Drain();
    EXPECT_TRUE(retranslator.commands.empty());
}

TEST_F(RunWindowLogic, ControllerStatusTextsAndColours)
{
    EXPECT_EQ(logic.ControllerText(), u"Контроллер хронометража: не подключен");
    EXPECT_EQ(logic.ControllerColor(), TRunSession::kRed);
    logic.OnTimingMessage(xeConnected, 0);
    EXPECT_EQ(logic.ControllerText(), u"Контроллер хронометража: подключен");
    EXPECT_EQ(logic.ControllerColor(), TRunSession::kLightGreen);
    // Connected() drops to 0 after xeSilent.
    logic.OnTimingMessage(xeSilent, 0);
    EXPECT_EQ(logic.Connected(), 0);
    logic.OnTimingMessage(0, 0);
    logic.OnTimingMessage(6, 0);
    // Across the four messages only two status changes were published, both with argument 0.
    EXPECT_EQ(view.statusChanges, (std::vector<int>{0, 0}));
}

TEST_F(RunWindowLogic, ScoreboardStatusOnlyWithAScoreboardController)
{
    // Without a scoreboard controller, a board model report leaves the text at not connected.
    logic.OnScoreboardStatus(seBoardModel, 125);
    EXPECT_EQ(logic.ScoreboardText(), u"Табло: не подключено");
    logic.Libraries().UseScoreboard(reinterpret_cast<IDynplakora*>(&retranslator));  // never called
    logic.OnScoreboardStatus(seBoardModel, 125);
    EXPECT_EQ(logic.ScoreboardText(), u"Табло: подключено, тип 125");
    // Remote-control and board-address reports keep the model shown.
    logic.OnScoreboardStatus(seRemoteControl, 0);
    logic.OnScoreboardStatus(seBoardAddress, 0x0100007F);
    EXPECT_EQ(logic.ScoreboardText(), u"Табло: подключено, тип 125");
    // A lost board brings back the not-connected text.
    logic.OnScoreboardStatus(seBoardLost, 0);
    EXPECT_EQ(logic.ScoreboardText(), u"Табло: не подключено");
}

struct StateCase {
    const char* name;
    // The retranslator state, packed into the upper 16 bits of the message argument.
    int state;
    // PC seconds that pass between the report and the colour query.
    int secondsLater;
    uint32_t colour;
};

class RetranslatorPanel : public RunWindowLogic, public testing::WithParamInterface<StateCase> {};

TEST_P(RetranslatorPanel, ColourByStateAndAge)
{
    const StateCase& c = GetParam();
    // Packs the state above retranslator number 3. State 6 gives (6 << 16) | 3, and state −7 is
    // masked to 0xFFF9 before the shift.
    logic.OnTimingMessage(xeRetranslatorState, static_cast<intptr_t>((static_cast<uint32_t>(c.state & 0xFFFF) << 16) | 3));
    clock.clock.Advance(c.secondsLater * 1000LL);
    EXPECT_EQ(logic.RetranslatorColor(3), c.colour);
}

// States 6 and 7 are shown green and yellow at once. State −7 is still yellow 3 s later. A silent
// report (state 0) is red after 4 s.
INSTANTIATE_TEST_SUITE_P(Cases, RetranslatorPanel,
                         testing::Values(StateCase{"State6Green", 6, 0, TRunSession::kLightGreen},
                                         StateCase{"State7Yellow", 7, 0, TRunSession::kYellow},
                                         StateCase{"StateMinus7Yellow", -7, 3, TRunSession::kYellow},
                                         StateCase{"Silent4SecondsRed", 0, 4, TRunSession::kRed}),
                         [](const testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST_F(RunWindowLogic, RetranslatorNumbersOutside1To14ChangeNothing)
{
    // Retranslator numbers 15 and 0 are ignored: no panel is made and no status change is
    // published.
    logic.OnTimingMessage(xeRetranslatorState, (5 << 16) | 15);
    logic.OnTimingMessage(xeRetranslatorState, (5 << 16) | 0);
    EXPECT_TRUE(view.statusChanges.empty());
    logic.OnTimingMessage(xeRetranslatorState, (5 << 16) | 14);
    // The second report from retranslator 14 only updates its state, which now reads 6.
    logic.OnTimingMessage(xeRetranslatorState, (6 << 16) | 14);
    EXPECT_EQ(view.statusChanges, (std::vector<int>{14, 0})) << "a panel on the first report only";
    EXPECT_EQ(logic.Retranslator(14).state, 6);
    EXPECT_EQ(TRunSession::RetranslatorText(3), u"Ретранслятор №3");
}

TEST_F(RunWindowLogic, Timer1ClearsAStampOlderThan30Seconds)
{
    // Retranslator 2 reports state 1, and that report sets its stamp.
    logic.OnTimingMessage(xeRetranslatorState, (1 << 16) | 2);
    clock.clock.Advance(30000);
    // A stamp exactly 30000 ms old is kept. Timer1Timer returns true only on the tick that clears
    // one.
    EXPECT_FALSE(logic.Timer1Timer());
    clock.clock.Advance(1000);
    // At 31 s the stamp is cleared to 0 and the colour turns red. A further tick finds nothing
    // left to clear.
    EXPECT_TRUE(logic.Timer1Timer());
    EXPECT_EQ(logic.Retranslator(2).stamp, 0);
    EXPECT_EQ(logic.RetranslatorColor(2), TRunSession::kRed);
    EXPECT_FALSE(logic.Timer1Timer());
}

// Race control on the replaceable clock: the tests call the 500 ms timer's handler themselves.
class RaceControl : public RunWindowLogic {
protected:
    void Tick() { logic.updateRunTimerTimer(); }
    // Sets the manual clock to an absolute offset from kStartTime, not a step from the current
    // time.
    void AtMs(int64_t msAfterStart) { clock.clock.now_ms = kStartTime + msAfterStart; }
    int CountFlag(uint32_t flag)
    {
        int n = 0;
        for (int i = 0; i < run.run->GetLogCount(); ++i)
            if (run.run->GetLogHit(i)->flags & flag) ++n;
        return n;
    }
    // The last text the lights display was given.
    std::string LastText()
    {
        for (auto it = retranslator.commands.rbegin(); it != retranslator.commands.rend(); ++it)
            if (it->first == rcShowText) return Bytes(it->second).c_str();
        return "<none>";
    }
};

TEST_F(RaceControl, WarmUpActivatesTheShownRunAndASecondAddsOnlyTheEvent)
{
    logic.ShowRun(run.run.get());
    // No run is active, so the warm-up click makes the shown run the active one and opens it.
    logic.sbWarmupClick();
    EXPECT_EQ(logic.ActiveRun(), run.run.get());
    EXPECT_TRUE(Has(run.run->GetRunState(), TRunState::Open));
    clock.clock.Advance(6000);  // race events closer than 5 s are one event to the run
    logic.sbWarmupClick();
    // The second click adds only a second warm-up event. The run stays active and open.
    EXPECT_EQ(CountFlag(hfWarmUpCmd), 2);
    EXPECT_EQ(run.run->GetLogHit(0)->GetText(), platform::Ansi("Прогрев"));
}

TEST_F(RaceControl, FlagsNeedAnActiveRunAndCloseNeedsItShown)
{
    logic.ShowRun(run.run.get());
    // With no active run, the yellow, red and finish buttons log nothing. The green flag then
    // makes the shown run active.
    logic.sbYellowFlagClick();
    logic.sbRedFlagClick();
    logic.sbFinishClick();
    EXPECT_EQ(run.run->GetLogCount(), 0);
    logic.sbGreenFlagClick();
    // A second run, number 27 in its own folder, is shown in place of the active one.
    testsupport::RunInFolder other(27, &event);
    logic.ShowRun(other.run.get());
    logic.sbStopClick();
    EXPECT_EQ(logic.ActiveRun(), run.run.get()) << "another run is shown: nothing happens";
    logic.ShowRun(run.run.get());
    clock.clock.Advance(6000);
    // 6 s later, with the active run shown again, the close is logged as an event of its own and
    // clears the active run.
    logic.sbStopClick();
    EXPECT_EQ(logic.ActiveRun(), nullptr);
    EXPECT_EQ(CountFlag(hfClosed), 1);
    EXPECT_FALSE(Has(run.run->GetRunState(), TRunState::Open));
}

// Closing a run that names a points schema: its points are given before the event is told it has no
// active run (which saves the event), so that save holds them. The points window runs a loop of its
// own: a run that goes meanwhile ends the close there.
TEST_F(RaceControl, AClosingRunsPointsComeBeforeTheEventLetsGoOfItAndARunGoneMeanwhileEndsTheClose)
{
    struct Order : TRunSessionListener {
        std::function<void(TRun&)> whilePointsAreGiven;
        std::vector<std::string> calls;
        // PointsDue is where a test can act while the points are being given, through
        // whilePointsAreGiven.
        void PointsDue(TRun& closing) override
        {
            calls.push_back("points");
            if (whilePointsAreGiven) whilePointsAreGiven(closing);
        }
        void ActiveRunChanged(TRun* active, TActiveRunChange how) override
        {
            // Only changes to no active run are recorded. Race control's own change is named apart
            // from any other release.
            if (!active) calls.push_back(how == TActiveRunChange::kRaceControl ? "stored: none active" : "released");
        }
        void RunClosed(TRun&, bool withPoints) override { calls.push_back(withPoints ? "closed with points" : "closed"); }
    } order;
    logic.AddListener(&order);
    // A named points schema is what makes a close give points first.
    run.run->SetPointsSchemaName("Cup");
    logic.ShowRun(run.run.get());
    logic.sbGreenFlagClick();
    clock.clock.Advance(6000);
    logic.sbStopClick();
    EXPECT_EQ(order.calls, (std::vector<std::string>{"points", "stored: none active", "closed with points"}));

    order.calls.clear();
    clock.clock.Advance(6000);
    logic.sbGreenFlagClick();
    // During the second close, the closing run is announced as going while its points are given.
    order.whilePointsAreGiven = [this](TRun& closing) { logic.RunAboutToGo(closing); };
    clock.clock.Advance(6000);
    logic.sbStopClick();
    // After the release, neither the event's store of no active run nor RunClosed follows. Both
    // the active and the shown run are cleared.
    EXPECT_EQ(order.calls, (std::vector<std::string>{"points", "released"}));
    EXPECT_EQ(logic.ActiveRun(), nullptr);
    EXPECT_EQ(logic.ShownRun(), nullptr);
    // order is a local object, so it is removed before the test ends and the session keeps no
    // pointer to it.
    logic.RemoveListener(&order);
}

TEST_F(RaceControl, FinishByTimeIsStampedAtStartPlusTotalTime)
{
    // Finish mode 2 finishes by time, after a total of 600000 ms (10 minutes).
    run.run->SetFinishMode(2);
    run.run->SetTotalTime(600000);
    logic.ShowRun(run.run.get());
    AtMs(0);
    logic.sbGreenFlagClick();
    ASSERT_EQ(run.run->GetStartHitTime(), static_cast<uint64_t>(kStartTime));
    // At 599 s no finish is due yet.
    AtMs(599000);
    Tick();
    EXPECT_EQ(CountFlag(hfFinishCmd), 0);
    // The finish is found 400 ms after it fell due, but it is stamped at start + 600000 ms, not at
    // the tick's time.
    AtMs(600400);
    Tick();
    Tick();
    EXPECT_EQ(CountFlag(hfFinishCmd), 1);
    EXPECT_EQ(run.run->GetFinishHitTime(), static_cast<uint64_t>(kStartTime + 600000));
}

// The automatic close after a finish by time. The test's session makes no pause before it, so the
// close falls in the PC second of the finish: two events of one time, both kept.
struct CloseCase {
    const char* name;
    int closeImmediately;
    bool closed;
};

// gtest prints a CloseCase by its name in failure messages.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class AutomaticClose : public RaceControl, public testing::WithParamInterface<CloseCase> {};

TEST_P(AutomaticClose, AfterAFinishByTime)
{
    run.run->SetFinishMode(2);
    run.run->SetTotalTime(600000);
    run.run->SetCloseImmediately(GetParam().closeImmediately);
    logic.ShowRun(run.run.get());
    AtMs(0);
    logic.sbGreenFlagClick();
    // One passing at 10 s, so the run's log holds something besides its race events.
    retranslator.Queue(4711, kStartTime + 10000);
    AtMs(10000);
    Drain();
    AtMs(600400);
    Tick();
    Tick();

    EXPECT_EQ(CountFlag(hfFinishCmd), 1);
    EXPECT_EQ(run.run->GetFinishHitTime(), static_cast<uint64_t>(kStartTime + 600000));
    const bool closed = GetParam().closed;
    EXPECT_EQ(CountFlag(hfClosed), closed ? 1 : 0) << "the close is in the run log after the finish";
    EXPECT_EQ(logic.ActiveRun(), closed ? nullptr : run.run.get());
    EXPECT_EQ(Has(run.run->GetRunState(), TRunState::Open), !closed);
    EXPECT_EQ(retranslator.clockFrames, closed ? 1 : 0) << "the retranslator gets the PC's time at the close";
    // The closed run keeps its passing and both events in its hits file.
    if (closed) {
        TRun reloaded(26, "Race", run.folder.Path(), &event, nullptr);
        // Reloaded from the folder, the log holds the start, the passing, the finish and the
        // close, with the close last at index 3.
        ASSERT_EQ(reloaded.GetLogCount(), 4);
        EXPECT_TRUE(reloaded.GetLogHit(3)->Has(hfClosed));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AutomaticClose,
                         testing::Values(CloseCase{"CloseImmediatelySet", 1, true}, CloseCase{"CloseImmediatelyNotSet", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaceControl, ExtraLapsAddTimeOverOnceThenFinishJustBeforeTheLeadersPassing)
{
    run.run->SetFinishMode(2);
    // 60 s of time with one extra lap: when the time is over, the run goes on for a lap count
    // rather than finishing.
    run.run->SetTotalTime(60000);
    run.run->SetExtraLaps(1);
    logic.ShowRun(run.run.get());
    AtMs(0);
    logic.sbGreenFlagClick();
    // 4711 passes at 10 s and 40 s, completing one lap of 30 s before the time runs out.
    for (int64_t t : {10000, 40000}) retranslator.Queue(4711, kStartTime + t);
    AtMs(40000);
    Drain();
    AtMs(60000);
    Tick();
    Tick();
    // The time-over event is logged once, and there is no finish yet.
    EXPECT_EQ(CountFlag(hfTimeOver), 1);
    EXPECT_EQ(CountFlag(hfFinishCmd), 0);
    // Read after the time-over event, this is the extended lap count the leader must reach.
    const int laps = run.run->GetTotalLaps();
    // The leader completes the extended lap count.
    int64_t t = 40000;
    // Queues one 30 s lap after another until the leader's laps reach that count. t ends at the
    // last passing.
    for (int lap = run.run->GetLeader()->GetLaps(); lap < laps; ++lap) {
        t += 30000;
        retranslator.Queue(4711, kStartTime + t);
    }
    AtMs(t);
    Drain();
    Tick();
    EXPECT_EQ(CountFlag(hfFinishCmd), 1);
    // The finish is stamped 1 ms before the leader's last passing, so that passing lies after the
    // finish.
    EXPECT_EQ(run.run->GetFinishHitTime(), static_cast<uint64_t>(kStartTime + t - 1));
}

TEST_F(RaceControl, FinishByLapsAtTheLeadersLastLap)
{
    // Finish mode 1 finishes by laps, here after 2 laps.
    run.run->SetFinishMode(1);
    run.run->SetTotalLaps(2);
    logic.ShowRun(run.run.get());
    AtMs(0);
    logic.sbGreenFlagClick();
    retranslator.Queue(4711, kStartTime + 10000);
    retranslator.Queue(4711, kStartTime + 40000);
    AtMs(40000);
    Drain();
    Tick();
    // The passings at 10 s and 40 s make one lap.
    EXPECT_EQ(CountFlag(hfFinishCmd), 0) << "one lap of two";
    retranslator.Queue(4711, kStartTime + 70000);
    AtMs(70000);
    Drain();
    Tick();
    EXPECT_EQ(CountFlag(hfFinishCmd), 1);
    // The second lap closes at 70000 ms, and the finish is stamped at 70000 − 1 = 69999 ms.
    EXPECT_EQ(run.run->GetFinishHitTime(), static_cast<uint64_t>(kStartTime + 69999));
}

// One display text the run timer should send at a given time after the start.
struct CountdownCase {
    const char* name;
    int finishMode;
    int totalTime;
    int64_t atMs;
    const char* text;
};

class Countdown : public RaceControl, public testing::WithParamInterface<CountdownCase> {};

TEST_P(Countdown, DisplayModeTexts)
{
    const CountdownCase& c = GetParam();
    run.run->SetFinishMode(c.finishMode);
    run.run->SetTotalTime(c.totalTime);
    // Controller mode 1 is the mode in which these tests see the display given texts.
    logic.OnTimingMessage(xeControllerMode, 1);
    logic.ShowRun(run.run.get());
    AtMs(0);
    logic.sbGreenFlagClick();
    AtMs(c.atMs);
    Tick();
    EXPECT_EQ(LastText(), c.text);
}

// 600000 ms shows 10:00, and 1 s before the end it shows 00:01. 90 minutes shows hours and minutes
// as 01:30. Finish mode 0 counts elapsed time: 61 s shows 01:01, and 7000 s is capped at 99:59.
INSTANTIATE_TEST_SUITE_P(
    Cases, Countdown,
    testing::Values(CountdownCase{"TenMinutesAtTheStart", 2, 600000, 0, "10:00"},
                    CountdownCase{"TenMinutesNearTheEnd", 2, 600000, 599000, "00:01"},
                    CountdownCase{"NinetyMinutesShowHoursAndMinutes", 2, 5400000, 0, "01:30"},
                    CountdownCase{"FlagModeElapsed", 0, 0, 61000, "01:01"},
                    CountdownCase{"FlagModeStopsAt99And59", 0, 0, 7000000, "99:59"}),
    [](const testing::TestParamInfo<CountdownCase>& info) { return std::string(info.param.name); });

TEST_F(RaceControl, PassingsReachTheHitsFileWithinSecondsWhileTheRunIsActive)
{
    logic.ShowRun(run.run.get());
    AtMs(0);
    logic.sbGreenFlagClick();
    const std::string file = run.run->GetHitsFileName();
    // Counts every occurrence of ",4711," in the hits file as it stands on disk.
    const auto passingsInFile = [&] {
        const std::string bytes = testsupport::ReadFileBytes(file);
        size_t n = 0;
        for (size_t at = bytes.find(",4711,"); at != std::string::npos; at = bytes.find(",4711,", at + 1)) ++n;
        return n;
    };
    retranslator.Queue(4711, kStartTime + 10000);
    AtMs(10000);
    Drain();
    Tick();
    EXPECT_EQ(passingsInFile(), 1u) << "the first write after the start comes at once";
    retranslator.Queue(4711, kStartTime + 40000);
    // 30 s later a new passing is drained and, half a second on, written at the next tick.
    clock.clock.Advance(30000);
    Drain();
    clock.clock.Advance(500);
    Tick();
    EXPECT_EQ(passingsInFile(), 2u);
    retranslator.Queue(4711, kStartTime + 70000);
    // Half a second after that write, a third passing is not written.
    clock.clock.Advance(500);
    Drain();
    Tick();
    EXPECT_EQ(passingsInFile(), 2u) << "written at most once every two seconds";
    // Once kUnsavedPassingsMs has passed, the next tick writes it without any new passing.
    clock.clock.Advance(TRunSession::kUnsavedPassingsMs);
    Tick();
    EXPECT_EQ(passingsInFile(), 3u);
}

// The event is opened again with its run open, and the retranslator hands over the passings it still
// holds, which the run has already: the timer's safety save finds nothing new and leaves the file.
TEST_F(RaceControl, ARunOpenedAgainWithItsPassingsGivenAgainKeepsItsHitsFile)
{
    logic.ShowRun(run.run.get());
    AtMs(0);
    logic.sbGreenFlagClick();
    const std::vector<int64_t> passings = {10000, 12000, 70000, 73000};
    for (size_t i = 0; i < passings.size(); ++i)
        retranslator.Queue(i % 2 ? 4712 : 4711, kStartTime + passings[i]);
    AtMs(80000);
    Drain();
    Tick();
    const std::string file = run.run->GetHitsFileName();
    const std::string saved = testsupport::ReadFileBytes(file);
    ASSERT_NE(saved.find(",4712,"), std::string::npos);

    // A fresh TRun on the same folder reads the saved file. Its log holds the start and the four
    // passings.
    TRun reopened(26, "Race", run.run->GetEventFolder(), &event, nullptr);
    for (int id : {1, 2}) reopened.AddCompetitor(id, "");
    logic.SetActiveRun(&reopened);
    logic.ShowRun(&reopened);
    ASSERT_EQ(reopened.GetLogCount(), 5);
    // The file's inode is kept so that any replacement of the file, not only a change of its
    // bytes, is caught.
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    for (size_t i = 0; i < passings.size(); ++i)
        retranslator.Queue(i % 2 ? 4712 : 4711, kStartTime + passings[i]);
    Drain();
    // Six seconds of ticks, which is longer than the two-second interval between writes.
    for (int i = 0; i < 6; ++i) {
        clock.clock.Advance(1000);
        Tick();
    }
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was not replaced";
    EXPECT_EQ(testsupport::ReadFileBytes(file), saved);

    // A passing the file does not hold yet, at 131 s, is written once kUnsavedPassingsMs has
    // passed.
    retranslator.Queue(4711, kStartTime + 131000);
    Drain();
    clock.clock.Advance(TRunSession::kUnsavedPassingsMs);
    Tick();
    EXPECT_NE(testsupport::ReadFileBytes(file).find("," + std::to_string(kStartTime + 131000) + ","), std::string::npos)
        << "a new passing is saved";
    logic.SetActiveRun(nullptr);
    logic.ShowRun(nullptr);
}

// A full disk under a live run: the failed safety save is shown once in the status, tried again
// every two seconds without a new passing, and the status clears once the file is written.
TEST_F(RaceControl, AHitsFileThatCannotBeWrittenIsShownOnceAndWrittenWhenItCan)
{
    // The save failures are process-wide, so earlier tests' failures are cleared first.
    platform::SaveFailures().Clear();
    logic.Timer1Timer();
    logic.ShowRun(run.run.get());
    AtMs(0);
    logic.sbGreenFlagClick();
    const std::string file = run.run->GetHitsFileName();
    // Root writes into read-only folders; a folder in the file's place stops the rename for anyone.
    std::filesystem::remove(file);
    ASSERT_TRUE(std::filesystem::create_directory(file));
    view.statusChanges.clear();
    retranslator.Queue(4711, kStartTime + 10000);
    AtMs(10000);
    Drain();
    // The tick tries the save and fails.
    Tick();
    EXPECT_TRUE(logic.SaveFailureText().empty()) << "shown by the one-second timer";
    logic.Timer1Timer();
    EXPECT_EQ(logic.SaveFailureText(), u"Ошибка записи: 0000001a.run");
    // The failure publishes one status change with argument 0.
    EXPECT_EQ(view.statusChanges, std::vector<int>{0});
    for (int i = 0; i < 6; ++i) {
        clock.clock.Advance(1000);
        Tick();
        logic.Timer1Timer();
    }
    EXPECT_EQ(view.statusChanges.size(), 1u) << "shown once, however often the write fails again";

    // With the directory gone, the retry after kUnsavedPassingsMs writes the file, and the next
    // Timer1Timer clears the text with a second status change.
    std::filesystem::remove(file);
    clock.clock.Advance(TRunSession::kUnsavedPassingsMs);
    Tick();
    EXPECT_NE(testsupport::ReadFileBytes(file).find(",4711,"), std::string::npos) << "tried again without a new passing";
    logic.Timer1Timer();
    EXPECT_TRUE(logic.SaveFailureText().empty());
    EXPECT_EQ(view.statusChanges.size(), 2u);
}

TEST(SaveFailureText, NamesTheFilesThatCouldNotBeWritten)
{
    // No files give an empty text. Otherwise each path is cut to its file name and the names are
    // joined by ", " after the prefix.
    EXPECT_EQ(TRunSession::SaveFailureText({}), u"");
    EXPECT_EQ(TRunSession::SaveFailureText({"/data/E1/default.evt"}), u"Ошибка записи: default.evt");
    EXPECT_EQ(TRunSession::SaveFailureText({"/data/E1/0000001a.run", "/data/E1/default.reg"}),
              u"Ошибка записи: 0000001a.run, default.reg");
}

// A process timing a run is killed without warning; a new one loads the run from its folder. The
// child never touches Qt: the logic and the run are Qt-free.
TEST(RunWindowCrash, AKilledProcessKeepsEveryPassingThatArrivedMoreThan5SecondsBefore)
{
    testsupport::TempFolder folder;
    testsupport::FakeRunEvent event;
    event.Register({1, 7, "Ivanov Ivan", "Kart", -1}, 4711);
    // Arrival times after the start. The child is stopped at kKillAt = 75500 ms.
    const int64_t arrivals[] = {10000, 40000, 70000, 71000, 72000};
    constexpr int64_t kKillAt = 75500;
    char byte = 0;
    // The lambda runs in a child process. When its clock has reached kKillAt it writes one byte to
    // report and then waits in pause(), so the parent finds the folder as the child left it.
    ASSERT_NO_FATAL_FAILURE(testsupport::KillChildAtReport(
        [&](int report) {
            testsupport::ScopedClock clock{kStartTime};
            TRun run(26, "Race", folder.Path(), &event, nullptr);
            run.GetLogCount();
            FakeController retranslator;
            TRunSession logic(testsupport::QuietSession());
            logic.Libraries().UseRetranslator(&retranslator);
            logic.ShowRun(&run);
            logic.sbGreenFlagClick();
            size_t next = 0;
            // The 500 ms timer and the arrivals on one manual clock up to the moment of the kill.
            for (int64_t t = 0; t <= kKillAt; t += 500) {
                clock.clock.now_ms = kStartTime + t;
                while (next < std::size(arrivals) && arrivals[next] <= t) retranslator.Queue(4711, kStartTime + arrivals[next++]);
                logic.OnTimingMessage(xeHitsWaiting, 0);
                logic.updateRunTimerTimer();
            }
            const char reached = 1;
            // If the report cannot be written, _exit leaves at once, without running destructors.
            if (write(report, &reached, 1) != 1) _exit(2);
            for (;;) pause();
        },
        &byte));

    // The parent reads the folder the killed child left, with a TRun of the same number and name.
    TRun reloaded(26, "Race", folder.Path(), &event, nullptr);
    std::vector<int64_t> held;
    for (int i = 0; i < reloaded.GetLogCount(); ++i)
        if (reloaded.GetLogHit(i)->transponder == 4711) held.push_back(static_cast<int64_t>(reloaded.GetLogHit(i)->time) - kStartTime);
    for (int64_t arrival : arrivals) {
        // Only passings older than kKillAt − 5000 = 70500 ms are required: those at 10, 40 and 70
        // s. The ones at 71 and 72 s may be lost.
        if (arrival < kKillAt - 5000) {
            EXPECT_NE(std::find(held.begin(), held.end(), arrival), held.end()) << "passing at " << arrival << " ms lost";
        }
    }
}

TEST_F(RaceControl, TheHeartbeatGoesOutOncePerPcSecond)
{
    auto client = Client();
    logic.ShowRun(run.run.get());
    AtMs(0);
    logic.sbGreenFlagClick();
    ASSERT_TRUE(feed.Pass());
    client->ReadWaiting();
    // At the first tick after the start, a heartbeat goes out.
    Tick();
    ASSERT_TRUE(feed.Pass());
    EXPECT_NE(client->ReadWaiting().find("$F,"), std::string::npos);
    AtMs(500);
    // At 500 ms the PC second is the same, so no second heartbeat goes out.
    Tick();
    ASSERT_TRUE(feed.Pass());
    EXPECT_EQ(client->ReadWaiting().find("$F,"), std::string::npos) << "the same PC second";
}

// A run started by its first competitor's passing and limited by time, timed for nine minutes; then
// the event is read again from its files: the program started again after it was closed (the event
// saved and freed first) or killed (the files as they stood), or the event loaded again. The run goes
// on with the clock, the time to go and the automatic finish by time that it had.
struct RestartCase {
    const char* name;
    // True when the first session and event are stopped, saved and freed before the event is read
    // again. False when they stay alive and the files are read as they stand.
    bool closedFirst;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

// What the run window's clock, the RMonitor heartbeat and the boards show at a tick of the run timer.
struct ShownClock {
    std::string elapsed;
    std::string toGo;
    std::string heartbeat;
    std::string board;
    bool operator==(const ShownClock&) const = default;
};

void PrintTo(const ShownClock& s, std::ostream* os)
{
    *os << "{" << s.elapsed << ", " << s.toGo << ", " << s.heartbeat << ", " << s.board << "}";
}

class FirstPassingRunRestart : public testing::TestWithParam<RestartCase> {
protected:
    // 15 minutes, that is 900000 ms.
    static constexpr int64_t kTotalTime = 15 * 60000;
    static constexpr int64_t kFirstPassing = 12345;
    // The run window moves the start to 100 ms before the first passing.
    static constexpr int64_t kMovedStart = kFirstPassing - 100;

    // Builds a new event object from the event files on each call, so every call reads what was
    // last saved.
    std::unique_ptr<TSportEvent> ReadEvent() const
    {
        return std::make_unique<TSportEvent>(AnsiString(), data.Root() + "/Data/Events", nullptr, folder);
    }
    // Every session is wired to the same fake retranslator and board, so a restarted session is
    // observed through the same fakes.
    std::unique_ptr<TRunSession> Session()
    {
        auto session = std::make_unique<TRunSession>(testsupport::QuietSession());
        session->Libraries().UseRetranslator(&retranslator);
        session->Libraries().UseScoreboard(&board);
        EXPECT_TRUE(session->RMonitor().Pass());
        return session;
    }
    std::unique_ptr<testsupport::RMonitorClient> Client(TRunSession& session)
    {
        auto client = std::make_unique<testsupport::RMonitorClient>(session.RMonitor().ListeningPort());
        EXPECT_TRUE(session.RMonitor().WaitConnection(testsupport::kSafetyTimeoutMs));
        EXPECT_TRUE(session.RMonitor().Pass());
        client->ReadRecords(2);
        return client;
    }
    void AtMs(int64_t msAfterStart) { clock.clock.now_ms = kStartTime + msAfterStart; }
    ShownClock Tick(TRunSession& session, testsupport::RMonitorClient& client)
    {
        board.calls.clear();
        session.updateRunTimerTimer();
        EXPECT_TRUE(session.RMonitor().Pass());
        const std::string sent = client.ReadWaiting();
        const size_t f = sent.rfind("$F,");
        const std::vector<std::string> boardTimes = board.Calls("ShowRunTime(");
        const TRunSession::TRunClock shown = session.RunClock();
        return {shown.elapsed, shown.value, f == std::string::npos ? "<none>" : sent.substr(f, sent.find('\r', f) - f),
                boardTimes.empty() ? "<none>" : boardTimes.back()};
    }

    testsupport::ScopedClock clock;
    testsupport::TempDataRoot data;
    // Builds an event folder under the temporary root with competitors 7 and 12 on transponders
    // 4711 and 4712.
    std::string folder = testsupport::MakeTimingEvent(
        data.Root(), testsupport::TimingEventSetup{.competitors = {{7, "Иванов Иван", 4711}, {12, "Петров Петр", 4712}}});
    FakeController retranslator;
    RecordingScoreboard board;
};

TEST_P(FirstPassingRunRestart, KeepsTheClockTheTimeToGoAndTheFinishByTime)
{
    std::unique_ptr<TSportEvent> event = ReadEvent();
    // The first run of the event's first group, or null if the event has none.
    TRun* run = event->GetGroupCount() > 0 && event->GetGroup(0)->GetRunsCount() > 0 ? event->GetGroup(0)->GetRun(0) : nullptr;
    ASSERT_NE(run, nullptr);
    run->SetStartMode(1);
    run->SetFinishMode(2);
    run->SetTotalTime(static_cast<int>(kTotalTime));
    // The run's start and finish modes are saved before timing begins, so any reread of the event
    // carries them.
    ASSERT_TRUE(event->Save(AnsiString(), false));

    std::unique_ptr<TRunSession> timing = Session();
    auto client = Client(*timing);
    timing->ShowRun(run);
    AtMs(0);
    timing->sbGreenFlagClick();
    // What the main window does when race control makes a run the timed one.
    event->SetActiveRun(run);
    ASSERT_TRUE(event->Save(AnsiString(), false));
    // Nine minutes of laps, each passing drained when it comes, the run timer ticking after it.
    std::vector<std::pair<int64_t, uint32_t>> passings;
    // 4711 passes at 12345 + 61000·lap ms and 4712 at 13500 + 63000·lap ms. After sorting, 4711 at
    // 12345 ms is the first passing and moves the start.
    for (int64_t lap = 0; lap < 9; ++lap) {
        passings.emplace_back(kFirstPassing + lap * 61000, 4711);
        passings.emplace_back(13500 + lap * 63000, 4712);
    }
    std::sort(passings.begin(), passings.end());
    for (const auto& [ms, transponder] : passings) {
        AtMs(ms);
        retranslator.Queue(transponder, static_cast<uint64_t>(kStartTime + ms));
        timing->OnTimingMessage(xeHitsWaiting, 0);
        Tick(*timing, *client);
    }
    ASSERT_EQ(run->GetStartHitTime(), static_cast<uint64_t>(kStartTime + kMovedStart));
    AtMs(570000);
    const ShownClock before = Tick(*timing, *client);
    // 570 s on the PC clock, the start at 12.245 s: 557 s run, 342 s to go.
    EXPECT_EQ(before.elapsed, "0:09:17");
    EXPECT_EQ(before.toGo, "0:05:42");
    EXPECT_EQ(before.board, "ShowRunTime(342)");
    EXPECT_NE(before.heartbeat.find("\"00:05:42\""), std::string::npos) << before.heartbeat;
    EXPECT_NE(before.heartbeat.find("\"00:09:17\""), std::string::npos) << before.heartbeat;

    // The closed case stops the feed, drops the client and the session, announces the close, saves
    // and frees the event. The killed case keeps them all alive and rereads the files untouched.
    if (GetParam().closedFirst) {
        timing->Stop();
        client.reset();
        timing.reset();
        event->AnnounceClose();
        ASSERT_TRUE(event->Save(AnsiString(), false));
        event.reset();
    }
    std::unique_ptr<TSportEvent> again = ReadEvent();
    TRun* reread = again->GetActiveRun();
    ASSERT_NE(reread, nullptr) << "the event file holds the run open";
    std::unique_ptr<TRunSession> restarted = Session();
    auto restartedClient = Client(*restarted);
    // The reread event names this run as its active one, so the restarted session is given the
    // same run as the active and the shown run.
    restarted->SetActiveRun(reread);
    restarted->ShowRun(reread);
    restartedClient->ReadWaiting();
    // At the same PC time as before, the restarted session shows the same elapsed time, time to
    // go, heartbeat and board time.
    EXPECT_EQ(Tick(*restarted, *restartedClient), before);

    // No passing comes: the run time ends on the clock alone, and the finish is stamped at its end.
    AtMs(kMovedStart + kTotalTime - 1000);
    Tick(*restarted, *restartedClient);
    EXPECT_EQ(reread->GetFinishHitTime(), 0u);
    // At 912645 ms the finish is stamped at the end of the run time, 12245 + 900000 = 912245 ms
    // after kStartTime.
    AtMs(kMovedStart + kTotalTime + 400);
    Tick(*restarted, *restartedClient);
    Tick(*restarted, *restartedClient);
    EXPECT_EQ(reread->GetFinishHitTime(), static_cast<uint64_t>(kStartTime + kMovedStart + kTotalTime));
    restarted->Stop();
    // The first session is still alive only in the killed case, and is stopped there.
    if (timing) timing->Stop();
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstPassingRunRestart,
                         testing::Values(RestartCase{"ClosedAndOpenedAgain", true}, RestartCase{"KilledAndStartedAgain", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
