#pragma once
// A retranslator controller in the test's hands: passings queued by the test, commands recorded.
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "tamberlo/tamberlo.h"

class FakeController final : public ItamberloController {
public:
    void Queue(uint32_t id, uint64_t time, uint16_t x = 0, uint16_t y = 0) { hits.push_back({id, 0, time, x, y}); }

    void SetRetranslator(const char*, uint16_t, TTextHandler) override {}
    int32_t GetHitCount() override { return static_cast<int32_t>(hits.size()); }
    int32_t GetHit(THitRecord* record) override
    {
        if (!record) return -2;
        if (hits.empty()) return -1;
        *record = hits.front();
        hits.pop_front();
        // A copy runs: the hook may replace or clear itself.
        if (const auto hook = onPop) hook(*this);
        return 0;
    }
    void SetCommand(TRetranslatorCommand command, uint64_t value) override { commands.emplace_back(command, value); }
    void SetScoreboardCallback(TTextHandler handler) override { scoreboard = handler; }
    void SetParameter(int32_t) override {}
    void SetRetranslatorEx(const char*, uint16_t, TTextCallback) override {}
    void SetTextCallback(TTextCallback callback) override { text = callback; }
    void SendClockFrame() override { ++clockFrames; }
    int32_t GetHitEx(THitRecordEx*) override { return -1; }

    std::deque<THitRecord> hits;
    std::vector<std::pair<TRetranslatorCommand, uint64_t>> commands;
    TTextHandler scoreboard{};
    TTextCallback text = nullptr;
    int clockFrames = 0;
    // Called after each pop: a passing that arrives during a drain.
    std::function<void(FakeController&)> onPop;
};
