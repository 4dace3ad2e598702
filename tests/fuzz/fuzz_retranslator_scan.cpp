// Fuzzes the scan of a datagram received on the retranslator link port: whatever arrives must end
// the scan without reading outside the datagram.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tamberlo/RetranslatorScan.h"

namespace {

class BoundsCheckingSink : public tamberlo::TDatagramSink {
public:
    BoundsCheckingSink(const uint8_t* data, size_t size) : begin_(reinterpret_cast<const char*>(data)), end_(begin_ + size) {}
    void OnRetranslatorState(int32_t number, int32_t state) override { sum_ += static_cast<uint32_t>(number) + static_cast<uint32_t>(state); }
    void OnScoreboardText(std::string_view text) override
    {
        if (text.data() < begin_ || text.data() + text.size() > end_) __builtin_trap();
        for (char c : text) sum_ += static_cast<uint8_t>(c);
    }
    void OnFrame(const tamberlo::TRetranslatorFrame& f) override { sum_ += f.type + f.id + f.value + f.x + f.y; }
    void OnHitRecord(const tamberlo::TRetranslatorRecord& r) override
    {
        if (r.length < 22 || r.type != 1) __builtin_trap();
        sum_ += r.id + r.time + r.x + r.y + r.z + r.extra;
    }
    uint64_t Sum() const { return sum_; }

private:
    const char* begin_;
    const char* end_;
    uint64_t sum_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;   // the link's receive buffer drops longer datagrams
    BoundsCheckingSink sink(data, size);
    tamberlo::ScanDatagram(data, size, sink);
    volatile uint64_t keep = sink.Sum();
    (void)keep;
    return 0;
}
