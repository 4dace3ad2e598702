#pragma once
// Text types of the system and the one CP1251 table that converts between them.
// AnsiString holds CP1251 bytes (model, files, devices, RMonitor); UnicodeString holds UTF-16
// (registry records, window texts). A character that CP1251 cannot hold becomes '?'.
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

// Shorthand for Russian texts typed in UTF-8 sources that go into files or onto wires.
inline std::string Ansi(std::string_view utf8) { return Utf8ToCp1251(utf8); }

} // namespace platform
