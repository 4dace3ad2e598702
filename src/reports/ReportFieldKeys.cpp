/*
 * Decides whether a template key passes a key-table entry, reads the number of a numbered key, and
 * supplies the values that come from the event or the clock alone; each event value is "" for a
 * null event. KeyPasses compares prefixes in any letter case, but numbers go through ReadNumber,
 * whose pattern needs its prefix in exact case.
 */
#include "reports/ReportFieldKeys.h"

#include <string>
#include <strings.h>

#include "model/TCompetitorInfo.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"
#include "platform/datetime.h"

namespace reports {

namespace {

bool StartsNoCase(const AnsiString& key, const char* word, size_t n)
{
    return key.size() >= n && strncasecmp(key.data(), word, n) == 0;
}

// The number after the exact-case prefix; false when the key does not read with the pattern.
bool ReadNumber(const AnsiString& key, const char* prefix, int& n)
{
    // The prefix becomes the literal part of a Scan pattern; it passes only when Scan reads
    // exactly one number.
    const std::string pattern = std::string(prefix) + "%d";
    int32_t value = 0;
    if (platform::Scan(key, pattern.c_str(), value) != 1) return false;
    n = value;
    return true;
}

} // namespace

bool KeyPasses(const AnsiString& key, const char* word, TKeyTest test, int& n, bool& stop)
{
    const size_t length = std::char_traits<char>::length(word);
    switch (test) {
    case TKeyTest::Exact: return key.size() == length && StartsNoCase(key, word, length);
    case TKeyTest::Prefix: return StartsNoCase(key, word, length);
    case TKeyTest::Pattern: return ReadNumber(key, word, n);
    // With "Points:1", the prefix "points:" passes in any case but the exact-case pattern does
    // not, so stop is set and the key gives "" without trying later entries.
    case TKeyTest::PrefixNumber:
        if (!StartsNoCase(key, word, length)) return false;
        if (ReadNumber(key, word, n)) return true;
        stop = true;
        return false;
    }
    return false;
}

AnsiString MarshalName(const TSportEvent* event, int n)
{
    // n counts from 1 and GetMarshal from 0, so marshal 1 is GetMarshal(0); an n of 0 or below
    // gives "".
    return event && n >= 1 ? event->GetMarshal(n - 1) : AnsiString();
}

AnsiString MarshalCaption(const TSportEvent* event, int n)
{
    return MarshalName(event, n).empty() ? AnsiString() : platform::Ansi("Спорт. комиссар:");
}

AnsiString CurrentTimeText(const char* format) { return platform::FormatDateTime(format, platform::Now()); }

AnsiString EventText(const TSportEvent* event, AnsiString (TSportEvent::*get)() const)
{
    return event ? (event->*get)() : AnsiString();
}

AnsiString EventDateText(const TSportEvent* event)
{
    return event ? platform::FormatDateTime("dd.mm.yyyy", event->GetStartDate()) : AnsiString();
}

AnsiString RegisteredClassText(const TSportEvent* event, int32_t registryId,
                               AnsiString (TSportEvent::*name)(int32_t) const)
{
    const TCompetitorInfo* info = event ? event->FindCompetitorById(registryId) : nullptr;
    return info ? (event->*name)(info->GetClassId()) : AnsiString();
}

} // namespace reports
