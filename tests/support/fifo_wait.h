#pragma once
// A test of code that must never wait on a FIFO, written so that a regression fails instead of
// hanging the test: the code runs on a thread of its own, and when it has not come back within the
// bound, the test opens the FIFO's two ends itself, which frees an open (or a read) that waits for
// the other end, and reports the wait.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "support/wait.h"

namespace testsupport {

// True when work() returned within the bound without anyone at the FIFO's other end.
inline bool ReturnsWithoutWaitingOn(const std::string& fifo, const std::function<void()>& work)
{
    std::future<void> done = std::async(std::launch::async, work);
    // A bound for the test, not a wait for the code: the code returns long before.
    if (done.wait_for(std::chrono::milliseconds(kSafetyTimeoutMs / 3)) == std::future_status::ready) {
        done.get();
        return true;
    }
    // A reader end frees a writer that waits, and keeps its writes from a SIGPIPE; a writer end
    // frees a reader, and closed at once leaves that reader at the end of the file.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
    done.get();
    if (reader >= 0) ::close(reader);
    return false;
}

} // namespace testsupport
