/*
 * Wraps a link controller so that each of its operations runs inside platform::Guarded and cannot
 * throw into the caller. Void calls simply end when they fail. A failing GetHitCount returns 0,
 * and GetHit and GetHitEx return -1. The wrapper owns the inner controller, and each call forwards
 * its arguments unchanged.
 */
#pragma once
// What the program holds of the link: each operation of the controller it wraps, run so that an
// exception ends in a debug line and a "nothing" result instead of crossing into the program.
#include <memory>

#include "platform/guarded.h"
#include "tamberlo/tamberlo.h"

namespace tamberlo {

// Inner must provide every operation that is forwarded below.
template <typename Inner>
class TGuardedtamberloController final : public ItamberloController {
public:
    explicit TGuardedtamberloController(std::unique_ptr<Inner> inner) : inner_(std::move(inner)) {}
    // Calls made through this reference bypass the guard, so exceptions from them reach the
    // caller.
    Inner& Controller() { return *inner_; }

    void SetRetranslator(const char* address, uint16_t port, TTextHandler handler) override
    {
        platform::Guarded("tamberlo: SetRetranslator", [&] { inner_->SetRetranslator(address, port, handler); });
    }
    int32_t GetHitCount() override
    {
        // A count of 0 on failure means a reader that loops on the count reads nothing.
        return platform::Guarded("tamberlo: GetHitCount", int32_t{0}, [&] { return inner_->GetHitCount(); });
    }
    int32_t GetHit(THitRecord* record) override
    {
        // -1 is the result the caller sees when the read throws.
        return platform::Guarded("tamberlo: GetHit", int32_t{-1}, [&] { return inner_->GetHit(record); });
    }
    void SetCommand(TRetranslatorCommand command, uint64_t value) override
    {
        platform::Guarded("tamberlo: SetCommand", [&] { inner_->SetCommand(command, value); });
    }
    void SetScoreboardCallback(TTextHandler handler) override
    {
        platform::Guarded("tamberlo: SetScoreboardCallback", [&] { inner_->SetScoreboardCallback(handler); });
    }
    void SetParameter(int32_t value) override
    {
        platform::Guarded("tamberlo: SetParameter", [&] { inner_->SetParameter(value); });
    }
    void SetRetranslatorEx(const char* address, uint16_t port, TTextCallback callback) override
    {
        platform::Guarded("tamberlo: SetRetranslatorEx", [&] { inner_->SetRetranslatorEx(address, port, callback); });
    }
    void SetTextCallback(TTextCallback callback) override
    {
        platform::Guarded("tamberlo: SetTextCallback", [&] { inner_->SetTextCallback(callback); });
    }
    void SendClockFrame() override
    {
        platform::Guarded("tamberlo: SendClockFrame", [&] { inner_->SendClockFrame(); });
    }
    int32_t GetHitEx(THitRecordEx* record) override
    {
        return platform::Guarded("tamberlo: GetHitEx", int32_t{-1}, [&] { return inner_->GetHitEx(record); });
    }

private:
    std::unique_ptr<Inner> inner_;
};

} // namespace tamberlo
