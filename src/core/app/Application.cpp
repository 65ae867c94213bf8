#include "core/app/Application.h"

#include <exception>

#include "engine/AssetRoots.h"
#include "assets/UUIDManager.h"
#include "core/Clock.h"
#include "core/GameState.h"
#include "core/Input.h"
#include "core/app/LoadingState.h"
#include "core/app/PlayState.h"
#include "core/QuitRequest.h"
#include "core/Window.h"
#include "engine/Engine.h"
#include "gameplay/AudioManager.h"
#include "render/RenderManager.h"
#include "render/FrameTargets.h"
#include "render/LightManager.h"
#include "render/UIResources.h"
#include "scripting/mono/ScriptRuntime.h"

namespace {

// Runs one shutdown step; a step that fails does not stop the ones after it.
template <class Fn>
void ShutdownStep(Fn&& fn) noexcept {
    try {
        fn();
    } catch (...) {
    }
}

// Workers still loading (a run that ends during loading) stop after their current job.
void StopGameAssetLoad() { GameAssetManager.loadPool.reset(); }

// The asset-id registry lets go of every live handle, before their owners go.
void ClearAssetHandles() {
    if (Corvath::UUIDManager::RegistryCreated()) Corvath::UUIDManager::Shutdown();
}

// What the states built, released after the loop: asset lists, entities, fonts, render targets,
// the main light with its shadow map, the renderer's own targets, the omni-directional shadow maps.
void Teardown() {
    ReleaseAssetStores();
    DestroyAllEntities();
    FreeUIFonts();
    DestroyRenderTargets();
    if (LightManager* lights = GetSystem<LightManager>()) lights->mainLight.reset();
    DestroySceneTargets();
    if (LightManager* lights = GetSystem<LightManager>()) DestroyOmniShadowMaps(lights->omniShadowMaps);
    if (RenderManager* renderer = GetSystem<RenderManager>()) renderer->debugLines.ReleaseBuffers();
}

// What lives for the whole run, released in the reverse order of its making.
class EngineLifetime {
public:
    EngineLifetime() { AudioManager::GetInstance(); }
    ~EngineLifetime() {
        ShutdownStep(StopGameAssetLoad);
        ShutdownStep(ClearAssetHandles);
        ShutdownStep(ScriptRuntime::Shutdown);
        ShutdownStep(DestroyWindow);
        ShutdownStep(ShutdownECS);
        ShutdownStep(AudioManager::DestroyInstance);
    }
    EngineLifetime(const EngineLifetime&) = delete;
    EngineLifetime& operator=(const EngineLifetime&) = delete;
};

} // namespace

const GameStateTable& EngineStateTable() {
    static const GameStateTable table{
        {NoStateStep, PlayInit, PlayUpdate, PlayFixedUpdate, PlayDraw, PlayFree, PlayUnload},
        {LoadingLoad, LoadingInit, LoadingUpdate, NoStateStep, LoadingDraw, NoStateStep, NoStateStep},
    };
    return table;
}

int RunGame(const GameStateTable& table) {
    InstallQuitSignalHandlers();
    EngineLifetime lifetime;
    ResetGameStates();
    ResetClock();
    ResetInput();
    SelectStateCallbacks(table);
    InitECS();
    RunGameStateLoop(table);
    Teardown();
    return 0;
}
