#pragma once
// What the save-read-save fuzz targets share: texts as the inputs keep them, the forms in which the
// files keep a model's texts (to compare a model read back with the one saved), and the check itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/TextLimits.h"
#include "platform/strings.h"

namespace fuzzsupport {

// Bytes as a C literal would show them, so NULs and line ends show too.
inline std::string Shown(const std::string& bytes)
{
    std::string shown;
    for (const unsigned char c : bytes) {
        char escaped[8];
        if (c >= 0x20 && c < 0x7F && c != '\\') shown += static_cast<char>(c);
        else shown += (std::snprintf(escaped, sizeof escaped, "\\x%02x", c), escaped);
    }
    return shown;
}

// A failed check: where what came first differs from what was expected, then the trap libFuzzer
// reports with the input.
inline void Expect(bool holds, const std::string& what, const std::string& expected, const std::string& got)
{
    if (holds) return;
    size_t at = 0;
    while (at < expected.size() && at < got.size() && expected[at] == got[at]) ++at;
    const size_t from = at > 200 ? at - 200 : 0;
    std::fprintf(stderr, "round trip: %s differs at byte %zu\n--- saved ---\n%s\n--- read back ---\n%s\n", what.c_str(), at,
                 Shown(expected.substr(from, 600)).c_str(), Shown(got.substr(from, 600)).c_str());
    __builtin_trap();
}

// A text typed or pasted into a single-line input that takes limit characters: any bytes, as the
// input keeps them. Slightly longer texts than the limit come, so the limit itself is reached.
inline AnsiString LineInput(FuzzedDataProvider& in, int limit)
{
    return platform::SingleLineText(in.ConsumeRandomLengthString(static_cast<size_t>(limit) + 8), static_cast<size_t>(limit));
}

// The same for a multi-line input that takes lineLimit characters a line (and totalLimit in all).
inline AnsiString BoxInput(FuzzedDataProvider& in, int lineLimit, size_t totalLimit = std::string::npos)
{
    const size_t longest = totalLimit == std::string::npos ? 3 * static_cast<size_t>(lineLimit) : totalLimit + 8;
    return platform::MultiLineText(in.ConsumeRandomLengthString(longest), static_cast<size_t>(lineLimit), totalLimit);
}

inline UnicodeString Wide(const AnsiString& text) { return platform::Cp1251ToUtf16(text); }

// The lines of a multi-line text: CR LF, a lone CR and a lone LF end a line; a break at the very end
// adds no empty line.
inline std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            line += text[i];
            continue;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// A multi-line text as the event file keeps it, one file line each, read back joined by CR LF: the
// empty lines before the first one with text and after the last are not kept.
inline std::string KeptLines(const std::string& text)
{
    std::vector<std::string> lines = LinesOf(text);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string kept;
    for (const std::string& line : lines) {
        if (!kept.empty()) kept += "\r\n";
        kept += line;
    }
    return kept;
}

// A text typed over several lines and kept on one file line: its lines joined with blanks, the empty
// lines before the first one with text not kept either.
inline std::string JoinedLines(const std::string& text)
{
    std::string joined;
    for (const std::string& line : LinesOf(text)) {
        if (!joined.empty()) joined += ' ';
        joined += line;
    }
    return joined;
}

// Numbers and texts of a model's description; a text in brackets with its length, so that a lost
// blank or byte shows.
inline std::string Field(const std::string& text) { return "[" + std::to_string(text.size()) + ":" + text + "]"; }
inline std::string Field(const UnicodeString& text) { return Field(platform::Utf16ToUtf8(text)); }
template <typename Int>
    requires std::is_integral_v<Int>
std::string Field(Int n)
{
    return std::to_string(n) + ";";
}
inline std::string Field(double d)
{
    char text[40];
    std::snprintf(text, sizeof text, "%a;", d);
    return text;
}

} // namespace fuzzsupport
