#pragma once
// What the field keys of every report template share: the four ways a key is recognised, the
// ordered key table that decides by the first match, and the values that come from the event and
// the clock alone.
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/strings.h"

class TSportEvent;

namespace reports {

enum class TKeyTest {
    Exact,          // the whole key, any letter case
    Pattern,        // read with the pattern alone: its prefix in exact case, then a number
    PrefixNumber,   // the prefix in any case decides; the number is read with the exact-case pattern
    Prefix,         // the key begins with the word, any letter case
};

// One entry of a report's key table. Context is what the report's values read; it has an int
// member n that receives the number of a numbered key.
template <typename Context>
struct TFieldKey {
    const char* word;   // the key, the prefix, or the pattern's prefix
    TKeyTest test;
    std::function<AnsiString(const Context&)> value;
};

// Whether the key passes the entry's test; a numbered key's number goes to n. stop: the prefix
// decided but the number cannot be read, so the key gives "" without trying further entries.
bool KeyPasses(const AnsiString& key, const char* word, TKeyTest test, int& n, bool& stop);

// The text of the first entry whose test the key passes; "" when none does.
template <typename Context>
AnsiString ExpandFieldKey(const std::vector<TFieldKey<Context>>& keys, const AnsiString& key, Context& context)
{
    for (const TFieldKey<Context>& entry : keys) {
        bool stop = false;
        if (KeyPasses(key, entry.word, entry.test, context.n, stop)) return entry.value(context);
        if (stop) return AnsiString();
    }
    return AnsiString();
}

// Values of the event and the clock that run and protocol reports print alike. Context has a
// member event (const TSportEvent*, null for none).
AnsiString EventText(const TSportEvent* event, AnsiString (TSportEvent::*get)() const);
AnsiString CurrentTimeText(const char* format);   // now, as the local clock has it

template <typename Context>
std::function<AnsiString(const Context&)> OfEvent(AnsiString (TSportEvent::*get)() const)
{
    return [get](const Context& c) { return EventText(c.event, get); };
}

template <typename Context>
std::function<AnsiString(const Context&)> CurrentTime(const char* format)
{
    return [format](const Context&) { return CurrentTimeText(format); };
}

AnsiString MarshalCaption(const TSportEvent* event, int n);   // "Спорт. комиссар:" for a marshal N that is there
AnsiString MarshalName(const TSportEvent* event, int n);      // marshal N, counted from 1
AnsiString EventDateText(const TSportEvent* event);           // the event's start date, dd.mm.yyyy
// The class name (or short name) of the registered competitor with this id: "" when the registry
// has no single competitor with it.
AnsiString RegisteredClassText(const TSportEvent* event, int32_t registryId,
                               AnsiString (TSportEvent::*name)(int32_t) const);

} // namespace reports
