/*
 * Opens each controller library with dlopen, looks up its create and destroy exports with dlsym,
 * and keeps the module handles so Destroy can find the matching destroy export. Create must come
 * before Destroy. A library that did not load gives null handles, and every later step on it is
 * skipped.
 */
#include "timing/TControllerLibraries.h"

#include <dlfcn.h>

#include "platform/paths.h"

void* TControllerLibraries::Load(const char* name) const
{
    // An absolute path keeps dlopen from searching LD_LIBRARY_PATH and the system folders.
    const std::string path = platform::JoinPath(folder_, name);
    // A folder that joins into a relative path, or a missing file, gives null rather than a dlopen
    // search.
    if (path.empty() || path[0] != '/' || !platform::FileExists(path)) return nullptr;
    // RTLD_NOW makes an unresolved symbol fail the load here, and RTLD_LOCAL keeps the library's
    // symbols out of the global namespace.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

template <typename T>
static T Export(void* module, const char* name)
{
    // A null module or a missing symbol both give null, so callers test only the result.
    return module ? reinterpret_cast<T>(dlsym(module, name)) : nullptr;
}

void TControllerLibraries::Create(HWND notify)
{
    retranslator = nullptr;
    retranslatorModule_ = Load(kRetranslatorLibrary);
    if (auto create = Export<TCreatetamberloController>(retranslatorModule_, TAMBERLO_CREATE_EXPORT))
        create(&retranslator, notify);

    scoreboardModule_ = Load(kScoreboardLibrary);
    if (auto create = Export<TCreateplakoraProc>(scoreboardModule_, "_createplakora")) create(&scoreboard, notify);

    second = nullptr;
    secondModule_ = Load(kSecondLibrary);
    if (auto create = Export<TCreatetamberloController>(secondModule_, TAMBERLO_CREATE_EXPORT))
        create(&second, notify);
}

void TControllerLibraries::Destroy()
{
    auto destroyRetranslator = Export<TDestroytamberloController>(retranslatorModule_, TAMBERLO_DESTROY_EXPORT);
    if (destroyRetranslator && retranslator) {
        // The text callback is cleared before destruction, so no callback arrives during teardown.
        retranslator->SetTextCallback(nullptr);
        destroyRetranslator(&retranslator);
        retranslator = nullptr;
    }
    auto destroySecond = Export<TDestroytamberloController>(secondModule_, TAMBERLO_DESTROY_EXPORT);
    if (destroySecond && second) {
        destroySecond(&second);
        second = nullptr;
    }
    auto destroyScoreboard = Export<TDeleteplakoraProc>(scoreboardModule_, "_deleteplakora");
    if (destroyScoreboard && scoreboard) {
        destroyScoreboard(&scoreboard);
        scoreboard = nullptr;
    }
}
