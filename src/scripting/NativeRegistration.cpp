#include "scripting/NativeRegistration.h"

#include "scripting/ScriptRuntime.h"

void WithScriptClass(const char* name, void (*registerClass)(const Kestrune::MonoClass&)) {
    const std::shared_ptr<Kestrune::MonoClass> scriptClass = ScriptRuntime::Instance().FindScriptClass(name);
    if (scriptClass) registerClass(*scriptClass);
}

void RegisterAllNativeCalls() {
    RegisterTransformCalls();
    RegisterInputCalls();
    RegisterDebugCalls();
    RegisterTimeCalls();
    RegisterCameraCalls();
    RegisterAudioCalls();
    RegisterLightCalls();
    RegisterUICalls();
    RegisterMapCalls();
    RegisterMaterialCalls();
    RegisterPathfindingCalls();
    RegisterPhysicsCalls();
    RegisterPostProcessCalls();
    RegisterRenderCalls();
    RegisterQuorvelCalls();
    RegisterDialogueCalls();
    RegisterParticleSystemCalls();
}

// The natives of these classes are registered by the systems they drive; until a system provides its
// natives, its C# methods stay unbound (a call raises a managed MissingMethodException, reported like
// any other managed exception).
void RegisterMaterialCalls() {}
void RegisterRenderCalls() {}
void RegisterQuorvelCalls() {}
