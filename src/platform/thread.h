#pragma once
// A worker thread in the manner of the class library's TThread: derive, implement Execute, poll
// Terminated() in the loop. The thread starts when Start() is called.
#include <atomic>
#include <thread>

namespace platform {

class TThread {
public:
    TThread() = default;
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Start();
    void Terminate() { terminated_.store(true); }
    bool Terminated() const { return terminated_.load(); }
    // Waits until Execute has returned; returns at once when the thread never started.
    void WaitFor();
    bool Finished() const { return finished_.load(); }

protected:
    virtual void Execute() = 0;

private:
    std::thread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
};

// Sleeps on the real clock; worker loops use it between polling rounds.
void SleepMs(int ms);

} // namespace platform
