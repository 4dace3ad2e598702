#pragma once
// The built program started as a user would start it, on the offscreen platform, with a home folder
// of the test's own (a new account, or one prepared by the test), and ended by a signal.
#include <csignal>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class ProgramProcess {
public:
    ProgramProcess(const std::string& program, const std::string& home)
    {
        pid_ = ::fork();
        if (pid_ != 0) return;
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // A program still running at the end of the test is killed.
    ~ProgramProcess()
    {
        if (pid_ > 0 && !ended_) Stop(SIGKILL);
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // True while the program has not ended by itself.
    bool Running()
    {
        if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        return !ended_;
    }
    // Sends the signal and returns at once.
    void Signal(int signal)
    {
        if (Running()) ::kill(pid_, signal);
    }
    // The wait status, once Running() has found the program ended.
    int Status() const { return status_; }
    // Sends the signal and waits for the end; the wait status.
    int Stop(int signal)
    {
        if (!Running()) return status_;
        ::kill(pid_, signal);
        ::waitpid(pid_, &status_, 0);
        ended_ = true;
        return status_;
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

} // namespace testsupport
