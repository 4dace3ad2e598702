// The two exports of libtamberlo.so, and the clean-up of a controller still alive when the library
// is unloaded. No exception leaves through them or through the operations of the controller they
// hand out: the caller is another program's code.
#include <memory>
#include <mutex>

#include "platform/guarded.h"
#include "tamberlo/TGuardedtamberloController.h"
#include "tamberlo/tamberlo.h"
#include "tamberlo/ttamberlo.h"

namespace {

using TExportedController = tamberlo::TGuardedtamberloController<tamberlo::TtamberloController>;

std::mutex currentMutex;
TExportedController* current = nullptr;

__attribute__((destructor)) void DestroyCurrentAtUnload()
{
    platform::Guarded("tamberlo unload", [] {
        std::lock_guard lock(currentMutex);
        delete current;
        current = nullptr;
    });
}

} // namespace

extern "C" int32_t _createtamberloController(ItamberloController** controller, HWND notify)
{
    if (!controller) return 0;
    *controller = nullptr;
    platform::Guarded("_createtamberloController", [&] {
        auto created = std::make_unique<TExportedController>(std::make_unique<tamberlo::TtamberloController>(notify));
        std::lock_guard lock(currentMutex);
        current = created.get();
        *controller = created.release();
    });
    return 0;
}

extern "C" int32_t _destroytamberloController(ItamberloController** controller)
{
    if (!controller || !*controller) return 0;
    auto* doomed = static_cast<TExportedController*>(*controller);
    platform::Guarded("_destroytamberloController", [&] {
        {
            std::lock_guard lock(currentMutex);
            // Another controller made since stays the one the unload cleans up.
            if (current == doomed) current = nullptr;
        }
        delete doomed;
    });
    return 0;
}
