#pragma once
// A worker thread in the manner of the class library's TThread, held as a member rather than
// inherited. The owner gives it the body to run; the body loops one pass of the owner's work and a
// Pause until Terminated(). Declare the worker as the owner's LAST member: members are destroyed in
// reverse order, so its destructor (Terminate + WaitFor) runs before any member the body uses is
// gone. A base class would be no such guard: its destructor runs after the derived members died.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class TThread {
public:
    explicit TThread(std::function<void()> execute);
    ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Runs the body on a new thread; a second call does nothing.
    void Start();
    // Asks the body to end and wakes it from a Pause.
    void Terminate();
    bool Terminated() const { return terminated_.load(); }
    // Waits until the body has returned; returns at once when the thread never started or when
    // called from the worker itself.
    void WaitFor();
    bool Started() const { return started_.load(); }
    bool Finished() const { return finished_.load(); }

    // The wait between two passes, on the real clock: up to ms, cut short by Terminate.
    void Pause(int ms);

private:
    std::function<void()> execute_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> started_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// Sleeps on the real clock.
void SleepMs(int ms);

} // namespace platform
