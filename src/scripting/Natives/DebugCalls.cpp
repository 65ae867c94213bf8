// The natives of the C# class Debug.
#include <mono/metadata/object.h>

#include "scripting/NativeCall.h"
#include "scripting/NativeRegistration.h"

namespace {

// Accepts the C# log text and ignores it.
void Internal_DebugConsoleLog(MonoString*) {}

} // namespace

void RegisterDebugCalls() {
    WithScriptClass("Debug", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_DebugConsoleLog);
        // Internal_DebugAddLine and Internal_DebugRemoveLines come with the debug-line renderer.
    });
}
