#pragma once
// The event file and the registry file of an event folder: the event's storage unless a test
// installs another (IEventFiles).
#include "model/IEventFiles.h"
#include "platform/strings.h"

class TEventFiles final : public IEventFiles {
public:
    void Load(TSportEvent& event) override;
    bool Save(TSportEvent& event, bool headerOnly) override;

    // Whether the registry beside the event file reads as an event reads its own: true when it reads
    // whole or there is none; false when it is there and cannot be opened, or reads far short (a file
    // whose line ends were lost), which an event leaves unread and never saves over. Nothing is written.
    [[nodiscard]] static bool RegistryReadsWhole(const AnsiString& eventFilePath);

private:
    static void ReadHitsFileNames(TSportEvent& event, const AnsiString& folder);
    static void ReadRegistry(TSportEvent& event);
    static void ReadEventFile(TSportEvent& event);
};
