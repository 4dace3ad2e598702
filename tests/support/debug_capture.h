#pragma once
// Every text given to platform::OutputDebugText while it lives, from any thread; the previous hook
// comes back when it goes.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/debug_output.h"

namespace testsupport {

class DebugCapture {
public:
    DebugCapture()
    {
        previous_ = platform::SetDebugHook([this](std::string_view text) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(text);
        });
    }
    ~DebugCapture() { platform::SetDebugHook(std::move(previous_)); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    platform::DebugHook previous_;
};

} // namespace testsupport
