#pragma once
// Competitors added to an event's registry as a test lists them. Compiles in tests that link the
// model.
#include <cstdint>

#include "model/TCompetitorInfo.h"
#include "model/TSportEvent.h"
#include "platform/strings.h"

namespace testsupport {

// A competitor's columns, its texts in UTF-8; a column left out stays as a new competitor has it.
struct RegisteredCompetitor {
    int32_t number = 0;
    const char* name = "";
    const char* model = "";
    int32_t classId = -1;   // no class
    int32_t transponder = 0;
};

// Adds the competitor at the end of the registry, its columns set as given.
inline TCompetitorInfo* Register(TSportEvent& event, const RegisteredCompetitor& row)
{
    event.AddCompetitor();
    TCompetitorInfo* c = event.GetCompetitor(event.GetCompetitorCount() - 1);
    c->SetNumber(row.number);
    c->SetName(platform::Utf8ToUtf16(row.name));
    c->SetModel(platform::Utf8ToUtf16(row.model));
    c->SetClassId(row.classId);
    c->SetTransponder(row.transponder);
    return c;
}

} // namespace testsupport
