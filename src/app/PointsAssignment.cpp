/*
 * Finds the schema the run names, by exact name among the event's schemas, and gives each of the
 * run's competitors that schema's points for its index.
 */
#include "app/PointsAssignment.h"

#include "engine/TRun.h"
#include "model/TPointsSchemas.h"
#include "model/TSportEvent.h"

namespace app {

bool AssignRunSchemePoints(TRun* run, TSportEvent* event)
{
    if (!run || !event || run->GetPointsSchemaName().empty()) return false;
    TPointsSchemas* schemas = event->GetPointsSchemas();
    if (!schemas) return false;
    const TPointsScheme* scheme = nullptr;
    // The loop stops at the first match, so a later schema of the same name is never used.
    for (int i = 0; i < schemas->GetCount() && !scheme; ++i) {
        if (schemas->GetSchemeName(i) == run->GetPointsSchemaName()) scheme = schemas->GetScheme(i);
    }
    if (!scheme) return false;
    const int32_t id = scheme->id;
    for (int i = 0; i < run->GetCompetitorCount(); ++i) {
        if (TRunCompetitor* c = run->GetCompetitor(i)) c->SetPoints(schemas->GetPoints(id, i));
    }
    return true;
}

} // namespace app
