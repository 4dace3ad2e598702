// Results: qualifying-lap settings, result orders, class groups, places and position penalties.
#include "engine/TRun.h"

void TRun::ApplyQualLapsSettings()
{
    for (TRunCompetitor* competitor : competitors_)
        competitor->SetQualLaps(qualLapsMode_, qualLapsCount_, listedLaps_);
}

void TRun::CalculateResults()
{
    // The results calculation arrives with a later change; until then a run keeps no result orders.
}
