#pragma once
// How an event reads and writes its event file and registry file. One process-wide instance; a
// test replaces it as it replaces the clock.
#include "platform/strings.h"

class TSportEvent;

class IEventFiles {
public:
    virtual ~IEventFiles() = default;
    // Both run under the event's lock, with the event file path already set. Save answers whether
    // every file it meant to write was written.
    virtual void Load(TSportEvent& event) = 0;
    virtual bool Save(TSportEvent& event, bool headerOnly) = 0;
};

// The files of the event folder, until SetEventFiles replaces them. SetEventFiles(nullptr) restores
// them; returns the previous instance.
IEventFiles& EventFiles();
IEventFiles* SetEventFiles(IEventFiles* files);
