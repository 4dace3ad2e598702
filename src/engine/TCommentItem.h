#pragma once
// A run comment: the moment it was made (seconds since 1970) and its text.
#include <cstdint>

#include "platform/strings.h"

struct TCommentItem {
    uint32_t key = 0;
    AnsiString text;
};
