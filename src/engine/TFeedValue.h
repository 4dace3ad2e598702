#pragma once
// One value of a results feed column: a signed or unsigned 32-bit number, an 8-bit text or a
// UTF-16 text. A column gives a list of 0, 1 or 2 of them (the value, then a best flag text).
#include <vector>

#include "platform/variant.h"

using TFeedValue = platform::Variant;
using TFeedValues = std::vector<TFeedValue>;
