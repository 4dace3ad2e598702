#pragma once
// The run window's three controllers and their libraries, loaded at run time from the program's own
// folder by absolute path (never through the library search path). A library that is missing, or
// lacks its create export, leaves its controller null. Each controller is held with its library's
// destroy export as the deleter, so whatever was created is freed (by Destroy or the destructor).
// This is the one place the controllers in use are held: tests and benchmarks put their own here
// (Use...), which are never freed. The libraries once loaded stay loaded for the process. GUI thread
// only.
#include <memory>
#include <string>

#include "plakora/plakora.h"
#include "tamberlo/tamberlo.h"

// Frees a controller through its library's destroy export (nothing without one).
template <typename T, typename Destroy>
struct TDestroyExport {
    Destroy destroy = nullptr;
    void operator()(T* controller) const
    {
        if (destroy && controller) destroy(&controller);
    }
};

class TControllerLibraries {
public:
    static constexpr const char* kRetranslatorLibrary = "libtamberlo.so";
    static constexpr const char* kScoreboardLibrary = "libplakora.so";
    // The optional third library, with the retranslator library's exports.
    static constexpr const char* kSecondLibrary = "libnivarel.so";

    // folder: where the libraries are looked for (the program's folder in the program).
    explicit TControllerLibraries(std::string folder) : folder_(std::move(folder)) {}
    ~TControllerLibraries() { Destroy(); }
    TControllerLibraries(const TControllerLibraries&) = delete;
    TControllerLibraries& operator=(const TControllerLibraries&) = delete;

    // Loads the three libraries and creates their controllers for the notify window, in the order
    // retranslator, scoreboard, second controller.
    void Create(HWND notify);
    // Destroys the retranslator controller first (its thread calls into the scoreboard library; its
    // text callback is cleared before), then the second and the scoreboard controller.
    void Destroy();

    // The controllers in use, null when missing.
    ItamberloController* Retranslator() const { return retranslator_.get(); }
    ItamberloController* Second() const { return second_.get(); }
    IDynplakora* Scoreboard() const { return scoreboard_.get(); }

    // A controller the caller owns (a test's fake; null for none) in place of the current one, which
    // is freed if a library created it. Nothing is called on the caller's controller when it goes.
    void UseRetranslator(ItamberloController* controller);
    void UseSecond(ItamberloController* controller) { second_ = TRetranslatorHolder(controller, {}); }
    void UseScoreboard(IDynplakora* controller);

private:
    using TRetranslatorHolder = std::unique_ptr<ItamberloController, TDestroyExport<ItamberloController, TDestroytamberloController>>;
    using TScoreboardHolder = std::unique_ptr<IDynplakora, TDestroyExport<IDynplakora, TDeleteplakoraProc>>;

    void* Load(const char* name) const;
    TRetranslatorHolder CreateRetranslator(void* module, HWND notify) const;
    // Frees the retranslator controller, its text callback cleared first when a library made it.
    void ReleaseRetranslator();

    std::string folder_;
    TRetranslatorHolder retranslator_;
    TRetranslatorHolder second_;
    TScoreboardHolder scoreboard_;
};
