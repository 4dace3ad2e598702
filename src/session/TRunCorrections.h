#pragma once
// The operator's corrections of a live session's runs, without widgets: a passing entered by hand
// into the active run, and the shown run's log corrected (hits deleted, restored, excluded, renamed,
// race-control events and manual passings moved in time, registered competitors dropped on it).
// Each correction goes through the engine and is published through the session. Hits are named by
// pointer, never by a row that passings arriving meanwhile may have shifted; what is held across
// a dialog or a drag is let go of when the event announces that it goes. GUI thread only.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/TEventNotices.h"
#include "engine/TRun.h"
#include "platform/strings.h"
#include "platform/thread_check.h"

class TRunSession;

// A transponder typed by hand: a positive decimal number that is not one of the retranslator's
// reserved ids (65534 moves the start, 65535 is its signal).
enum class TTypedTransponder {
    kEmpty,     // nothing typed
    kValid,
    kInvalid,   // not a whole number, 0, negative, too large or reserved
};
TTypedTransponder ReadTypedTransponder(std::string_view text, int32_t& transponder);

// What became of a manual passing.
enum class TManualPassResult {
    kNothing,    // no transponder chosen: nothing to record
    kRecorded,
    kRunGone,    // the run is no longer the active run (closed or gone while the dialog was open)
    kRepeated,   // refused by the run: the same transponder passed within 5 s
};

class TRunCorrections : public TEventObserver {
public:
    explicit TRunCorrections(TRunSession& session);
    TRunCorrections(const TRunCorrections&) = delete;
    TRunCorrections& operator=(const TRunCorrections&) = delete;

    // --- Manual passing ---
    // The moment of the click: the active run and the PC clock's whole seconds; the competitors of
    // the two lists, in results order. False (and nothing held) without an active run.
    bool BeginManualPassing();
    // Lines "number name" of the competitors off the leader's lap (or without a passing counted)
    // and of all competitors, as they were when the passing began.
    std::vector<AnsiString> OffLeaderLines() const { return Lines(offLeader_); }
    std::vector<AnsiString> AllLines() const { return Lines(all_); }
    // The transponder of the competitor of a line (list 0: off the leader's lap, 1: all); 0 for no
    // line, or a competitor that went meanwhile.
    int32_t ChosenTransponder(int list, int line) const;
    int64_t ManualPassingTime() const { return passingTime_; }
    TRun* ManualPassingRun() const { return passingRun_; }
    // Records the passing into the run it began on, stamped with the moment of the click, if that
    // run is still the active run; then lets go of what the passing held.
    TManualPassResult RecordManualPassing(int32_t transponder);
    void EndManualPassing();

    // --- The shown run's log ---
    // Deletes exactly these hits of the shown run (hits not in its log are passed over): a timed
    // passing is flagged deleted, an event or manual passing leaves the run.
    void DeleteHits(const std::vector<TRunHit*>& hits);
    void UndeleteHit(TRunHit* hit);
    void SetHitExcluded(TRunHit* hit, bool excluded);
    // Writes the name on the passings that are still in the shown run's log.
    void RenamePassings(const std::vector<TRunHit*>& hits, const AnsiString& name);
    // Whether the hit is in the shown run's log now.
    bool InShownLog(const TRunHit* hit) const;

    // --- A hit dragged to another moment ---
    // Whether a hit may be moved: race-control events and manual passings, not timed passings or the
    // run-time-over event.
    static bool Movable(const TRunHit& hit);
    // A drag of the hit of this row of the shown log begins; false when there is none.
    bool BeginDrag(int row);
    TRunHit* DraggedHit() const { return drag_.hit; }
    int DragStartRow() const { return drag_.startRow; }
    uint64_t DragStartTime() const { return drag_.startTime; }
    // The pointer is over row `row` of the shown log (-1: no row). The dragged hit walks there: it
    // is given the time 1 ms after the row above its new place (1 ms before the first row) and the
    // log is sorted. False when the drag cannot go on (no drag, the hit or the run went).
    bool DragOver(int row);
    // The drop row of the last accepted move, -1 before one.
    int DropRow() const { return drag_.dropRow; }
    // Dropped on the log: the competitors are given the hits again from the earlier of the two
    // moments on and the results recalculated. The row the hit now stands at, -1 without a drop.
    int Drop();
    // The drag ended without a drop on the log (or was refused): the hit goes back to its time.
    void EndDrag();

    // --- Registered competitors dropped on the shown run ---
    enum class TDropResult { kNoRun, kSharedTransponder, kAdded };
    TDropResult DropCompetitors(const std::vector<int32_t>& registryIds, const std::vector<AnsiString>& names);

    // What the corrections hear of the event model.
    void RunAboutToGo(TRun& run) override;
    void CompetitorAboutToGo(TRunCompetitor& competitor) override;
    void EventAboutToClose(TRunEventServices& event) override;

private:
    struct TDrag {
        TRun* run = nullptr;
        TRunHit* hit = nullptr;
        int startRow = -1;
        uint64_t startTime = 0;
        int dropRow = -1;
    };
    static std::vector<AnsiString> Lines(const std::vector<TRunCompetitor*>& competitors);
    TRun* Shown() const;
    // The hit's row in a log, -1 when it is not there.
    static int RowOf(const std::vector<TRunHit*>& log, const TRunHit* hit);
    int ShownRowOf(const TRunHit* hit) const;
    // The dragged hit is still in the run the window shows.
    bool DragAlive() const;
    // Gives the run's competitors every hit again from the last one before `time` on.
    void ReplayFrom(TRun& run, TRunHit* moved, uint64_t time);
    void Forget(const TRun* run);

    TRunSession& session_;
    platform::TThreadCheck thread_;
    TRun* passingRun_ = nullptr;
    int64_t passingTime_ = 0;
    std::vector<TRunCompetitor*> offLeader_;
    std::vector<TRunCompetitor*> all_;
    TDrag drag_;
};
