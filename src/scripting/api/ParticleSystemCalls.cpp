// The native of the C# class ParticleSystem: the emission direction of an entity's emitter.
#include "scene/Component_Emitter.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeEntity.h"
#include "scripting/api/NativeRegistration.h"

namespace {

// The shape's "right" := direction, unchanged; particles spawned from then on fly along it. An
// entity without an emitter, a null reference or a non-finite direction changes nothing.
void Internal_ParticleSystemSetDirection(Entity entity, const Vector3* direction) {
    if (!direction || !IsFinite(*direction)) return;
    if (Component_Emitter* emitter = FindForScript<Component_Emitter>(entity)) emitter->shapeModule.right = *direction;
}

} // namespace

void RegisterParticleSystemCalls() {
    WithScriptClass("ParticleSystem", [](const Kestrune::MonoClass& c) { ENGINE_NATIVE(c, Internal_ParticleSystemSetDirection); });
}
