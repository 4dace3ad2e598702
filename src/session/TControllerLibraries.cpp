/*
 * Each controller library is loaded by absolute path from the held folder, and its create and
 * destroy exports are looked up. What create produced goes into a holder whose deleter is that
 * destroy export. Create fills the three holders in a fixed order, and Destroy empties them with
 * the retranslator first. The Use methods put caller-owned controllers in place with an empty
 * deleter, so nothing is later freed or called on them.
 */
#include "session/TControllerLibraries.h"

#include <dlfcn.h>

#include "platform/paths.h"

void* TControllerLibraries::Load(const char* name) const
{
    // An absolute path keeps dlopen from searching LD_LIBRARY_PATH and the system folders.
    const std::string path = platform::JoinPath(folder_, name);
    // An empty path, a relative path or a missing file gives a null module, and a null module
    // gives null exports.
    if (path.empty() || path[0] != '/' || !platform::FileExists(path)) return nullptr;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

template <typename T>
static T Export(void* module, const char* name)
{
    // A null module skips dlsym, so a missing library leaves create uncalled and the deleter
    // empty.
    return module ? reinterpret_cast<T>(dlsym(module, name)) : nullptr;
}

TControllerLibraries::TRetranslatorHolder TControllerLibraries::CreateRetranslator(void* module, HWND notify) const
{
    ItamberloController* controller = nullptr;
    // The controller stays null when the create export is absent. The deleter is still taken from
    // the destroy export, and it does nothing for a null controller.
    if (auto create = Export<TCreatetamberloController>(module, TAMBERLO_CREATE_EXPORT)) create(&controller, notify);
    return TRetranslatorHolder(controller, {Export<TDestroytamberloController>(module, TAMBERLO_DESTROY_EXPORT)});
}

void TControllerLibraries::Create(HWND notify)
{
    retranslator_ = CreateRetranslator(Load(kRetranslatorLibrary), notify);

    void* scoreboardModule = Load(kScoreboardLibrary);
    IDynplakora* scoreboard = nullptr;
    if (auto create = Export<TCreateplakoraProc>(scoreboardModule, "_createplakora")) create(&scoreboard, notify);
    scoreboard_ = TScoreboardHolder(scoreboard, {Export<TDeleteplakoraProc>(scoreboardModule, "_deleteplakora")});

    second_ = CreateRetranslator(Load(kSecondLibrary), notify);
}

void TControllerLibraries::ReleaseRetranslator()
{
    // The callback is cleared only for a library-made controller; a caller-owned one, whose
    // deleter is empty, is never called here.
    if (retranslator_ && retranslator_.get_deleter().destroy) retranslator_->SetTextCallback(nullptr);
    retranslator_.reset();
}

void TControllerLibraries::Destroy()
{
    ReleaseRetranslator();
    second_.reset();
    scoreboard_.reset();
}

void TControllerLibraries::UseRetranslator(ItamberloController* controller)
{
    ReleaseRetranslator();
    retranslator_ = TRetranslatorHolder(controller, {});
}

void TControllerLibraries::UseScoreboard(IDynplakora* controller)
{
    // A retranslator a library made hands its scoreboard texts to the old scoreboard: no longer.
    if (retranslator_ && retranslator_.get_deleter().destroy) retranslator_->SetScoreboardCallback(TTextHandler{nullptr, nullptr});
    // This assignment frees the old scoreboard through its deleter.
    scoreboard_ = TScoreboardHolder(controller, {});
}
