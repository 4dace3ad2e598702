#pragma once
// The run window as the tests build it: libraries from a folder the test chooses, the RMonitor and
// JSON feeds on free ports with no thread (the test drives their passes).
#include <string>

#include "session/TRunSession.h"

inline TRunSessionSettings TestRunFormSettings(const std::string& libraryFolder)
{
    TRunSessionSettings settings;
    settings.libraryFolder = libraryFolder;
    settings.rmonitorPort = 0;
    settings.startFeedThreads = false;
    // The JSON feed on free ports, driven by the test's passes.
    settings.resultsFeed = true;
    settings.resultsPort = 0;
    settings.resultsDiscoveryPort = 0;
    settings.closePauseMs = 0;
    return settings;
}
