// Loads the built library as the program does: by file name, through its two exports only.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "plakora/plakora.h"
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

} // namespace
