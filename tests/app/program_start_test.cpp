// Starts the built program on the offscreen platform with a temporary data root, finds the folders
// and the configuration file it makes, and ends it as the session manager would (SIGTERM), also
// while a modal message box is open.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "platform/paths.h"
#include "support/program_process.h"
#include "support/temp_folder.h"
#include "support/wait.h"

using namespace std::string_literals;

namespace {

TEST(ProgramStart, MakesItsFoldersKeepsRunningAndWritesItsConfigurationOnTerm)
{
    testsupport::TempFolder home;   // a new account: no Documents folder yet
    const std::string root = home.Path() + "/Documents/Varnetik";
    testsupport::ProgramProcess program(VARNETIK_PROGRAM, home.Path());
    ASSERT_TRUE(program.Started());
    const std::string defaultEvent = root + "/Data/Events/Default/default.evt";
    EXPECT_TRUE(testsupport::WaitUntil([&] { return platform::FileExists(defaultEvent); }));
    EXPECT_TRUE(program.Running()) << "the program ended by itself";
    const int status = program.Stop(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string config = testsupport::ReadFileBytes(root + "/Data/config.ini");
    EXPECT_EQ(config.rfind("VERSION:2\0\r\nEVENTPATH:"s + root + "/Data/Events/Default\0\r\nWINDOW:mainForm\0\r\n"s, 0), 0u);
}

// The last event cannot be read, so the start-up shows a modal box that says so and waits for the
// operator. SIGTERM (a logout, a shutdown) or SIGINT (Ctrl+C) then ends the box as its Cancel would,
// the start-up goes on (the default event opens in place of the unreadable one, which stays as it
// is), the main window closes as its close button does, and the program ends: soon, and without a
// core spinning meanwhile.
class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, EndsTheProgramWhileAModalBoxIsOpenAndItsFilesAreWritten)
{
    testsupport::TempFolder home;
    const std::string root = home.Path() + "/Documents/Varnetik";
    const std::string bad = root + "/Data/Events/{BAD}";
    platform::ForceDirectories(bad);
    const std::string badEvent = "EVENT:Bad\0\r\nSTARTDATE:31.02.2025\0\r\nENDEVENT\0\r\n"s;
    testsupport::WriteFileBytes(bad + "/default.evt", badEvent);
    testsupport::WriteFileBytes(root + "/Data/config.ini", "VERSION:2\0\r\nEVENTPATH:"s + bad + "\0\r\n"s);
    testsupport::ProgramProcess program(VARNETIK_PROGRAM, home.Path());
    ASSERT_TRUE(program.Started());
    // The shipped report template is written at start-up right before the last event is opened: the
    // signal is caught by then, and the first message loop that the program runs is the box's.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return platform::FileExists(root + "/Data/Reports/default.xml"); }));
    ASSERT_TRUE(program.Running()) << "the program ended by itself";
    program.Signal(GetParam());
    // A bound for the test, not a wait for the program: it ends long before.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !program.Running(); })) << "still running 30 s after the signal";
    ASSERT_TRUE(WIFEXITED(program.Status()));
    EXPECT_EQ(WEXITSTATUS(program.Status()), 0);
    const std::string config = testsupport::ReadFileBytes(root + "/Data/config.ini");
    EXPECT_EQ(config.rfind("VERSION:2\0\r\nEVENTPATH:"s + root + "/Data/Events/Default\0\r\nWINDOW:mainForm\0\r\n"s, 0), 0u)
        << config;
    EXPECT_TRUE(platform::FileExists(root + "/Data/Events/Default/default.evt"));
    EXPECT_EQ(testsupport::ReadFileBytes(bad + "/default.evt"), badEvent);
    EXPECT_FALSE(platform::FileExists(bad + "/default.reg"));
}

// A FIFO named as the hits file of the open run of the last event: start-up reads that run's hits,
// which would wait for a writer for ever (and no signal could end the program). It is read as a file
// that cannot be opened: the event opens, the run has no passings, the FIFO stays as it is, and
// SIGTERM ends the program. Should the program wait on it, the bounds below fail the test, and the
// program is killed with it: the test itself never opens the FIFO.
TEST(ProgramStart, OpensTheLastEventWhoseHitsFileIsAFifoAndEndsOnTerm)
{
    testsupport::TempFolder home;
    const std::string root = home.Path() + "/Documents/Varnetik";
    const std::string event = root + "/Data/Events/{FIFO}";
    platform::ForceDirectories(event);
    testsupport::WriteFileBytes(event + "/default.evt", "EVENT:Fifo\0\r\nGROUPID:1\r\nGROUPNAME:G\0\r\nRUNID:1\r\nRUNNAME:R\0\r\n"
                                                        "RUNSTATE:1\r\nENDRUN\0\r\nENDGROUP\0\r\nENDEVENT\0\r\n"s);
    const std::string hits = event + "/00000001.run";
    ASSERT_EQ(::mkfifo(hits.c_str(), 0644), 0);
    testsupport::WriteFileBytes(root + "/Data/config.ini", "VERSION:2\0\r\nEVENTPATH:"s + event + "\0\r\n"s);
    testsupport::ProgramProcess program(VARNETIK_PROGRAM, home.Path());
    ASSERT_TRUE(program.Started());
    // The event is saved once it is open; the open run's hits are read when its pages are filled.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return platform::FileExists(event + "/default.reg"); }, 10000))
        << "the event was never opened";
    ASSERT_TRUE(program.Running()) << "the program ended by itself";
    program.Signal(SIGTERM);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !program.Running(); }, 10000)) << "still running 10 s after SIGTERM";
    ASSERT_TRUE(WIFEXITED(program.Status()));
    EXPECT_EQ(WEXITSTATUS(program.Status()), 0);
    const std::string config = testsupport::ReadFileBytes(root + "/Data/config.ini");
    EXPECT_EQ(config.rfind("VERSION:2\0\r\nEVENTPATH:"s + event + "\0\r\n"s, 0), 0u) << config;
    struct stat st {};
    ASSERT_EQ(::lstat(hits.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was written over";
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "Term" : "Interrupt"); });

} // namespace
