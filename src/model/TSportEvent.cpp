#include "model/TSportEvent.h"

#include <algorithm>

#include "model/IEventFiles.h"
#include "model/TClassInfo.h"
#include "model/TCompetitorInfo.h"
#include "model/TComplexProtocol.h"
#include "model/TGroup.h"
#include "model/TPointsSchemas.h"
#include "platform/paths.h"

namespace {

// The data folder is the events folder cut before its first "/Event".
AnsiString DataFolderOf(const AnsiString& eventsFolder)
{
    const size_t at = eventsFolder.find("/Event");
    return at == AnsiString::npos ? AnsiString() : eventsFolder.substr(0, at);
}

} // namespace

TSportEvent::TSportEvent(const AnsiString& name, const AnsiString& eventsFolder, HWND owner, const AnsiString& folder)
    : owner_(owner)
{
    name_ = name;
    pointsSchemas_ = new TPointsSchemas(DataFolderOf(eventsFolder));
    folder_ = folder;
    // Event folders from another system may spell the file name in another case.
    eventFilePath_ = platform::FindNoCase(folder_, "default.evt");
    platform::CreateDirectory(folder_); // an existing folder is reused; a failure is ignored
    if (platform::FileExists(eventFilePath_)) {
        try {
            Load(AnsiString());
        } catch (...) {
            // A bad date in the file leaves the constructor: free what is built so far.
            delete pointsSchemas_;
            for (Dravik::TGroup* g : groups_) delete g;
            for (TClassInfo* c : classes_) delete c;
            for (TCompetitorInfo* c : competitors_) delete c;
            for (TComplexProtocol* p : protocols_) delete p;
            throw;
        }
    }
}

TSportEvent::~TSportEvent()
{
    try {
        Save(AnsiString(), false);
    } catch (...) {
        // Saving reports nothing; a destructor must not throw either.
    }
    delete pointsSchemas_;
    activeRun_ = nullptr;
    for (Dravik::TGroup* g : groups_) delete g;
    for (TClassInfo* c : classes_) delete c;
    for (TCompetitorInfo* c : competitors_) delete c;
    for (TComplexProtocol* p : protocols_) delete p;
}

void TSportEvent::Load(const AnsiString& path)
{
    std::lock_guard guard(lock_);
    if (!path.empty()) eventFilePath_ = path;
    EventFiles().Load(*this);
}

void TSportEvent::Save(const AnsiString& path, bool headerOnly)
{
    if (!path.empty()) eventFilePath_ = path;
    std::lock_guard guard(lock_);
    EventFiles().Save(*this, headerOnly);
}

Dravik::TGroup* TSportEvent::AddGroup(const AnsiString& name)
{
    auto* group = new Dravik::TGroup(nextGroupId_++, name, folder_, this);
    groups_.push_back(group);
    Save(AnsiString(), false);
    return group;
}

void TSportEvent::DeleteGroup(Dravik::TGroup* group)
{
    auto it = std::find(groups_.begin(), groups_.end(), group);
    if (it == groups_.end()) return;
    // The active run must never outlive its group.
    if (activeRun_ && group->HasRun(activeRun_)) activeRun_ = nullptr;
    for (int r = 0; r < group->GetRunsCount(); ++r) ForgetRun(group->GetRun(r));
    groups_.erase(it);
    delete group;
    Save(AnsiString(), false);
}

void TSportEvent::ForgetRun(const TRun* run)
{
    std::erase_if(schedule_, [run](const std::unique_ptr<TScheduleItem>& row) { return row->GetRun() == run; });
    for (TFreeCompetitor& pilot : freeCompetitors_) std::erase(pilot.runs, run);
}

Dravik::TGroup* TSportEvent::GetGroup(int index) const
{
    if (static_cast<unsigned>(index) >= groups_.size()) return nullptr;
    return groups_[index];
}

TRun* TSportEvent::AddRun(Dravik::TGroup* group, const AnsiString& name)
{
    if (!group) return nullptr;
    return group->AddRun(++lastRunId_, name);
}

AnsiString TSportEvent::GetMarshal(int index) const
{
    if (static_cast<unsigned>(index) >= marshals_.size()) return AnsiString();
    return marshals_[index];
}

void TSportEvent::SetMarshal(int index, const AnsiString& marshal)
{
    if (index < 0) {
        marshals_.push_back(marshal);
        return;
    }
    if (marshals_.size() <= static_cast<size_t>(index)) marshals_.resize(static_cast<size_t>(index) + 1);
    marshals_[index] = marshal;
}
