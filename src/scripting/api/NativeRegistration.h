#pragma once
// The registration functions of the C# API's natives, one per C# class group. Each finds its class by
// simple name and registers the class's natives under "<class>::<native>"; a missing class registers
// nothing.

void RegisterTransformCalls();  // Transform, Template, GameObject
void RegisterAnimatorCalls();   // Template's animator natives
void RegisterInputCalls();
void RegisterDebugCalls();      // Debug, and the object list's failure report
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
