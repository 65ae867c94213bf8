/*
 * Binds the C# API to the loaded script classes: each registration function gives WithScriptClass
 * a class name and a callback, and the callback runs only when the runtime finds that class.
 */
#include "scripting/api/NativeRegistration.h"

#include "scripting/mono/ScriptRuntime.h"

// The parameter is a plain function pointer, so lambdas passed here cannot capture.
void WithScriptClass(const char* name, void (*registerClass)(const Kestrune::MonoClass&)) {
    const std::shared_ptr<Kestrune::MonoClass> scriptClass = ScriptRuntime::Instance().FindScriptClass(name);
    if (scriptClass) registerClass(*scriptClass);
}

void RegisterAllNativeCalls() {
    RegisterTransformCalls();
    RegisterTemplateCalls();
    RegisterGameObjectCalls();
    RegisterInputCalls();
    RegisterDebugCalls();
    RegisterGOListCalls();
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
