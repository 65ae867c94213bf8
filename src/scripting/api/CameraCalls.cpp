// The natives of the C# class Camera: the game camera's placement, zoom and projection, and the
// panels. Without a game camera the getters answer zero and the setters do nothing. Values that are
// not usable (NaN, infinite, subnormal) are replaced by the fixed values below or refused.
#include <cmath>

#include <mono/metadata/object.h>

#include "render/Camera.h"
#include "render/Panels.h"
#include "render/Uploadable.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeRegistration.h"

namespace {

// What an unusable value is replaced by.
constexpr Vector3 FallbackPosition = Vector3Zero;
constexpr float FallbackYaw = -90.0f, FallbackPitch = 30.0f;
constexpr float FallbackZoom = 10.0f;

bool Flag(MonoBoolean b) { return (b & 0xFF) != 0; }

Vector2 Internal_CameraGetPosition() {
    return Cameras.game ? Vector2{Cameras.game->position.x, Cameras.game->position.y} : Vector2Zero;
}

void Internal_CameraSetPosition(const Vector3* position) {
    if (!Cameras.game || !position) return;
    Cameras.game->position = IsUploadable(*position) ? *position : FallbackPosition;
}

// (pitch, yaw): the reverse of the setter's order.
Vector2 Internal_CameraGetRotation() {
    return Cameras.game ? Vector2{Cameras.game->pitch, Cameras.game->yaw} : Vector2Zero;
}

// (yaw, pitch).
void Internal_CameraSetRotation(Vector2 yawPitch) {
    if (!Cameras.game) return;
    const bool usable = IsUploadable(yawPitch);
    Cameras.game->yaw = usable ? yawPitch.x : FallbackYaw;
    Cameras.game->pitch = usable ? yawPitch.y : FallbackPitch;
}

float Internal_CameraGetViewportsize() { return Cameras.game ? Cameras.game->zoom : 0.0f; }

// Zero is refused too: it would collapse the projection.
void Internal_CameraSetViewportsize(float zoom) {
    if (Cameras.game) Cameras.game->zoom = std::fpclassify(zoom) == FP_NORMAL ? zoom : FallbackZoom;
}

// Sets the UI-off flag.
void Internal_CameraSetPanelEnabled(MonoBoolean off) {
    if (Cameras.game) Cameras.game->uiOff = Flag(off);
}

// Both x values come before both y values. A panel outside 0..2 or a value that is not finite
// changes nothing.
void Internal_CameraSetPanelSize(int panel, float minX, float maxX, float minY, float maxY) {
    if (panel < 0 || panel >= PanelCount) return;
    const Vector2 min{minX, minY}, max{maxX, maxY};
    if (!IsFinite(min) || !IsFinite(max)) return;
    ScreenPanels.rects.min[panel] = min;
    ScreenPanels.rects.max[panel] = max;
}

// Any value is kept: the panel pass writes panel 0 for every value other than 1 and 2.
void Internal_CameraSetPanelWrite(int panel) { ScreenPanels.current = panel; }

void Internal_CameraSetPerspective(MonoBoolean perspective) {
    if (Cameras.game) Cameras.game->projectionMode = Flag(perspective) ? ProjectionPerspective : ProjectionOrthographic;
}

// The front vector as last derived from yaw and pitch.
Vector3 Internal_CameraGetLookAt() { return Cameras.game ? Cameras.game->front : Vector3Zero; }

} // namespace

void RegisterCameraCalls() {
    WithScriptClass("Camera", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_CameraGetPosition);
        ENGINE_NATIVE(c, Internal_CameraSetPosition);
        ENGINE_NATIVE(c, Internal_CameraGetRotation);
        ENGINE_NATIVE(c, Internal_CameraSetRotation);
        ENGINE_NATIVE(c, Internal_CameraGetViewportsize);
        ENGINE_NATIVE(c, Internal_CameraSetViewportsize);
        ENGINE_NATIVE(c, Internal_CameraSetPanelEnabled);
        ENGINE_NATIVE(c, Internal_CameraSetPanelSize);
        ENGINE_NATIVE(c, Internal_CameraSetPanelWrite);
        ENGINE_NATIVE(c, Internal_CameraSetPerspective);
        ENGINE_NATIVE(c, Internal_CameraGetLookAt);
    });
}
