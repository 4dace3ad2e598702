#pragma once
// What TRun::AddCompetitor gives back: the run competitor for a registry id. Normally the run owns
// it. When the event has no record for the id, the competitor is not in the run and this object
// owns it: it is freed with this object unless the caller takes it over with TakeUnplaced, so a
// caller that ignores the result leaks nothing.
#include <memory>
#include <utility>

#include "engine/TRunCompetitor.h"

class TAddedCompetitor {
public:
    // A competitor seated in the run (owned by the run).
    explicit TAddedCompetitor(TRunCompetitor* seated) : competitor_(seated), placed_(true) {}
    // A competitor that the run does not hold.
    explicit TAddedCompetitor(std::unique_ptr<TRunCompetitor> unplaced)
        : competitor_(unplaced.get()), placed_(false), unplaced_(std::move(unplaced))
    {
    }

    TRunCompetitor* Get() const { return competitor_; }
    TRunCompetitor* operator->() const { return competitor_; }
    // False for the competitor of an id without a registry record.
    bool IsPlaced() const { return placed_; }
    // The unplaced competitor, now the caller's; null for a seated one. Get() still names it.
    std::unique_ptr<TRunCompetitor> TakeUnplaced() { return std::move(unplaced_); }

private:
    TRunCompetitor* competitor_;
    bool placed_;
    std::unique_ptr<TRunCompetitor> unplaced_;
};
