// The natives of the C# class Debug: the log call (which does nothing) and timed debug lines (a null
// reference or a non-finite value adds no line).
#include <cmath>

#include <mono/metadata/object.h>

#include "core/Log.h"
#include "ecs/ECS.h"
#include "render/RenderManager.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeRegistration.h"
#include "scripting/mono/ScriptString.h"

namespace {

// Accepts the C# log text and ignores it.
void Internal_DebugConsoleLog(MonoString*) {}

// The colour arrives as the C# Color (r, g, b, a).
void Internal_DebugAddLine(const Vector3* from, const Vector3* to, const Vector4* colour, float seconds) {
    if (from == nullptr || to == nullptr || colour == nullptr || !IsFinite(*from) || !IsFinite(*to) ||
        !std::isfinite(seconds))
        return;
    if (RenderManager* renderer = GetSystem<RenderManager>())
        renderer->debugLines.Add(*from, *to, {colour->x, colour->y, colour->z, colour->w}, seconds);
}

void Internal_DebugRemoveLines() {
    if (RenderManager* renderer = GetSystem<RenderManager>()) renderer->debugLines.Clear();
}

} // namespace

void RegisterDebugCalls() {
    WithScriptClass("Debug", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_DebugConsoleLog);
        ENGINE_NATIVE(c, Internal_DebugAddLine);
        ENGINE_NATIVE(c, Internal_DebugRemoveLines);
    });
}
