#pragma once
// Texts as the tests write them: UTF-8 literals turned into the model's encodings and back, and the
// line ends of the event and configuration files.
#include <string>

#include "platform/strings.h"

namespace testsupport {

// The end of a text line in the event, registry and configuration files: NUL, CR, LF. One letter, as
// the expected file texts end nearly every line with it.
inline const std::string N("\0\r\n", 3);
// The NUL that ends a value in those files.
inline std::string Nul() { return std::string(1, '\0'); }

// A UTF-8 literal as the model holds it: CP1251 (AnsiString) or UTF-16 (UnicodeString).
inline AnsiString A(const char* utf8) { return platform::Ansi(utf8); }
inline UnicodeString U(const char* utf8) { return platform::Utf8ToUtf16(utf8); }
// A text of the model as UTF-8, to compare with a literal.
inline std::string U8(const AnsiString& cp1251) { return platform::Cp1251ToUtf8(cp1251); }
inline std::string U8(const UnicodeString& text) { return platform::Utf16ToUtf8(text); }

} // namespace testsupport
