#pragma once
// A child process killed outright (SIGKILL) at the moment it names, for the tests of what a crash
// leaves on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Forks a child that runs work(report): at the moment it is to be killed it writes its report (a T)
// to the descriptor report and goes on, or waits, but never returns (a child that leaves work ends
// with _exit). The parent reads the report into *reported, kills the child and reaps it. Call it
// under ASSERT_NO_FATAL_FAILURE.
template <typename T, typename Work>
void KillChildAtReport(Work&& work, T* reported)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ends[0]);
        work(ends[1]);
        _exit(5);
    }
    close(ends[1]);
    ASSERT_EQ(read(ends[0], reported, sizeof *reported), static_cast<ssize_t>(sizeof *reported))
        << "the child ended before it reported";
    close(ends[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

} // namespace testsupport
