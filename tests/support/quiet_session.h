#pragma once
// A live run's session (and the run window over it) as the tests build it: the RMonitor and JSON
// feeds on free ports with no thread (a test drives their passes), no pause before an automatic
// close. Compiles in tests that link the session.
#include <string>

#include "session/TRunSession.h"

namespace testsupport {

// Whether the session makes its JSON results feed at Start.
enum class ResultsFeed { kNone, kOnFreePorts };

// libraryFolder: where the controller libraries are loaded from (empty: the program's folder).
inline TRunSessionSettings QuietSession(const std::string& libraryFolder = std::string(),
                                        ResultsFeed results = ResultsFeed::kNone)
{
    TRunSessionSettings settings;
    settings.libraryFolder = libraryFolder;
    settings.rmonitorPort = 0;
    settings.startFeedThreads = false;
    settings.resultsFeed = results == ResultsFeed::kOnFreePorts;
    settings.resultsPort = 0;
    settings.resultsDiscoveryPort = 0;
    settings.closePauseMs = 0;
    return settings;
}

} // namespace testsupport
