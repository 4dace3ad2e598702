/*
 * Keeps one process-wide failure handler in function-local statics behind a mutex. Fail takes a
 * copy of it and runs it; with none set, it writes a debug line and aborts.
 */
#include "platform/thread_check.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/debug_output.h"

namespace platform {

namespace {

std::mutex& HandlerLock()
{
    static std::mutex lock;
    return lock;
}

ThreadCheckFailure& Handler()
{
    static ThreadCheckFailure handler;
    return handler;
}

} // namespace

ThreadCheckFailure SetThreadCheckFailure(ThreadCheckFailure handler)
{
    std::lock_guard guard(HandlerLock());
    ThreadCheckFailure previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void TThreadCheck::Fail(std::string_view where)
{
    ThreadCheckFailure handler;
    {
        std::lock_guard guard(HandlerLock());
        // The handler is copied under the lock and called outside it, so a handler that itself
        // calls SetThreadCheckFailure does not deadlock on HandlerLock.
        handler = Handler();
    }
    if (handler) {
        handler(where);
        // A handler that returns lets the failing call go on.
        return;
    }
    OutputDebugText("called from a thread that does not own the object: " + std::string(where));
    std::abort();
}

} // namespace platform
