#pragma once
// One competitor of a run: its registry link, penalties, points, places and gaps, and its lap
// rows (one per hit it took), from which laps, best lap, sectors and state are derived.
#include <cstdint>
#include <vector>

#include "engine/RunModes.h"
#include "engine/TFeedValue.h"
#include "engine/TRHC.h"
#include "engine/TRunHit.h"
#include "platform/strings.h"

class TRunCompetitor {
public:
    explicit TRunCompetitor(int registryId);
    ~TRunCompetitor() = default;
    TRunCompetitor(const TRunCompetitor&) = delete;
    TRunCompetitor& operator=(const TRunCompetitor&) = delete;

    // Takes the hit and rebuilds the rows from it to the last one. A null hit does nothing.
    // minLapTime plays no part here: the intake has already flagged short laps.
    void AddHit(TRunHit* hit, int minLapTime, int zeroLap);
    // Removes the first row whose hit is this one; later rows are not rebuilt.
    void RemoveHitRow(TRunHit* hit);
    // Starts the competitor again from nothing: its laps, places, penalties and points.
    void ResetResults();
    // Starts its laps and places again from nothing, but keeps the penalties, their order stamp and
    // the points: what the event file stores for it, which a replay of its hits must not undo.
    void ResetTiming();
    // Drops every row and list entry that refers to a hit; for a run about to delete its hits.
    void ForgetHits();
    // A full replay gives the competitor its hits again in time order, one row each: the rows and lap
    // lists start empty; what it has learnt (sector count, direction) stays. After the replay the
    // largest slot count has taken in only the last row, as rebuilding the rows in place leaves it.
    void BeginReplay();
    void EndReplay();
    // Drops every row and list entry that refers to this one hit (a lap-hit entry becomes empty);
    // for a run about to delete the hit.
    void ForgetHit(const TRunHit* hit);
    // Code that edits the lap-hit list or lap times by hand calls this, so the next selection of
    // counted laps and the sum of lap times start afresh.
    void MarkLapsChanged();

    const AnsiString& GetName() const { return name_; }
    void SetName(const AnsiString& name) { name_ = name; }
    const AnsiString& GetModel() const { return model_; }
    void SetModel(const AnsiString& model) { model_ = model; }
    int GetState() const { return state_; }
    void SetState(int state) { state_ = state; }
    int GetRegistryId() const { return registryId_; }
    void SetRegistryId(int id) { registryId_ = id; }
    int GetNumber() const { return number_; }
    void SetNumber(int number) { number_ = number; }
    int GetTransponder() const { return transponder_; }
    void SetTransponder(int transponder) { transponder_ = transponder; }
    int GetTotalTime() const { return totalTime_; }
    int GetBestLapTime() const { return bestLapTime_; }
    int GetBestLapNumber() const { return bestLapNumber_; }
    int GetLaps() const { return laps_; }
    int GetLinePassings() const { return linePassings_; }
    float GetPoints() const { return points_; }
    void SetPoints(float points) { points_ = points; }
    int GetStartPosition() const { return startPosition_; }
    void SetStartPosition(int position) { startPosition_ = position; }
    int GetReserved() const { return reserved_; }
    void SetReserved(int value) { reserved_ = value; }
    int GetTimePenalty() const { return timePenalty_; }
    void SetTimePenalty(int ms) { timePenalty_ = ms; }
    int GetLapsPenalty() const { return lapsPenalty_; }
    void SetLapsPenalty(int laps) { lapsPenalty_ = laps; }
    int GetPositionPenalty() const { return positionPenalty_; }
    void SetPositionPenalty(int places) { positionPenalty_ = places; }
    int GetBestLapPenalty() const { return bestLapPenalty_; }
    void SetBestLapPenalty(int ms) { bestLapPenalty_ = ms; }
    int GetPositionPenaltyTarget() const { return positionPenaltyStamp_; }
    void SetPositionPenaltyTarget(int stamp) { positionPenaltyStamp_ = stamp; }
    int GetPlace() const { return place_; }
    void SetPlace(int place) { place_ = place; }
    void SetGapToPrevious(int gap) { gapToPrevious_ = gap; }
    int GetGapToPrevious() const { return gapToPrevious_; }

    // Lookups.
    TRunHit* GetLapHit(int n) const;
    TRunHit* GetQualLapHit(int n) const;
    uint64_t GetLapHitTime(int lap) const;
    TRunHit* FindLapHit(int lap) const;
    TRunHit* FindNthValidPassing(int n) const;
    TRunHit* FindLastPassingUpToLap(int lap) const;
    int GetLastLapTime() const;
    int GetSumOfLapTimes() const;
    AnsiString GetPointsText() const;
    AnsiString GetPitStopsText() const;
    AnsiString FormatHms(int ms) const;

    // The newest lap row, or null before the first hit.
    const TRHC* LastRow() const { return rows.empty() ? nullptr : &rows.back(); }

    // Shows a place change for at least 2500 ms.
    void UpdatePositionChange();

    // Qualifying laps.
    void SetQualLaps(int mode, int count, std::vector<int32_t> listedLaps);
    void SelectQualifyingLaps();
    bool LapQualifies(int lapNumber) const;

    // The values of one results feed column for this competitor (TRunCompetitorFeedRow.cpp): key
    // as the client asked for it, the run's SORTMODE and best sector times, the first of the run's
    // best-lap order (or null), and the short name of the competitor's class (null: no class).
    TFeedValues BuildFeedRow(const AnsiString& key, TSortMode sortMode, const int32_t (&runBestSectors)[kSectorSlots],
                             const TRunCompetitor* bestLapHolder, const UnicodeString* classShortName) const;

    // Gaps and result texts.
    void SetReference(TRunCompetitor* reference) { reference_ = reference; }
    TRunCompetitor* GetReference() const { return reference_; }
    int GetGap(TSortMode mode, const TRunCompetitor* other) const;
    int GetGapToReference(TSortMode mode) const;
    AnsiString GetGapText(TSortMode mode, bool usePrintedGap) const;
    AnsiString GetNumberText() const;
    AnsiString GetLapsText() const;
    AnsiString GetBestLapText() const;
    AnsiString GetQualLapTimeText(int n) const;
    AnsiString GetTimeText(int mode) const;

    // Fields the engine's other units and the windows read and write directly.
    int32_t printedGap = 0;
    std::vector<TRunHit*> lapsByTime;   // not owned
    std::vector<TRunHit*> lapHits;      // entry n - 1 completed lap n; may hold nulls
    std::vector<TRunHit*> qualLaps;     // counted laps, fastest first
    uint64_t lastPlaceChange = 0;
    int32_t qualMode = 0;
    int32_t qualCount = 0;
    std::vector<int32_t> qualListedLaps;
    int32_t directionInverted = 0;
    int32_t sectorCount = 0;
    std::vector<TRHC> rows;
    int32_t position = 0;
    int32_t freeCompetitorId = -1;
    int32_t newPassing = 0;
    int32_t positionChange = 0;
    int32_t previousPlace = 0;
    int32_t largestSlotCount = 0;
    int32_t bestSectors[kSectorSlots] = {};
    int32_t sectorsSeen = 0;
    int32_t pitStops = 0;

private:
    // What the laps-by-time and qualifying-lap lists know of the lap-hit list: everything, all but
    // some laps appended since (live intake), or nothing to rely on.
    enum class TLapListsState { Stale, Current, Appended };

    void RebuildRow(size_t j, int zeroLap);
    void NoteLapHitsAfterRebuild(size_t firstRebuilt, size_t keptEntries, size_t entriesBefore);
    int SectorRoutine(TRHC& row, TRunHit* hit, int requested);
    void CheckDirection(const TRHC& row);
    void PitToggle(size_t j, TRHC& row, TRunHit* hit);

    int32_t state_ = 0;
    int32_t number_ = 0;
    int32_t transponder_ = 0;
    int32_t totalTime_ = 0;
    int32_t bestLapNumber_ = 0;
    int32_t laps_ = 0;
    int32_t linePassings_ = 0;
    float points_ = 0.0f;
    AnsiString name_;
    AnsiString model_;
    int32_t reserved_ = 0;
    int32_t place_ = 0;
    int32_t gapToPrevious_ = 0;
    TRunCompetitor* reference_ = nullptr;   // not owned
    int32_t bestLapTime_ = 0;
    int32_t timePenalty_ = 0;
    int32_t lapsPenalty_ = 0;
    int32_t positionPenalty_ = 0;
    int32_t bestLapPenalty_ = 0;
    int32_t positionPenaltyStamp_ = 0;
    int32_t startPosition_ = 0;
    int32_t registryId_;
    int32_t largestSlotCountBeforeReplay_ = 0;
    TLapListsState lapListsState_ = TLapListsState::Stale;
    std::vector<TRunHit*> appendedLapHits_;
    mutable bool sumValid_ = false;
    mutable int32_t sumOfLapTimes_ = 0;
};

// Order of the laps-by-time list: nulls last, zero lap times after real ones, then faster first.
bool CompareLapHitsByTime(const TRunHit* a, const TRunHit* b);

// Milliseconds from 1970 to the current local date and time, from the replaceable clock.
uint64_t UnixTimeMs();
