// The registry at the end of the process. Each case runs in a child process, since closing the
// registry is for good.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "TestAssets.h"

using namespace Corvath;

namespace {

// Built empty before the registry exists (as the engine's global handles are).
NoteHandle globalHandle;

TEST(RegistryLifetimeDeathTest, ExitEmptiesListedHandlesBeforeTheRegistryGoes) {
    EXPECT_EXIT(
        {
            // Made before the registry: destroyed after it. Its handle work must not reach it.
            struct LateUser {
                ~LateUser() {
                    NoteHandle late(55);
                    late = 56;
                    NoteHandle copy(late);
                    const bool quiet = !late.IsBound() && UUIDManager::GetWrapper(55) == nullptr &&
                                       UUIDManager::ListenerCount() == 0 && globalHandle.GetUUID() == 0;
                    if (!quiet) std::_Exit(3);
                }
            };
            static LateUser lateUser;
            globalHandle = 55;
            static NoteHandle staticHandle(55);
            {
                const auto wrapper = std::make_shared<NoteWrapper>("r", "n", NoteAsset{}, 55);
                if (!globalHandle.IsBound() || !staticHandle.IsBound()) std::_Exit(2);
            }
            globalHandle = 56;  // still listed at exit
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

int ShutdownThenUse() {
    auto wrapper = std::make_shared<NoteWrapper>("r", "n", NoteAsset{}, 61);
    NoteHandle bound(61);
    NoteHandle waiting(62);
    UUIDManager::Shutdown();
    const bool emptied = bound.GetUUID() == 0 && !bound.IsBound() && waiting.GetUUID() == 0;
    wrapper.reset();  // unregistering after shutdown is a no-op
    NoteHandle after(61);
    const bool closed = !after.IsBound() && UUIDManager::GetWrapper(61) == nullptr && UUIDManager::NewUUID() == 0 &&
                        UUIDManager::ListenerCount() == 0;
    return emptied && closed ? 0 : 1;
}

TEST(RegistryLifetimeDeathTest, ShutdownEmptiesEveryListedHandle) {
    EXPECT_EXIT(std::exit(ShutdownThenUse()), testing::ExitedWithCode(0), "");
}

} // namespace
