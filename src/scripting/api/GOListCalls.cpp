// The native of the C# class GOList: the object list's report of a script that threw, which goes to
// the log as a warning.
#include <mono/metadata/object.h>

#include "core/Log.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeRegistration.h"
#include "scripting/mono/ScriptString.h"

namespace {

void Internal_ReportScriptFailure(MonoString* text) { Debug::Warn(FromMonoString(text)); }

} // namespace

void RegisterGOListCalls() {
    WithScriptClass("GOList", [](const Kestrune::MonoClass& c) { ENGINE_NATIVE(c, Internal_ReportScriptFailure); });
}
