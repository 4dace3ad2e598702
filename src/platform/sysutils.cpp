#include "platform/sysutils.h"

namespace platform {

bool TryStrToInt(std::string_view text, int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > int64_t(INT32_MAX) + 1) return false;
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    value = static_cast<int32_t>(v);
    return true;
}

namespace {

// A sort key per character: upper and lower case of one letter share it, and Ё sits between Е
// and Ж (its code lies before А).
uint32_t SortKey(char16_t c)
{
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    else if (c >= u'а' && c <= u'я') c = static_cast<char16_t>(c - u'а' + u'А');
    else if (c == u'ё') c = u'Ё';
    if (c == u'Ё') return (uint32_t(u'Е') << 1) | 1;
    return uint32_t(c) << 1;
}

} // namespace

int CompareTextNoCase(std::u16string_view a, std::u16string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t ka = SortKey(a[i]), kb = SortKey(b[i]);
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace platform
