#pragma once
// A small event for engine tests: a registry of competitors, a save counter and group names by
// run owner.
#include <map>
#include <vector>

#include "engine/TEventNotices.h"
#include "engine/TRunEventServices.h"
#include "platform/strings.h"

namespace testsupport {

// An owner of runs, as the model's group is one.
struct FakeRunOwner : TRunOwner {};

class FakeRunEvent : public TRunEventServices {
public:
    std::vector<TRunRegistryEntry> registry;
    std::vector<int32_t> transponders;   // one per registry entry; what a look-up answers
    std::map<const TRunOwner*, AnsiString> groupNames;
    std::map<int32_t, UnicodeString> classShortNames;   // the event's classes by id
    int saves = 0;
    // Where the event announces a run competitor about to go (null: nowhere).
    TEventNotices* notices = nullptr;

    void Register(const TRunRegistryEntry& entry, int32_t transponder)
    {
        registry.push_back(entry);
        transponders.push_back(transponder);
    }

    bool FindRegisteredByTransponder(int32_t transponder, TRunRegistryEntry& out) const override
    {
        return FindOne([&](size_t i) { return transponders[i] == transponder; }, out);
    }
    bool FindRegisteredById(int32_t id, TRunRegistryEntry& out) const override
    {
        return FindOne([&](size_t i) { return registry[i].id == id; }, out);
    }
    void SaveEvent() override { ++saves; }
    void CompetitorAboutToGo(TRunCompetitor& competitor) override 
    {
        if (notices) notices->CompetitorAboutToGo(competitor);
    }
    AnsiString GetGroupName(const TRunOwner* owner) const override
    {
        auto it = groupNames.find(owner);
        return it == groupNames.end() ? AnsiString() : it->second;
    }

    bool FindClassShortName(int32_t classId, UnicodeString& shortName) const override
    {
        auto it = classShortNames.find(classId);
        if (it == classShortNames.end())
            return false;
        shortName = it->second;
        return true;
    }
    AnsiString GetClassShortName(int32_t classId) const override
    {
        if (classId == -1)
            return AnsiString();
        UnicodeString shortName;
        return FindClassShortName(classId, shortName) ? platform::Utf16ToCp1251(shortName) : AnsiString("UNKNWN");
    }

private:
    // Answers only when exactly one record matches, as the event's registry does.
    template <typename Match>
    bool FindOne(Match match, TRunRegistryEntry& out) const
    {
        int found = -1;
        for (size_t i = 0; i < registry.size(); ++i) {
            if (!match(i))
                continue;
            if (found >= 0)
                return false;
            found = static_cast<int>(i);
        }
        if (found < 0)
            return false;
        out = registry[static_cast<size_t>(found)];
        out.transponder = transponders[static_cast<size_t>(found)];
        return true;
    }
};

} // namespace testsupport
