// The natives of the C# class Light that set the scene-wide colours: ambient, fog and the main
// directional light's. Colours arrive by reference; a null reference or a colour with a non-finite
// channel changes nothing, and so does the main-light call before the light exists.
#include "render/DirectionalLight.h"
#include "render/SceneColours.h"
#include "scripting/NativeCall.h"
#include "scripting/NativeEntity.h"
#include "scripting/NativeRegistration.h"

namespace {

bool Usable(const Vector3* colour) { return colour && IsFinite(*colour); }

void Internal_LightSetAmbient(const Vector3* colour) {
    if (Usable(colour)) AmbientColour = *colour;
}

void Internal_LightSetDirectionalColor(const Vector3* colour) {
    if (Usable(colour) && MainDirectionalLight) MainDirectionalLight->colour = *colour;
}

void Internal_LightSetFogColor(const Vector3* colour) {
    if (Usable(colour)) FogColour = *colour;
}

} // namespace

void RegisterLightCalls() {
    WithScriptClass("Light", [](const Kestrune::MonoClass& c) {
        // The entity calls (intensity, distance, colour, the list of light entities) come with
        // LightManager.
        ENGINE_NATIVE(c, Internal_LightSetAmbient);
        ENGINE_NATIVE(c, Internal_LightSetDirectionalColor);
        ENGINE_NATIVE(c, Internal_LightSetFogColor);
    });
}
