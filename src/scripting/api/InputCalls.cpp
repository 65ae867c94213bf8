// The natives of the C# class Input: held keys and mouse buttons by the window library's codes (a
// code outside the key set is never held), and the cursor.
#include <cstdint>

#include <mono/metadata/object.h>

#include "core/Input.h"
#include "core/Vector.h"
#include "core/Window.h"
#include "render/Camera.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeRegistration.h"

namespace {

MonoBoolean Internal_InputGetKey(std::int32_t code) { return KeyHeld(code); }
MonoBoolean Internal_InputGetKeyUp(std::int32_t code) { return !KeyHeld(code); }
MonoBoolean Internal_InputGetKeyDownTriggered(std::int32_t code) { return KeyHeld(code) && !KeyHeldBefore(code); }
MonoBoolean Internal_InputGetKeyUpTriggered(std::int32_t code) { return !KeyHeld(code) && KeyHeldBefore(code); }

// Window pixels, y down.
Vector3 Internal_InputGetMousePos() { return {Input.CursorPosition.x, Input.CursorPosition.y, 0.0f}; }

// Fractions 0..1 of the active camera's view, y up; the zero vector while there is no camera or
// its viewport has no size.
Vector3 Internal_InputGetMousePosNDC() {
    if (!Cameras.active || !Cameras.game) return Vector3Zero;
    const float width = Cameras.active->viewportWidth;
    const float height = Cameras.active->viewportHeight;
    if (!(width > 0.0f) || !(height > 0.0f)) return Vector3Zero;
    return {Input.CursorPosition.x / width, (Cameras.game->viewportHeight - Input.CursorPosition.y) / height, 0.0f};
}

Vector3 Internal_InputGetScreenCenter() {
    return {static_cast<float>(FramebufferSize.width) * 0.5f, static_cast<float>(FramebufferSize.height) * 0.5f, 0.0f};
}

} // namespace

void RegisterInputCalls() {
    WithScriptClass("Input", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_InputGetKey);
        ENGINE_NATIVE(c, Internal_InputGetKeyUp);
        ENGINE_NATIVE(c, Internal_InputGetKeyDownTriggered);
        ENGINE_NATIVE(c, Internal_InputGetKeyUpTriggered);
        ENGINE_NATIVE(c, Internal_InputGetMousePos);
        ENGINE_NATIVE(c, Internal_InputGetMousePosNDC);
        ENGINE_NATIVE(c, Internal_InputGetScreenCenter);
    });
}
