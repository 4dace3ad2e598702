#pragma once
// A group of runs: one stage of the event (practice, qualification, a class's race). It owns its
// runs and hands each the event folder, the event and itself as the run's owner.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/TPointerView.h"
#include "engine/TRunEventServices.h"
#include "platform/strings.h"

class TRun;
class TSportEvent;
namespace platform {
class TextReader;
class TextWriter;
}

namespace Dravik {

class TGroup : public TRunOwner {
public:
    TGroup(int32_t id, const AnsiString& name, const AnsiString& eventFolder, TSportEvent* event);
    ~TGroup();
    TGroup(const TGroup&) = delete;
    TGroup& operator=(const TGroup&) = delete;

    int32_t GetId() const { return id_; }
    // Set only by the event's reader, to a group id the file repeats.
    void SetId(int32_t id) { id_ = id; }
    int GetRunsCount() const { return static_cast<int>(runs_.size()); }
    // Throws std::out_of_range outside the list.
    TRun* GetRun(int index) const { return runs_.at(static_cast<size_t>(static_cast<unsigned>(index))).get(); }
    AnsiString GetName() const { return name_; }
    void SetName(const AnsiString& name) { name_ = name; }
    // The run found open when the group was read from the event file, or null.
    TRun* GetActiveRun() const { return activeRun_; }
    // Set only by the reader of the group's section.
    void SetActiveRun(TRun* run) { activeRun_ = run; }
    TSportEvent* GetEvent() const { return event_; }
    AnsiString GetEventFolder() const { return eventFolder_; }

    TRun* AddRun(int32_t id, const AnsiString& name);
    // Takes only a run of this group; clears the group's and the event's active run when it is this run,
    // and the event's other references to it, then frees it.
    void DeleteRun(TRun* run);
    bool HasRun(const TRun* run) const;
    int32_t GetMaxRunId() const;
    // By start date and time; runs with equal start keep no defined order.
    void SortRunsByStart();

    // The group's section of the event file (TGroupSection.cpp). Load reads from the line after
    // "GROUPID:" up to and including "ENDGROUP".
    void Save(platform::TextWriter& file) const;
    void Load(platform::TextReader& file);

private:
    int32_t id_;
    AnsiString name_;
    AnsiString eventFolder_;
    TOwnedList<TRun> runs_;
    TSportEvent* event_;
    TRun* activeRun_ = nullptr;
};

} // namespace Dravik
