#pragma once
// JSON values as the class library's JSON classes give them to the program: parsed from text (what a
// client sends), written as compact text. Texts are UTF-16, as the class library holds them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct JsonValue {
    enum class Kind { Null, False, True, Number, String, Array, Object };

    Kind kind = Kind::Null;
    std::u16string text;                    // a string's characters, or a number as it was written
    std::vector<JsonValue> items;           // an array's elements, or an object's member values
    std::vector<std::u16string> names;      // an object's member names, one per item, in order
};

// Nesting deeper than this is refused: no text from outside can exhaust the stack.
inline constexpr int kJsonMaxDepth = 256;

// One JSON text, with white space around it; nothing when the text is not exactly one JSON value.
std::optional<JsonValue> ParseJson(std::u16string_view text);

// The compact text of a value, strings escaped as AppendJsonString does.
std::u16string WriteJson(const JsonValue& value);

// Appends text as a JSON string in quotes. The double quote, the backslash and the slash are
// escaped, as are backspace, tab, line feed, form feed and carriage return by their letters; every
// other control character is written \u00XX, so the result is always valid JSON. Everything else,
// non-ASCII letters included, is written as it is.
void AppendJsonString(std::u16string& out, std::u16string_view text);

} // namespace platform
