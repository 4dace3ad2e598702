#pragma once
// The penalty editor without its widgets: one competitor's four penalties changed by steps or by
// typed targets, each change applied to the run at once, and everything put back on Cancel. No Qt;
// GUI thread only.
#include <functional>
#include <string>
#include <string_view>

#include "platform/strings.h"

class TRun;
class TRunCompetitor;

// What the editor changes on a competitor, so Cancel can put it all back.
struct TPenalties {
    int laps = 0;
    int time = 0;      // ms
    int position = 0;  // places
    int bestLap = 0;   // ms
    int stamp = 0;     // order in which position penalties apply
    bool operator==(const TPenalties&) const = default;
};

// The texts of the dialog's fields and labels.
struct TPenaltyTexts {
    AnsiString competitorName;
    std::string runLaps, runTime, runPos, runBestLap;
    std::string lapsPenalty, timePenalty, posPenalty, bestLapPenalty;
    std::string targetLaps, targetTime, targetPos, targetBestLap;
};

class TPenaltyEditor {
public:
    // The run and the competitor of the results row (none: every change does nothing); the
    // competitor's penalties are remembered for Cancel.
    void Open(TRun* run, TRunCompetitor* competitor, int row);
    // As the dialog shows: the next position stamp is taken from the run.
    void Show();
    // The run or the competitor is about to go: nothing of it is touched from now on.
    void Forget(const TRun* run);
    void ForgetCompetitor(const TRunCompetitor* competitor);

    TRun* Run() const { return run_; }
    TRunCompetitor* Competitor() const { return competitor_; }
    // The competitor's place without its position penalty, from the run's results as they are now.
    int Place() const;
    TPenaltyTexts Texts() const;

    // The steps of the spin buttons and the typed targets; false when refused or ignored (nothing
    // changed). Every accepted change recalculates the run and calls `changed`.
    bool LapsUp();
    bool LapsDown();
    bool TimeUp();
    bool TimeDown();
    bool PositionUp();    // a better place
    bool PositionDown();
    bool BestLapUp();
    bool BestLapDown();
    bool SetTargetLaps(std::string_view text);
    bool SetTargetTime(std::string_view text);
    bool SetTargetPosition(std::string_view text);
    bool SetTargetBestLap(std::string_view text);
    // "Сброс": all four penalties 0 (the stamp stays).
    bool Reset();
    // Cancel: the penalties and stamp the competitor had when opened, and the run recalculated.
    void Restore();
    // Recalculates the run and tells the owner.
    void Apply();

    std::function<void()> changed;

    // "hh:mm:ss.zzz" with blanks read as zeros: the time in ms; false unless all four numbers read.
    [[nodiscard]] static bool ReadHms(std::string_view text, int64_t& ms);

private:
    int BaseTime() const;
    bool SetTime(int64_t penalty);
    bool SetBestLap(int64_t penalty);
    bool SetPosition(int penalty);

    TRun* run_ = nullptr;
    TRunCompetitor* competitor_ = nullptr;
    int place_ = 0;        // as opened, for a competitor no longer in the run's list
    int nextStamp_ = 0;
    TPenalties remembered_;
};

// The penalties of a competitor as they stand (all 0 without one).
TPenalties PenaltiesOf(const TRunCompetitor* competitor);
void SetPenalties(TRunCompetitor& competitor, const TPenalties& penalties);
