// Loads the built libtamberlo.so as the program does: by file name, through its two exported names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/net.h"
#include "support/recording_window.h"
#include "support/sim_retranslator.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "tamberlo/tamberlo.h"

namespace {

using testsupport::SimRetranslator;

// Used as the frame value, and plus one as the record time, so the two passings differ in time as
// well as in id.
constexpr uint64_t kPassing = 1687262400500;

// The library's link thread binds its port when it gets to it, which nothing outside shows: send
// the datagram again after each short wait until the passings are in (duplicates are dropped), or
// until the safety deadline.
bool SendUntil(SimRetranslator& sim, const std::string& datagram, const std::function<bool()>& received)
{
    // A deadline of its own, because each round resends the datagram. With 50 ms waits that allows
    // up to about 600 sends before the safety timeout.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::kSafetyTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        sim.Send(datagram);
        if (testsupport::WaitUntil(received, 50)) return true;
    }
    return false;
}

class LoadedLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every symbol during dlopen, so a library with a missing dependency
        // fails here rather than mid-test. RTLD_LOCAL keeps its symbols out of later lookups.
        handle = dlopen(TAMBERLO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        create = reinterpret_cast<TCreatetamberloController>(dlsym(handle, TAMBERLO_CREATE_EXPORT));
        destroy = reinterpret_cast<TDestroytamberloController>(dlsym(handle, TAMBERLO_DESTROY_EXPORT));
        ASSERT_NE(create, nullptr);
        ASSERT_NE(destroy, nullptr);
    }
    void TearDown() override
    {
        // Null when a test has already closed the library itself, which avoids a second dlclose.
        if (handle) dlclose(handle);
    }

    // Declared first so HOME points at the temporary folder before the library is loaded. The test
    // later reads the library's ring file under Root().
    testsupport::TempDataRoot dataRoot;
    testsupport::RecordingWindow window;
    void* handle = nullptr;
    TCreatetamberloController create = nullptr;
    TDestroytamberloController destroy = nullptr;
};

TEST_F(LoadedLibrary, ReceivesPassingsOnPort1309AndHandsThemOut)
{
    ItamberloController* controller = nullptr;
    // create reports success as 0 and writes the new controller through its first argument.
    ASSERT_EQ(create(&controller, window.Handle()), 0);
    ASSERT_NE(controller, nullptr);

    // Duplicates are dropped, so the retranslator may repeat its datagram until the link is up.
    SimRetranslator sim;
    sim.SetTarget({0x7F000001, 1309});
    const std::string datagram = SimRetranslator::HitFrame(11, kPassing, 3700, 1) +
                                 SimRetranslator::HitRecord(12, kPassing + 1, 3600, 2, 0, 0x44);
    ASSERT_TRUE(SendUntil(sim, datagram, [&] { return controller->GetHitCount() >= 2; }));
    // Exactly two, although the datagram may have been sent several times.
    ASSERT_EQ(controller->GetHitCount(), 2);
    // At least one xeHitsWaiting message per passing.
    EXPECT_GE(window.Count(WM_EXCHANGE_EVENT, xeHitsWaiting), 2u);
    EXPECT_TRUE(window.Boxes().empty());

    THitRecord hit;
    // GetHit returns 0 with the oldest passing, and returns -1 once none are left.
    ASSERT_EQ(controller->GetHit(&hit), 0);
    EXPECT_EQ(hit.id, 11u);
    EXPECT_EQ(hit.time, kPassing);
    EXPECT_EQ(hit.x, 3700);
    EXPECT_EQ(hit.y, 1);
    ASSERT_EQ(controller->GetHit(&hit), 0);
    EXPECT_EQ(hit.id, 12u);
    EXPECT_EQ(hit.y, 2);
    EXPECT_EQ(controller->GetHit(&hit), -1);

    ItamberloController* kept = controller;
    EXPECT_EQ(destroy(&controller), 0);
    EXPECT_EQ(controller, kept) << "the caller's pointer is left as it was";
    // Destroying the controller wrote its whole ring file: 8 + 65536 × 24 bytes.
    EXPECT_EQ(testsupport::ReadFileBytes(dataRoot.Root() + "/Logs/hitbuffer.bin").size(), 1572872u);

    ItamberloController* none = nullptr;
    // A pointer to null and a null pointer are both accepted and return 0.
    EXPECT_EQ(destroy(&none), 0);
    EXPECT_EQ(destroy(nullptr), 0);
}

TEST_F(LoadedLibrary, UnloadingStopsALiveControllerAndSavesItsRing)
{
    ItamberloController* controller = nullptr;
    ASSERT_EQ(create(&controller, window.Handle()), 0);
    SimRetranslator sim;
    sim.SetTarget({0x7F000001, 1309});
    ASSERT_TRUE(SendUntil(sim, SimRetranslator::HitFrame(21, kPassing), [&] { return controller->GetHitCount() >= 1; }));
    ASSERT_EQ(controller->GetHitCount(), 1);

    // The library is unloaded without calling destroy, with the controller still alive.
    ASSERT_EQ(dlclose(handle), 0);
    handle = nullptr;
    const std::string file = testsupport::ReadFileBytes(dataRoot.Root() + "/Logs/hitbuffer.bin");
    ASSERT_EQ(file.size(), 1572872u) << "the unload deleted the controller, which saved its ring";
    // Write index 1 and read index 0: the passing that was never taken is still waiting in the
    // saved ring.
    EXPECT_EQ(file.substr(0, 8), std::string("\x01\0\0\0\0\0\0\0", 8));
    platform::UdpSocket port;
    // Binding port 1309 again succeeds only if the library's socket was closed.
    EXPECT_TRUE(port.Open() && port.Bind(1309)) << "the link socket is closed";
}

} // namespace
