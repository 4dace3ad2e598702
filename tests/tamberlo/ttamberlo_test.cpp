/*
 * Tests a UDP link controller against a simulated retranslator on loopback: passings arriving as
 * frames or records, their acknowledgements, the hit ring and its buffer file, status, time and
 * version replies, hellos and silence reports, relayed texts, repeated commands and the guarded C
 * boundary. The Link fixture builds the controller with its thread off and a manual clock, so each
 * test moves the clock and calls Pass() itself. It then checks what the simulator received and
 * what the recording window was posted. Helpers drop hello datagrams from what was received, so
 * counts cover only real replies, and two tests switch the link thread on.
 */
#include "tamberlo/ttamberlo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/strings.h"
#include "support/debug_capture.h"
#include "support/recording_window.h"
#include "support/sim_retranslator.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "tamberlo/TGuardedtamberloController.h"

namespace {

using tamberlo::TtamberloController;
using testsupport::SimRetranslator;
using Datagram = SimRetranslator::Datagram;
using SentFrame = SimRetranslator::SentFrame;

constexpr int64_t kJune20Noon = 1687262400000;   // 20 June 2023 12:00:00 UTC
constexpr uint64_t kPassing = 1687262400500;     // a passing's time by the retranslator's clock
constexpr uint32_t kNewFirmware = 0x20016;

// Flattens every frame of every datagram, in arrival order, so a batch split over several
// datagrams can be checked as one list.
std::vector<SentFrame> FramesOf(const std::vector<Datagram>& datagrams)
{
    std::vector<SentFrame> frames;
    for (const auto& d : datagrams)
        for (auto& f : SimRetranslator::Frames(d.bytes)) frames.push_back(f);
    return frames;
}

// Takes the vector by value, so erasing the hellos leaves the caller's copy untouched.
std::vector<Datagram> WithoutHellos(std::vector<Datagram> all)
{
    std::erase_if(all, [](const Datagram& d) { return d.IsHello(); });
    return all;
}

// Packs up to eight characters little-endian, the first character in the lowest byte, so "12"
// gives 0x3231; characters past the eighth are dropped.
uint64_t PackText(const char* text)
{
    uint64_t v = 0;
    // The byte is cast to uint8_t before widening so that a char with the high bit set is not
    // sign-extended into the upper bytes.
    for (size_t i = 0; i < strlen(text) && i < 8; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(text[i])) << (8 * i);
    return v;
}

// A link on a free loopback port with a hand-set clock, talking to a simulated retranslator. No
// link thread runs: the test drives the passes, so what a pass does is done when Pass() returns.
class Link : public ::testing::Test {
protected:
    // Every test starts at the same instant, so the log file name and the seconds in time frames
    // are known in advance.
    void SetUp() override { clock.now_ms = kJune20Noon; }

    // Port 0 makes the link bind any free port; the simulator's port and the loopback address make
    // it the peer; the clock and library are the fixture's own, so tests steer time and state.
    tamberlo::TtamberloSettings Settings()
    {
        tamberlo::TtamberloSettings s;
        s.localPort = 0;
        s.retranslatorPort = sim.Port();
        s.retranslatorAddress = "127.0.0.1";
        s.logsFolder = folder.Path();
        s.clock = &clock;
        s.library = &library;
        // With no thread, nothing happens between passes, and each pass's effect can be checked
        // the moment it returns.
        s.runThread = false;
        return s;
    }

    // Replaces any earlier controller, so a test can reopen on the same folder to check what was
    // saved. Both hellos are consumed here, so later receives start empty.
    TtamberloController& Open()
    {
        link = std::make_unique<TtamberloController>(window.Handle(), Settings());
        EXPECT_TRUE(link->Pass());
        EXPECT_TRUE(sim.AwaitHello()) << "hello when the link opens";
        // Both the silence and the hello timers start at 0, so the first pass says hello again.
        EXPECT_TRUE(sim.AwaitHello()) << "hello of the first pass";
        return *link;
    }

    // One datagram from the sender, taken in by one pass once it has arrived.
    void Deliver(SimRetranslator& from, const std::string& datagram)
    {
        ASSERT_TRUE(from.Send(datagram));
        ASSERT_TRUE(link->WaitDatagram(testsupport::kSafetyTimeoutMs));
        ASSERT_TRUE(link->Pass());
    }
    void Deliver(const std::string& datagram) { Deliver(sim, datagram); }

    // Delivers and checks that the ring then holds count passings.
    void DeliverHits(const std::string& datagram, int count)
    {
        ASSERT_NO_FATAL_FAILURE(Deliver(datagram));
        ASSERT_EQ(link->GetHitCount(), count);
    }

    // The count datagrams the link sent to the simulator (hellos left out), and any more that wait.
    std::vector<Datagram> Sent(size_t count)
    {
        // Stops after count non-hello datagrams or when ReceiveMatching fails, so a short result
        // means too few were sent.
        std::vector<Datagram> sent;
        Datagram d;
        while (sent.size() < count && sim.ReceiveMatching([](const Datagram& g) { return !g.IsHello(); }, d))
            sent.push_back(d);
        // Extra datagrams already waiting are appended, so a test asserting the size also catches
        // the link sending too many.
        for (auto& more : WithoutHellos(sim.ReceiveWaiting())) sent.push_back(more);
        return sent;
    }
    // What waits at the simulator now, hellos left out.
    std::vector<Datagram> Waiting() { return WithoutHellos(sim.ReceiveWaiting()); }

    // The next non-hello datagram.
    bool NextSent(Datagram& d) { return sim.ReceiveMatching([](const Datagram& g) { return !g.IsHello(); }, d); }

    // Succeeds only for a datagram of exactly one 20-byte frame, so a batch or an unframed
    // datagram counts as a failure.
    bool NextFrame(SentFrame& f)
    {
        Datagram d;
        if (!NextSent(d)) return false;
        auto frames = SimRetranslator::Frames(d.bytes);
        if (frames.size() != 1 || d.bytes.size() != 20) return false;
        f = frames[0];
        return true;
    }

    // Command frames only: the command channel's own hits are acknowledged like every hit.
    static bool IsCommand(const Datagram& d)
    {
        auto frames = SimRetranslator::Frames(d.bytes);
        // Type 0xFE alone tells a command frame from the type-2 acknowledgements also sent for
        // command-channel hits.
        return d.bytes.size() == 20 && frames.size() == 1 && frames[0].type == 0xFE;
    }
    bool NextCommand(SentFrame& f)
    {
        Datagram d;
        if (!sim.ReceiveMatching(IsCommand, d)) return false;
        f = SimRetranslator::Frames(d.bytes)[0];
        return true;
    }
    // The command frames waiting at the simulator now.
    std::vector<Datagram> CommandsWaiting()
    {
        // Drains everything waiting, acknowledgements and hellos included, then keeps only command
        // frames.
        auto all = sim.ReceiveWaiting();
        std::erase_if(all, [](const Datagram& d) { return !IsCommand(d); });
        return all;
    }

    // The log is named after the day the link opened, which is fixed by the time set in SetUp.
    std::string LogText() { return testsupport::ReadFileBytes(folder.File("20_06_2023.log")); }

    testsupport::TempFolder folder;
    testsupport::RecordingWindow window;
    platform::ManualClock clock;
    tamberlo::TLibraryState library;
    SimRetranslator sim;
    // Declared last so it is destroyed first, while the clock, library, simulator and folder it
    // points at still exist.
    std::unique_ptr<TtamberloController> link;
};

// ---- passings and acknowledgements ----

TEST_F(Link, ThreeFramesInOneDatagramOldFirmwareAcknowledgesEachAtOnce)
{
    Open();
    // Old firmware is assumed while no version frame has come, so three hits in one datagram get
    // three separate 20-byte acknowledgements.
    DeliverHits(SimRetranslator::HitFrame(101, kPassing, 3700, 1) + SimRetranslator::HitFrame(102, kPassing + 1, 3600, 2) +
                        SimRetranslator::HitFrame(103, kPassing + 2, 3500, 3),
                    3);
    auto sent = Sent(3);
    ASSERT_EQ(sent.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(sent[i].bytes.size(), 20u);
        auto ack = SimRetranslator::Frames(sent[i].bytes).at(0);
        // An acknowledgement echoes the hit's id and time with type 2 and zero x and y.
        EXPECT_EQ(ack.type, 2);
        EXPECT_EQ(ack.id, 101 + i);
        EXPECT_EQ(ack.value, kPassing + i);
        EXPECT_EQ(ack.x, 0);
        EXPECT_EQ(ack.y, 0);
    }
    // One hits-waiting event is posted per stored passing.
    EXPECT_EQ(window.Count(WM_EXCHANGE_EVENT, xeHitsWaiting), 3u);

    THitRecord hit;
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(link->GetHit(&hit), 0);
        EXPECT_EQ(hit.id, 101 + i);
        EXPECT_EQ(hit.time, kPassing + i);
        EXPECT_EQ(hit.x, 3700 - 100 * i);
        EXPECT_EQ(hit.y, 1 + i);
    }
    // -1 means the ring is empty once all three were taken, in arrival order.
    EXPECT_EQ(link->GetHit(&hit), -1);
}

TEST_F(Link, NewFirmwareGetsOneBatchPerDatagram)
{
    Open();
    // The version frame comes first in the datagram, so the hits after it are already treated as
    // new firmware and acknowledged in one batch.
    DeliverHits(SimRetranslator::VersionFrame(kNewFirmware) + SimRetranslator::HitFrame(101, kPassing) +
                        SimRetranslator::HitFrame(102, kPassing) + SimRetranslator::HitRecord(103, kPassing, 1, 1, 1, 1),
                    3);
    auto sent = Sent(1);
    ASSERT_EQ(sent.size(), 1u);
    // Three 20-byte acknowledgement frames in one datagram: 3 × 20 = 60 bytes; the record is
    // acknowledged with a frame of the same size.
    EXPECT_EQ(sent[0].bytes.size(), 60u);
    auto acks = SimRetranslator::Frames(sent[0].bytes);
    ASSERT_EQ(acks.size(), 3u);
    EXPECT_EQ(acks[0].id, 101);
    EXPECT_EQ(acks[2].id, 103);
    EXPECT_EQ(acks[2].value, kPassing);
}

TEST_F(Link, BatchIsSentAtTheLimitOf51Acknowledgements)
{
    Open();
    std::string datagram = SimRetranslator::VersionFrame(kNewFirmware);
    // 52 hits with ids 200 to 251, all in one datagram after the version frame.
    for (int i = 0; i < 52; ++i) datagram += SimRetranslator::HitFrame(static_cast<uint16_t>(200 + i), kPassing);
    DeliverHits(datagram, 52);
    auto sent = Sent(2);
    ASSERT_EQ(sent.size(), 2u);
    // The first batch stops at 51 acknowledgements, 51 × 20 = 1020 bytes, and the 52nd goes alone
    // in a 20-byte datagram.
    EXPECT_EQ(sent[0].bytes.size(), 1020u);
    EXPECT_EQ(sent[1].bytes.size(), 20u);
    auto frames = FramesOf(sent);
    ASSERT_EQ(frames.size(), 52u);
    for (int i = 0; i < 52; ++i) EXPECT_EQ(frames[i].id, 200 + i);
}

TEST_F(Link, DuplicateWhileWaitingIsAcknowledgedButNotStoredNorLogged)
{
    Open();
    DeliverHits(SimRetranslator::HitFrame(7, kPassing, 3700, 1), 1);
    // Id 7 and the same time are still in the ring, so the second copy is acknowledged but not
    // stored; only id 8 raises the count to 2.
    DeliverHits(SimRetranslator::HitFrame(7, kPassing, 3800, 2) + SimRetranslator::HitFrame(8, kPassing), 2);
    EXPECT_EQ(FramesOf(Sent(3)).size(), 3u) << "every hit is acknowledged";
    EXPECT_EQ(window.Count(WM_EXCHANGE_EVENT, xeHitsWaiting), 2u);
    // Only the first copy of id 7 is logged, with its own x and y; frame lines hold id, time, x
    // and a four-digit hex y.
    EXPECT_EQ(LogText(), "7\t1687262400500\t3700\t0001\r\n8\t1687262400500\t0\t0000\r\n");

    THitRecord hit;
    ASSERT_EQ(link->GetHit(&hit), 0);
    // Once id 7 has been taken from the ring, the same passing counts as new again.
    DeliverHits(SimRetranslator::HitFrame(7, kPassing), 2);   // stored again once taken
}

TEST_F(Link, HitRecordsAreLoggedAlwaysAndCarryTheExtraField)
{
    Open();
    const std::string record = SimRetranslator::HitRecord(42, kPassing, 3300, 0x21, 12, 0xBEEF);
    DeliverHits(record, 1);
    // Unlike frames, a repeated record is logged again; the 0xFFFE record, being the command
    // channel with y 0, is answered by a heartbeat reply, so four frames go out.
    Deliver(record + SimRetranslator::HitRecord(0xFFFE, kPassing, 1, 0, 0, 0));
    ASSERT_EQ(FramesOf(Sent(4)).size(), 4u) << "three record acknowledgements and the heartbeat reply";
    // Record lines add two more four-digit hex fields after y, the second being the extra field.
    EXPECT_EQ(LogText(), "42\t1687262400500\t3300\t0021\t0012\tbeef\r\n"
                         "42\t1687262400500\t3300\t0021\t0012\tbeef\r\n"
                         "65534\t1687262400500\t1\t0000\t0000\t0000\r\n");

    THitRecordEx hit;
    // 0xCC fills every byte, so a field the controller does not write keeps that pattern.
    std::memset(&hit, 0xCC, sizeof hit);
    ASSERT_EQ(link->GetHitEx(&hit), 0);
    EXPECT_EQ(hit.id, 42u);
    EXPECT_EQ(hit.x, 3300);
    EXPECT_EQ(hit.y, 0x21);
    EXPECT_EQ(hit.extra, 0xBEEFu);
    EXPECT_EQ(hit.padding, 0xCCCCCCCCu) << "the padding of the caller's record is left alone";
}

TEST_F(Link, CommandChannelHitWithY7IsAPassingAndTheLogKeepsItsDay)
{
    Open();
    // One full day later; the passing is still written to the log named for the opening day.
    clock.Advance(24 * 3600 * 1000);   // past midnight: the log stays the one of the day it was opened
    // On the command channel id, y 7 makes the hit a passing instead of a heartbeat.
    DeliverHits(SimRetranslator::HitFrame(0xFFFE, kPassing, 2, 7), 1);
    THitRecord hit;
    ASSERT_EQ(link->GetHit(&hit), 0);
    EXPECT_EQ(hit.id, 0xFFFEu);
    EXPECT_EQ(hit.y, 7);
    EXPECT_EQ(LogText(), "65534\t1687262400500\t2\t0007\r\n");
}

TEST_F(Link, GetHitReportsNothingWaitingBeforeANullRecord)
{
    Open();
    // With nothing stored, a null record gives -1, the same as an empty ring.
    EXPECT_EQ(link->GetHit(nullptr), -1);
    EXPECT_EQ(link->GetHitEx(nullptr), -1);
    DeliverHits(SimRetranslator::HitFrame(1, kPassing), 1);
    // With a hit waiting, a null record gives -2 and the hit stays in the ring, as the count
    // shows.
    EXPECT_EQ(link->GetHit(nullptr), -2);
    EXPECT_EQ(link->GetHitEx(nullptr), -2);
    EXPECT_EQ(link->GetHitCount(), 1);
}

TEST_F(Link, MalformedDatagramsChangeNothing)
{
    Open();
    using namespace std::string_literals;
    // A fixed seed makes the noise the same on every run.
    std::mt19937 random(4309);
    // 65507 bytes is the largest payload of an IPv4 UDP datagram: 65535 less the 8-byte UDP and
    // 20-byte IP headers.
    std::string noise(65507, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    std::string headers;
    while (headers.size() < 65507) headers += "\xAA\x54";
    const std::vector<std::string> bad = {
        "\xAA\x54\x00\x00"s,                                            // record of length 0
        SimRetranslator::HitRecord(5, kPassing, 1, 1, 1, 1).substr(0, 12),   // short record
        SimRetranslator::HitRecord(5, kPassing, 1, 1, 1, 1, 1, 10),     // record shorter than its fields
        SimRetranslator::HitFrame(5, kPassing).substr(0, 19),            // truncated frame
        "\xAA\x55"s + std::string(16, '\x01') + "\xDE\xAE"s,            // wrong trailer
        "RETRANSLATORSTATE:1"s,
        noise.substr(0, 1000),
        noise,                                                          // the largest UDP datagram
        headers.substr(0, 65507),
    };
    // Each datagram is delivered and passed separately; none may store a hit, send a reply or post
    // an event.
    for (const auto& d : bad) Deliver(d);
    EXPECT_EQ(link->GetHitCount(), 0) << "random bytes may hold frames only by a 1 in 2^32 chance";
    EXPECT_TRUE(Waiting().empty());
    EXPECT_EQ(window.Count(WM_EXCHANGE_EVENT, xeHitsWaiting), 0u);
    EXPECT_EQ(window.Count(WM_EXCHANGE_EVENT, xeRetranslatorState), 0u);
    // A valid hit after all the bad ones is still taken in, so parsing state was not left broken.
    DeliverHits(SimRetranslator::HitFrame(9, kPassing), 1);
}

// ---- status, time and version ----

TEST_F(Link, StatusTimeAndVersionSequence)
{
    Open();
    // The time frame carries whole seconds, so the milliseconds are divided by 1000 and the
    // remainder dropped.
    const uint64_t nowSeconds = kJune20Noon / 1000;
    SentFrame f;

    // A status value of 4 is treated as clock set, 0 as clock not set, as the replies below show.
    Deliver(SimRetranslator::StatusFrame(4));
    ASSERT_TRUE(NextFrame(f));
    // Type 5 is the time frame and its value the PC's seconds.
    EXPECT_EQ(f.type, 5) << "the first status after loading always gets the time";
    EXPECT_EQ(f.value, nowSeconds);
    EXPECT_EQ(f.id, 0);
    // Every status frame posts a connected event; the count reaches 4 after four status frames,
    // the third sharing a datagram with a version frame.
    EXPECT_EQ(window.Count(WM_EXCHANGE_EVENT, xeConnected), 1u);

    Deliver(SimRetranslator::StatusFrame(4));
    ASSERT_TRUE(NextFrame(f));
    EXPECT_EQ(f.type, 6) << "clock set, version unknown: ask for it";
    // The version request carries zeros in the 14 bytes after its header.
    EXPECT_EQ(f.bytes.substr(4, 14), std::string(14, '\0'));

    Deliver(SimRetranslator::VersionFrame(0x20010) + SimRetranslator::StatusFrame(4));
    EXPECT_TRUE(Waiting().empty()) << "version known and clock set: nothing to say";

    clock.Advance(2000);
    Deliver(SimRetranslator::StatusFrame(0));
    ASSERT_TRUE(NextFrame(f));
    EXPECT_EQ(f.type, 5) << "clock not set: the time again";
    EXPECT_EQ(f.value, nowSeconds + 2);
    // 2000 ms later the value is nowSeconds + 2.
    EXPECT_EQ(window.Count(WM_EXCHANGE_EVENT, xeConnected), 4u);
}

TEST_F(Link, SilenceIsReportedEveryFiveSecondsAndHelloRepeated)
{
    Open();
    EXPECT_EQ(window.Count(WM_EXCHANGE_EVENT, xeSilent), 1u) << "the first pass reports silence";
    // The silence timer restarted at the first pass, so 4999 ms later nothing is due.
    clock.Advance(4999);
    ASSERT_TRUE(link->Pass());
    EXPECT_TRUE(sim.ReceiveWaiting().empty());
    EXPECT_EQ(window.Count(WM_EXCHANGE_EVENT, xeSilent), 1u);
    // At exactly 5000 ms silence is reported and the hello repeated in the same pass.
    clock.Advance(1);
    ASSERT_TRUE(link->Pass());
    EXPECT_TRUE(sim.AwaitHello());
    EXPECT_EQ(window.Count(WM_EXCHANGE_EVENT, xeSilent), 2u);

    // A status frame restarts the silence.
    clock.Advance(3000);
    Deliver(SimRetranslator::StatusFrame(4));
    EXPECT_EQ(window.Count(WM_EXCHANGE_EVENT, xeConnected), 1u);
    // 3000 ms after the status frame, silence is not due yet, though 6000 ms have passed since the
    // last report.
    clock.Advance(3000);
    ASSERT_TRUE(link->Pass());
    EXPECT_EQ(window.Count(WM_EXCHANGE_EVENT, xeSilent), 2u);
    // 5000 ms after the status frame silence is reported again.
    clock.Advance(2000);
    ASSERT_TRUE(link->Pass());
    EXPECT_EQ(window.Count(WM_EXCHANGE_EVENT, xeSilent), 3u);
}

TEST_F(Link, HelloIsSevenBytesAndSetParameterSendsItAtOnce)
{
    Open();
    EXPECT_TRUE(sim.ReceiveWaiting().empty());
    // No clock advance: SetParameter alone makes the next pass send a hello.
    link->SetParameter(42);
    ASSERT_TRUE(link->Pass());
    Datagram d;
    ASSERT_TRUE(sim.Receive(d)) << "the next pass says hello";
    // The hello is this seven-byte string, sent from the link's own socket.
    EXPECT_EQ(d.bytes, "ZORVANE");
    EXPECT_EQ(d.from.port, link->LocalPort());
}

TEST_F(Link, ClockFrameCarriesThePcSeconds)
{
    Open();
    clock.Advance(61000);
    link->SendClockFrame();
    SentFrame f;
    ASSERT_TRUE(NextFrame(f));
    EXPECT_EQ(f.type, 0xF7);
    EXPECT_EQ(f.id, 0);
    // 61000 ms after the fixed time is 61 more whole seconds.
    EXPECT_EQ(f.value, static_cast<uint64_t>(kJune20Noon / 1000 + 61));
}

// ---- texts ----

TEST_F(Link, RetranslatorStateIsPostedOnlyWithThreeNumbers)
{
    Open();
    // Two numbers are not enough, so this datagram posts nothing.
    Deliver("RETRANSLATORSTATE:3,1");
    Deliver("RETRANSLATORSTATE:3,1,77");
    auto messages = window.Messages();
    std::erase_if(messages, [](const auto& m) { return m.wParam != xeRetranslatorState; });
    ASSERT_EQ(messages.size(), 1u);
    // 0x10003 holds the first number 3 in the low word and the second number 1 in the high word;
    // the third number is not in lParam.
    EXPECT_EQ(messages[0].lParam, 0x10003);
}

// Collects texts and senders under a mutex, since the callbacks may be called on a different
// thread from the one checking them.
struct RelayedText {
    std::mutex mutex;
    std::vector<std::u16string> texts;
    std::vector<sockaddr_in> senders;
    void Add(const char16_t* text, const sockaddr_in* sender)
    {
        std::lock_guard lock(mutex);
        texts.push_back(text);
        senders.push_back(*sender);
    }
    size_t Size()
    {
        std::lock_guard lock(mutex);
        return texts.size();
    }
};

// Global because the text callback is a plain function with no object pointer, so its lambda
// cannot capture anything.
RelayedText callbackTexts;

TEST_F(Link, ScoreboardTextReachesHandlerAndCallbackWithTheSendersOwnPort)
{
    Open();
    RelayedText handlerTexts;
    // The handler carries an object pointer, so a local collector can be passed and cast back
    // inside.
    link->SetScoreboardCallback({&handlerTexts, [](void* object, const char16_t* text, const sockaddr_in* sender) {
                                     static_cast<RelayedText*>(object)->Add(text, sender);
                                 }});
    link->SetTextCallback([](const char16_t* text, const sockaddr_in* sender) { callbackTexts.Add(text, sender); });

    const std::string text = "SCOREBOARD:" + platform::Ansi("Привет");
    // The text follows a hit frame in the same datagram, and the bytes after the NUL are not part
    // of the text.
    Deliver(SimRetranslator::HitFrame(1, kPassing) + text + std::string("\0tail", 5));
    ASSERT_EQ(callbackTexts.Size(), 1u);
    ASSERT_EQ(handlerTexts.Size(), 1u);
    EXPECT_EQ(handlerTexts.texts[0], u"SCOREBOARD:Привет");
    EXPECT_EQ(callbackTexts.texts[0], u"SCOREBOARD:Привет");
    for (const auto& sender : {handlerTexts.senders[0], callbackTexts.senders[0]}) {
        EXPECT_EQ(sender.sin_family, AF_INET);
        EXPECT_EQ(ntohs(sender.sin_port), sim.Port());
        EXPECT_EQ(ntohl(sender.sin_addr.s_addr), 0x7F000001u);
    }

    // Cleared, nothing is called any more.
    link->SetTextCallback(nullptr);
    // A null function pointer clears the handler; neither hook counts the next text or hit.
    link->SetScoreboardCallback({nullptr, nullptr});
    Deliver("SCOREBOARD:again");
    DeliverHits(SimRetranslator::HitFrame(2, kPassing), 2);
    EXPECT_EQ(callbackTexts.Size(), 1u);
    EXPECT_EQ(handlerTexts.Size(), 1u);
}

// ---- the peer ----

TEST_F(Link, PeerFollowsTheRetranslatorButNotOtherSenders)
{
    Open();
    // A stranger at another address on the retranslator's port, sending nothing of the retranslator's.
    SimRetranslator stranger(sim.Port(), 0x7F000002);
    stranger.SetTarget(sim.Target());
    // A hello, a text and junk from another address do not move the peer, as the next hello's
    // target shows.
    Deliver(stranger, "ZORVANE");
    Deliver(stranger, "SCOREBOARD:1");
    Deliver(stranger, "garbage");
    clock.Advance(5000);
    ASSERT_TRUE(link->Pass());
    EXPECT_TRUE(sim.AwaitHello()) << "the hello still goes to the retranslator";
    EXPECT_TRUE(stranger.ReceiveWaiting().empty());

    // A passing from the other address moves the link there, on the retranslator's port.
    Deliver(stranger, SimRetranslator::HitFrame(5, kPassing));
    Datagram d;
    ASSERT_TRUE(stranger.ReceiveMatching([](const Datagram& g) { return !g.IsHello(); }, d));
    EXPECT_EQ(SimRetranslator::Frames(d.bytes).at(0).type, 2);
    clock.Advance(5000);
    ASSERT_TRUE(link->Pass());
    EXPECT_TRUE(stranger.AwaitHello());
}

// ---- commands ----

TEST_F(Link, HeartbeatIsAnsweredWithTheBrightnessAndPostsTheMode)
{
    Open();
    Deliver(SimRetranslator::Heartbeat(2));
    SentFrame f;
    ASSERT_TRUE(NextCommand(f));
    EXPECT_EQ(f.type, 0xFE);
    EXPECT_EQ(f.id, 0xFFFE);
    // The reply puts the brightness in the high byte, 16 at first, above the low command byte
    // 0xFB: 16 × 256 + 0xFB = 0x10FB.
    EXPECT_EQ(f.value, 16u * 256 + 0xFB);
    auto messages = window.Messages();
    std::erase_if(messages, [](const auto& m) { return m.wParam != xeControllerMode; });
    EXPECT_EQ(messages.at(0).lParam, 2);
    EXPECT_EQ(link->GetHitCount(), 0) << "the command channel is no passing";

    link->SetCommand(rcBrightness, 5);
    ASSERT_TRUE(link->Pass());
    ASSERT_TRUE(NextCommand(f));
    // A brightness command is sent as 5 × 256 + 0xFB = 0x5FB.
    EXPECT_EQ(f.value, 0x5FBu);
    Deliver(SimRetranslator::CommandAcknowledged());
    Deliver(SimRetranslator::Heartbeat(1));
    ASSERT_TRUE(NextCommand(f));
    // After that command is acknowledged, heartbeat replies carry the new brightness 5.
    EXPECT_EQ(f.value, 5u * 256 + 0xFB);
}

TEST_F(Link, CommandRepeatsEvery500msUntilAcknowledged)
{
    Open();
    // A heartbeat must come first; a command set before any heartbeat is never sent.
    Deliver(SimRetranslator::Heartbeat(2));
    SentFrame f;
    ASSERT_TRUE(NextCommand(f));   // the heartbeat's reply

    link->SetCommand(rcSetLamps, 31);
    ASSERT_TRUE(link->Pass());
    ASSERT_TRUE(NextCommand(f));
    EXPECT_EQ(f.type, 0xFE);
    // 31 in the high byte over 0xF9: 31 × 256 + 0xF9 = 0x1FF9.
    EXPECT_EQ(f.value, 0x1FF9u);
    // At 499 ms no repeat is due; at 500 ms the same frame goes again.
    clock.Advance(499);
    ASSERT_TRUE(link->Pass());
    EXPECT_TRUE(CommandsWaiting().empty());
    clock.Advance(1);
    ASSERT_TRUE(link->Pass());
    ASSERT_TRUE(NextCommand(f));
    EXPECT_EQ(f.value, 0x1FF9u);

    // Once acknowledged, no repeat follows even after another 500 ms.
    Deliver(SimRetranslator::CommandAcknowledged());
    clock.Advance(500);
    ASSERT_TRUE(link->Pass());
    EXPECT_TRUE(CommandsWaiting().empty());
}

TEST_F(Link, CommandIsDroppedAfterTenSecondsWithoutHeartbeat)
{
    Open();
    Deliver(SimRetranslator::Heartbeat(2));
    SentFrame f;
    ASSERT_TRUE(NextCommand(f));
    link->SetCommand(rcLightsOff, 0);
    // Twenty sends at 0, 500, ..., 9500 ms, one per pass, each checked to be the only command
    // waiting.
    for (int step = 0; step < 20; ++step) {
        ASSERT_TRUE(link->Pass());
        ASSERT_TRUE(NextCommand(f)) << "sent at 0, 500 ... 9500 ms: missing at " << step * 500;
        // Lights off with value 0 gives only the command byte 0xFA.
        EXPECT_EQ(f.value, 0xFAu);
        EXPECT_TRUE(CommandsWaiting().empty()) << "once per 500 ms";
        clock.Advance(500);
    }
    // At 10000 ms without a heartbeat the command is dropped and not sent.
    ASSERT_TRUE(link->Pass());
    EXPECT_TRUE(CommandsWaiting().empty()) << "dropped at 10000 ms";

    // A later heartbeat does not revive it.
    Deliver(SimRetranslator::Heartbeat(2));
    ASSERT_TRUE(NextCommand(f));
    EXPECT_EQ(f.value, 16u * 256 + 0xFB);
    clock.Advance(500);
    ASSERT_TRUE(link->Pass());
    EXPECT_TRUE(CommandsWaiting().empty());
}

TEST_F(Link, CommandSetBeforeAnyHeartbeatIsNeverSent)
{
    Open();
    link->SetCommand(rcSetLamps, 31);
    ASSERT_TRUE(link->Pass());
    EXPECT_TRUE(CommandsWaiting().empty());
    Deliver(SimRetranslator::Heartbeat(2));
    SentFrame f;
    ASSERT_TRUE(NextCommand(f));
    EXPECT_EQ(f.value, 16u * 256 + 0xFB);
    clock.Advance(500);
    ASSERT_TRUE(link->Pass());
    EXPECT_TRUE(CommandsWaiting().empty());
}

TEST_F(Link, CompetitorNumberHoldsTheDisplayForFiveSeconds)
{
    Open();
    Deliver(SimRetranslator::Heartbeat(1));
    SentFrame f;
    ASSERT_TRUE(NextCommand(f));

    link->SetCommand(rcShowNumber, PackText("12"));
    ASSERT_TRUE(link->Pass());
    ASSERT_TRUE(NextCommand(f));
    // A number goes out as a text command: 0xF8 at byte 6, then the packed characters padded with
    // zeros.
    EXPECT_EQ(f.bytes.substr(6, 8), std::string("\xF8" "12\0\0\0\0\0", 8)) << "goes out as a text command";
    Deliver(SimRetranslator::CommandAcknowledged());

    clock.Advance(4999);
    // Set 4999 ms after the number; the extra 1 ms passes the repeat interval, but the command was
    // ignored.
    link->SetCommand(rcSetLamps, 31);
    clock.Advance(1);   // the repeat interval is over, yet nothing is pending
    ASSERT_TRUE(link->Pass());
    EXPECT_TRUE(CommandsWaiting().empty()) << "ignored within 5 s of the number";

    // A new number inside the 5 s is still accepted and sent.
    link->SetCommand(rcShowNumber, PackText("34"));
    ASSERT_TRUE(link->Pass());
    ASSERT_TRUE(NextCommand(f));
    EXPECT_EQ(f.bytes.substr(6, 3), "\xF8" "34");
    Deliver(SimRetranslator::CommandAcknowledged());

    // 5000 ms after the second number the hold is over, so a text command is sent.
    clock.Advance(5000);
    link->SetCommand(rcShowText, PackText("12345678"));
    ASSERT_TRUE(link->Pass());
    ASSERT_TRUE(NextCommand(f));
    // Eight characters are packed, but only seven follow the 0xF8 byte within the eight bytes
    // checked.
    EXPECT_EQ(f.bytes.substr(6, 8), "\xF8" "1234567");
}

// ---- without a link ----

TEST_F(Link, PortInUseShowsTheBoxAndLeavesTheRingUsable)
{
    platform::UdpSocket taken;
    // The socket stays open for the whole test, so the link's bind to the same port fails.
    ASSERT_TRUE(taken.Open() && taken.Bind(0));
    tamberlo::TtamberloSettings s = Settings();
    s.localPort = taken.LocalPort();
    link = std::make_unique<TtamberloController>(window.Handle(), s);
    // The failed bind ends the link on the first pass, and every later pass returns false too.
    EXPECT_FALSE(link->Pass()) << "the link ends at once";
    EXPECT_TRUE(link->LinkEnded());
    EXPECT_FALSE(link->LinkOpen());
    EXPECT_FALSE(link->Pass()) << "and stays ended";
    auto boxes = window.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The box text and caption are the controller's own strings, shown with an OK button only.
    EXPECT_EQ(boxes[0].text, u"Не удалось присоединить порт UDP");
    EXPECT_EQ(boxes[0].caption, u"Ошибка");
    EXPECT_EQ(boxes[0].flags, static_cast<uint32_t>(MB_OK));
    EXPECT_EQ(link->GetHitCount(), 0);
    // Called on the ended link, these must return without sending or throwing.
    link->SendClockFrame();
    link->SetCommand(rcLightsOff, 0);
}

// ---- the link thread ----

TEST_F(Link, ThreadRunsThePassesUntilTheControllerGoes)
{
    tamberlo::TtamberloSettings s = Settings();
    s.runThread = true;
    link = std::make_unique<TtamberloController>(window.Handle(), s);
    // With the thread on, the hello comes with no Pass() call from the test.
    ASSERT_TRUE(sim.AwaitHello());
    ASSERT_TRUE(sim.Send(SimRetranslator::HitFrame(31, kPassing)));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return link->GetHitCount() == 1; }));
    Datagram ack;
    ASSERT_TRUE(NextSent(ack));
    EXPECT_EQ(SimRetranslator::Frames(ack.bytes).at(0).id, 31);
    link.reset();   // stops and joins the thread, then saves the ring it filled
    // The first four bytes of the saved file hold the write index, 1 after one stored hit.
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("hitbuffer.bin")).substr(0, 4), std::string("\x01\0\0\0", 4));
}

TEST_F(Link, ClockFramesSentWhileTheLinkClosesGoOutOnTheLinkOrNotAtAll)
{
    tamberlo::TtamberloSettings s = Settings();
    s.runThread = true;
    link = std::make_unique<TtamberloController>(window.Handle(), s);
    ASSERT_TRUE(sim.AwaitHello());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return link->LinkOpen(); }));
    const uint16_t linkPort = link->LocalPort();
    std::atomic<int> sends{0};
    std::atomic<bool> stopped{false};
    // Sends clock frames nonstop from another thread while the link is stopped and its socket
    // closed.
    std::thread client([&] {
        while (!stopped.load()) {
            link->SendClockFrame();
            ++sends;
        }
    });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return sends.load() >= 50; }));
    // Stop ends the link thread and closes its socket while the client thread keeps calling
    // SendClockFrame.
    link->Stop();   // the link thread closes the socket while the client goes on sending
    // Sockets opened now take the descriptor numbers the link gave back.
    std::vector<std::unique_ptr<platform::UdpSocket>> others;
    // Four new sockets may reuse the closed descriptor, so a send through a stale descriptor would
    // leave from another port.
    for (int i = 0; i < 4; ++i) {
        others.push_back(std::make_unique<platform::UdpSocket>());
        ASSERT_TRUE(others.back()->Open() && others.back()->Bind(0, 0x7F000001));
    }
    const int afterClose = sends.load();
    // Another 50 sends after the close, so the client calls SendClockFrame on the closed link many
    // times.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return sends.load() >= afterClose + 50; }));
    stopped = true;
    client.join();
    EXPECT_TRUE(link->LinkEnded());
    // Every datagram received must come from the link's own port.
    for (const Datagram& d : sim.ReceiveWaiting()) EXPECT_EQ(d.from.port, linkPort) << "sent on another socket";
}

// ---- the C boundary ----

// A controller whose every operation throws, as one might on a lack of memory.
struct ThrowingController {
    // Every method throws, so each call through the guard takes its failure path.
    [[noreturn]] static void Fail() { throw std::runtime_error("no memory"); }
    void SetRetranslator(const char*, uint16_t, TTextHandler) { Fail(); }
    int32_t GetHitCount() { Fail(); }
    int32_t GetHit(THitRecord*) { Fail(); }
    void SetCommand(TRetranslatorCommand, uint64_t) { Fail(); }
    void SetScoreboardCallback(TTextHandler) { Fail(); }
    void SetParameter(int32_t) { Fail(); }
    void SetRetranslatorEx(const char*, uint16_t, TTextCallback) { Fail(); }
    void SetTextCallback(TTextCallback) { Fail(); }
    void SendClockFrame() { Fail(); }
    int32_t GetHitEx(THitRecordEx*) { Fail(); }
};

TEST(LinkBoundary, NoExceptionReachesTheCallerOfAnOperation)
{
    testsupport::DebugCapture debug;
    // The guard wraps the controller and is used through the interface, as a C caller would use
    // it.
    tamberlo::TGuardedtamberloController<ThrowingController> guarded(std::make_unique<ThrowingController>());
    ItamberloController& controller = guarded;
    THitRecord hit{};
    THitRecordEx hitEx{};
    EXPECT_NO_THROW({
        controller.SetRetranslator("127.0.0.1", 1309, {nullptr, nullptr});
        EXPECT_EQ(controller.GetHitCount(), 0) << "nothing waiting";
        EXPECT_EQ(controller.GetHit(&hit), -1) << "nothing taken";
        controller.SetCommand(rcLightsOff, 0);
        controller.SetScoreboardCallback({nullptr, nullptr});
        controller.SetParameter(1);
        controller.SetRetranslatorEx("127.0.0.1", 1309, nullptr);
        controller.SetTextCallback(nullptr);
        controller.SendClockFrame();
        EXPECT_EQ(controller.GetHitEx(&hitEx), -1);
    });
    const std::vector<std::string> lines = debug.Lines();
    // Ten operations, each failing once, write ten debug lines.
    ASSERT_EQ(lines.size(), 10u) << "one debug line per failed operation";
    // The second line belongs to GetHitCount, the second call, and holds the exception's message.
    EXPECT_EQ(lines[1], "tamberlo: GetHitCount: no memory");
}

// ---- the buffer file ----

std::string BufferFile(uint32_t write, uint32_t read)
{
    // A buffer file of full size with the write index in bytes 0 to 3 and the read index in bytes
    // 4 to 7, both little-endian, and the rest zeros.
    std::string bytes(tamberlo::THitRing::kFileSize, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(write >> (8 * i));
        bytes[4 + i] = static_cast<char>(read >> (8 * i));
    }
    return bytes;
}

TEST_F(Link, PassingsSurviveARestartOnceAndInOrder)
{
    Open();
    std::string frames, records;
    for (uint16_t i = 0; i < 5; ++i) frames += SimRetranslator::HitFrame(300 + i, kPassing + i, 3700, 1);
    for (uint16_t i = 5; i < 8; ++i) records += SimRetranslator::HitRecord(300 + i, kPassing + i, 3700, 1, 0, i);
    // Five frames then three records, ids 300 to 307 with times kPassing + 0 to 7.
    DeliverHits(frames, 5);
    DeliverHits(records, 8);
    THitRecord hit;
    // Taking id 300 before the restart means only 301 to 307 should come back.
    ASSERT_EQ(link->GetHit(&hit), 0);
    EXPECT_EQ(hit.id, 300u);
    link.reset();
    // 1572872 bytes: the 8-byte header and 1572864 more.
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("hitbuffer.bin")).size(), 1572872u);

    window.Clear();
    Open();
    // Hits restored from the file are announced with one event when the controller is created.
    EXPECT_EQ(window.Count(WM_EXCHANGE_EVENT, xeHitsWaiting), 1u) << "posted at creation";
    THitRecordEx ex;
    for (uint32_t i = 1; i < 8; ++i) {
        ASSERT_EQ(link->GetHitEx(&ex), 0);
        EXPECT_EQ(ex.id, 300 + i);
        EXPECT_EQ(ex.time, kPassing + i);
        // Frames restore with extra 0 and records with their own extra, equal to i here.
        EXPECT_EQ(ex.extra, i < 5 ? 0u : i);
    }
    EXPECT_EQ(link->GetHitEx(&ex), -1);
    link.reset();

    window.Clear();
    Open();
    // All were taken before the last restart, so the saved ring is empty.
    EXPECT_EQ(link->GetHitCount(), 0);
    EXPECT_EQ(window.Count(WM_EXCHANGE_EVENT, xeHitsWaiting), 0u);
}

TEST_F(Link, BufferFileIsRewrittenOnlyWhenTheRingChanged)
{
    // Write and read both 7: an empty ring at an index other than 0.
    const std::string file = BufferFile(7, 7);
    testsupport::WriteFileBytes(folder.File("hitbuffer.bin"), file);
    Open();
    EXPECT_EQ(link->GetHitCount(), 0);
    THitRecord hit;
    EXPECT_EQ(link->GetHit(&hit), -1);
    link.reset();
    // Nothing changed, so the file is left byte for byte as written.
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("hitbuffer.bin")), file);

    // A write index below the read index wraps: 65534, 65535, 0, 1 and 2 are five hits.
    testsupport::WriteFileBytes(folder.File("hitbuffer.bin"), BufferFile(3, 65534));
    Open();
    EXPECT_EQ(link->GetHitCount(), 5);
    ASSERT_EQ(link->GetHit(&hit), 0);
    link.reset();
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("hitbuffer.bin")).substr(0, 8),
              std::string("\x03\0\0\0\xFF\xFF\0\0", 8));
}

TEST_F(Link, BrokenBufferFileIsTakenAsMissing)
{
    // A write index of 70000 is out of range, so the file is treated as absent and no event is
    // posted.
    testsupport::WriteFileBytes(folder.File("hitbuffer.bin"), BufferFile(70000, 1));
    Open();
    EXPECT_EQ(link->GetHitCount(), 0);
    EXPECT_EQ(window.Count(WM_EXCHANGE_EVENT, xeHitsWaiting), 0u);
    link.reset();
    // Seven bytes do not even hold the two indices; this file is treated as absent too.
    testsupport::WriteFileBytes(folder.File("hitbuffer.bin"), BufferFile(3, 1).substr(0, 7));
    Open();
    EXPECT_EQ(link->GetHitCount(), 0);
}

} // namespace
