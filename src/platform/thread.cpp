/*
 * Runs one body on a std::thread and lets it stop cleanly. A mutex and condition variable are
 * shared by Terminate and Pause, so a stop request both sets the flag and wakes a waiting body at
 * once. The destructor asks the body to end and then joins it, so the thread never outlives the
 * object.
 */
#include "platform/thread.h"

#include <chrono>

#include "platform/guarded.h"

namespace platform {

TThread::TThread(std::function<void()> execute) : execute_(std::move(execute)) {}

TThread::~TThread()
{
    Terminate();
    WaitFor();
}

void TThread::Start()
{
    std::lock_guard lock(mutex_);
    // The check and the store happen under mutex_, so two concurrent Start calls create one thread
    // only.
    if (started_.load()) return;
    started_.store(true);
    thread_ = std::thread([this] {
        // An exception leaving a thread would end the whole program; in a library, the caller's.
        Guarded("worker thread", [this] { execute_(); });
        // This is reached after Guarded returns, so Finished() turns true once the body has left.
        finished_.store(true);
    });
}

void TThread::Terminate()
{
    {
        std::lock_guard lock(mutex_);
        // The flag is stored under mutex_ so that a Pause between its predicate check and its wait
        // cannot miss the notify that follows.
        terminated_.store(true);
    }
    wake_.notify_all();
}

void TThread::WaitFor()
{
    std::thread::id self = std::this_thread::get_id();
    // A thread cannot join itself, so a WaitFor called by the worker returns without waiting.
    if (thread_.joinable() && thread_.get_id() != self) thread_.join();
}

void TThread::Pause(int ms)
{
    std::unique_lock lock(mutex_);
    // The predicate returns at once if Terminate already ran, and spurious wakeups are rechecked
    // against it.
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return terminated_.load(); });
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace platform
