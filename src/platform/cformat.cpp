/*
 * Provides printf-style formatting into std::string, helpers that split NUL-terminated fields out
 * of a byte buffer, and a sscanf-like scanner. The scanner walks the format and input with a
 * cursor and writes each conversion through the next typed pointer in a variant list. Like sscanf,
 * it returns the number of values stored, or -1 when the input ends before anything was stored. A
 * format that does not fit its targets throws std::logic_error instead of writing the wrong type.
 */
#include "platform/cformat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {

std::string FormatV(const char* fmt, va_list args)
{
    // The first vsnprintf consumes its va_list, so it works on a copy and leaves args intact for
    // the second pass.
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    // n excludes the NUL, so any result up to 255 characters fits the stack buffer. A
    // 300-character result gets a 301-byte string, which is written again and then trimmed to 300.
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string out = FormatV(fmt, args);
    va_end(args);
    return out;
}

std::string_view NulEndedAt(std::string_view data, size_t offset)
{
    // For data "ab\0cd", offset 0 gives "ab" and offset 3 gives "cd". An offset at or past the end
    // gives an empty view.
    if (offset >= data.size()) return {};
    const std::string_view rest = data.substr(offset);
    const size_t nul = rest.find('\0');
    return nul == std::string_view::npos ? rest : rest.substr(0, nul);
}

size_t AfterNul(std::string_view data, size_t offset)
{
    // The result is the offset just after the NUL: 3 for "ab\0cd" from offset 0. npos means there
    // is no further field.
    if (offset >= data.size()) return std::string_view::npos;
    const size_t nul = data.find('\0', offset);
    return nul == std::string_view::npos ? nul : nul + 1;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Also serves decimal and octal digits; the caller rejects values at or above its base.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class Width { Short, Int, Long64 };

struct Cursor {
    std::string_view in;
    size_t pos = 0;
    bool AtEnd() const { return pos >= in.size(); }
    // Only valid when !AtEnd().
    char Peek() const { return in[pos]; }
    void SkipBlanks()
    {
        while (!AtEnd() && IsBlank(Peek())) ++pos;
    }
};

// Reads an integer in the given base with sscanf's rules; the value wraps modulo 2^64.
bool ReadInteger(Cursor& c, size_t maxWidth, int base, uint64_t& value)
{
    // A width of 0 means unlimited. The width counts the sign and the 0x prefix as characters, so
    // "%2d" on "-123" reads only "-1".
    size_t limit = maxWidth ? maxWidth : SIZE_MAX;
    size_t used = 0;
    bool negative = false;
    if (used < limit && !c.AtEnd() && (c.Peek() == '+' || c.Peek() == '-')) {
        negative = c.Peek() == '-';
        ++c.pos;
        ++used;
    }
    // The 0x prefix is only skipped when a hex digit follows it, so "0xg" reads as 0 and stops at
    // the x.
    if (base == 16 && used + 1 < limit && c.pos + 1 < c.in.size() && c.Peek() == '0' &&
        (c.in[c.pos + 1] == 'x' || c.in[c.pos + 1] == 'X') && c.pos + 2 < c.in.size() &&
        HexValue(c.in[c.pos + 2]) >= 0) {
        c.pos += 2;
        used += 2;
    }
    uint64_t v = 0;
    size_t digits = 0;
    while (used < limit && !c.AtEnd()) {
        const int d = HexValue(c.Peek());
        if (d < 0 || d >= base) break;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        ++c.pos;
        ++used;
        ++digits;
    }
    if (digits == 0) return false;
    // A minus sign is applied as two's complement: "-5" gives 2^64-5, which StoreInteger's
    // narrowing turns back into -5.
    value = negative ? (~v + 1) : v;
    return true;
}

bool ReadFloat(Cursor& c, size_t maxWidth, double& value)
{
    const size_t limit = maxWidth ? maxWidth : SIZE_MAX;
    const size_t start = c.pos;
    size_t end = start;
    auto take = [&](auto pred) {
        while (end < c.in.size() && end - start < limit && pred(c.in[end])) ++end;
    };
    bool negative = false;
    // The sign, any digits and the exponent all count toward the width, measured from start.
    if (end < c.in.size() && end - start < limit && (c.in[end] == '+' || c.in[end] == '-')) {
        negative = c.in[end] == '-';
        ++end;
    }
    // "inf", "infinity" and "nan" (any case), as printf writes an out-of-range value and sscanf
    // reads it back: a file holding one must not lose the record it stands in.
    auto word = [&](std::string_view w) {
        if (c.in.size() - end < w.size() || end - start + w.size() > limit) return false;
        for (size_t i = 0; i < w.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(c.in[end + i])) != w[i]) return false;
        return true;
    };
    if (word("inf") || word("nan")) {
        const bool inf = word("inf");
        // "infinity" is consumed whole when present; otherwise only the three letters are
        // consumed. "-nan" keeps its sign.
        end += word("infinity") ? 8 : 3;
        const double v = inf ? HUGE_VAL : std::nan("");
        value = negative ? -v : v;
        c.pos = end;
        return true;
    }
    const size_t numberStart = end;
    take([](char ch) { return ch >= '0' && ch <= '9'; });
    size_t intDigits = end - numberStart;
    size_t fracDigits = 0;
    if (end < c.in.size() && end - start < limit && c.in[end] == '.') {
        ++end;
        const size_t f = end;
        take([](char ch) { return ch >= '0' && ch <= '9'; });
        fracDigits = end - f;
    }
    // A lone "." or a sign with no digits is not a number and stores nothing.
    if (intDigits + fracDigits == 0) return false;
    if (end < c.in.size() && end - start < limit && (c.in[end] == 'e' || c.in[end] == 'E')) {
        size_t e = end + 1;
        if (e < c.in.size() && e - start < limit && (c.in[e] == '+' || c.in[e] == '-')) ++e;
        const size_t expDigits = e;
        while (e < c.in.size() && e - start < limit && c.in[e] >= '0' && c.in[e] <= '9') ++e;
        // The exponent is only taken when it has digits, so "1e" reads as 1 and leaves the "e" in
        // the input.
        if (e > expDigits) end = e;
    }
    std::string token(c.in.substr(numberStart, end - numberStart));
    // A leading point gets a zero in front of it, so ".5" is parsed as "0.5".
    if (!token.empty() && token.front() == '.') token.insert(token.begin(), '0');
    double v = 0;
    const auto res = std::from_chars(token.data(), token.data() + token.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Keep sscanf's answer for a value too large or too small for a double.
        const bool tiny = token.find_first_of("123456789") == std::string::npos ||
                          token.find("e-") != std::string::npos || token.find("E-") != std::string::npos;
        // "1e-400" or "0e999" gives 0.0, while "1e400" gives HUGE_VAL.
        v = tiny ? 0.0 : HUGE_VAL;
    } else if (res.ec != std::errc()) {
        return false;
    }
    value = negative ? -v : v;
    c.pos = end;
    return true;
}

template <typename T>
bool StoreInteger(const ScanTarget& target, uint64_t v)
{
    (void)sizeof(T);
    // Accepts any integer pointer whose size matches the conversion width, except plain char. The
    // value is cut to that size, so wider input wraps instead of failing.
    return std::visit(
        [&](auto* p) -> bool {
            using P = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_integral_v<P> && sizeof(P) == sizeof(T) && !std::is_same_v<P, char>) {
                *p = static_cast<P>(static_cast<std::make_unsigned_t<P>>(v));
                return true;
            } else {
                return false;
            }
        },
        target);
}

} // namespace

int ScanV(std::string_view input, const char* fmt, const std::vector<ScanTarget>& targets)
{
    // The input ends at its first NUL, as a C string would.
    const size_t nul = input.find('\0');
    // Scanning stops at the first NUL, as a C string would.
    Cursor c{nul == std::string_view::npos ? input : input.substr(0, nul)};
    size_t nextTarget = 0;
    int stored = 0;
    auto target = [&]() -> const ScanTarget& {
        // A format needing more targets than were passed throws instead of reading past the list.
        if (nextTarget >= targets.size()) throw std::logic_error(std::string("Scan: too few arguments for ") + fmt);
        return targets[nextTarget++];
    };
    // Like sscanf's EOF, -1 is returned only when the input ran out before anything was stored.
    // Otherwise the count stored so far is returned.
    auto inputFailure = [&] { return stored == 0 ? -1 : stored; };

    for (const char* f = fmt; *f;) {
        // A single blank in the format skips any run of blanks in the input, including none.
        if (IsBlank(*f)) {
            c.SkipBlanks();
            ++f;
            continue;
        }
        if (*f != '%') {
            if (c.AtEnd()) return inputFailure();
            // A mismatched literal stops the scan with the count so far. For example,
            // "SCOREBOARD:7" with "SCOREBOARD:%d:%d" stores 7 and then hits the end at the second
            // colon, returning 1.
            if (c.Peek() != *f) return stored;
            ++c.pos;
            ++f;
            continue;
        }
        ++f;
        if (*f == '%') {
            c.SkipBlanks();
            if (c.AtEnd()) return inputFailure();
            if (c.Peek() != '%') return stored;
            ++c.pos;
            ++f;
            continue;
        }
        bool suppress = false;
        if (*f == '*') { suppress = true; ++f; }
        size_t width = 0;
        while (*f >= '0' && *f <= '9') width = width * 10 + static_cast<size_t>(*f++ - '0');
        Width w = Width::Int;
        bool longFloat = false;
        // A single l leaves integers at 32 bits and only selects double for the floating
        // conversions; ll, L and q select 64-bit integers.
        if (*f == 'h') { w = Width::Short; ++f; if (*f == 'h') throw std::logic_error("Scan: %hh is not supported"); }
        else if (*f == 'l') { ++f; longFloat = true; if (*f == 'l') { w = Width::Long64; ++f; } }
        else if (*f == 'L' || *f == 'q') { w = Width::Long64; longFloat = true; ++f; }
        const char conv = *f++;
        switch (conv) {
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': {
            c.SkipBlanks();
            if (c.AtEnd()) return inputFailure();
            const int base = (conv == 'x' || conv == 'X') ? 16 : (conv == 'o' ? 8 : 10);
            uint64_t v = 0;
            if (!ReadInteger(c, width, base, v)) return stored;
            // A suppressed conversion still consumes input but takes no target and is not counted.
            if (suppress) break;
            const ScanTarget& t = target();
            const bool ok = w == Width::Long64 ? StoreInteger<int64_t>(t, v)
                          : w == Width::Short  ? StoreInteger<int16_t>(t, v)
                                               : StoreInteger<int32_t>(t, v);
            if (!ok) throw std::logic_error(std::string("Scan: argument type does not fit the conversion in ") + fmt);
            ++stored;
            break;
        }
        case 'f': case 'e': case 'g': case 'E': case 'G': case 'a': {
            c.SkipBlanks();
            if (c.AtEnd()) return inputFailure();
            double v = 0;
            if (!ReadFloat(c, width, v)) return stored;
            if (suppress) break;
            const ScanTarget& t = target();
            // float* is only accepted without l, and double* only with l or L.
            if (auto* pf = std::get_if<float*>(&t); pf && !longFloat) **pf = static_cast<float>(v);
            else if (auto* pd = std::get_if<double*>(&t); pd && longFloat) **pd = v;
            else throw std::logic_error(std::string("Scan: argument type does not fit the conversion in ") + fmt);
            ++stored;
            break;
        }
        case 'c': {
            // %c skips no blanks and reads one character whatever the width.
            if (c.AtEnd()) return inputFailure();
            const char ch = c.Peek();
            ++c.pos;
            if (suppress) break;
            const ScanTarget& t = target();
            auto* pc = std::get_if<char*>(&t);
            if (!pc) throw std::logic_error(std::string("Scan: %c needs a char in ") + fmt);
            **pc = ch;
            ++stored;
            break;
        }
        case 'n': {
            // %n stores the number of characters consumed so far and is not counted in the result.
            if (suppress) break;
            if (!StoreInteger<int32_t>(target(), c.pos))
                throw std::logic_error(std::string("Scan: %n needs a 32-bit integer in ") + fmt);
            break;
        }
        default:
            throw std::logic_error(std::string("Scan: unsupported conversion in ") + fmt);
        }
    }
    return stored;
}

} // namespace platform
