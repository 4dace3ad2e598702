#include "plakora/TDynplakora.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "plakora/ScoreboardCommands.h"
#include "plakora/TGuardedDynplakora.h"
#include "platform/strings.h"
#include "support/board_fixture.h"
#include "support/debug_capture.h"
#include "support/recording_window.h"

using plakora::TDynplakora;
using plakora::TScoreboardInstance;

namespace {

using testsupport::Queued;

// Joins the fixture's controller and helpers with gtest so TEST_F can reach controller, AddBoard
// and QueueOf directly.
class ControllerTest : public testsupport::BoardFixture, public ::testing::Test {};

TEST_F(ControllerTest, NewControllerHasEmptyTablesAndNoBoards)
{
    // Checks both tables (0 and 1) at the first, a middle and the last position of the valid range
    // 1..100.
    for (int table : {0, 1})
        for (int p : {1, 50, 100}) {
            const TScoreboardResult& row = controller.Row(table, p);
            EXPECT_EQ(row.Position, 0);
            // OR-ing the three values gives zero only when all three are zero.
            EXPECT_EQ(row.Value1 | row.Value5 | row.Value7, 0);
            EXPECT_TRUE(row.Text1.empty());
        }
    // With no board learned, the model reads as -1.
    EXPECT_EQ(controller.GetModel(), -1);
    EXPECT_EQ(controller.GetLapsTotal(), 0);
    EXPECT_EQ(controller.GetClearPending(), 0);
}

TEST_F(ControllerTest, SetResultStoresTableAWithoutFifthNumberAndNegativeGap)
{
    // Seeds row 3 with texts and a seventh number of 9, so the checks below show which of those
    // fields SetResult on table 0 leaves in place.
    controller.SetResultTexts(0, 3, 1, 1, 1, 1, 1, 1, 9, u"old", u"old2");
    controller.SetResult(0, 3, 12, 61234, 62000, 5, 300000, -2);
    const TScoreboardResult& a = controller.Row(0, 3);
    EXPECT_EQ(a.Position, 3);
    EXPECT_EQ(a.Value1, 12);
    EXPECT_EQ(a.Value2, 61234);
    EXPECT_EQ(a.Value3, 62000);
    EXPECT_EQ(a.Value4, 5);
    EXPECT_EQ(a.Value5, 0);  // never written in table A (the earlier call's 1 was not taken either)
    EXPECT_EQ(a.Value6, 0);
    EXPECT_EQ(a.Value7, 9);  // only the setters with a seventh number write it
    EXPECT_TRUE(a.Text1.empty());
    EXPECT_TRUE(a.Text2.empty());

    // Table 1, unlike table 0, keeps the fifth and sixth numbers, including a negative sixth (-2).
    controller.SetResult(1, 3, 12, 61234, 62000, 5, 300000, -2);
    const TScoreboardResult& b = controller.Row(1, 3);
    EXPECT_EQ(b.Value5, 300000);
    EXPECT_EQ(b.Value6, -2);
}

TEST_F(ControllerTest, SeventhNumberIsWrittenOnlyWhenNotNegative)
{
    // 7 is stored first. A later -1 leaves it as it is, while 0 is written because only a negative
    // value is skipped.
    controller.SetResultEx(1, 1, 1, 2, 3, 4, 5, 6, 7);
    controller.SetResultEx(1, 1, 1, 2, 3, 4, 5, 6, -1);
    EXPECT_EQ(controller.Row(1, 1).Value7, 7);
    controller.SetResultEx(1, 1, 1, 2, 3, 4, 5, 6, 0);
    EXPECT_EQ(controller.Row(1, 1).Value7, 0);
}

TEST_F(ControllerTest, ResultTextsAreStoredAsCp1251AndEachSetterKeepsWhatItDoesNotWrite)
{
    // Expected texts go through platform::Ansi so both sides are compared in the same single-byte
    // encoding.
    controller.SetResultTexts(1, 2, 7, 0, 0, 0, 0, 0, 0, u"Иванов", u"Петров");
    EXPECT_EQ(controller.Row(1, 2).Text1, platform::Ansi("Иванов"));
    EXPECT_EQ(controller.Row(1, 2).Text2, platform::Ansi("Петров"));
    // SetResultText writes Text1 only, so Text2 still holds the earlier value.
    controller.SetResultText(1, 2, 7, 0, 0, 0, 0, 0, 0, u"Сидоров");
    EXPECT_EQ(controller.Row(1, 2).Text1, platform::Ansi("Сидоров"));
    EXPECT_EQ(controller.Row(1, 2).Text2, platform::Ansi("Петров"));
    // SetResultEx writes no text at all, so Text1 survives it.
    controller.SetResultEx(1, 2, 8, 0, 0, 0, 0, 0, -1);
    EXPECT_EQ(controller.Row(1, 2).Text1, platform::Ansi("Сидоров"));
    // A null text clears Text1 instead of being skipped.
    controller.SetResultText(1, 2, 7, 0, 0, 0, 0, 0, 0, nullptr);
    EXPECT_TRUE(controller.Row(1, 2).Text1.empty());
}

TEST_F(ControllerTest, PositionsOutsideTheTableChangeNothing)
{
    // Position 0, one past the end (101), a negative value and a very large value are all outside
    // 1..100, and neither table may change.
    for (int position : {0, 101, -1, 1000000}) {
        controller.SetResult(0, position, 1, 2, 3, 4, 5, 6);
        controller.SetResultTexts(1, position, 1, 2, 3, 4, 5, 6, 7, u"x", u"y");
    }
    for (int table : {0, 1})
        for (int p = 1; p <= 100; ++p)
            ASSERT_EQ(controller.Row(table, p).Position, 0);
}

TEST_F(ControllerTest, ResetResultsClearsTablesAndQueuesClearsByMode)
{
    // Three boards of models 99, 114 and 104 show the three ways a clear is queued.
    AddBoard(1, 99);
    AddBoard(2, 114);
    AddBoard(3, 104);
    controller.SetResultTexts(0, 1, 1, 2, 3, 4, 5, 6, 7, u"a", u"b");

    // Mode 0 clears only the local tables and queues nothing.
    controller.ResetResults(0);
    EXPECT_EQ(controller.Row(0, 1).Position, 0);
    EXPECT_TRUE(controller.Row(0, 1).Text1.empty());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(QueueOf(i).empty());

    // The pause is queued first to show that a whole-board CLEAR wipes earlier commands, as on
    // boards 0 and 2, while the side clears of model 114 are appended after the pause, under keys
    // 0 and 11.
    controller.PauseTimer();
    controller.ResetResults(1);
    EXPECT_EQ(QueueOf(0), (Queued{{0, "SCOREBOARD:CLEAR"}}));
    EXPECT_EQ(QueueOf(1),
              (Queued{{4, "SCOREBOARD:PAUSETIMER"}, {0, "SCOREBOARD:1:CLEAR"}, {11, "SCOREBOARD:2:CLEAR"}}));
    EXPECT_EQ(QueueOf(2), (Queued{{0, "SCOREBOARD:CLEAR"}}));

    // Mode 2 sends CLEAR2 to models 99 and 114, and each replaces that board's earlier queue.
    // Model 104 gets a CLEAR again, which replaces its previous one.
    controller.ResetResults(2);
    EXPECT_EQ(QueueOf(0), (Queued{{0, "SCOREBOARD:CLEAR2"}}));
    EXPECT_EQ(QueueOf(1), (Queued{{0, "SCOREBOARD:CLEAR2"}}));
    EXPECT_EQ(QueueOf(2), (Queued{{0, "SCOREBOARD:CLEAR"}}));  // model 104 gets no CLEAR2
}

TEST_F(ControllerTest, ShowTextUsesEachBoardsFontAndY)
{
    AddBoard(1, 99);
    AddBoard(2, 104);
    AddBoard(3, 104);
    AddBoard(4, 100);
    // The last argument 1 selects TEXTOUTCLR and 0 selects TEXTOUT. The per-board numbers differ
    // by model: 104 puts 16 where 99 puts 0, and model 100 uses 9 where the others use 13.
    controller.ShowText(u"12:34:56", 0, 0, 1);
    EXPECT_EQ(QueueOf(0), (Queued{{6, "SCOREBOARD:TEXTOUTCLR,0,0,0,13,12:34:56"}}));
    EXPECT_EQ(QueueOf(1), (Queued{{6, "SCOREBOARD:TEXTOUTCLR,0,0,16,13,12:34:56"}}));
    EXPECT_EQ(QueueOf(2), (Queued{{6, "SCOREBOARD:TEXTOUTCLR,0,0,16,13,12:34:56"}}));
    EXPECT_EQ(QueueOf(3), (Queued{{6, "SCOREBOARD:TEXTOUTCLR,0,0,0,9,12:34:56"}}));

    controller.ShowText(u"Старт", 5, 2, 0);
    EXPECT_EQ(QueueOf(0), (Queued{{6, "SCOREBOARD:TEXTOUT,0,5,2,13," + platform::Ansi("Старт")}}));
    // A null text is sent as an empty trailing field after the last comma.
    controller.ShowText(nullptr, 5, 2, 0);
    EXPECT_EQ(QueueOf(0), (Queued{{6, "SCOREBOARD:TEXTOUT,0,5,2,13,"}}));
}

// One table row: name goes to SCOPED_TRACE, and expected is the full queue of the single board
// after the operation runs on an empty queue.
struct OperationCase {
    const char* name;
    std::function<void(TDynplakora&)> operation;
    Queued expected;
};

TEST_F(ControllerTest, OperationsQueueTheirCommandsUnderTheirKeys)
{
    // Points the rows pin: brightness keeps three trailing blanks; commas in texts are not
    // escaped; ShowTextFont writes its last two numbers in reverse order (11, 18 becomes 18,11);
    // side 0 uses keys 12 and 13 where sides 1 and 2 use 6 and 0; SetWifi queues two commands
    // under keys 16 and 17.
    const std::vector<OperationCase> cases = {
        {"brightness with three blanks", [](TDynplakora& c) { c.SetBrightness(16); },
         {{18, "SCOREBOARD:BRIGHT:16   "}}},
        {"pause", [](TDynplakora& c) { c.PauseTimer(); }, {{4, "SCOREBOARD:PAUSETIMER"}}},
        {"resume", [](TDynplakora& c) { c.ResumeTimer(); }, {{4, "SCOREBOARD:RESUMETIMER"}}},
        {"disable scroll", [](TDynplakora& c) { c.DisableScroll(); }, {{6, "SCOREBOARD:DISABLESCROL"}}},
        {"scroll keeps the comma", [](TDynplakora& c) { c.ScrollText(u"A,B", 10, 2); },
         {{6, "SCOREBOARD:SCROLL,0,10,2,A,B"}}},
        {"logo", [](TDynplakora& c) { c.ShowLogo(); }, {{15, "SCOREBOARD:SHOWLOGO"}}},
        {"font text puts c before d", [](TDynplakora& c) { c.ShowTextFont(u"T", 1, 2, 0, 11, 18); },
         {{6, "SCOREBOARD:TEXTOUT:FONT,0,1,2,18,11,T"}}},
        {"font text clearing", [](TDynplakora& c) { c.ShowTextFont(u"T", 1, 2, 1, 11, 18); },
         {{6, "SCOREBOARD:TEXTOUTCLR:FONT,0,1,2,18,11,T"}}},
        {"second font text", [](TDynplakora& c) { c.ShowTextFont2(u"T", 1, 2, 0, 9, 0); },
         {{14, "SCOREBOARD:TEXTOUT:FONT,0,1,2,0,9,T"}}},
        {"side text on side 2", [](TDynplakora& c) { c.ShowSideText(u"T", 3, 4, 0, 2); },
         {{6, "SCOREBOARD:2:TEXTOUT,0,3,4,13,T"}}},
        {"side text on side 0", [](TDynplakora& c) { c.ShowSideText(u"T", 3, 4, 1, 0); },
         {{12, "SCOREBOARD:0:TEXTOUTCLR,0,3,4,13,T"}}},
        {"side font text on side 1", [](TDynplakora& c) { c.ShowSideTextFont(u"T", 3, 4, 0, 11, 18, 1); },
         {{6, "SCOREBOARD:1:TEXTOUT:FONT,0,3,4,18,11,T"}}},
        {"side font text on side 0", [](TDynplakora& c) { c.ShowSideTextFont(u"T", 3, 4, 1, 11, 18, 0); },
         {{12, "SCOREBOARD:0:TEXTOUTCLR:FONT,0,3,4,18,11,T"}}},
        {"clear side 2", [](TDynplakora& c) { c.ClearSide(7, 2); }, {{0, "SCOREBOARD:2:CLEAR"}}},
        {"clear side 0", [](TDynplakora& c) { c.ClearSide(7, 0); }, {{13, "SCOREBOARD:0:CLEAR"}}},
        {"wifi name then password",
         [](TDynplakora& c) { c.SetWifi(u"TrackNet", u"pw,1"); },
         {{16, "SCOREBOARD:WIFISSID:TrackNet"}, {17, "SCOREBOARD:WIFIPASSWORD:pw,1"}}},
        {"reserved slots do nothing", [](TDynplakora& c) { c.ReservedA(); c.ReservedB(); }, {}},
    };
    // A single model-99 board is enough, because every operation here queues the same text for
    // each board.
    AddBoard(1, 99);
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The queue is emptied under the exchange thread's lock so each case starts empty. The
        // lock is still held while the operation runs.
        std::lock_guard lock(controller.Thread().Lock());
        controller.Thread().Boards().front()->Queue.clear();
        c.operation(controller);
        EXPECT_EQ(QueueOf(0), c.expected);
    }
}

TEST_F(ControllerTest, ClearSideAlsoClearsBothTables)
{
    // Fills row 1 of both tables so the side clear can be seen to reset both of them.
    controller.SetResult(0, 1, 1, 2, 3, 4, 5, 6);
    controller.SetResult(1, 1, 1, 2, 3, 4, 5, 6);
    controller.ClearSide(0, 1);
    EXPECT_EQ(controller.Row(0, 1).Position, 0);
    EXPECT_EQ(controller.Row(1, 1).Position, 0);
}

TEST_F(ControllerTest, OperationsVisitBoardsInTheOrderTheyWereLearned)
{
    // Two boards are learned in the order 5 then 1. GetModel reports the first one learned (99),
    // not the higher model.
    AddBoard(5, 99);
    AddBoard(1, 123);
    EXPECT_EQ(controller.GetModel(), 99);
    controller.PauseTimer();
    EXPECT_EQ(QueueOf(0), (Queued{{4, "SCOREBOARD:PAUSETIMER"}}));
    EXPECT_EQ(QueueOf(1), (Queued{{4, "SCOREBOARD:PAUSETIMER"}}));
}

TEST_F(ControllerTest, GetModelIsZeroForABoardThatOnlyAcknowledged)
{
    // An acknowledgement from an address not seen before creates a board without an announced
    // model.
    sockaddr_in sender{};
    sender.sin_family = AF_INET;
    sender.sin_addr.s_addr = htonl(0x0A000009);
    controller.ProcessDatagram(u"SCOREBOARD:ACK", &sender);
    // That board has model 0, so GetModel returns 0 rather than the -1 used for no board at all.
    EXPECT_EQ(controller.GetModel(), 0);
}

TEST_F(ControllerTest, ForcedShowResultsClearsEveryBoardFirstAndOnlyModelsWithAPageGetOne)
{
    // Models 99 and 100 have a results page; 101 does not, so forcing gives it only the clear.
    AddBoard(1, 99);
    AddBoard(2, 100);
    AddBoard(3, 101);  // has no page
    controller.SetResult(0, 1, 7, 83456, 84000, 12, 0, 0);
    // A first argument of 1 forces the display: every board gets CLEAR under key 0 before any page
    // under key 1.
    controller.ShowResults(1, 0);
    const Queued q99 = QueueOf(0);
    ASSERT_EQ(q99.size(), 2u);
    EXPECT_EQ(q99[0], (std::pair<int, std::string>{0, "SCOREBOARD:CLEAR"}));
    EXPECT_EQ(q99[1].first, 1);
    // Worked example for model 100: position 1, number 7, time 83456 shown as 1:23.46 and 84000 as
    // 1:24.00, so the values read as milliseconds rounded to hundredths. The lap count 12 follows,
    // and 10 is that model's font field.
    EXPECT_EQ(QueueOf(1), (Queued{{0, "SCOREBOARD:CLEAR"}, {1, "SCOREBOARD:TEXTOUT,0,0,1,10,1  7 1:23.46 1:24.00 12 \r\n"}}));
    EXPECT_EQ(QueueOf(2), (Queued{{0, "SCOREBOARD:CLEAR"}}));

    controller.ShowResults(0, 0);  // no clear without force or a pending stop
    EXPECT_EQ(QueueOf(0).size(), 2u);
    EXPECT_EQ(QueueOf(2).size(), 1u);
}

TEST_F(ControllerTest, TwoBoardsOfOneModelEachHoldOnePage)
{
    AddBoard(1, 99);
    AddBoard(2, 99);
    // The first call runs with an empty table. Afterwards each queue holds exactly one key-1
    // entry, so a second page for the same key replaces the first instead of adding to the queue.
    controller.ShowResults(0, 0);
    controller.SetResult(0, 1, 7, 83456, 84000, 12, 0, 0);
    controller.ShowResults(0, 0);
    for (size_t i = 0; i < 2; ++i) {
        const Queued q = QueueOf(i);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].first, 1);
        EXPECT_NE(q[0].second.find("1:23.46"), std::string::npos);
    }
}

TEST_F(ControllerTest, SetLapsKeepsDoneWithinTotal)
{
    // Laps done (12) above the total (10) is lowered to the total.
    controller.SetLaps(12, 10);
    EXPECT_EQ(controller.GetLapsDone(), 10);
    EXPECT_EQ(controller.GetLapsTotal(), 10);
    // A total of -1 pulls done (3) down to -1 as well.
    controller.SetLaps(3, -1);
    EXPECT_EQ(controller.GetLapsDone(), -1);
    EXPECT_EQ(controller.GetLapsTotal(), -1);
    // Done 3 under a total of 20 is kept unchanged.
    controller.SetLaps(3, 20);
    EXPECT_EQ(controller.GetLapsDone(), 3);
}

// One image size to try, with the byte count it should store.
struct ImageCase {
    const char* name;
    int width;
    int height;
    // A value of 0 means the image is rejected and the previous one stays.
    size_t stored;  // 0: ignored
};

TEST_F(ControllerTest, SetImageKeepsACopyUpToOneMegabyte)
{
    // 4096 bytes larger than the 1 MiB limit, so the largest accepted copy reads inside the
    // buffer.
    const std::vector<uint8_t> bits(1048576 + 4096, 0xA5);
    // Sizes count one bit per pixel. 16x2 gives 4 bytes, and 8192x1024 gives exactly 1048576.
    // 8192x1025 gives 1049600, which is over the limit. 65536x65536 is 2^32, which would wrap to 0
    // in 32 bits, and it is still rejected. Negative and zero sizes are refused too.
    const std::vector<ImageCase> cases = {
        {"small", 16, 2, 4},
        {"exactly one megabyte", 8192, 1024, 1048576},
        {"one row too many", 8192, 1025, 0},
        {"product beyond 32 bits", 65536, 65536, 0},
        {"negative height", 8, -8, 0},
        {"zero size", 0, 100, 0},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 8x8 is 8 bytes, so a rejected call can be spotted by a size of 8.
        controller.SetImage(bits.data(), 8, 8, 0, 0);  // a known previous image of 8 bytes
        controller.SetImage(bits.data(), c.width, c.height, 3, 4);
        const plakora::TScoreboardImage image = controller.Thread().Image();
        if (c.stored) {
            EXPECT_EQ(image.Bits.size(), c.stored);
            EXPECT_EQ(image.Width, c.width);
            EXPECT_EQ(image.X, 3);
            EXPECT_EQ(image.Y, 4);
        } else {
            EXPECT_EQ(image.Bits.size(), 8u);
        }
    }
    // A null pointer is ignored, and the 8-byte image remains.
    controller.SetImage(nullptr, 8, 8, 0, 0);
    EXPECT_EQ(controller.Thread().Image().Bits.size(), 8u);
}

TEST(ControllerBoot, BootCodeComesFromTheEnvironmentWithTheBuiltInDefault)
{
    // Boot code comes from the environment when the variable is set and non-empty; otherwise the
    // built-in default is used.
    platform::ManualClock clock;
    const struct {
        const char* name;
        const char* value;  // null: unset
        const char* wire;
    } cases[] = {
        {"unset", nullptr, "SCOREBOARD:BOOT:kq7391"},
        {"empty", "", "SCOREBOARD:BOOT:kq7391"},
        {"set", "zz0042", "SCOREBOARD:BOOT:zz0042"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets or removes the variable before the controller is built, so the value seen
        // at that point decides the code.
        if (c.value)
            setenv(plakora::kBootCodeVariable, c.value, 1);
        else
            unsetenv(plakora::kBootCodeVariable);
        TDynplakora controller(nullptr, {0, 0, 0}, clock, false);
        sockaddr_in sender{};
        sender.sin_addr.s_addr = htonl(0x0A000001);
        // The announcement teaches the controller one model-99 board so SendBoot has a queue to
        // fill.
        controller.ProcessDatagram(u"SCOREBOARD:99", &sender);
        // The pause stays in the queue: the boot command is added after it under key 0, giving a
        // size of 2.
        controller.PauseTimer();
        controller.SendBoot();
        std::lock_guard lock(controller.Thread().Lock());
        const auto& queue = controller.Thread().Boards().front()->Queue;
        ASSERT_EQ(queue.size(), 2u);
        EXPECT_EQ(queue.back().Key, 0);
        EXPECT_EQ(queue.back().Text, c.wire);
    }
    // Removes the variable so later tests see the default again.
    unsetenv(plakora::kBootCodeVariable);
}

// A controller whose every operation throws, as one might on a lack of memory.
struct ThrowingControl {
    // Fail is marked noreturn, which lets GetModel below compile without a return statement.
    [[noreturn]] static void Fail() { throw std::runtime_error("no memory"); }
    void SetOptions(int, const char*, int) { Fail(); }
    void SetResult(int, int, int, int, int, int, int, int) { Fail(); }
    void ResetResults(int) { Fail(); }
    void ShowResults(int, int) { Fail(); }
    void ShowText(const char16_t*, int, int, int) { Fail(); }
    void StartRun() { Fail(); }
    void StopRun() { Fail(); }
    void SetBrightness(int) { Fail(); }
    void PauseTimer() { Fail(); }
    void ResumeTimer() { Fail(); }
    void DisableScroll() { Fail(); }
    void ScrollText(const char16_t*, int, int) { Fail(); }
    void ShowRunTime(int) { Fail(); }
    void SetImage(const void*, int, int, int, int) { Fail(); }
    void ShowCounter(int) { Fail(); }
    void SetLaps(int, int) { Fail(); }
    void StartTimer(int) { Fail(); }
    int GetModel() { Fail(); }
    void ShowTextFont(const char16_t*, int, int, int, int, int) { Fail(); }
    void SetResultEx(int, int, int, int, int, int, int, int, int) { Fail(); }
    void ReservedA() { Fail(); }
    void SetResultText(int, int, int, int, int, int, int, int, int, const char16_t*) { Fail(); }
    void ShowSideText(const char16_t*, int, int, int, int) { Fail(); }
    void ShowSideTextFont(const char16_t*, int, int, int, int, int, int) { Fail(); }
    void ClearSide(int, int) { Fail(); }
    void SignalStart() { Fail(); }
    void ShowTextFont2(const char16_t*, int, int, int, int, int) { Fail(); }
    void ProcessDatagram(const char16_t*, const sockaddr_in*) { Fail(); }
    void ReservedB() { Fail(); }
    void ShowLogo() { Fail(); }
    void SetWifi(const char16_t*, const char16_t*) { Fail(); }
    void SendBoot() { Fail(); }
    void ShowRunTimeEx(int, int) { Fail(); }
    void SetResultTexts(int, int, int, int, int, int, int, int, int, const char16_t*, const char16_t*) { Fail(); }
};

// What the exports hand out lets no exception through to the program.
TEST(PlakoraBoundary, NoExceptionReachesTheCallerOfAnOperation)
{
    // Collects debug output so the number of failure lines can be counted.
    testsupport::DebugCapture debug;
    // The guard owns the throwing control and is used only through the IDynplakora interface, as
    // callers of the exports would use it.
    plakora::TGuardedDynplakora<ThrowingControl> guarded(std::make_unique<ThrowingControl>());
    IDynplakora& controller = guarded;
    const sockaddr_in sender{};
    EXPECT_NO_THROW({
        controller.SetOptions(0, "x", 0);
        controller.SetResult(0, 0, 0, 0, 0, 0, 0, 0);
        controller.ResetResults(0);
        controller.ShowResults(0, 0);
        controller.ShowText(u"x", 0, 0, 0);
        controller.StartRun();
        controller.StopRun();
        controller.SetBrightness(0);
        controller.PauseTimer();
        controller.ResumeTimer();
        controller.DisableScroll();
        controller.ScrollText(u"x", 0, 0);
        controller.ShowRunTime(0);
        controller.SetImage(nullptr, 0, 0, 0, 0);
        controller.ShowCounter(0);
        controller.SetLaps(0, 0);
        controller.StartTimer(0);
        EXPECT_EQ(controller.GetModel(), -1) << "no board";
        controller.ShowTextFont(u"x", 0, 0, 0, 0, 0);
        controller.SetResultEx(0, 0, 0, 0, 0, 0, 0, 0, 0);
        controller.ReservedA();
        controller.SetResultText(0, 0, 0, 0, 0, 0, 0, 0, 0, u"x");
        controller.ShowSideText(u"x", 0, 0, 0, 0);
        controller.ShowSideTextFont(u"x", 0, 0, 0, 0, 0, 0);
        controller.ClearSide(0, 0);
        controller.SignalStart();
        controller.ShowTextFont2(u"x", 0, 0, 0, 0, 0);
        controller.ProcessDatagram(u"x", &sender);
        controller.ReservedB();
        controller.ShowLogo();
        controller.SetWifi(u"x", u"x");
        controller.SendBoot();
        controller.ShowRunTimeEx(0, 0);
        controller.SetResultTexts(0, 0, 0, 0, 0, 0, 0, 0, 0, u"x", u"x");
    });
    const std::vector<std::string> lines = debug.Lines();
    // There are 34 calls and each throws once. The first line shows the format "plakora:
    // <operation>: <exception text>".
    EXPECT_EQ(lines.size(), 34u) << "one debug line per failed operation";
    EXPECT_EQ(lines.at(0), "plakora: SetOptions: no memory");
}

} // namespace
