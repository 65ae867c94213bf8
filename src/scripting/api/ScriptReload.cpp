/*
 * Swaps the script assemblies while the entities live on. Script state is saved before the old
 * domain is unloaded, since the managed objects go with it, and scripts are instantiated only
 * after the natives are registered, so that script code started then can already call them.
 */
#include "scripting/api/ScriptReload.h"

#include "ecs/ECS.h"
#include "engine/AssetRoots.h"
#include "scene/Component_Mono.h"
#include "scripting/MonoSource.h"
#include "scripting/MonoSystem.h"
#include "scripting/api/NativeRegistration.h"
#include "scripting/mono/ScriptRuntime.h"

namespace {

std::function<bool()> scriptSourceCheck = AnyScriptSourceLoaded;

} // namespace

bool AnyScriptSourceLoaded() {
    // Empty slots in the store are skipped, and the first loaded source settles the answer.
    for (const auto& wrapper : GameAssetManager.Store<AssetTypes::MonoSource>().assets)
        if (wrapper && wrapper->GetAssetConstRef().loaded) return true;
    return false;
}

void SetScriptSourceCheck(std::function<bool()> check) { scriptSourceCheck = std::move(check); }

void ReloadScripts() {
    // An empty check function counts as a failed check; the old domain is still untouched here.
    if (!scriptSourceCheck || !scriptSourceCheck()) return;
    MonoSystem* scripts = GetSystem<MonoSystem>();
    if (scripts)
        for (const Entity entity : scripts->entities)
            if (Component_Mono* component = TryGetComponent<Component_Mono>(entity)) component->SaveScriptState();
    ScriptRuntime& runtime = ScriptRuntime::Instance();
    runtime.UnloadScriptDomain();
    runtime.LoadScriptAssemblies();
    RegisterAllNativeCalls();
    if (scripts)
        for (const Entity entity : scripts->entities)
            if (Component_Mono* component = TryGetComponent<Component_Mono>(entity)) component->InstantiateScripts();
}
