#pragma once
// Window texts to and from the system's text types, through the platform layer's CP1251 table:
// a character that CP1251 cannot hold becomes '?'; NUL characters are kept.
#include <QString>

#include <string_view>

#include "platform/strings.h"

namespace gui {

QString FromAnsi(std::string_view cp1251);
AnsiString ToAnsi(const QString& text);
QString FromUnicode(std::u16string_view text);
UnicodeString ToUnicode(const QString& text);

// Memo texts: the model keeps lines joined by CR LF, a plain text edit by LF.
// FromAnsiLines turns each CR LF into LF and keeps a lone CR (the edit starts a line there);
// FromAnsiLinesDroppingCr drops every CR, so a lone CR joins its lines.
QString FromAnsiLines(std::string_view cp1251);
QString FromAnsiLinesDroppingCr(std::string_view cp1251);
AnsiString ToAnsiLines(QString text);

} // namespace gui
