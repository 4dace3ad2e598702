#pragma once
// The ring of waiting passings: 65536 slots, at most 65535 waiting, oldest first. A passing equal
// in id and time to one still waiting is dropped; when the ring is full the oldest is overwritten.
// Not locked: the controller guards it with its one mutex.
#include <cstdint>
#include <string>
#include <string_view>

#include "tamberlo/tamberlo.h"

namespace tamberlo {

class THitRing {
public:
    static constexpr int32_t kSlots = 65536;
    // hitbuffer.bin: write index, read index, then every slot as a 24-byte THitRecordEx.
    static constexpr size_t kFileSize = 8 + static_cast<size_t>(kSlots) * sizeof(THitRecordEx);

    THitRing();

    // False (and nothing changes) when an equal passing is waiting.
    bool Store(const THitRecordEx& hit);
    // False when nothing waits.
    bool Take(THitRecordEx& out);
    int32_t Count() const { return (writeIndex_ - readIndex_) & (kSlots - 1); }
    bool Empty() const { return writeIndex_ == readIndex_; }

    int32_t WriteIndex() const { return writeIndex_; }
    int32_t ReadIndex() const { return readIndex_; }

    // The ring as hitbuffer.bin holds it.
    std::string Serialize() const;
    // Takes hitbuffer.bin: the indexes, then as many slots as the file holds (the rest stay zero).
    // A file shorter than its indexes or with an index outside the ring is refused: the ring is
    // left empty and false returned.
    bool Load(std::string_view bytes);
    void Clear();

private:
    static int32_t Next(int32_t index) { return (index + 1) & (kSlots - 1); }
    int32_t writeIndex_ = 0;
    int32_t readIndex_ = 0;
    THitRecordEx slots_[kSlots];
};

} // namespace tamberlo
