// The native of the C# class Quorvel: a named parameter of every running sequence.
#include <mono/metadata/object.h>

#include "ecs/ECS.h"
#include "gameplay/QuorvelSystem.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeRegistration.h"
#include "scripting/mono/ScriptString.h"

namespace {

// In every sequence that has the parameter, it takes the value; no parameter is added.
void Internal_Quorvel_SetValue(MonoString* name, MonoBoolean value) {
    if (QuorvelSystem* sequences = GetSystem<QuorvelSystem>()) sequences->SetParameter(FromMonoString(name), (value & 0xFF) != 0);
}

void RegisterQuorvelClass(const Kestrune::MonoClass& c) { ENGINE_NATIVE(c, Internal_Quorvel_SetValue); }

} // namespace

void RegisterQuorvelCalls() { WithScriptClass("Quorvel", RegisterQuorvelClass); }
