#pragma once
// Where the main window and its docked editing pages meet: the one place that sets what the
// groups-and-runs editor, the registration page and the run settings dialog ask of each other and of
// the main window, so that none of them calls another. The program's windows (app::TProgramWindows)
// call these once every page exists; window tests call them with the pages they made. GUI thread only.
class TEventForm;
class TmainForm;
class TregistrationForm;

namespace app {

// The editor joins the main window: the main window's schedule list and timing page, the live run's
// session and the open event's announcements; the main window reaches its editor.
void DockEditor(TmainForm& main, TEventForm& editor);

// The registration page joins the main window: it reads the open event and refreshes the session's
// results; its pilots table hears the event's announcements; the main window reaches it.
void DockRegistrationPage(TmainForm& main, TregistrationForm& page);

// The editor's pilots table and competitor row, and the run settings dialog's "Настроить", go to the
// registration page; the page's changes to competitors reach the editor's line-up.
void WireEditingPages(TEventForm& editor, TregistrationForm& page);

} // namespace app
