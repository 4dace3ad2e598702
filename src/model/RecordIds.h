#pragma once
// Record ids are signed 32-bit numbers in every file. The next id is counted in 64 bits, so that an
// id of 2147483647 read from a file leaves no id above it instead of wrapping to a negative one.
#include <cstdint>
#include <limits>
#include <optional>

using TNextId = int64_t;

// After reading id: the next id goes above it when it is not already.
inline void RaiseNextId(TNextId& next, int32_t id)
{
    if (id >= next) next = static_cast<TNextId>(id) + 1;
}

// Hands out the next id; none when every id above the ones in use is gone.
inline std::optional<int32_t> TakeNextId(TNextId& next)
{
    if (next > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(next++);
}

// The refusal shown when a new record gets no id (caption "Ошибка", error icon).
inline constexpr char16_t kNoIdLeftText[] = u"Новая запись не добавлена: свободных номеров записей больше нет.";
