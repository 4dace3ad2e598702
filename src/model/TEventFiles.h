#pragma once
// The event file and the registry file of an event folder: the event's storage unless a test
// installs another (IEventFiles).
#include "model/IEventFiles.h"
#include "platform/strings.h"

class TEventFiles final : public IEventFiles {
public:
    void Load(TSportEvent& event) override;
    bool Save(TSportEvent& event, bool headerOnly) override;

private:
    static void ReadHitsFileNames(TSportEvent& event, const AnsiString& folder);
    static void ReadRegistry(TSportEvent& event);
    static void ReadEventFile(TSportEvent& event);
};
