#pragma once
// One run (a heat) of a group: its settings, its hits in time order, the run log, its competitors
// and the result orders derived from them. Runs live on the GUI thread only.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "engine/RunModes.h"
#include "engine/TAddedCompetitor.h"
#include "engine/TClassResults.h"
#include "engine/TCommentItem.h"
#include "engine/TPointerView.h"
#include "engine/TRunCompetitor.h"
#include "engine/TRunEventServices.h"
#include "engine/TRunHit.h"
#include "platform/datetime.h"
#include "platform/filesnapshot.h"
#include "platform/strings.h"

namespace platform {
class TextReader;
class TextWriter;
}

// A picture that only the report code draws through; the engine just owns it.
struct TOpaquePicture {
    void* picture = nullptr;
    void (*release)(void*) = nullptr;
    TOpaquePicture() = default;
    TOpaquePicture(const TOpaquePicture&) = delete;
    TOpaquePicture& operator=(const TOpaquePicture&) = delete;
    ~TOpaquePicture() { Reset(); }
    void Reset()
    {
        if (picture && release)
            release(picture);
        picture = nullptr;
    }
};

// Transponder of an AddHit call that moves the start instead of recording a passing.
inline constexpr int32_t kMoveStartTransponder = 0xFFFE;

class TRun final : private THitKeeper {
public:
    // event: the run's event through the seam the model implements (may be null in tests);
    // owner: what holds the run (the model's group), not owned and never looked into.
    TRun(int id, const AnsiString& name, const AnsiString& eventFolder, TRunEventServices* event, TRunOwner* owner);
    ~TRun();
    TRun(const TRun&) = delete;
    TRun& operator=(const TRun&) = delete;

    void ClearRun();

    // Competitors.
    int GetCompetitorCount() const { return static_cast<int>(competitors_.size()); }
    TRunCompetitor* GetCompetitor(int index) const;
    TRunCompetitor* FindCompetitorByRegistryId(int id) const;
    TRunCompetitor* GetLeader() const { return lapsOrder_.empty() ? nullptr : lapsOrder_.front(); }

    // Run log. The first GetLogCount of a run's life reads its hits file.
    int GetLogCount();
    TRunHit* GetLogHit(int index) const;
    // The whole run log, whatever the log filter shows.
    const std::vector<TRunHit*>& GetRunLog() const { return runLog_; }

    // Passing intake: the one entrance of hits into the run (see TRunIntake.cpp).
    TRunHit* AddHit(int64_t time, int32_t transponder, uint32_t flags, const AnsiString& text, int save,
                    int32_t voltage, uint16_t loop, int loading);
    void UpdateLeaderLaps(int startPosition, int lapNumber);
    void WithdrawHit(TRunHit* hit);

    // Hits file. The run keeps the file's text and, at a save, writes again only the lines from the
    // first one that changed; the file itself is written whole (the crash-safe write), by the hits
    // file writer when there is one (HitsFileWriter), else on this thread. A save that changes
    // nothing writes nothing while the file holds the text.
    AnsiString GetHitsFileName() const;
    // The hits file of run id in folder: "%08x.run", lower case, or the file of that name in any
    // letter case that the folder holds.
    static AnsiString HitsFileName(const AnsiString& folder, int32_t id);
    // The run id a hits file's name stands for: exactly eight hexadecimal digits (either case) up to
    // 7fffffff and ".run" (either case). Any other name is no run's hits file.
    static std::optional<int32_t> RunIdOfHitsFileName(std::string_view name);
    // The run ids that the entries of folder are named for as hits files, in any letter case and
    // whatever they are (a FIFO, a folder, a link to nowhere): a run of such an id would read or
    // write over them.
    static std::set<int32_t> HitsFileIds(const AnsiString& folder);
    // A write that failed (a full disk) leaves the old file and is reported to
    // platform::SaveFailures(); the next save writes the file again.
    void SaveHitsFile();
    // Whether the last write of the file is known to have failed.
    bool HitsFileWriteFailed() const;
    // Waits until the file's pending write is done; true when the file holds the text of the last
    // save (or was never written by this run).
    [[nodiscard]] bool SettleHitsFile();
    void LoadHits();
    bool HitsLoaded() const { return hitsLoaded_ != 0; }

    // Run section of the event file (TRunSection.cpp). A null file writes nothing. ReadSection reads
    // from the line after "RUNID:" up to and including "ENDRUN"; an impossible start date or time
    // raises EConvertError.
    void WriteSection(platform::TextWriter* file) const;
    void ReadSection(platform::TextReader& file);

    // Clock and progress (TRunQueries.cpp); the clock is the replaceable PC clock.
    int GetLeaderLap() const;
    int GetLapsLeft() const;
    uint64_t GetStartHitTime() const;
    uint64_t GetFinishHitTime() const;
    uint32_t GetElapsedTime() const;
    int GetRemainingTime() const;
    int HasNoHits() const { return hits_.empty() ? 1 : 0; }

    // Class groups of the last results calculation and their points (TRunQueries.cpp).
    int GetClassResultsCount() const { return static_cast<int>(classGroups_.size()); }
    // -1 outside the list.
    int GetClassResultsId(int index) const;
    void ClearClassPoints(int classId);
    // Points for the places of the class group from its class's points scheme (0 without one).
    void AssignClassPoints(int classId);

    // Assignment and replay.
    void AssignHit(TRunHit* hit, int zeroLap);
    void Recalculate(bool save);
    void ReplayHitsInto(TRunCompetitor* competitor);
    void ResortHits(int first, int last);
    void ReplayFromHit(int logPosition, uint64_t time);
    void ReplayHit(TRunHit* hit);
    void UpdateLog(TRunHit* hit);
    int GetFlagState() const;
    void SetLogFilter(int transponder);
    bool GetLogFilterOn() const { return logFilterOn_ != 0; }
    int GetFilterTransponder() const { return filterTransponder_; }
    void SetStartHitTime(uint64_t time);
    void SortByColumn(int columnKey);
    int GetMaxSectorCount() const;
    AnsiString GetGroupName() const;
    void SaveEvent();

    // Roster and hit editing (see TRunRoster.cpp). Whatever these destroy leaves every list of the
    // run at once: nothing keeps pointing at a removed competitor or a deleted hit.
    TAddedCompetitor AddCompetitor(int registryId, const AnsiString& name);
    int RemoveCompetitor(int registryId);
    // Whether seating these registered competitors would give one non-zero transponder (as the
    // registry records it) to two competitors of the run: two of them share it, or one shares it
    // with another registered competitor already in the run (AddCompetitor would replace that one).
    // A competitor made for an unknown transponder (negative id) is taken over, so it shares nothing.
    [[nodiscard]] bool WouldShareTransponder(const std::vector<int32_t>& registryIds) const;
    // Removes exactly the given competitors of this run that have no passing counted yet; the
    // others stay. Empty seats share registry id -1, so a list's selection goes by the competitor.
    int RemoveCompetitors(const std::vector<TRunCompetitor*>& chosen);
    void DeleteShownHit(int index);
    void DeleteHit(unsigned index);
    void SetHitExcluded(int index, uint8_t excluded);
    void UndeleteHit(int index);
    int HasStartHit() const;
    int HasFinishHit() const;

    // Qualifying laps, results and gaps.
    void ApplyQualLapsSettings();
    void CalculateResults();
    bool HasPoints() const;
    void ComputeClassGaps(std::vector<TRunCompetitor*> list);
    void ComputeAllClassGaps();
    void ClearGaps();
    const std::vector<TClassResults>& GetClassGroups() const { return classGroups_; }
    const std::vector<TRunCompetitor*>& GetLapsOrder() const { return lapsOrder_; }
    const std::vector<TRunCompetitor*>& GetBestLapOrder() const { return bestLapOrder_; }
    int GetRunBestSector(int slot) const;

    // Settings.
    int GetId() const { return id_; }
    // Only before the hits file is first read: the id names the file.
    void SetId(int32_t id) { id_ = id; }
    const AnsiString& GetName() const { return name_; }
    void SetName(const AnsiString& name) { name_ = name; }
    const AnsiString& GetEventFolder() const { return eventFolder_; }
    TDateTime GetDate() const { return startDate_; }
    void SetDate(TDateTime date) { startDate_ = date; }
    TDateTime GetTime() const { return startTime_; }
    void SetTime(TDateTime time) { startTime_ = time; }
    TDateTime GetDateTime() const;
    TRunMode GetRunMode() const { return runMode_; }
    void SetRunMode(TRunMode v) { runMode_ = v; }
    TRunState GetRunState() const { return runState_; }
    void SetRunState(TRunState v) { runState_ = v; }
    int GetStartMode() const { return startMode_; }
    void SetStartMode(int v) { startMode_ = v; }
    int GetMinLapTime() const { return minLapTime_; }
    void SetMinLapTime(int v) { minLapTime_ = v; }
    int GetFinishMode() const { return finishMode_; }
    void SetFinishMode(int v) { finishMode_ = v; }
    int GetTotalLaps() const { return totalLaps_; }
    void SetTotalLaps(int v) { totalLaps_ = v; }
    int GetTotalTime() const { return totalTime_; }
    void SetTotalTime(int v) { totalTime_ = v; }
    int GetQualReq() const { return qualReq_; }
    void SetQualReq(int v) { qualReq_ = v; }
    int GetQualNum() const { return qualNum_; }
    void SetQualNum(int v) { qualNum_ = v; }
    int GetQualTime() const { return qualTime_; }
    void SetQualTime(int v) { qualTime_ = v; }
    TSortMode GetSortMode() const { return sortMode_; }
    void SetSortMode(TSortMode v) { sortMode_ = v; }
    int GetQualLapsMode() const { return qualLapsMode_; }
    void SetQualLapsMode(int v) { qualLapsMode_ = v; }
    int GetQualLapsCount() const { return qualLapsCount_; }
    void SetQualLapsCount(int v) { qualLapsCount_ = v; }
    int GetQualLapsListCount() const { return static_cast<int>(listedLaps_.size()); }
    int GetQualLapsListItem(int index) const;
    void ClearQualLapsList() { listedLaps_.clear(); }
    void AddQualLapsListItem(int lap) { listedLaps_.push_back(lap); }
    int GetZeroLap() const { return zeroLap_; }
    void SetZeroLap(int v) { zeroLap_ = v; }
    int GetExtraLaps() const { return extraLaps_; }
    void SetExtraLaps(int v) { extraLaps_ = v; }
    int GetPrintDetailedLaps() const { return printDetailedLaps_; }
    void SetPrintDetailedLaps(int v) { printDetailedLaps_ = v; }
    int GetSplitClasses() const { return splitClasses_; }
    void SetSplitClasses(int v) { splitClasses_ = v; }
    const AnsiString& GetPrintHeader() const { return printHeader_; }
    void SetPrintHeader(const AnsiString& v) { printHeader_ = v; }
    const AnsiString& GetReportTemplate() const { return reportTemplate_; }
    // An empty name picks the template every run starts with.
    void SetReportTemplate(const AnsiString& v) { reportTemplate_ = v.empty() ? AnsiString("default.xml") : v; }
    void SetUseRunDate(int v) { useRunDate_ = v; }
    int GetUseRunDate() const { return useRunDate_; }
    const AnsiString& GetPointsSchemaName() const { return pointsSchemaName_; }
    void SetPointsSchemaName(const AnsiString& v) { pointsSchemaName_ = v; }
    int GetCloseImmediately() const { return closeImmediately_; }
    void SetCloseImmediately(int v) { closeImmediately_ = v; }
    int GetInvertDirection() const { return invertDirection_; }
    void SetInvertDirection(int v) { invertDirection_ = v; }
    int GetSectorCount() const { return sectorCount_; }
    void SetSectorCount(int v) { sectorCount_ = v; }
    int GetWaitingForFirstPassing() const { return waitingForFirstPassing_; }
    void SetWaitingForFirstPassing(int v) { waitingForFirstPassing_ = v; }

    TRunEventServices* GetEvent() const { return event_; }
    TRunOwner* GetOwner() const { return owner_; }

    // The run owns its hits and competitors; these hand them out as plain pointers.
    TPointerView<TRunHit> Hits() const { return TPointerView<TRunHit>(hits_); }
    TPointerView<TRunCompetitor> Competitors() const { return TPointerView<TRunCompetitor>(competitors_); }
    // Appends a competitor to the run as it stands (no replay, no grid place), as the run section
    // reader seats one; the run owns it from now on.
    TRunCompetitor* SeatCompetitor(std::unique_ptr<TRunCompetitor> competitor);
    // Puts the competitor list in ascending order of start position (equal ones keep their order),
    // as the starting grid editor leaves it; the next results calculation sorts it again.
    void SortCompetitorsByStartPosition();

    // Lists that other units read and write directly.
    std::vector<TCommentItem>& Comments() { return comments_; }
    const std::vector<TCommentItem>& Comments() const { return comments_; }
    std::vector<TRunCompetitor*>& StartingGrid() { return startingGrid_; }
    const std::vector<TRunCompetitor*>& StartingGrid() const { return startingGrid_; }
    int gridVariant = 0;
    int lapsOnly = 0;   // the results report draws only the lap tables
    int poleOnLeft = 1;
    TOpaquePicture reportImage;
    TOpaquePicture reportBitmap;

private:
    // What its hits tell it (TRunHitTracking.cpp): a flag word written, another line field changed.
    void HitFlagsWritten(TRunHit& hit, uint32_t before, uint32_t after) override;
    void HitLineChanged(const TRunHit& hit) override;

    // The latest hit of the list that carries any of the bits, kept as hits arrive, change and go:
    // a write that adds the bits to the last hit names it, and only what may have moved the latest
    // one elsewhere (the bits taken off it, one added further back, hits sorted) sends the next
    // question back to a walk from the end.
    struct TLatestMark {
        uint32_t bits;
        TRunHit* hit = nullptr;
        bool known = true;
    };
    const TRunHit* LatestMark(TLatestMark& mark) const;
    void MarkWritten(TLatestMark& mark, TRunHit& hit, uint32_t before, uint32_t after);
    // A hit enters the list at position (after it has been sorted in), or leaves it from there.
    void AttachHit(TRunHit* hit, size_t position);
    void DetachHit(TRunHit* hit, size_t position);
    // The order or the times of hits changed from position on.
    void HitsReordered(size_t position);
    // The hits file's line of the hit at position may have changed.
    void TouchHitLine(size_t position) { touchedFrom_ = std::min(touchedFrom_, position); }
    // Brings the text of the hits file up to the hits; true when it changed.
    bool UpdateHitsText();
    void WriteHitsText();

    void DeleteAllHits();
    int LiveLeaderLapsStart(int startPosition, int lapNumber) const;
    // Leader laps from `from`, standings from `startPosition`, to the last hit.
    void PassLeaderLaps(int from, int startPosition);
    void RebuildFilteredLog();
    // Puts hits_[first, last) in time order, keeping arrival order among equal times.
    void SortHitsByTime(size_t first, size_t last);
    std::vector<TRunHit*>& ShownLog() { return logFilterOn_ ? filteredLog_ : runLog_; }
    // The one place a competitor of the run is freed before the run goes: takes it out of every
    // list and hit that names it, then frees it; a grid place it held goes to the replacement, if
    // any, else is dropped.
    void DestroyCompetitor(TRunCompetitor* competitor, TRunCompetitor* replacement);
    // The one place a hit is freed before the run goes: takes it out of every list, snapshot and
    // competitor that names it, then frees it.
    void DestroyHit(TRunHit* hit);

    int32_t logFilterOn_ = 0;
    int32_t id_;
    int32_t useRunDate_ = 0;
    AnsiString eventFolder_;
    AnsiString name_;
    AnsiString printHeader_;
    TDateTime startDate_ = 0.0;
    TDateTime startTime_ = 0.0;
    TRunMode runMode_ = TRunMode::Practice;
    TRunState runState_ = TRunState::None;
    int32_t minLapTime_ = 0;
    int32_t finishMode_ = 0;
    int32_t totalLaps_ = 0;
    int32_t totalTime_ = 0;
    int32_t qualReq_ = 0;
    int32_t qualNum_ = 0;
    int32_t qualTime_ = 0;
    TSortMode sortMode_ = TSortMode::BestLap;
    int32_t qualLapsMode_ = 0;
    int32_t qualLapsCount_ = 0;
    int32_t zeroLap_ = 0;
    int32_t extraLaps_ = 0;
    int32_t printDetailedLaps_ = 0;
    std::vector<int32_t> listedLaps_;
    int32_t splitClasses_ = 0;
    TOwnedList<TRunHit> hits_;             // in time order
    std::vector<TRunHit*> runLog_;         // into hits_
    std::vector<TRunHit*> filteredLog_;    // into hits_
    std::vector<TClassResults> classGroups_;
    AnsiString reportTemplate_;
    int32_t filterTransponder_ = 0;
    int32_t closeImmediately_ = 0;
    int32_t invertDirection_ = 0;
    int32_t sectorCount_ = 0;
    AnsiString pointsSchemaName_;
    std::vector<TRunCompetitor*> startingGrid_;   // into competitors_, nulls for empty places
    TRunOwner* owner_;
    std::vector<TCommentItem> comments_;
    int32_t waitingForFirstPassing_ = 0;
    int32_t startMode_ = 0;
    int32_t runBestSectors_[kSectorSlots] = {};
    TRunEventServices* event_;
    TOwnedList<TRunCompetitor> competitors_;   // in results order after a calculation
    std::vector<TRunCompetitor*> lapsOrder_;
    std::vector<TRunCompetitor*> bestLapOrder_;
    int32_t hitsLoaded_ = 0;

    mutable TLatestMark startMark_{hfWarmUp | hfStartCmd};
    mutable TLatestMark finishMark_{hfFinishCmd};
    int32_t startCommands_ = 0;    // hits with hfStartCmd
    int32_t finishCommands_ = 0;   // hits with hfFinishCmd

    platform::TBlockText hitsText_;        // the hits file as the last save left it
    std::vector<size_t> hitsLineEnds_;     // byte offset after each line of hitsText_
    size_t touchedFrom_ = 0;               // first line that may differ from the hits
    bool diskHasText_ = false;             // the file holds hitsText_ (or a write of it is under way)
    std::shared_ptr<platform::TWriteTicket> lastWrite_;
};

// Time order of the hit list and the run log (unsigned 64-bit times).
bool CompareHitsByTime(const TRunHit* a, const TRunHit* b);

// The save counter shared by every run of the process (saving intakes since the last save).
int32_t& HitsSaveCounter();

// The writer of every run's hits file; null (as in tests) writes on the calling thread. The
// program sets one with a worker; it must outlive every run.
platform::TBackgroundFileWriter*& HitsFileWriter();

// The program-wide tie-break column key of every results order; 0 at start, never saved.
int32_t& TieBreakColumnKey();
