#pragma once
// A value as the class library's Variant holds it where the program uses one: a signed or unsigned
// 32-bit number, an 8-bit (CP1251) text or a UTF-16 text. The engine builds results feed values of
// this type and the feeds send them, so neither converts the other's.
#include <cstdint>
#include <variant>

#include "platform/strings.h"

namespace platform {

using Variant = std::variant<int32_t, uint32_t, AnsiString, UnicodeString>;

} // namespace platform
