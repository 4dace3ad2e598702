/*
 * Sends each text to syslog without the lock, then to the current hook under g_mutex, so
 * SetDebugHook waits while a hook is running.
 */
#include "platform/debug_output.h"

#include <mutex>
#include <string>
#include <syslog.h>

namespace platform {
namespace {
std::mutex g_mutex;
DebugHook g_hook;
} // namespace

void OutputDebugText(std::string_view text)
{
    const std::string copy(text);
    syslog(LOG_DEBUG, "%s", copy.c_str());
    std::lock_guard lock(g_mutex);
    if (g_hook) g_hook(copy);
}

DebugHook SetDebugHook(DebugHook hook)
{
    std::lock_guard lock(g_mutex);
    DebugHook old = std::move(g_hook);
    g_hook = std::move(hook);
    return old;
}

} // namespace platform
