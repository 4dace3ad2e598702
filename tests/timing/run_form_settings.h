#pragma once
// The run window as the tests build it: libraries from a folder the test chooses, the RMonitor feed
// on a free port with no thread (the test drives its passes).
#include <string>

#include "timing/Frunform.h"

inline TrunFormSettings TestRunFormSettings(const std::string& libraryFolder)
{
    TrunFormSettings settings;
    settings.libraryFolder = libraryFolder;
    settings.rmonitorPort = 0;
    settings.startFeedThreads = false;
    return settings;
}
