// The two exports of libplakora.so. Everything else in the library stays hidden.
#include "plakora/plakora.h"

#include <new>

#include "plakora/TDynplakora.h"

#define PLAKORA_EXPORT __attribute__((visibility("default")))

extern "C" PLAKORA_EXPORT int _createplakora(IDynplakora** controller, HWND window)
{
    if (!controller)
        return 0;
    try {
        *controller = new plakora::TDynplakora(window, plakora::TScoreboardExchangeThread::Ports{},
                                               platform::SystemClock());
    } catch (...) {
        // No memory or no thread: the program treats the library as absent.
        *controller = nullptr;
    }
    return 0;
}

extern "C" PLAKORA_EXPORT int _deleteplakora(IDynplakora** controller)
{
    if (controller && *controller) {
        // Waits for the exchange to finish its current pass (at most a few ms): the thread must not
        // outlive the controller it belongs to.
        delete static_cast<plakora::TDynplakora*>(*controller);
    }
    return 0;
}
