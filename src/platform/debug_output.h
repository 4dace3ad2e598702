#pragma once
// The debugger output channel: syslog at debug level, with a hook that tests can read.
// Never pass a secret here.
#include <functional>
#include <string_view>

namespace platform {

void OutputDebugText(std::string_view text);
// Replaces the hook that sees every debug text (nullptr: none). Returns the previous hook.
using DebugHook = std::function<void(std::string_view)>;
DebugHook SetDebugHook(DebugHook hook);

} // namespace platform
