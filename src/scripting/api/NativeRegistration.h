#pragma once
// The natives of the C# API, one file per C# class: the natives of class <Class> and the function
// that registers them, Register<Class>Calls, live in src/scripting/api/<Class>Calls.cpp. Each
// registration function finds its class by simple name and registers the class's natives under
// "<Class>::<native>"; a missing class registers nothing.

void RegisterTransformCalls();
void RegisterTemplateCalls();
void RegisterGameObjectCalls();
void RegisterInputCalls();
void RegisterDebugCalls();
void RegisterGOListCalls();  // the object list's report of a script that threw
void RegisterTimeCalls();
void RegisterCameraCalls();
void RegisterAudioCalls();
void RegisterLightCalls();
void RegisterUICalls();
void RegisterMapCalls();
void RegisterMaterialCalls();
void RegisterPathfindingCalls();
void RegisterPhysicsCalls();
void RegisterPostProcessCalls();
void RegisterRenderCalls();
void RegisterQuorvelCalls();
void RegisterDialogueCalls();
void RegisterParticleSystemCalls();

// All of the above, in this order; run after every load of the script assemblies.
void RegisterAllNativeCalls();

namespace Kestrune {
class MonoClass;
}
// Runs `registerClass` with the class of that simple name when a loaded assembly has it.
void WithScriptClass(const char* name, void (*registerClass)(const Kestrune::MonoClass&));
