#pragma once
// printf-style formatting and sscanf-style scanning that do not depend on the user's locale.
//
// Scan follows sscanf: a blank in the format skips any run of blanks in the input, other literal
// characters must match exactly, and a numeric conversion skips leading blanks, takes an optional
// sign and stops at the first byte that is not a digit. The input ends at its end or at the first
// NUL byte. Scan returns the number of conversions stored (0 when the first one fails, -1 when the
// input ends before the first conversion), just like sscanf.
//
// Unlike the C library, overflow is defined: digits accumulate modulo 2^64 and the value is cut to
// the target's width (two's complement), as the Windows runtime does for 32-bit targets.
//
// Conversions and the argument types they take (checked at run time; a mismatch throws
// std::logic_error, which is a programming error):
//   %d %i       int32_t&          %u %x      uint32_t& (or int32_t&)
//   %ld %lu %lx int32_t& / uint32_t&   ("long" is 32 bits in the files we read)
//   %lld %llu %llx int64_t& / uint64_t&
//   %f %e %g    float&            %lf        double&
//   %c          char&             %n         int& (bytes consumed so far; not counted)
//   %*d etc.    skip without storing
#include <cstdarg>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list args);

using ScanTarget = std::variant<int32_t*, uint32_t*, int64_t*, uint64_t*, float*, double*, char*, int16_t*, uint16_t*>;
int ScanV(std::string_view input, const char* fmt, const std::vector<ScanTarget>& targets);

template <typename... Args>
int Scan(std::string_view input, const char* fmt, Args&... args)
{
    return ScanV(input, fmt, std::vector<ScanTarget>{ScanTarget(&args)...});
}

// The text that begins at offset and ends at the first NUL byte (or the end of data).
std::string_view NulEndedAt(std::string_view data, size_t offset);
// Offset just past the first NUL byte at or after offset; npos when there is none.
size_t AfterNul(std::string_view data, size_t offset = 0);

} // namespace platform
