#pragma once
// The event file and the registry file of an event folder: the event's storage unless a test
// installs another (IEventFiles).
#include "model/IEventFiles.h"
#include "platform/strings.h"

class TEventFiles final : public IEventFiles {
public:
    void Load(TSportEvent& event) override;
    bool Save(TSportEvent& event, bool headerOnly) override;
    // Reads the registry beside the event's file into the event; one there that cannot be read whole
    // is noted among the files the event never saves over.
    static void ReadRegistry(TSportEvent& event);

private:
    static void ReadHitsFileNames(TSportEvent& event, const AnsiString& folder);
    static void ReadEventFile(TSportEvent& event);
};
