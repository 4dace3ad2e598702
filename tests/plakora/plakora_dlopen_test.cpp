// Loads the built library as the program does: by file name, through its two exports only.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "plakora/plakora.h"
#include "platform/strings.h"
#include "support/recording_window.h"
#include "support/sim_board.h"

namespace {

// Holds the two exports looked up by name; a pointer stays null when dlopen or its dlsym fails,
// and the tests check this before calling.
struct Library {
    TCreateplakoraProc create = nullptr;
    TDeleteplakoraProc destroy = nullptr;
};

Library LoadLibrary()
{
    Library out;
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here and not on a
    // later call; RTLD_LOCAL keeps the library's symbols out of the global scope.
    void* library = dlopen(PLAKORA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    // Both pointers stay null, so the caller's ASSERT_NE on create fails and dlerror() tells why.
    if (!library)
        return out;
    // Like the program, we never unload the library.
    out.create = reinterpret_cast<TCreateplakoraProc>(dlsym(library, "_createplakora"));
    out.destroy = reinterpret_cast<TDeleteplakoraProc>(dlsym(library, "_deleteplakora"));
    return out;
}

// The board announces itself and the library reports it to the window.
bool Announce(testsupport::SimBoard& board, testsupport::RecordingWindow& window, const std::string& text)
{
    // Clearing first means WaitFor sees only the address report caused by this announcement, not
    // one left by an earlier board.
    window.Clear();
    board.Send(text, 4309);
    // False when no seBoardAddress state message reaches the window within WaitFor's wait.
    return window.WaitFor(WM_SCOREBOARD_STATE, seBoardAddress);
}

TEST(PlakoraLibrary, DrivesAModel99BoardThroughItsExports)
{
    // Boards answer on 2309 (third octet not 66) and the library listens on 4309: the test has the
    // ports to itself (a network of its own).
    testsupport::SimBoard board(testsupport::Loopback(0, 1, 99), 2309);
    // Without the bound port every later Receive would only time out, so the test stops here.
    ASSERT_TRUE(board.IsOpen());

    const Library library = LoadLibrary();
    auto create = library.create;
    auto destroy = library.destroy;
    ASSERT_NE(create, nullptr) << dlerror();
    ASSERT_NE(destroy, nullptr);

    testsupport::RecordingWindow window;
    IDynplakora* controller = nullptr;
    // create returns 0 and writes the controller through the out pointer; the window handle is
    // where it posts its state messages.
    EXPECT_EQ(create(&controller, window.Handle()), 0);
    ASSERT_NE(controller, nullptr);
    // Until a board announces itself, the model is -1.
    EXPECT_EQ(controller->GetModel(), -1);

    // One announcement gives two state messages, the model and then the address, after which
    // GetModel reports 99.
    board.Send("SCOREBOARD:99", 4309);
    ASSERT_TRUE(window.WaitFor(WM_SCOREBOARD_STATE, seBoardModel));
    ASSERT_TRUE(window.WaitFor(WM_SCOREBOARD_STATE, seBoardAddress));
    EXPECT_EQ(controller->GetModel(), 99);

    // ShowResults renders the page for this model: one filled line and then five blank lines, each
    // 22 spaces and CRLF.
    controller->SetResult(0, 1, 7, 83456, 84000, 12, 0, 0);
    controller->ShowResults(0, 0);
    std::string emptyLines;
    for (int i = 0; i < 5; ++i)
        emptyLines += std::string(22, ' ') + "\r\n";
    EXPECT_EQ(board.Receive(), "SCOREBOARD:TEXTOUT,0,0,1,11,"
                                   "1 \x01\x01" " 7\x01" " 1:23.46 1:24.00 12 \r\n" + emptyLines);
    // The test acknowledges every command it receives, as a board would, before it expects the
    // next one.
    board.Send("SCOREBOARD:ACK", 4309);

    controller->ShowText(u"Финиш", 0, 0, 1);
    // The expected bytes are the text after platform::Ansi, so the comparison holds whatever 8-bit
    // form Ansi produces.
    EXPECT_EQ(board.Receive(), "SCOREBOARD:TEXTOUTCLR,0,0,0,13," + platform::Ansi("Финиш"));
    board.Send("SCOREBOARD:ACK", 4309);

    // destroy also returns 0 for a pointer to null and for null itself, so calling it again after
    // the controller is gone does no harm.
    EXPECT_EQ(destroy(&controller), 0);
    IDynplakora* none = nullptr;
    EXPECT_EQ(destroy(&none), 0);
    EXPECT_EQ(destroy(nullptr), 0);
}

TEST(PlakoraLibrary, BoardsOfSeveralModelsGetThePagesAndClocksOfTheirModel)
{
    testsupport::SimBoard board112(testsupport::Loopback(0, 1, 112), 2309);
    testsupport::SimBoard board123(testsupport::Loopback(0, 1, 123), 2309);
    testsupport::SimBoard board149(testsupport::Loopback(0, 2, 149), 2309);
    ASSERT_TRUE(board112.IsOpen());
    ASSERT_TRUE(board123.IsOpen());
    ASSERT_TRUE(board149.IsOpen());

    const Library library = LoadLibrary();
    ASSERT_NE(library.create, nullptr) << dlerror();
    testsupport::RecordingWindow window;
    IDynplakora* controller = nullptr;
    library.create(&controller, window.Handle());
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(Announce(board112, window, "SCOREBOARD:112"));
    ASSERT_TRUE(Announce(board123, window, "SCOREBOARD:123"));
    ASSERT_TRUE(Announce(board149, window, "SCOREBOARD:149:2"));  // the board of lane 2

    controller->SetResult(0, 1, 7, 83456, 84000, 10, 0, 0);
    controller->SetResult(1, 2, 12, 83456, 0, 0, 0, 0);
    controller->ShowResults(0, 0);
    // Both boards get the same filled line. The model-112 page adds seven blank lines of 23 spaces
    // and CRLF, while the model-123 page keeps five of them: 25 * 5 = 125 bytes.
    const std::string line = "1\x04" "  7\x04" " 1:23.46 \x04" "1:24.00\x04" " 10\r\n";
    std::string blanks;
    for (int i = 0; i < 7; ++i)
        blanks += std::string(23, ' ') + "\r\n";
    EXPECT_EQ(board112.Receive(), "SCOREBOARD:TEXTOUT,0,0,3,16," + line + blanks);
    EXPECT_EQ(board123.Receive(), "SCOREBOARD:TEXTOUT,0,0,19,16," + line + blanks.substr(0, 25 * 5));
    // The lane board doesn't get the table, only the first result's time 83456 written as 83.456.
    EXPECT_EQ(board149.Receive(), "SCOREBOARD:TEXTOUT,0,0,0,32,83.456");
    // Each board is acknowledged so that none is left waiting before the start commands.
    for (testsupport::SimBoard* board : {&board112, &board123, &board149})
        board->Send("SCOREBOARD:ACK", 4309);

    // The model-112 board clears every board on the start; the model-123 board then starts its timer.
    controller->StartRun();
    EXPECT_EQ(board123.Receive(), "SCOREBOARD:CLEAR");
    board123.Send("SCOREBOARD:ACK", 4309);
    EXPECT_EQ(board123.Receive(), "SCOREBOARD:MAKESTART:SCOREBOARD:SETTIMER,2,0,0,1,113,3,");
    board123.Send("SCOREBOARD:ACK", 4309);
    controller->ShowRunTime(3725);
    // 3725 = 1 * 3600 + 2 * 60 + 5, so the run time is taken in seconds and shown as 01:02:05.
    EXPECT_EQ(board123.Receive(), "SCOREBOARD:TEXTOUT,0,113,3,16,01:02:05");
    board123.Send("SCOREBOARD:ACK", 4309);

    EXPECT_EQ(library.destroy(&controller), 0);
}

} // namespace
