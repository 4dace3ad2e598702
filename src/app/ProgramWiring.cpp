/*
 * Sets what the main window, the groups-and-runs editor and the registration page ask of each
 * other, as lambdas that capture the objects by reference, so each object must outlive the hooks
 * the others hold.
 */
#include "app/ProgramWiring.h"

#include <QTabWidget>

#include "app/Fregistration.h"
#include "app/Frunsettingsform.h"
#include "app/PilotsSheet.h"
#include "app/TmainForm.h"
#include "app/fEventForm.h"
#include "controls/TEditableListView.h"

namespace app {

void DockEditor(TmainForm& main, TEventForm& editor)
{
    main.eventForm = &editor;
    editor.Dock({&main.Session(), main.lvSchedule, [&main] { main.mainPageControl->setCurrentWidget(main.tsTimingPage); },
                 &main.Notices()});
}

void DockRegistrationPage(TmainForm& main, TregistrationForm& page)
{
    main.registrationForm = &page;
    page.currentEvent = [&main] { return main.CurrentEvent(); };
    page.refreshRunResults = [&main] { main.Session().ResultsEdited(); };
    // The pilots table names runs of the event: it lets go of them when they are announced to go.
    main.Notices().Add(page.pilots);
}

void WireEditingPages(TEventForm& editor, TregistrationForm& page)
{
    editor.rebuildPilotsTable = [&page] { page.bResultsRecalcClick(); };
    editor.selectRegisteredCompetitor = [&page](int row) { page.SelectCompetitorRow(row); };
    // This is skipped when the editor has no run settings dialog yet, leaving showPointsSchemas
    // empty.
    if (editor.runSettingsForm) editor.runSettingsForm->showPointsSchemas = [&page] { page.bPointsSchemasClick(); };
    page.refreshLineUp = [&editor] { editor.RecountLineUp(); };
    page.repaintLineUp = [&editor] { editor.lvRunCompetitorsList->Repaint(); };
}

} // namespace app
