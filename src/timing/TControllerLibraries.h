#pragma once
// The run window's three controller libraries, loaded at run time from the program's own folder by
// absolute path (never through the library search path). A library that is missing, or lacks its
// create export, leaves its controller null. Libraries once loaded stay loaded for the process.
// GUI thread only.
#include <string>

#include "plakora/plakora.h"
#include "tamberlo/tamberlo.h"

class TControllerLibraries {
public:
    static constexpr const char* kRetranslatorLibrary = "libtamberlo.so";
    static constexpr const char* kScoreboardLibrary = "libplakora.so";
    // The optional third library, with the retranslator library's exports.
    static constexpr const char* kSecondLibrary = "libnivarel.so";

    // folder: where the libraries are looked for (the program's folder in the program).
    explicit TControllerLibraries(std::string folder) : folder_(std::move(folder)) {}
    TControllerLibraries(const TControllerLibraries&) = delete;
    TControllerLibraries& operator=(const TControllerLibraries&) = delete;

    // Loads the three libraries and creates their controllers for the notify window, in the order
    // retranslator, scoreboard, second controller.
    void Create(HWND notify);
    // Destroys the retranslator controller first (its thread calls into the scoreboard library),
    // then the second and the scoreboard controller; each field is cleared afterwards so nothing
    // reaches a freed controller.
    void Destroy();

    ItamberloController* retranslator = nullptr;
    ItamberloController* second = nullptr;
    IDynplakora* scoreboard = nullptr;

private:
    void* Load(const char* name) const;

    std::string folder_;
    void* retranslatorModule_ = nullptr;
    void* secondModule_ = nullptr;
    void* scoreboardModule_ = nullptr;
};
