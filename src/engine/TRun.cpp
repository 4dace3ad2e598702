/*
 * Runs a run's lifetime, seats its competitors and answers bounded lookups. The destructor and
 * ClearRun both end with a hits-file save. ClearRun first resets every competitor's results, then
 * DeleteAllHits empties the logs, detaches each hit and resets the start and finish marks and
 * command counts. Index getters return null or 0 for any index out of range, negatives included.
 */
#include "engine/TRun.h"

#include <cmath>

TRun::TRun(int id, const AnsiString& name, const AnsiString& eventFolder, TRunEventServices* event, TRunOwner* owner)
    : id_(id), eventFolder_(eventFolder), name_(name), reportTemplate_("default.xml"), owner_(owner), event_(event)
{
}

TRun::~TRun()
{
    // The hits and competitors go with their lists; neither looks at the other when freed.
    if (hitsLoaded_) {
        SaveHitsFile();
        // The file is final once its run is gone.
        if (platform::TBackgroundFileWriter* writer = HitsFileWriter())
            writer->Settle(GetHitsFileName());
    }
}

void TRun::DeleteAllHits()
{
    // Every list that points into the hits goes with them, so nothing can read a deleted hit.
    runLog_.clear();
    filteredLog_.clear();
    // Detached before the list frees them, so no hit reports a flag or line change back to this
    // run.
    for (const auto& hit : hits_)
        hit->SetKeeper(nullptr);
    hits_.clear();
    // The mark keeps its bits with no hit and known true, which says that no hit carries them.
    startMark_ = TLatestMark{startMark_.bits};
    finishMark_ = TLatestMark{finishMark_.bits};
    startCommands_ = 0;
    finishCommands_ = 0;
    // Every line from the first may now differ, so the next save rebuilds the whole text.
    TouchHitLine(0);
}

TRunCompetitor* TRun::SeatCompetitor(std::unique_ptr<TRunCompetitor> competitor)
{
    competitors_.push_back(std::move(competitor));
    return competitors_.back().get();
}

void TRun::ClearRun()
{
    comments_.clear();
    for (TRunCompetitor* competitor : Competitors())
        competitor->ResetResults();
    // Competitors are reset first because their rows and lap lists point into the hits deleted
    // here.
    DeleteAllHits();
    runState_ = TRunState::None;
    SaveHitsFile();
}

TRunCompetitor* TRun::GetCompetitor(int index) const
{
    // The unsigned cast sends a negative index past the size, so -1 also gives null.
    if (static_cast<unsigned>(index) >= competitors_.size())
        return nullptr;
    return competitors_[static_cast<unsigned>(index)].get();
}

TRunCompetitor* TRun::FindCompetitorByRegistryId(int id) const
{
    for (TRunCompetitor* competitor : Competitors()) {
        if (competitor->GetRegistryId() == id)
            return competitor;
    }
    return nullptr;
}

int TRun::GetLogCount()
{
    // Only the first call reads the file and calculates results; later calls just count.
    if (!hitsLoaded_) {
        LoadHits();
        CalculateResults();
    }
    return static_cast<int>(logFilterOn_ ? filteredLog_.size() : runLog_.size());
}

TRunHit* TRun::GetLogHit(int index) const
{
    const std::vector<TRunHit*>& log = logFilterOn_ ? filteredLog_ : runLog_;
    if (static_cast<unsigned>(index) >= log.size())
        return nullptr;
    return log[static_cast<unsigned>(index)];
}

TDateTime TRun::GetDateTime() const
{
    // Joins the date part of startDate_ with the time-of-day part of startTime_.
    return TDateTime(platform::DateOf(startDate_).Val + platform::TimeOf(startTime_).Val);
}

int TRun::GetQualLapsListItem(int index) const
{
    if (static_cast<unsigned>(index) >= listedLaps_.size())
        return 0;
    return listedLaps_[static_cast<unsigned>(index)];
}

int TRun::GetRunBestSector(int slot) const
{
    if (static_cast<unsigned>(slot) >= static_cast<unsigned>(kSectorSlots))
        return 0;
    return runBestSectors_[slot];
}

int32_t& HitsSaveCounter()
{
    static int32_t counter = 0;
    return counter;
}

platform::TBackgroundFileWriter*& HitsFileWriter()
{
    static platform::TBackgroundFileWriter* writer = nullptr;
    return writer;
}

int32_t& TieBreakColumnKey()
{
    static int32_t key = 0;
    return key;
}
