// The two exports of libplakora.so. Everything else in the library stays hidden. No exception leaves
// through them or through the operations of the controller they hand out: the caller is another
// program's code.
#include "plakora/plakora.h"

#include <memory>

#include "plakora/TDynplakora.h"
#include "plakora/TGuardedDynplakora.h"
#include "platform/guarded.h"

#define PLAKORA_EXPORT __attribute__((visibility("default")))

namespace {
using TExportedController = plakora::TGuardedDynplakora<plakora::TDynplakora>;
}

extern "C" PLAKORA_EXPORT int _createplakora(IDynplakora** controller, HWND window)
{
    if (!controller)
        return 0;
    *controller = nullptr;
    // No memory or no thread: the program treats the library as absent.
    platform::Guarded("_createplakora", [&] {
        *controller = new TExportedController(std::make_unique<plakora::TDynplakora>(
            window, plakora::TScoreboardExchangeThread::Ports{}, platform::SystemClock()));
    });
    return 0;
}

extern "C" PLAKORA_EXPORT int _deleteplakora(IDynplakora** controller)
{
    if (controller && *controller) {
        // Waits for the exchange to finish its current pass (at most a few ms): the thread must not
        // outlive the controller it belongs to.
        platform::Guarded("_deleteplakora", [&] { delete static_cast<TExportedController*>(*controller); });
    }
    return 0;
}
