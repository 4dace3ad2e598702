#pragma once
// A competitor class of the event's registry.
#include <cstdint>

#include "platform/strings.h"

class TClassInfo {
public:
    TClassInfo(const UnicodeString& name, int32_t id);

    int32_t GetId() const { return id_; }
    const UnicodeString& GetName() const { return name_; }
    // A short name typed by hand survives a new name; a derived one follows it.
    void SetName(const UnicodeString& name);
    const UnicodeString& GetShortName() const { return shortName_; }
    void SetShortName(const UnicodeString& shortName, int32_t manual);
    int32_t GetShortNameManual() const { return shortNameManual_; }
    // Derives the short name from the name: its first character and the first character of every
    // further word (a word that starts at the second position adds nothing).
    void MakeShortName();
    int32_t GetPointsSchemeId() const { return pointsSchemeId_; }
    void SetPointsSchemeId(int32_t id) { pointsSchemeId_ = id; }

    // Competitor count: right only just after a registry save or load, which recount it.
    void ResetCount() { count_ = 0; }
    void IncCount() { ++count_; }
    int32_t GetCount() const { return count_; }
    UnicodeString GetCountText() const;

    // The short name that MakeShortName derives from a name.
    static UnicodeString ShortNameOf(const UnicodeString& name);

private:
    UnicodeString name_;
    UnicodeString shortName_;
    int32_t shortNameManual_ = 0;
    int32_t count_ = 0;
    int32_t id_;
    int32_t pointsSchemeId_ = -1;
};
