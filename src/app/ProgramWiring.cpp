#include "app/ProgramWiring.h"

#include "app/Fregistration.h"
#include "app/Frunsettingsform.h"
#include "app/fEventForm.h"

namespace app {

void WireEditingPages(TEventForm& editor, TregistrationForm& page)
{
    editor.rebuildPilotsTable = [&page] { page.bResultsRecalcClick(); };
    editor.selectRegisteredCompetitor = [&page](int row) { page.SelectCompetitorRow(row); };
    if (editor.runSettingsForm) editor.runSettingsForm->showPointsSchemas = [&page] { page.bPointsSchemasClick(); };
}

} // namespace app
