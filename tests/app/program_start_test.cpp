// Starts the built program on the offscreen platform with a temporary data root, finds the folders
// and the configuration file it makes, and ends it as the session manager would (SIGTERM).
#include <gtest/gtest.h>

#include <string>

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

} // namespace
