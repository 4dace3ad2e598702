/*
 * Converts text among CP1251 bytes, UTF-8 and UTF-16 one code point at a time: a decoder per
 * source (the table, NextUtf8, NextUtf16) feeds an encoder per target (the reverse table,
 * AppendUtf8, AppendUtf16). Malformed input decodes to U+FFFD and what CP1251 lacks becomes '?',
 * so no conversion fails. The same file trims typed text: HeldLength cuts to a limit,
 * AppendSingleLine blanks control characters, and MultiLine splits lines and applies both to each.
 */
#include "platform/strings.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace platform {
namespace {

// Code page 1251, bytes 0x80 to 0xFF. 0x98 has no character of its own and maps to U+0098, as
// the Windows conversion does.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,};

// Built from kHigh once, on first use; emplace keeps the first byte should a code point appear
// twice.
const std::unordered_map<char32_t, char>& ReverseTable()
{
    static const std::unordered_map<char32_t, char> table = [] {
        std::unordered_map<char32_t, char> t;
        for (size_t i = 0; i < kHigh.size(); ++i) t.emplace(kHigh[i], static_cast<char>(0x80 + i));
        return t;
    }();
    return table;
}

// Decodes one code point from UTF-8; a malformed sequence gives U+FFFD and consumes one byte.
char32_t NextUtf8(std::string_view s, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The six payload bits of the byte k places on, or -1 when that byte is past the end or is not
    // of the form 10xxxxxx.
    auto cont = [&](size_t k) -> int {
        if (i + k >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) { ++i; return b0; }
    if ((b0 & 0xE0) == 0xC0) {
        const int c1 = cont(1);
        if (c1 >= 0) {
            const char32_t cp = ((b0 & 0x1Fu) << 6) | static_cast<char32_t>(c1);
            // Rejects the overlong form: C0 80 would give 0, so it yields U+FFFD for C0 alone and
            // the next call meets 80 as a stray byte.
            if (cp >= 0x80) { i += 2; return cp; }
        }
    } else if ((b0 & 0xF0) == 0xE0) {
        const int c1 = cont(1), c2 = cont(2);
        if (c1 >= 0 && c2 >= 0) {
            const char32_t cp = ((b0 & 0x0Fu) << 12) | (static_cast<char32_t>(c1) << 6) | static_cast<char32_t>(c2);
            // Rejects overlong forms and the surrogate range D800 to DFFF, which UTF-8 must not
            // carry.
            if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) { i += 3; return cp; }
        }
    } else if ((b0 & 0xF8) == 0xF0) {
        const int c1 = cont(1), c2 = cont(2), c3 = cont(3);
        if (c1 >= 0 && c2 >= 0 && c3 >= 0) {
            const char32_t cp = ((b0 & 0x07u) << 18) | (static_cast<char32_t>(c1) << 12) |
                                (static_cast<char32_t>(c2) << 6) | static_cast<char32_t>(c3);
            // F4 90 80 80 gives 0x110000 and is refused, as are F5 to F7 leads, which always
            // exceed 0x10FFFF.
            if (cp >= 0x10000 && cp <= 0x10FFFF) { i += 4; return cp; }
        }
    }
    // Only one byte is consumed, so decoding resumes at the very next byte and a broken sequence
    // costs one U+FFFD per byte.
    ++i;
    return 0xFFFD;
}

// Decodes one code point from UTF-16; a lone surrogate gives U+FFFD.
char32_t NextUtf16(std::u16string_view s, size_t& i)
{
    const char16_t c = s[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
        const char16_t low = s[i++];
        // D83D DE00: 0x10000 + (0x3D << 10) + (0xDE00 - 0xDC00) = 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (low - 0xDC00);
    }
    // A high half without a low one after it, or a low half on its own, consumes that unit alone.
    if (c >= 0xD800 && c <= 0xDFFF) return 0xFFFD;
    return c;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // U+20AC takes three bytes: 0xE0 | 2 = E2, 0x80 | 0x02 = 82, 0x80 | 0x2C = AC.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // The inverse of NextUtf16: 0x1F600 less 0x10000 is 0xF600, giving D800 + 0x3D = D83D and
        // DC00 + 0x200 = DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}
bool IsControlUnit(char16_t c) { return IsControl(c); }
// A CP1251 byte counts by the code point it maps to, so a byte that maps into C1 becomes a blank
// as well.
bool IsControlUnit(char c) { return IsControl(Cp1251CharToUtf16(static_cast<unsigned char>(c))); }

// Keeps at most limit units of text, never the first half of a surrogate pair without its second.
template <typename Char>
size_t HeldLength(std::basic_string_view<Char> text, size_t limit)
{
    if (text.size() <= limit) return text.size();
    if constexpr (sizeof(Char) == 2) {
        const auto isHigh = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
        const auto isLow = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
        // With limit 3 over "ab" followed by D83D DE00, unit 2 is a high half whose low half lies
        // beyond, so only 2 units are kept.
        if (limit > 0 && isHigh(text[limit - 1]) && isLow(text[limit])) return limit - 1;
    }
    return limit;
}

template <typename Char>
void AppendSingleLine(std::basic_string<Char>& out, std::basic_string_view<Char> text, size_t limit)
{
    // Each kept unit stays one unit, a control character turning into a blank, so the output is
    // exactly the held length.
    for (const Char c : text.substr(0, HeldLength(text, limit))) out += IsControlUnit(c) ? Char(' ') : c;
}

template <typename Char>
std::basic_string<Char> MultiLine(std::basic_string_view<Char> text, size_t lineLimit, size_t totalLimit,
                                  std::basic_string_view<Char> lineBreak)
{
    std::basic_string<Char> out;
    size_t used = 0;   // characters kept, each line break counted as one
    size_t start = 0;
    for (bool first = true;; first = false) {
        size_t end = start;
        while (end < text.size() && text[end] != Char('\r') && text[end] != Char('\n')) ++end;
        if (!first) {
            // A break is added only while room is left, so used never passes totalLimit and
            // totalLimit - used below cannot wrap.
            if (used >= totalLimit) break;
            out += lineBreak;
            ++used;
        }
        const std::basic_string_view<Char> line = text.substr(start, end - start);
        // With totalLimit 5, "abc" keeps 3, the break makes used 4, and "defg" keeps only "d".
        const size_t kept = HeldLength(line, std::min(lineLimit, totalLimit - used));
        AppendSingleLine(out, line, kept);
        used += kept;
        // A text ending in a break yields a last empty line, so "a\n" keeps its break; the empty
        // text gives the empty result.
        if (end == text.size()) break;
        // CR LF is stepped over as one break; a lone CR or a lone LF as one.
        start = end + (text[end] == Char('\r') && end + 1 < text.size() && text[end + 1] == Char('\n') ? 2 : 1);
    }
    return out;
}

} // namespace

std::u16string SingleLineText(std::u16string_view text, size_t limit)
{
    std::u16string out;
    AppendSingleLine(out, text, limit);
    return out;
}

std::string SingleLineText(std::string_view cp1251, size_t limit)
{
    std::string out;
    AppendSingleLine(out, cp1251, limit);
    return out;
}

std::u16string MultiLineText(std::u16string_view text, size_t lineLimit, size_t totalLimit)
{
    return MultiLine(text, lineLimit, totalLimit, std::u16string_view(u"\n"));
}

std::string MultiLineText(std::string_view cp1251, size_t lineLimit, size_t totalLimit)
{
    // The CR LF here is two bytes but counts as one against totalLimit, so the byte length may
    // exceed totalLimit by the number of breaks.
    return MultiLine(cp1251, lineLimit, totalLimit, std::string_view("\r\n"));
}

char16_t Cp1251CharToUtf16(unsigned char c)
{
    return c < 0x80 ? static_cast<char16_t>(c) : kHigh[c - 0x80];
}

char Utf16CharToCp1251(char32_t cp)
{
    // Code points that have no CP1251 byte become '?'; U+FFFD from a malformed sequence is looked
    // up like any other code point.
    if (cp < 0x80) return static_cast<char>(cp);
    const auto& rev = ReverseTable();
    const auto it = rev.find(cp);
    return it == rev.end() ? '?' : it->second;
}

std::u16string Cp1251ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    for (const char c : s) out += Cp1251CharToUtf16(static_cast<unsigned char>(c));
    return out;
}

std::string Utf16ToCp1251(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    // A surrogate pair decodes to one code point and so one byte, hence the output never exceeds
    // the input's length.
    for (size_t i = 0; i < s.size();) out += Utf16CharToCp1251(NextUtf16(s, i));
    return out;
}

std::string Cp1251ToUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size() * 2);
    for (const char c : s) AppendUtf8(out, Cp1251CharToUtf16(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1251(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out += Utf16CharToCp1251(NextUtf8(s, i));
    return out;
}

std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    // Each UTF-8 sequence gives at most as many UTF-16 units as it has bytes, so this reservation
    // is enough.
    for (size_t i = 0; i < s.size();) AppendUtf16(out, NextUtf8(s, i));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size() * 2);
    for (size_t i = 0; i < s.size();) AppendUtf8(out, NextUtf16(s, i));
    return out;
}

} // namespace platform
