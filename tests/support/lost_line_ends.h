#pragma once
// Files whose line ends were lost (a copy through a tool that strips them, a bad transfer): every CR
// and LF removed, or each turned into a NUL or a blank.
#include <string>

namespace testsupport {

enum class TLostLineEnds { Removed, TurnedIntoNuls, TurnedIntoBlanks };

inline const char* LostLineEndsName(TLostLineEnds how)
{
    switch (how) {
    case TLostLineEnds::Removed:
        return "LineEndsRemoved";
    case TLostLineEnds::TurnedIntoNuls:
        return "LineEndsTurnedIntoNuls";
    case TLostLineEnds::TurnedIntoBlanks:
        return "LineEndsTurnedIntoBlanks";
    }
    return "";
}

// The bytes with their line ends lost as how says.
inline std::string WithLostLineEnds(const std::string& bytes, TLostLineEnds how)
{
    std::string out;
    for (const char c : bytes) {
        if (c != '\r' && c != '\n') out += c;
        else if (how == TLostLineEnds::TurnedIntoNuls) out += '\0';
        else if (how == TLostLineEnds::TurnedIntoBlanks) out += ' ';
    }
    return out;
}

} // namespace testsupport
