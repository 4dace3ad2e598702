/*
 * Keeps waiting passings in a fixed ring of slots, with masked indexes that wrap at kSlots. Store
 * drops repeats and overwrites the oldest when full, and Take hands out the oldest. Serialize and
 * Load move the whole ring, indexes first, to and from the hitbuffer.bin layout of little-endian
 * fields.
 */
#include "tamberlo/THitRing.h"

#include <algorithm>
#include <cstring>

#include "tamberlo/LittleEndian.h"

namespace tamberlo {

namespace {

// Each slot is 24 little-endian bytes: id at 0, padding at 4, time at 8, x at 16, y at 18 and
// extra at 20.
void EncodeSlot(uint8_t* p, const THitRecordEx& hit)
{
    WriteLe32(p, hit.id);
    WriteLe32(p + 4, hit.padding);
    WriteLe64(p + 8, hit.time);
    WriteLe16(p + 16, hit.x);
    WriteLe16(p + 18, hit.y);
    WriteLe32(p + 20, hit.extra);
}

THitRecordEx DecodeSlot(const uint8_t* p)
{
    THitRecordEx hit;
    hit.id = ReadLe32(p);
    hit.padding = ReadLe32(p + 4);
    hit.time = ReadLe64(p + 8);
    hit.x = ReadLe16(p + 16);
    hit.y = ReadLe16(p + 18);
    hit.extra = ReadLe32(p + 20);
    return hit;
}

} // namespace

THitRing::THitRing() { Clear(); }

void THitRing::Clear()
{
    writeIndex_ = 0;
    readIndex_ = 0;
    std::memset(slots_, 0, sizeof(slots_));
}

bool THitRing::Store(const THitRecordEx& hit)
{
    // The duplicate check walks every waiting passing, so its cost grows with the number waiting.
    for (int32_t i = readIndex_; i != writeIndex_; i = Next(i))
        if (slots_[i].id == hit.id && slots_[i].time == hit.time) return false;
    slots_[writeIndex_] = hit;
    writeIndex_ = Next(writeIndex_);
    // When the write index catches up with the read index, the oldest passing is dropped; this
    // keeps at most kSlots - 1 waiting and keeps full apart from empty.
    if (writeIndex_ == readIndex_) readIndex_ = Next(readIndex_);
    return true;
}

bool THitRing::Take(THitRecordEx& out)
{
    if (Empty()) return false;
    out = slots_[readIndex_];
    readIndex_ = Next(readIndex_);
    return true;
}

std::string THitRing::Serialize() const
{
    std::string bytes(kFileSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    WriteLe32(p, static_cast<uint32_t>(writeIndex_));
    WriteLe32(p + 4, static_cast<uint32_t>(readIndex_));
    for (int32_t i = 0; i < kSlots; ++i) EncodeSlot(p + 8 + static_cast<size_t>(i) * sizeof(THitRecordEx), slots_[i]);
    return bytes;
}

bool THitRing::Load(std::string_view bytes)
{
    Clear();
    if (bytes.size() < 8) return false;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    uint32_t write = ReadLe32(p), read = ReadLe32(p + 4);
    // The indexes are checked before any slot is read, so a refused file leaves the ring cleared.
    if (write >= static_cast<uint32_t>(kSlots) || read >= static_cast<uint32_t>(kSlots)) return false;
    // A file cut short still holds the passings that were waiting in it; the slots it lacks stay
    // zero, and bytes beyond the ring are not read.
    const size_t held = std::min(bytes.size(), kFileSize) - 8;
    for (size_t i = 0; i * sizeof(THitRecordEx) < held; ++i) {
        uint8_t slot[sizeof(THitRecordEx)] = {};
        // With a file of 8 + 58 bytes, held is 58: slots 0 and 1 are read whole, slot 2 gets 10
        // bytes and the rest of it stays zero.
        std::memcpy(slot, p + 8 + i * sizeof(THitRecordEx), std::min(sizeof slot, held - i * sizeof(THitRecordEx)));
        slots_[i] = DecodeSlot(slot);
    }
    writeIndex_ = static_cast<int32_t>(write);
    readIndex_ = static_cast<int32_t>(read);
    return true;
}

} // namespace tamberlo
