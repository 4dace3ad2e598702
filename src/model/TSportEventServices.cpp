// What the event gives its runs (TRunEventServices): its registry, classes and points schemes as a run
// asks for them. Nothing here reads a run, so these calls from the engine lead back to no run code.
#include "model/TClassInfo.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TPointsSchemas.h"
#include "model/TSportEvent.h"

namespace {

bool FillEntry(const TCompetitorInfo* c, TRunRegistryEntry& out)
{
    if (!c) return false;
    out.id = c->GetId();
    out.number = c->GetNumber();
    out.name = platform::Utf16ToCp1251(c->GetName());
    out.model = platform::Utf16ToCp1251(c->GetModel());
    out.classId = c->GetClassId();
    out.transponder = c->GetTransponder();
    return true;
}

} // namespace

bool TSportEvent::FindRegisteredByTransponder(int32_t transponder, TRunRegistryEntry& out) const
{
    return FillEntry(FindCompetitorByTransponder(transponder), out);
}

bool TSportEvent::FindRegisteredById(int32_t id, TRunRegistryEntry& out) const
{
    return FillEntry(FindCompetitorById(id), out);
}

AnsiString TSportEvent::GetGroupName(const TRunOwner* owner) const
{
    // Runs of the event are made only by its groups (TGroup::AddRun), each the owner of its runs.
    return owner ? static_cast<const Dravik::TGroup*>(owner)->GetName() : AnsiString();
}

bool TSportEvent::FindClassPointsScheme(int32_t classId, int32_t& schemeId) const
{
    const TClassInfo* cls = FindClassById(classId);
    if (!cls) return false;
    schemeId = cls->GetPointsSchemeId();
    return true;
}

bool TSportEvent::FindClassShortName(int32_t classId, UnicodeString& shortName) const
{
    const TClassInfo* cls = FindClassById(classId);
    if (!cls) return false;
    shortName = cls->GetShortName();
    return true;
}

float TSportEvent::GetSchemePoints(int32_t schemeId, int placeIndex) const
{
    return pointsSchemas_ ? pointsSchemas_->GetPoints(schemeId, placeIndex) : 0.0f;
}
