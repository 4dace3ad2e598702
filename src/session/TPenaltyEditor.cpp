/*
 * One run and one of its competitors are held, and the competitor's penalties are read and written
 * through its own getters and setters. Each accepted change goes through Apply, which recalculates
 * the run and calls `changed`. Open snapshots the penalties into remembered_, and Show must follow
 * before any position change so the stamp is taken from the run. Restore writes the snapshot back.
 * Each change first checks that the competitor is still held and that the new value stays in its
 * range.
 */
#include "session/TPenaltyEditor.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "platform/cformat.h"
#include "platform/sysutils.h"

namespace {

// One spin-button step for time and best lap, in ms.
constexpr int kTimeStep = 1000;

// "%+d" writes the sign, and 0 is written bare: 3 gives "+3", -2 gives "-2", 0 gives "0".
std::string SignedPlaces(int value) { return value == 0 ? "0" : platform::Format("%+d", value); }

std::string SignedTime(const TRunCompetitor& c, int ms)
{
    if (ms == 0) return "0.000";
    // The magnitude is clamped to INT_MAX so that negating it fits an int. GetTimeText always gets
    // the negated magnitude and the sign is written here: -1500 gives "-" + GetTimeText(-1500).
    const int64_t magnitude = std::min<int64_t>(std::llabs(static_cast<int64_t>(ms)), INT_MAX);
    return (ms < 0 ? "-" : "+") + c.GetTimeText(-static_cast<int>(magnitude));
}

// Sums are formed in 64 bits and checked with this before they are narrowed to int.
bool FitsInt(int64_t v) { return v >= INT_MIN && v <= INT_MAX; }

} // namespace

TPenalties PenaltiesOf(const TRunCompetitor* c)
{
    // A null competitor gives all zeros.
    if (!c) return {};
    return {c->GetLapsPenalty(), c->GetTimePenalty(), c->GetPositionPenalty(), c->GetBestLapPenalty(), c->GetPositionPenaltyTarget()};
}

void SetPenalties(TRunCompetitor& c, const TPenalties& p)
{
    c.SetLapsPenalty(p.laps);
    c.SetTimePenalty(p.time);
    c.SetPositionPenalty(p.position);
    c.SetBestLapPenalty(p.bestLap);
    c.SetPositionPenaltyTarget(p.stamp);
}

void TPenaltyEditor::Open(TRun* run, TRunCompetitor* competitor, int row)
{
    run_ = run;
    // Without a run the competitor is dropped, so competitor_ is non-null only while run_ is.
    // Callers that check competitor_ therefore also have a run.
    competitor_ = run ? competitor : nullptr;
    // The place is 1-based, so row 0 gives place 1. It is the fallback for a competitor no longer
    // in the list.
    place_ = row + 1;
    nextStamp_ = 0;
    remembered_ = PenaltiesOf(competitor_);
}

void TPenaltyEditor::Show()
{
    if (!run_ || !competitor_) return;
    int largest = 0;
    for (int i = 0; i < run_->GetCompetitorCount(); ++i) {
        if (const TRunCompetitor* c = run_->GetCompetitor(i)) largest = std::max(largest, c->GetPositionPenaltyTarget());
    }
    // The stamp is one above the largest in the run, so the next position change applies after all
    // earlier ones. For example, stamps 0, 3 and 1 give 4.
    nextStamp_ = largest + 1;
    // This turns the row's place into the place without the position penalty, as Place computes
    // it. For example, row 4 is place 5, and with a penalty of +2 it becomes 3.
    place_ -= competitor_->GetPositionPenalty();
}

void TPenaltyEditor::Forget(const TRun* run)
{
    if (!run || run != run_) return;
    run_ = nullptr;
    competitor_ = nullptr;
}

void TPenaltyEditor::ForgetCompetitor(const TRunCompetitor* competitor)
{
    if (competitor && competitor == competitor_) competitor_ = nullptr;
}

int TPenaltyEditor::Place() const
{
    if (!run_ || !competitor_) return place_;
    for (int i = 0; i < run_->GetCompetitorCount(); ++i) {
        // The list index plus one is the place now; subtracting the penalty gives the place before
        // it. Index 4 with a penalty of +2 gives 3.
        if (run_->GetCompetitor(i) == competitor_) return i + 1 - competitor_->GetPositionPenalty();
    }
    return place_;
}

int TPenaltyEditor::BaseTime() const
{
    // The base time follows the run's sort mode. This dereferences both pointers without a check,
    // so callers check competitor_ first.
    return run_->GetSortMode() == TSortMode::SumOfLapTimes ? competitor_->GetSumOfLapTimes() : competitor_->GetTotalTime();
}

TPenaltyTexts TPenaltyEditor::Texts() const
{
    TPenaltyTexts t;
    if (!run_ || !competitor_) return t;
    const TRunCompetitor& c = *competitor_;
    const int place = Place();
    const int base = BaseTime();
    t.competitorName = platform::Format("%d. ", c.GetNumber()) + c.GetName();
    t.runLaps = platform::Format("%d", c.GetLaps());
    t.runTime = c.FormatHms(base);
    t.runBestLap = c.FormatHms(c.GetBestLapTime());
    t.runPos = platform::Format("%d", place);
    t.lapsPenalty = SignedPlaces(c.GetLapsPenalty());
    t.posPenalty = SignedPlaces(c.GetPositionPenalty());
    t.timePenalty = SignedTime(c, c.GetTimePenalty());
    t.bestLapPenalty = SignedTime(c, c.GetBestLapPenalty());
    t.targetLaps = platform::Format("%d", c.GetLaps() + c.GetLapsPenalty());
    t.targetTime = c.FormatHms(base + c.GetTimePenalty());
    t.targetBestLap = c.FormatHms(c.GetBestLapTime() + c.GetBestLapPenalty());
    t.targetPos = platform::Format("%d", place + c.GetPositionPenalty());
    return t;
}

void TPenaltyEditor::Apply()
{
    if (!run_) return;
    // Without a run, nothing is recalculated and `changed` is not called.
    run_->CalculateResults();
    if (changed) changed();
}

// ---- laps ----

bool TPenaltyEditor::LapsUp()
{
    // At INT_MAX, one more would overflow.
    if (!competitor_ || competitor_->GetLapsPenalty() == INT_MAX) return false;
    competitor_->SetLapsPenalty(competitor_->GetLapsPenalty() + 1);
    Apply();
    return true;
}

bool TPenaltyEditor::LapsDown()
{
    if (!competitor_) return false;
    // The check is done in 64 bits. It refuses once laps plus penalty would drop below 0: laps 3
    // and penalty -3 give -1, which is refused.
    if (static_cast<int64_t>(competitor_->GetLaps()) + competitor_->GetLapsPenalty() - 1 < 0) return false;
    competitor_->SetLapsPenalty(competitor_->GetLapsPenalty() - 1);
    Apply();
    return true;
}

bool TPenaltyEditor::SetTargetLaps(std::string_view text)
{
    int32_t target = 0;
    if (!competitor_ || !platform::TryStrToInt(text, target)) return false;
    // Fewer than no laps cannot be driven.
    const int64_t penalty = static_cast<int64_t>(std::max(target, 0)) - competitor_->GetLaps();
    if (!FitsInt(penalty)) return false;
    competitor_->SetLapsPenalty(static_cast<int>(penalty));
    Apply();
    return true;
}

// ---- time ----

bool TPenaltyEditor::SetTime(int64_t penalty)
{
    // The total with its penalty never goes below 0.
    if (!competitor_ || !FitsInt(penalty) || BaseTime() + penalty < 0) return false;
    competitor_->SetTimePenalty(static_cast<int>(penalty));
    Apply();
    return true;
}

// The sum is formed in 64 bits, so INT_MAX + 1000 is caught by FitsInt instead of wrapping.
bool TPenaltyEditor::TimeUp() { return competitor_ && SetTime(static_cast<int64_t>(competitor_->GetTimePenalty()) + kTimeStep); }
bool TPenaltyEditor::TimeDown() { return competitor_ && SetTime(static_cast<int64_t>(competitor_->GetTimePenalty()) - kTimeStep); }

bool TPenaltyEditor::ReadHms(std::string_view text, int64_t& ms)
{
    std::string filled(text);
    // Blanks become zeros, so " 1:05:00.000" reads as "01:05:00.000".
    std::replace(filled.begin(), filled.end(), ' ', '0');
    int32_t h = 0, m = 0, s = 0, z = 0;
    if (platform::Scan(filled, "%02d:%02d:%02d.%03d", h, m, s, z) != 4) return false;
    if (h < 0 || m < 0 || s < 0 || z < 0) return false;
    // For example, 01:02:03.456 gives 3600000 + 120000 + 3000 + 456 = 3723456 ms.
    ms = static_cast<int64_t>(h) * 3600000 + static_cast<int64_t>(m) * 60000 + static_cast<int64_t>(s) * 1000 + z;
    return true;
}

bool TPenaltyEditor::SetTargetTime(std::string_view text)
{
    int64_t t = 0;
    if (!competitor_ || !ReadHms(text, t)) return false;
    // The penalty is the typed total minus the base. A base of 3723456 ms and a typed 01:03:03.456
    // give +60000.
    return SetTime(t - BaseTime());
}

// ---- best lap ----

bool TPenaltyEditor::SetBestLap(int64_t penalty)
{
    // Without a best lap there is nothing to penalize, and a best lap of 0 or less would read as none.
    if (!competitor_ || competitor_->GetBestLapTime() <= 0 || !FitsInt(penalty)) return false;
    // A best lap of 65000 ms with a penalty of -65000 is refused.
    if (competitor_->GetBestLapTime() + penalty <= 0) return false;
    competitor_->SetBestLapPenalty(static_cast<int>(penalty));
    Apply();
    return true;
}

bool TPenaltyEditor::BestLapUp() { return competitor_ && SetBestLap(static_cast<int64_t>(competitor_->GetBestLapPenalty()) + kTimeStep); }
bool TPenaltyEditor::BestLapDown() { return competitor_ && SetBestLap(static_cast<int64_t>(competitor_->GetBestLapPenalty()) - kTimeStep); }

bool TPenaltyEditor::SetTargetBestLap(std::string_view text)
{
    int64_t t = 0;
    if (!competitor_ || !ReadHms(text, t)) return false;
    return SetBestLap(t - competitor_->GetBestLapTime());
}

// ---- position ----

bool TPenaltyEditor::SetPosition(int penalty)
{
    // No checks are made here; the callers have checked the run, the competitor and the range.
    competitor_->SetPositionPenalty(penalty);
    // The latest position change applies after every earlier one.
    competitor_->SetPositionPenaltyTarget(nextStamp_);
    Apply();
    return true;
}

bool TPenaltyEditor::PositionUp()
{
    if (!run_ || !competitor_) return false;
    const int penalty = competitor_->GetPositionPenalty();
    // Place plus penalty is the shown place, so nothing goes above place 1. Place 1 with penalty 0
    // gives 1 < 2, which is refused.
    if (Place() + penalty < 2) return false;
    return SetPosition(penalty - 1);
}

bool TPenaltyEditor::PositionDown()
{
    if (!run_ || !competitor_) return false;
    const int penalty = competitor_->GetPositionPenalty();
    // At the last place, nothing goes further down.
    if (Place() + penalty >= run_->GetCompetitorCount()) return false;
    return SetPosition(penalty + 1);
}

bool TPenaltyEditor::SetTargetPosition(std::string_view text)
{
    int32_t target = 0;
    if (!run_ || !competitor_ || !platform::TryStrToInt(text, target)) return false;
    // The target is clamped to 1..count (1 for an empty run), and the penalty is target minus
    // place. Place 5 with target 2 gives -3.
    target = std::clamp(target, 1, std::max(run_->GetCompetitorCount(), 1));
    return SetPosition(target - Place());
}

// ---- all ----

bool TPenaltyEditor::Reset()
{
    if (!competitor_) return false;
    TPenalties cleared{};
    // The stamp is kept so that earlier position changes still apply in the same order.
    cleared.stamp = competitor_->GetPositionPenaltyTarget();
    SetPenalties(*competitor_, cleared);
    Apply();
    return true;
}

void TPenaltyEditor::Restore()
{
    if (!run_ || !competitor_) return;
    SetPenalties(*competitor_, remembered_);
    // Unlike Apply, `changed` is not called here.
    run_->CalculateResults();
}
