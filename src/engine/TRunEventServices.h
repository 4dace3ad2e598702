#pragma once
// What a run asks of its event. The event model implements it (its event class derives from it);
// the engine never sees the model's classes, so the engine does not depend on the model.
#include <cstdint>

#include "platform/strings.h"

class TRunCompetitor;

// What holds a run, as the engine sees it: the event model's group derives from it. A run keeps
// its owner only to hand it back to its event services (the group's name); it never looks inside.
class TRunOwner {
protected:
    TRunOwner() = default;
    ~TRunOwner() = default;
};

// A registered competitor as the run needs it; texts already in the system code page.
struct TRunRegistryEntry {
    int32_t id = 0;
    int32_t number = 0;
    AnsiString name;    // full name
    AnsiString model;
    int32_t classId = -1;
    int32_t transponder = 0;
};

class TRunEventServices {
public:
    // The one registered competitor with this transponder; false when none or several hold it.
    virtual bool FindRegisteredByTransponder(int32_t transponder, TRunRegistryEntry& out) const = 0;
    // The one registered competitor with this id; false when none or several hold it.
    virtual bool FindRegisteredById(int32_t id, TRunRegistryEntry& out) const = 0;
    // Saves the whole event to its current path (not header-only).
    virtual void SaveEvent() = 0;
    // The name of the group that owns a run of this event; empty for null.
    virtual AnsiString GetGroupName(const TRunOwner* owner) const = 0;
    // The points scheme id of the class with this id (-1: none); false when there is no such class.
    virtual bool FindClassPointsScheme(int32_t classId, int32_t& schemeId) const
    {
        (void)classId;
        (void)schemeId;
        return false;
    }
    // Points for place index placeIndex (0 = first) of the scheme; 0 for an unknown scheme or place.
    virtual float GetSchemePoints(int32_t schemeId, int placeIndex) const
    {
        (void)schemeId;
        (void)placeIndex;
        return 0.0f;
    }
    // The short name of the class with this id; false when there is no such class.
    virtual bool FindClassShortName(int32_t classId, UnicodeString& shortName) const
    {
        (void)classId;
        (void)shortName;
        return false;
    }
    // The short name as the event's lists show it: empty for "no class" (-1), a marker text for an
    // unknown class.
    virtual AnsiString GetClassShortName(int32_t classId) const
    {
        (void)classId;
        return AnsiString();
    }
    // A competitor of one of the event's runs is about to be freed while its run lives; the event
    // announces it to whatever holds a pointer to it.
    virtual void CompetitorAboutToGo(TRunCompetitor& competitor) { (void)competitor; }

protected:
    ~TRunEventServices() = default;
};
