#include "platform/thread.h"

#include <chrono>

namespace platform {

TThread::~TThread()
{
    // Derived classes stop and wait in their own destructor, while their members still live;
    // this is the last resort for one that did not.
    Terminate();
    WaitFor();
}

void TThread::Start()
{
    if (thread_.joinable()) return;
    finished_.store(false);
    thread_ = std::thread([this] {
        Execute();
        finished_.store(true);
    });
}

void TThread::WaitFor()
{
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace platform
