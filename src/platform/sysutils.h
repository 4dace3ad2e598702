#pragma once
// Text helpers of the class library's run-time that the model needs: whole-text integer
// conversion and case-blind comparison of names.
#include <cstdint>
#include <string_view>

namespace platform {

// True when the whole text is one decimal integer that fits 32 bits: leading blanks, an optional
// sign, digits, nothing after them. The empty text fails. value is untouched on failure.
bool TryStrToInt(std::string_view text, int32_t& value);

// Compares two names without regard to letter case, Latin and Cyrillic alike, in Russian
// alphabetical order (Ё right after Е); other characters by code. <0, 0, >0.
int CompareTextNoCase(std::u16string_view a, std::u16string_view b);

} // namespace platform
