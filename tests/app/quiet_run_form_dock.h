#pragma once
// The run window docked as the program docks it, its feeds quiet: no thread, free ports, no pause
// before an automatic close.
#include <string>

#include "app/RunFormDock.h"
#include "support/quiet_session.h"

// libraryFolder: where the controller libraries are loaded from.
inline app::TRunFormDockSettings QuietRunFormDock(const std::string& libraryFolder)
{
    app::TRunFormDockSettings settings;
    settings.window = testsupport::QuietSession(libraryFolder, testsupport::ResultsFeed::kOnFreePorts);
    settings.resultsPort = 0;
    settings.resultsDiscoveryPort = 0;
    return settings;
}
