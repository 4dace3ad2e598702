#pragma once
// The C boundary of the device libraries: no exception may reach the program that called in (its
// frames know nothing of ours). Guarded runs the call and turns an exception into a debug line and
// a harmless result.
#include <exception>
#include <string>
#include <type_traits>

#include "platform/debug_output.h"

namespace platform {

inline void ReportGuardedException(const char* where) noexcept
{
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            OutputDebugText(std::string(where) + ": " + e.what());
        } catch (...) {
            OutputDebugText(std::string(where) + ": unknown exception");
        }
    } catch (...) {
        // Not even the line could be written (no memory): stay silent rather than escape.
    }
}

// Runs call(); an exception gives fallback.
template <typename Result, typename Call>
Result Guarded(const char* where, Result fallback, Call&& call) noexcept
{
    try {
        return call();
    } catch (...) {
        ReportGuardedException(where);
        return fallback;
    }
}

// Runs call(), which returns nothing; an exception ends it.
template <typename Call>
void Guarded(const char* where, Call&& call) noexcept
{
    try {
        call();
    } catch (...) {
        ReportGuardedException(where);
    }
}

} // namespace platform
