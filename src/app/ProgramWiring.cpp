#include "app/ProgramWiring.h"

#include "app/Fregistration.h"
#include "app/Frunsettingsform.h"
#include "app/TmainForm.h"
#include "app/fEventForm.h"

namespace app {

void WireEditingPages(TmainForm& main, TEventForm& editor, TregistrationForm& page)
{
    main.registration.setRegistrationFile = [&page](const std::string& path) { page.SetRegistrationFile(path); };
    main.registration.showEvent = [&page] { page.ShowEvent(); };
    main.registration.rebuildPilotsTable = [&page] { page.bResultsRecalcClick(); };
    main.registration.clearLists = [&page] { page.ClearLists(); };
    editor.rebuildPilotsTable = [&page] { page.bResultsRecalcClick(); };
    editor.selectRegisteredCompetitor = [&page](int row) { page.SelectCompetitorRow(row); };
    if (editor.runSettingsForm) editor.runSettingsForm->showPointsSchemas = [&page] { page.bPointsSchemasClick(); };
}

} // namespace app
