#pragma once
// Objects that belong to one thread (the GUI thread) check, in debug builds, that every entry point
// runs there: the thread that built the object owns it. A call from another thread is reported
// through the failure handler, which by default writes a debug line and aborts the process.
#include <functional>
#include <string_view>
#include <thread>

namespace platform {

// Replaces what a failed check does (nullptr: the default, a debug line and abort). Returns the
// previous handler. Tests install one that records the failure.
using ThreadCheckFailure = std::function<void(std::string_view where)>;
ThreadCheckFailure SetThreadCheckFailure(ThreadCheckFailure handler);

class TThreadCheck {
public:
    TThreadCheck() : owner_(std::this_thread::get_id()) {}
    // The calling thread owns the object from now on.
    void Rebind() { owner_ = std::this_thread::get_id(); }
    bool InOwnerThread() const { return std::this_thread::get_id() == owner_; }
    // In debug builds: the failure handler runs when the caller is not the owner. Nothing in
    // release builds.
    void Assert(std::string_view where) const
    {
#ifndef NDEBUG
        if (!InOwnerThread()) Fail(where);
#else
        (void)where;
#endif
    }

private:
    static void Fail(std::string_view where);
    std::thread::id owner_;
};

} // namespace platform
