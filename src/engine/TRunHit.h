#pragma once
// One entry of a run's time-ordered hit list: a transponder passing or a race-control event,
// with the flag word that the run window, the run list view, the feeds and the protocols read.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/strings.h"

class TRunCompetitor;
class TRunHit;

// What holds a hit and must hear when the hit's flag word or another field of its file line
// changes (the run). The hit knows only this, so it needs nothing of the run's own header.
class THitKeeper {
public:
    // Every write to the hit's flag word (THitFlagWord); GUI thread, like the run.
    virtual void HitFlagsWritten(TRunHit& hit, uint32_t before, uint32_t after) = 0;
    // Another field of the hit's file line changed (text, number, registry id).
    virtual void HitLineChanged(const TRunHit& hit) = 0;

protected:
    ~THitKeeper() = default;
};

// A standings snapshot: pointers into the run's hit list, owned by nobody here. Copies share one
// list until one of them is changed, so the hits whose snapshot is the previous hit's (events,
// sector passings) cost a pointer, not a list.
class TStandings {
public:
    using List = std::vector<TRunHit*>;
    TStandings() = default;
    TStandings(std::initializer_list<TRunHit*> entries) : list_(std::make_shared<List>(entries)) {}

    List::const_iterator begin() const { return Read().begin(); }
    List::const_iterator end() const { return Read().end(); }
    size_t Size() const { return list_ ? list_->size() : 0; }
    bool IsEmpty() const { return Size() == 0; }
    TRunHit* operator[](size_t i) const { return (*list_)[i]; }
    operator const List&() const { return Read(); }
    friend bool operator==(const TStandings& a, const TStandings& b) { return a.Read() == b.Read(); }
    friend bool operator==(const TStandings& a, const List& b) { return a.Read() == b; }

    void Clear() { list_.reset(); }
    void Append(TRunHit* hit) { Write().push_back(hit); }
    void Erase(const TRunHit* hit)
    {
        if (std::find(begin(), end(), hit) != end())
            std::erase(Write(), hit);
    }
    // The list to change, this snapshot's own from now on.
    List& Write()
    {
        if (!list_)
            list_ = std::make_shared<List>();
        else if (list_.use_count() > 1)
            list_ = std::make_shared<List>(*list_);
        return *list_;
    }

private:
    const List& Read() const
    {
        static const List kEmpty;
        return list_ ? *list_ : kEmpty;
    }
    std::shared_ptr<List> list_;
};

// The flag word of a hit. It reads as the 32-bit word; every write goes through here, so the run
// that holds the hit hears of it and keeps what it derives from the flags (the start, the finish,
// the lines of its hits file that must be written again).
class THitFlagWord {
public:
    explicit THitFlagWord(TRunHit& hit) : hit_(hit) {}
    THitFlagWord(const THitFlagWord&) = delete;
    THitFlagWord& operator=(const THitFlagWord& other) { return *this = static_cast<uint32_t>(other); }
    operator uint32_t() const { return bits_; }
    THitFlagWord& operator=(uint32_t bits)
    {
        Write(bits);
        return *this;
    }
    THitFlagWord& operator|=(uint32_t bits)
    {
        Write(bits_ | bits);
        return *this;
    }
    THitFlagWord& operator&=(uint32_t bits)
    {
        Write(bits_ & bits);
        return *this;
    }

private:
    void Write(uint32_t bits);
    TRunHit& hit_;
    uint32_t bits_ = 0;
};

// Hit flag word. Commands are recorded by the run window together with their state bit;
// state bits carry the race-control state after the hit; kinds and edits come with the hit;
// derived bits are written by the engine each time the hit is processed.
inline constexpr uint32_t hfWarmUp = 0x4;
inline constexpr uint32_t hfWarmUpCmd = 0x8;
inline constexpr uint32_t hfGreen = 0x10;
inline constexpr uint32_t hfStartCmd = 0x20;
inline constexpr uint32_t hfYellowCmd = 0x40;
inline constexpr uint32_t hfYellow = 0x80;
inline constexpr uint32_t hfRedCmd = 0x100;
inline constexpr uint32_t hfRed = 0x200;
inline constexpr uint32_t hfFinishCmd = 0x400;
inline constexpr uint32_t hfFinished = 0x800;
inline constexpr uint32_t hfPassing = 0x1000;
inline constexpr uint32_t hfUnused2000 = 0x2000;   // meaningless; cleared when a competitor takes the hit
inline constexpr uint32_t hfAfterFinish = 0x4000;
inline constexpr uint32_t hfDeleted = 0x8000;
inline constexpr uint32_t hfManual = 0x10000;
inline constexpr uint32_t hfExcluded = 0x20000;
inline constexpr uint32_t hfClosed = 0x40000;
inline constexpr uint32_t hfLeaderLap = 0x80000;
inline constexpr uint32_t hfTimeOver = 0x100000;
inline constexpr uint32_t hfIgnored = 0x200000;
inline constexpr uint32_t hfSector = 0x400000;
inline constexpr uint32_t hfPitIn = 0x800000;
inline constexpr uint32_t hfPitOut = 0x1000000;
inline constexpr uint32_t hfCurrentSector = 0x2000000;
inline constexpr uint32_t hfRepeatedStart = 0x4000000;
inline constexpr uint32_t hfPitToggle = 0x8000000;

// The five race-control state bits.
inline constexpr uint32_t hfStateMask = hfWarmUp | hfGreen | hfYellow | hfRed | hfFinished;

// Loop word: bits 4-6 name the timing loop, bit 7 is the pit toggle.
inline constexpr uint32_t kLoopToggleBit = 0x80;
inline constexpr int LoopCode(uint32_t loopWord) { return static_cast<int>((loopWord >> 4) & 7u); }
enum TLoopCode : int {
    lcLine = 0,
    lcSector1 = 1,
    lcSector2 = 2,
    lcSector3 = 3,
    lcPitIn = 4,
    lcPitOut = 5,
    lcSectorByOrder = 6,
    lcNotCounted = 7,
};

// Column ids of the run log (the run window's log list carries them as tags); sector column n is -n.
enum TRunLogColumn : int {
    rlcPosition = 10001,
    rlcNumber = 10002,
    rlcName = 10003,
    rlcLapTime = 10004,
    rlcLap = 10005,
    rlcClockTime = 10006,
    rlcVoltage = 10007,
    rlcTransponder = 10008,
};

inline constexpr int kSectorSlots = 16;

class TRunHit {
public:
    explicit TRunHit(uint64_t time);
    ~TRunHit() = default;
    TRunHit(const TRunHit&) = delete;
    TRunHit& operator=(const TRunHit&) = delete;

    // The text, number and registry id stand in the hit's line of the hits file: a change tells the
    // run, as a flag write does, so that its next save writes the line again.
    const AnsiString& GetText() const { return text_; }
    void SetText(const AnsiString& text) { LineField(text_, text); }
    int GetNumber() const { return number_; }
    void SetNumber(int number) { LineField(number_, number); }
    int GetRegistryId() const { return registryId_; }
    void SetRegistryId(int id) { LineField(registryId_, id); }
    int GetLeaderLap() const { return leaderLap_; }
    void SetLeaderLap(int lap) { leaderLap_ = lap; }
    int GetReserved() const { return reserved_; }

    bool Has(uint32_t bits) const { return (flags & bits) != 0; }

    AnsiString GetNumberText() const;
    AnsiString GetTransponderText() const;
    AnsiString GetVoltageText() const;
    AnsiString GetClockTimeText() const;
    AnsiString GetPositionText() const;
    // The run log's cells that need the competitor (lap and sector labels, sector cells, best-time
    // colours) are built above both classes, in RunLogCells.h.

    // What holds the hit (its run) and hears of its flag and line writes; null for a hit of no run.
    THitKeeper* GetKeeper() const { return keeper_; }
    void SetKeeper(THitKeeper* keeper) { keeper_ = keeper; }

    // Enters this hit into its own standings snapshot and numbers the entries that have no position.
    void UpdateStandings();

    // Fields the engine reads and writes directly.
    int32_t position = 0;
    int32_t lapTime = 0;
    TStandings standings;
    int32_t index = -1;
    int32_t transponder = 0;
    int32_t sectorCount = 0;
    int32_t sectorTimes[kSectorSlots] = {};
    int32_t sectorIndex = 0;
    int32_t lapInProgress = 0;
    int32_t lapNumber = 0;
    uint64_t time = 0;
    THitFlagWord flags{*this};
    int32_t loop = 0;
    int32_t voltage = 0;
    TRunCompetitor* competitor = nullptr;

private:
    template <typename T>
    void LineField(T& field, const T& value)
    {
        if (field == value) return;
        field = value;
        LineChanged();
    }
    void LineChanged();

    THitKeeper* keeper_ = nullptr;

    int32_t reserved_ = -1;
    int32_t number_ = 0;
    int32_t registryId_ = -1;
    AnsiString text_;
    int32_t leaderLap_ = 0;
};

// A duration as "h:mm:ss.zzz", "m:ss.zzz" or "ss.zzz"; empty for 0.
AnsiString FormatLapTime(uint32_t ms);

// Standings order of passings: more laps (or lap in progress), more sectors, earlier time.
bool CompareStandingEntries(const TRunHit* a, const TRunHit* b);
