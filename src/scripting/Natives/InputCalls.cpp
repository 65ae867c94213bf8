// The natives of the C# class Input. The held-key sets and the cursor belong to the engine core;
// until the core provides them here, no key is held and the cursor and screen centre read zero.
#include <cstdint>

#include <mono/metadata/object.h>

#include "core/Vector.h"
#include "scripting/NativeCall.h"
#include "scripting/NativeRegistration.h"

namespace {

MonoBoolean Internal_InputGetKey(std::int32_t) { return 0; }
MonoBoolean Internal_InputGetKeyUp(std::int32_t) { return 1; }
MonoBoolean Internal_InputGetKeyDownTriggered(std::int32_t) { return 0; }
MonoBoolean Internal_InputGetKeyUpTriggered(std::int32_t) { return 0; }
Vector3 Internal_InputGetMousePos() { return Vector3Zero; }
Vector3 Internal_InputGetMousePosNDC() { return Vector3Zero; }
Vector3 Internal_InputGetScreenCenter() { return Vector3Zero; }

} // namespace

void RegisterInputCalls() {
    WithScriptClass("Input", [](const Kestrune::MonoClass& c) {
        RegisterNative<Internal_InputGetKey>(c, "Internal_InputGetKey");
        RegisterNative<Internal_InputGetKeyUp>(c, "Internal_InputGetKeyUp");
        RegisterNative<Internal_InputGetKeyDownTriggered>(c, "Internal_InputGetKeyDownTriggered");
        RegisterNative<Internal_InputGetKeyUpTriggered>(c, "Internal_InputGetKeyUpTriggered");
        RegisterNative<Internal_InputGetMousePos>(c, "Internal_InputGetMousePos");
        RegisterNative<Internal_InputGetMousePosNDC>(c, "Internal_InputGetMousePosNDC");
        RegisterNative<Internal_InputGetScreenCenter>(c, "Internal_InputGetScreenCenter");
    });
}
