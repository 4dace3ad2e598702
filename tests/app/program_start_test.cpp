// Starts the built program on the offscreen platform with a temporary data root, finds the folders
// and the configuration file it makes, and ends it as the session manager would (SIGTERM).
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/paths.h"
#include "support/temp_folder.h"
#include "support/wait.h"

using namespace std::string_literals;

namespace {

TEST(ProgramStart, MakesItsFoldersKeepsRunningAndWritesItsConfigurationOnTerm)
{
    testsupport::TempFolder home;   // a new account: no Documents folder yet
    const std::string root = home.Path() + "/Documents/Varnetik";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("HOME", home.Path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home.Path() + "/.config").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(VARNETIK_PROGRAM, VARNETIK_PROGRAM, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::string defaultEvent = root + "/Data/Events/Default/default.evt";
    const bool started = testsupport::WaitUntil([&] { return platform::FileExists(defaultEvent); });
    int status = 0;
    EXPECT_TRUE(started);
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the program ended by itself";
    ::kill(pid, SIGTERM);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string config = testsupport::ReadFileBytes(root + "/Data/config.ini");
    EXPECT_EQ(config.rfind("VERSION:2\0\r\nEVENTPATH:"s + root + "/Data/Events/Default\0\r\nWINDOW:mainForm\0\r\n"s, 0), 0u);
}

} // namespace
