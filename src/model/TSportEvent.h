#pragma once
// The open event: header, registry of classes and competitors, groups of runs and points schemas,
// kept in one event folder. Used on the GUI thread only.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/TEventNotices.h"
#include "engine/TPointerView.h"
#include "engine/TRunEventServices.h"
#include "model/RecordIds.h"
#include "model/TFreeCompetitor.h"
#include "model/TScheduleItem.h"
#include "platform/datetime.h"
#include "platform/strings.h"
#include "platform/window_handle.h"

class TClassInfo;
class TComplexProtocol;
class TCompetitorInfo;
class TPointsSchemas;
class TPrintPreview;
class TRun;
namespace Dravik {
class TGroup;
}

// Raised by reading an event whose event file is there but gives nothing this program can hold: it
// cannot be opened (a dangling symlink), holds not one line of ours, or its reading took far less
// than it holds. The file is left as it is. A conversion error, as an impossible date is: whoever
// refuses an event that cannot be read refuses this one alike.
class EEventFileNotRead : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// The event is what its runs ask for registry look-ups and saving (TRunEventServices).
class TSportEvent final : public TRunEventServices {
public:
    // name: the event name (may hold several lines); eventsFolder: the folder of all event folders,
    // from which the data folder of the points file is derived; folder: the event's own folder.
    TSportEvent(const AnsiString& name, const AnsiString& eventsFolder, HWND owner, const AnsiString& folder);
    // Saves once more; then everything the event owns goes with its lists (the groups, with their
    // runs, first).
    ~TSportEvent();
    TSportEvent(const TSportEvent&) = delete;
    TSportEvent& operator=(const TSportEvent&) = delete;

    // Whether the event file reads as the event reads its own (with the registry file and the hits
    // files of its folder): false when it holds an impossible date or time, or gives nothing this
    // program can hold (EEventFileNotRead). It is read into an event of its own that never saves:
    // nothing is written and no folder is made.
    [[nodiscard]] static bool IsReadable(const AnsiString& eventFilePath);
    // What IsReadable reads from an event file: its groups and their runs; none when it cannot be read.
    struct TContentCount {
        int groups = 0;
        int runs = 0;
    };
    [[nodiscard]] static std::optional<TContentCount> CountContent(const AnsiString& eventFilePath);

    // A name the event writes in its folder (any letter case): the event file, the registry, the
    // header-only file of a carry-over, a run's hits file.
    static bool IsFolderFileName(const std::string& name);
    // A temporary file that a write of one of those left when the program was killed.
    static bool IsLeftOverTemporary(const std::string& name);

    // An empty path keeps the current event file path.
    void Load(const AnsiString& path);
    // False when a file could not be written (a full disk): the old file stays, what changed is only
    // in memory until a later save works. Every outcome goes to platform::SaveFailures().
    bool Save(const AnsiString& path, bool headerOnly);

    // Groups. Adding a group or a run refuses with a message (null) when no id is left.
    Dravik::TGroup* AddGroup(const AnsiString& name);
    void DeleteGroup(Dravik::TGroup* group);
    int GetGroupCount() const { return static_cast<int>(groups_.size()); }
    // Null outside the list.
    Dravik::TGroup* GetGroup(int index) const;
    TRun* AddRun(Dravik::TGroup* group, const AnsiString& name);
    TRun* GetActiveRun() const { return activeRun_; }
    void SetActiveRun(TRun* run) { activeRun_ = run; }
    // A run about to be deleted leaves the schedule rows and the free competitors' runs lists.
    void ForgetRun(const TRun* run);

    // Where the event announces, before it happens, that a run, a group or a run competitor goes
    // and that the event closes (null: nowhere). The event's owner sets it; the destructor makes
    // the close announcement unless CloseNotice was made already.
    void SetNotices(TEventNotices* notices) { notices_ = notices; }
    TEventNotices* GetNotices() const { return notices_; }
    void AnnounceRunAboutToGo(TRun& run);
    // Tells the observers the event closes (once); they let go of everything in it.
    void AnnounceClose();

    // Header; nothing here saves.
    AnsiString GetName() const { return name_; }
    void SetName(const AnsiString& v) { name_ = v; }
    AnsiString GetPlace() const { return place_; }
    void SetPlace(const AnsiString& v) { place_ = v; }
    AnsiString GetOrganizer() const { return organizer_; }
    void SetOrganizer(const AnsiString& v) { organizer_ = v; }
    AnsiString GetRaceChief() const { return raceChief_; }
    void SetRaceChief(const AnsiString& v) { raceChief_ = v; }
    AnsiString GetMainArbiter() const { return mainArbiter_; }
    void SetMainArbiter(const AnsiString& v) { mainArbiter_ = v; }
    AnsiString GetMainSecretary() const { return mainSecretary_; }
    void SetMainSecretary(const AnsiString& v) { mainSecretary_ = v; }
    void SetDates(TDateTime start, TDateTime end)
    {
        startDate_ = start;
        endDate_ = end;
    }
    TDateTime GetStartDate() const { return startDate_; }
    TDateTime GetEndDate() const { return endDate_; }
    AnsiString GetFolder() const { return folder_; }
    AnsiString GetEventFilePath() const { return eventFilePath_; }
    // Empty outside the list.
    AnsiString GetMarshal(int index) const;
    // A negative index appends; any other pads the list with empty marshals up to the index.
    void SetMarshal(int index, const AnsiString& marshal);
    int GetMarshalCount() const { return static_cast<int>(marshals_.size()); }
    HWND GetOwner() const { return owner_; }
    TPointsSchemas* GetPointsSchemas() const { return pointsSchemas_.get(); }

    // Classes.
    // The new class's id, never negative; -1 (after a message) when no id is left.
    int32_t AddClass(const AnsiString& name);
    TClassInfo* GetClass(int index) const;
    TClassInfo* FindClassById(int32_t id) const;
    int SortClasses();
    // column: 1 name, 2 short name, 4 points scheme (schemeIndex into the points schemas). An empty
    // or blank name is refused with a message: -1, nothing changed.
    int32_t SetClassField(int index, const AnsiString& text, int column, int schemeIndex);
    // What the class name and the number columns of the registry take.
    static bool IsClassName(const AnsiString& text);
    static bool ReadRegistryNumber(const AnsiString& text, int32_t& number);
    int32_t DeleteClass(int index);
    AnsiString GetClassName(int32_t id) const;
    AnsiString GetClassShortName(int32_t id) const override;

    // Competitors.
    // False (after a message) when no id is left.
    bool AddCompetitor();
    int GetCompetitorCount() const { return static_cast<int>(competitors_.size()); }
    TCompetitorInfo* GetCompetitor(int index) const;
    int IndexOfCompetitor(int32_t id) const;
    // Answer only when exactly one competitor matches.
    TCompetitorInfo* FindCompetitorById(int32_t id) const;
    TCompetitorInfo* FindCompetitorByTransponder(int32_t transponder) const;
    // column: 1 start number, 2 full name, 3 model, 4 class (classIndex into the classes), 5 transponder.
    int32_t SetCompetitorField(int index, const AnsiString& text, int column, int classIndex);
    void CheckTransponderDuplicates(int32_t transponder, HWND parent) const;
    void SortCompetitors(int column);
    // Takes the competitor out of every run that lets it go, then out of the registry; saves.
    void DeleteCompetitor(int index);
    bool IsCompetitorInRuns(int32_t id) const;
    // Refreshes the competitor from its record in every run that seats it; does not save.
    void UpdateCompetitorInRuns(int32_t id);

    // Free competitors (pilots); nothing here saves. Adding one is refused with a message (false)
    // when no id is left.
    bool NewFreeCompetitor();
    bool AddFreeCompetitor(const AnsiString& name);
    int GetFreeCompetitorCount() const { return static_cast<int>(freeCompetitors_.size()); }
    // Null outside the list.
    TFreeCompetitor* GetFreeCompetitor(int index);
    // Seats that held the pilot become empty seats (no name, no pilot id).
    int DeleteFreeCompetitor(int index);
    void SetFreeCompetitorName(int index, const AnsiString& name);
    // mode 1: by name; 2 and up: by result in the series of run; anything else: unchanged.
    void SortFreeCompetitors(int mode, const TRun* run);

    // Protocol definitions.
    TComplexProtocol* AddProtocol(const AnsiString& name);
    int GetProtocolCount() const { return static_cast<int>(protocols_.size()); }
    TComplexProtocol* GetProtocol(int index) const;
    AnsiString GetProtocolName(int index) const;
    void SetProtocolName(int index, const AnsiString& name);
    void DeleteProtocol(int index);

    // The first run with this id, groups in list order; null when none.
    TRun* FindRunById(int32_t id) const;

    // Schedule (TSportEventSchedule.cpp): a snapshot of every run by start, rebuilt on demand; rows
    // outside the list give null and empty texts.
    void RebuildSchedule();
    int GetScheduleCount() const { return static_cast<int>(schedule_.size()); }
    const TScheduleItem* GetScheduleItem(int index) const;
    TRun* GetScheduleRun(int index) const;
    AnsiString GetScheduleTimeText(int index) const;
    AnsiString GetScheduleRunName(int index) const;
    AnsiString GetScheduleGroupName(int index) const;
    // The group name of the first row that holds this run; empty when none does.
    AnsiString GetRunGroupName(const TRun* run) const;
    // Draws the schedule as one portrait page, a complete new document of the preview.
    void PrintSchedule(TPrintPreview* preview) const;

    // What a run asks of its event.
    bool FindRegisteredByTransponder(int32_t transponder, TRunRegistryEntry& out) const override;
    bool FindRegisteredById(int32_t id, TRunRegistryEntry& out) const override;
    void SaveEvent() override { Save(AnsiString(), false); }
    // The owner of every run of the event is one of its groups.
    AnsiString GetGroupName(const TRunOwner* owner) const override;
    bool FindClassPointsScheme(int32_t classId, int32_t& schemeId) const override;
    float GetSchemePoints(int32_t schemeId, int placeIndex) const override;
    bool FindClassShortName(int32_t classId, UnicodeString& shortName) const override;
    void CompetitorAboutToGo(TRunCompetitor& competitor) override;

private:
    friend class TEventFiles; // reads and writes the whole event

    // The event IsReadable reads into: no folder, no points file, and it never saves.
    struct TReadCheck {};
    explicit TSportEvent(TReadCheck);

    // Gives a class a short name that no other class has: its base, else base2, base3, ...
    void MakeUniqueShortName(int index);
    // Frees the registry, the groups with their runs and the protocol definitions, and forgets
    // everything that pointed at the runs, before the event is read anew.
    void ReleaseContent();
    // Tells the operator that a new record got no id; always false.
    bool RefuseForNoIdLeft() const;
    // The id for a new run (NewRecordId from 1 up): one that no run holds, no protocol names as a
    // source and no entry of the event folder is named for as a hits file (one copied in since the
    // event was read, named in another case, a FIFO, a folder or a link to nowhere).
    std::optional<int32_t> NextFreeRunId() const;
    // The registry ids that the entries of every run hold: no new competitor takes one, or the entry
    // would be taken for him (a registry that could not be read holds none of them).
    std::set<int32_t> RegistryIdsOfRunEntries() const;
    // After reading: a group or run whose id an earlier one of the file holds gets a fresh id, so that
    // two runs never share a hits file. The first keeps the id, its file and what names it.
    void GiveRepeatedIdsFreshOnes();

    std::recursive_mutex lock_; // a thread that holds it may take it again, as a Win32 mutex allows
    TNextId nextGroupId_ = 0;
    TNextId lastRunId_ = 0;   // the last run id handed out or read: a new run gets the one above
    TNextId nextClassId_ = 0;
    TNextId nextCompetitorId_ = 0;
    TDateTime startDate_;
    TDateTime endDate_;
    AnsiString organizer_;
    AnsiString name_;
    AnsiString folder_;
    AnsiString eventFilePath_;
    // Files of the folder that are there but gave nothing this program reads (unopenable, a dangling
    // symlink among them, not one line of ours, or read far short of what they hold): saves leave
    // them as they are, so opening such an event never empties them.
    std::vector<std::string> filesNotRead_;
    AnsiString raceChief_;
    AnsiString mainArbiter_;
    AnsiString mainSecretary_;
    AnsiString place_;
    // What the event owns. Members go in reverse order, so the groups (and their runs, which may
    // ask the event for names and the registry) go first, while everything else is still there.
    std::unique_ptr<TPointsSchemas> pointsSchemas_;
    TOwnedList<TClassInfo> classes_;
    TOwnedList<TCompetitorInfo> competitors_;
    TOwnedList<TComplexProtocol> protocols_;
    std::vector<AnsiString> marshals_;
    HWND owner_ = nullptr;
    std::vector<TFreeCompetitor> freeCompetitors_;
    TNextId nextFreeCompetitorId_ = 1;
    TRun* activeRun_ = nullptr;                           // into a group's runs
    TEventNotices* notices_ = nullptr;
    bool closeAnnounced_ = false;
    bool savesItself_ = true;   // false only for IsReadable's event
    std::vector<std::unique_ptr<TScheduleItem>> schedule_;   // snapshot rows naming runs
    TOwnedList<Dravik::TGroup> groups_;
};
