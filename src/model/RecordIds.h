#pragma once
// Record ids are signed 32-bit numbers in every file. The counters are kept in 64 bits, so that an id
// of 2147483647 read from a file leaves no id above it instead of wrapping to a negative one.
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>

using TNextId = int64_t;

// After reading id: the next id goes above it when it is not already.
inline void RaiseNextId(TNextId& next, int32_t id)
{
    if (id >= next) next = static_cast<TNextId>(id) + 1;
}

// The id of a new record, one rule for every kind (runs, groups, classes, competitors, free
// competitors, points schemes): the first id from next (the one above the last id handed out or
// read) up that taken does not hold, so that ids grow and a deleted record's id does not come back
// while one is left above; once none is left there (an id of 2147483647 came in with a file), the
// lowest one from first (the kind's first id) up. None only when every id from first up is taken.
// Any signed width works alike, which lets the edges of a narrow one be tried whole.
template <std::signed_integral Id>
[[nodiscard]] std::optional<Id> NewRecordId(TNextId next, Id first, const std::set<Id>& taken)
{
    const auto firstFreeFrom = [&taken](TNextId from) -> std::optional<Id> {
        if (from > std::numeric_limits<Id>::max()) return std::nullopt;
        Id id = static_cast<Id>(from);
        for (auto it = taken.lower_bound(id); it != taken.end() && *it == id; ++it) {
            if (id == std::numeric_limits<Id>::max()) return std::nullopt;
            ++id;
        }
        return id;
    };
    if (const std::optional<Id> above = firstFreeFrom(std::max<TNextId>(next, first))) return above;
    return firstFreeFrom(first);
}

// Takes a new id by that rule; the counter goes above it when it went above the counter, and stays
// where it is for a low one.
[[nodiscard]] inline std::optional<int32_t> TakeNewRecordId(TNextId& next, int32_t first, const std::set<int32_t>& taken)
{
    const std::optional<int32_t> id = NewRecordId(next, first, taken);
    if (id) RaiseNextId(next, *id);
    return id;
}

// The refusal shown when a new record gets no id (caption "Ошибка", error icon).
inline constexpr char16_t kNoIdLeftText[] = u"Новая запись не добавлена: свободных номеров записей больше нет.";
