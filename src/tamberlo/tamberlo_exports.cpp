// The two exports of libtamberlo.so, and the clean-up of a controller still alive when the library
// is unloaded.
#include <mutex>

#include "tamberlo/tamberlo.h"
#include "tamberlo/ttamberlo.h"

namespace {

std::mutex currentMutex;
tamberlo::TtamberloController* current = nullptr;

__attribute__((destructor)) void DestroyCurrentAtUnload()
{
    std::lock_guard lock(currentMutex);
    delete current;
    current = nullptr;
}

} // namespace

extern "C" int32_t _createtamberloController(ItamberloController** controller, HWND notify)
{
    if (!controller) return 0;
    auto* created = new tamberlo::TtamberloController(notify);
    {
        std::lock_guard lock(currentMutex);
        current = created;
    }
    *controller = created;
    return 0;
}

extern "C" int32_t _destroytamberloController(ItamberloController** controller)
{
    if (!controller || !*controller) return 0;
    auto* doomed = static_cast<tamberlo::TtamberloController*>(*controller);
    {
        std::lock_guard lock(currentMutex);
        // Another controller made since stays the one the unload cleans up.
        if (current == doomed) current = nullptr;
    }
    delete doomed;
    return 0;
}
