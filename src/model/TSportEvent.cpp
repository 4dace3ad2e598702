#include "model/TSportEvent.h"

#include <algorithm>

#include "engine/TRun.h"
#include "model/IEventFiles.h"
#include "model/TClassInfo.h"
#include "model/TCompetitorInfo.h"
#include "model/TComplexProtocol.h"
#include "model/TGroup.h"
#include "model/TPointsSchemas.h"
#include "platform/leftovers.h"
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
    : pointsSchemas_(std::make_unique<TPointsSchemas>(DataFolderOf(eventsFolder))), owner_(owner)
{
    name_ = name;
    folder_ = folder;
    // Event folders from another system may spell the file name in another case.
    eventFilePath_ = platform::FindNoCase(folder_, "default.evt");
    platform::CreateDirectory(folder_); // an existing folder is reused; a failure is ignored
    // Writes killed midway left their temporary files; one still going on (another program on this
    // folder) keeps its own.
    platform::RemoveTemporaries(folder_, IsFolderFileName);
    // A bad date in the file, or a file that gives nothing (EEventFileNotRead), leaves the
    // constructor; what was built so far goes with its lists. An entry that is there but cannot be
    // opened (a dangling symlink) is read too, so that it is known and never replaced.
    if (platform::EntryExists(eventFilePath_)) Load(AnsiString());
}

TSportEvent::TSportEvent(TReadCheck) : pointsSchemas_(std::make_unique<TPointsSchemas>(AnsiString())), savesItself_(false) {}

bool TSportEvent::IsReadable(const AnsiString& eventFilePath) { return CountContent(eventFilePath).has_value(); }

std::optional<TSportEvent::TContentCount> TSportEvent::CountContent(const AnsiString& eventFilePath)
{
    TSportEvent check{TReadCheck{}};
    try {
        check.Load(eventFilePath);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
    TContentCount count;
    count.groups = check.GetGroupCount();
    for (const auto& group : check.groups_) count.runs += group->GetRunsCount();
    return count;
}

bool TSportEvent::IsFolderFileName(const std::string& name)
{
    const std::string key = platform::NameKeyNoCase(name);
    return key == "default.evt" || key == "default.reg" || key == "default.tmp" || TRun::RunIdOfHitsFileName(name).has_value();
}

bool TSportEvent::IsLeftOverTemporary(const std::string& name)
{
    const std::string of = platform::TemporaryOf(name);
    return !of.empty() && IsFolderFileName(of);
}

TSportEvent::~TSportEvent()
{
    AnnounceClose();
    try {
        Save(AnsiString(), false);
    } catch (...) {
        // Saving reports nothing; a destructor must not throw either.
    }
}

void TSportEvent::AnnounceClose()
{
    if (closeAnnounced_) return;
    closeAnnounced_ = true;
    if (notices_) notices_->EventAboutToClose(*this);
}

void TSportEvent::AnnounceRunAboutToGo(TRun& run)
{
    if (notices_) notices_->RunAboutToGo(run);
}

void TSportEvent::CompetitorAboutToGo(TRunCompetitor& competitor)
{
    if (notices_) notices_->CompetitorAboutToGo(competitor);
}

void TSportEvent::ReleaseContent()
{
    // The runs go with their groups: nothing may keep pointing at them.
    for (const auto& group : groups_) {
        for (int r = 0; r < group->GetRunsCount(); ++r) AnnounceRunAboutToGo(*group->GetRun(r));
        if (notices_) notices_->GroupAboutToGo(*group);
    }
    activeRun_ = nullptr;
    schedule_.clear();
    for (TFreeCompetitor& pilot : freeCompetitors_) pilot.runs.clear();
    groups_.clear();
    classes_.clear();
    competitors_.clear();
    protocols_.clear();
}

void TSportEvent::Load(const AnsiString& path)
{
    std::lock_guard guard(lock_);
    if (!path.empty()) eventFilePath_ = path;
    EventFiles().Load(*this);
}

bool TSportEvent::Save(const AnsiString& path, bool headerOnly)
{
    // A check's event writes nothing, whoever asks it to save (its destructor, a run it read).
    if (!savesItself_) return true;
    if (!path.empty()) eventFilePath_ = path;
    std::lock_guard guard(lock_);
    return EventFiles().Save(*this, headerOnly);
}

Dravik::TGroup* TSportEvent::AddGroup(const AnsiString& name)
{
    std::set<int32_t> taken;
    for (const auto& group : groups_) taken.insert(group->GetId());
    const std::optional<int32_t> id = TakeNewRecordId(nextGroupId_, 0, taken);
    if (!id) {
        RefuseForNoIdLeft();
        return nullptr;
    }
    groups_.push_back(std::make_unique<Dravik::TGroup>(*id, name, folder_, this));
    Dravik::TGroup* group = groups_.back().get();
    Save(AnsiString(), false);
    return group;
}

void TSportEvent::DeleteGroup(Dravik::TGroup* group)
{
    auto it = std::find_if(groups_.begin(), groups_.end(), [group](const auto& held) { return held.get() == group; });
    if (it == groups_.end()) return;
    // Whatever holds the group or one of its runs lets go first.
    for (int r = 0; r < group->GetRunsCount(); ++r) AnnounceRunAboutToGo(*group->GetRun(r));
    if (notices_) notices_->GroupAboutToGo(*group);
    // The active run must never outlive its group.
    if (activeRun_ && group->HasRun(activeRun_)) activeRun_ = nullptr;
    for (int r = 0; r < group->GetRunsCount(); ++r) ForgetRun(group->GetRun(r));
    groups_.erase(it); // frees the group and its runs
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
    return groups_[index].get();
}

TRun* TSportEvent::AddRun(Dravik::TGroup* group, const AnsiString& name)
{
    if (!group) return nullptr;
    const std::optional<int32_t> id = NextFreeRunId();
    if (!id) {
        RefuseForNoIdLeft();
        return nullptr;
    }
    // A low id taken when none was left above keeps the counter where it is.
    lastRunId_ = std::max<TNextId>(lastRunId_, *id);
    return group->AddRun(*id, name);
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
