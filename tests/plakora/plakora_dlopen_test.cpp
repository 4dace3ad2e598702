// Loads the built library as the program does: by file name, through its two exports only.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "plakora/TGuardedDynplakora.h"
#include "plakora/plakora.h"
#include "platform/debug_output.h"
#include "platform/net.h"
#include "platform/strings.h"
#include "platform/thread.h"
#include "support/recording_window.h"
#include "support/sim_board.h"

namespace {

TEST(PlakoraLibrary, DrivesAModel99BoardThroughItsExports)
{
    // The library answers boards on 2309 (third octet not 66) and listens on 4309. The lock keeps
    // our own tests apart; a test run of another checkout may still hold the ports for a moment.
    std::unique_ptr<testsupport::SimBoard> sim;
    for (int attempt = 0; attempt < 200 && !sim; ++attempt) {
        platform::UdpSocket probe;
        auto candidate = std::make_unique<testsupport::SimBoard>(testsupport::Loopback(0, 1, 99), 2309);
        if (candidate->IsOpen() && probe.Open() && probe.Bind(4309))
            sim = std::move(candidate);
        else
            platform::SleepMs(100);
    }
    ASSERT_TRUE(sim) << "ports 4309 and 2309 stayed busy";
    testsupport::SimBoard& board = *sim;

    void* library = dlopen(PLAKORA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<TCreateplakoraProc>(dlsym(library, "_createplakora"));
    auto destroy = reinterpret_cast<TDeleteplakoraProc>(dlsym(library, "_deleteplakora"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(destroy, nullptr);

    testsupport::RecordingWindow window;
    IDynplakora* controller = nullptr;
    EXPECT_EQ(create(&controller, window.Handle()), 0);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetModel(), -1);

    board.Send("SCOREBOARD:99", 4309);
    ASSERT_TRUE(window.WaitFor(WM_SCOREBOARD_STATE, seBoardModel));
    ASSERT_TRUE(window.WaitFor(WM_SCOREBOARD_STATE, seBoardAddress));
    EXPECT_EQ(controller->GetModel(), 99);

    controller->SetResult(0, 1, 7, 83456, 84000, 12, 0, 0);
    controller->ShowResults(0, 0);
    std::string emptyLines;
    for (int i = 0; i < 5; ++i)
        emptyLines += std::string(22, ' ') + "\r\n";
    EXPECT_EQ(board.Receive(), "SCOREBOARD:TEXTOUT,0,0,1,11,"
                                   "1 \x01\x01" " 7\x01" " 1:23.46 1:24.00 12 \r\n" + emptyLines);
    board.Send("SCOREBOARD:ACK", 4309);

    controller->ShowText(u"Финиш", 0, 0, 1);
    EXPECT_EQ(board.Receive(), "SCOREBOARD:TEXTOUTCLR,0,0,0,13," + platform::Ansi("Финиш"));
    board.Send("SCOREBOARD:ACK", 4309);

    EXPECT_EQ(destroy(&controller), 0);
    IDynplakora* none = nullptr;
    EXPECT_EQ(destroy(&none), 0);
    EXPECT_EQ(destroy(nullptr), 0);
    // Like the program, we never unload the library.
}

// A controller whose every operation throws, as one might on a lack of memory.
struct ThrowingControl {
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
    std::vector<std::string> lines;
    auto previous = platform::SetDebugHook([&](std::string_view text) { lines.emplace_back(text); });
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
    platform::SetDebugHook(previous);
    EXPECT_EQ(lines.size(), 34u) << "one debug line per failed operation";
    EXPECT_EQ(lines.at(0), "plakora: SetOptions: no memory");
}

} // namespace
