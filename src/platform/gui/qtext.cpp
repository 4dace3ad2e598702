/*
 * Converts between Qt strings and the platform's CP1251 and UTF-16 strings, always going through
 * UTF-16 for the ANSI forms. It also turns line breaks between CR LF and LF for memo texts.
 */
#include "platform/gui/qtext.h"

namespace gui {

QString FromAnsi(std::string_view cp1251) { return FromUnicode(platform::Cp1251ToUtf16(cp1251)); }

AnsiString ToAnsi(const QString& text) { return platform::Utf16ToCp1251(ToUnicode(text)); }

QString FromUnicode(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

UnicodeString ToUnicode(const QString& text) { return text.toStdU16String(); }

QString FromAnsiLines(std::string_view cp1251)
{
    QString text = FromAnsi(cp1251);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QString FromAnsiLinesDroppingCr(std::string_view cp1251) { return FromAnsi(cp1251).remove(QLatin1Char('\r')); }

// Each LF becomes CR LF. The text is taken by value so it can be changed in place before the
// conversion.
AnsiString ToAnsiLines(QString text)
{
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return ToAnsi(text);
}

} // namespace gui
