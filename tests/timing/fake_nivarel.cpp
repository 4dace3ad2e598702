// A third controller library for the run window's tests: the retranslator library's two exports
// over a controller whose passings the test queues through an export of its own. Built as
// libnivarel.so in a folder apart from the program's, so only the tests that link to it load it.
#include "support/fake_controller.h"

namespace {

FakeController* current = nullptr;
int destroyed = 0;

} // namespace

extern "C" {

TAMBERLO_EXPORT int32_t _createtamberloController(ItamberloController** controller, HWND)
{
    if (!controller) return 0;
    current = new FakeController;
    *controller = current;
    return 0;
}

TAMBERLO_EXPORT int32_t _destroytamberloController(ItamberloController** controller)
{
    if (!controller || !*controller) return 0;
    if (*controller == current) current = nullptr;
    delete static_cast<FakeController*>(*controller);
    ++destroyed;
    return 0;
}

// The test's side: a passing waiting in the controller, and how many controllers were destroyed.
TAMBERLO_EXPORT void fake_nivarel_queue(uint32_t id, uint64_t time, uint16_t x, uint16_t y)
{
    if (current) current->Queue(id, time, x, y);
}

TAMBERLO_EXPORT int fake_nivarel_destroyed() { return destroyed; }

} // extern "C"
