#pragma once
// Where the editing pages meet: the one place that sets what the groups-and-runs editor and the run
// settings dialog ask of the registration page. The program's windows (app::TProgramWindows) call it
// once every page exists; window tests call it with the pages they made. GUI thread only.
class TEventForm;
class TregistrationForm;

namespace app {

// The editor's pilots table and competitor row, and the run settings dialog's "Настроить", go to the
// registration page.
void WireEditingPages(TEventForm& editor, TregistrationForm& page);

} // namespace app
