#pragma once
// Text types of the system and the one CP1251 table that converts between them.
// AnsiString holds CP1251 bytes (model, files, devices, RMonitor); UnicodeString holds UTF-16
// (registry records, window texts). A character that CP1251 cannot hold becomes '?'.
#include <cstddef>
#include <string>
#include <string_view>

using AnsiString = std::string;
using UnicodeString = std::u16string;

namespace platform {

std::u16string Cp1251ToUtf16(std::string_view cp1251);
std::string Utf16ToCp1251(std::u16string_view utf16);
std::string Cp1251ToUtf8(std::string_view cp1251);
std::string Utf8ToCp1251(std::string_view utf8);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// The UTF-16 code unit of one CP1251 byte, and the CP1251 byte of a code point ('?' when it has none).
char16_t Cp1251CharToUtf16(unsigned char c);
char Utf16CharToCp1251(char32_t codePoint);

// What a single-line input keeps of a typed or pasted text: CR, LF and every other control character
// (C0, DEL, C1, the Unicode line and paragraph separators) become a blank, and the text is held to
// limit characters (UTF-16 units; a surrogate pair is never split). Each character is at most one
// CP1251 byte, so a text held here fits limit bytes of a file.
[[nodiscard]] std::u16string SingleLineText(std::u16string_view text, size_t limit);
// The same rule over CP1251 bytes (0x98 is the C1 control U+0098 there).
[[nodiscard]] std::string SingleLineText(std::string_view cp1251, size_t limit);

// What a multi-line input keeps: the text split at CR LF, a lone CR or a lone LF, each line kept as
// SingleLineText keeps it with lineLimit, and the whole, each line break counted as one character,
// held to totalLimit. The UTF-16 form joins the lines with LF (as a text box gives them), the CP1251
// form with CR LF (as the model holds a multi-line text).
[[nodiscard]] std::u16string MultiLineText(std::u16string_view text, size_t lineLimit,
                                           size_t totalLimit = std::u16string::npos);
[[nodiscard]] std::string MultiLineText(std::string_view cp1251, size_t lineLimit,
                                        size_t totalLimit = std::string::npos);

// Shorthand for Russian texts typed in UTF-8 sources that go into files or onto wires.
inline std::string Ansi(std::string_view utf8) { return Utf8ToCp1251(utf8); }

} // namespace platform
