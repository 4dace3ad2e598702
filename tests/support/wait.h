#pragma once
// Waiting on another thread or the loopback network in tests. The deadline is a safety net for a
// test whose thread or socket hangs, never the expected path: a test passes long before it, so it
// can be generous and a slow or loaded machine never makes a test fail.
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

inline constexpr int kSafetyTimeoutMs = 30000;

// True as soon as condition() holds; false once timeoutMs has passed without it.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kSafetyTimeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace testsupport
