// The natives of the C# class Light: the values of an entity's Component_Light, the list of light
// entities, and the scene-wide colours (ambient, fog and the main directional light's).
//
// Entity calls check the entity (in range, living, with a Component_Light): a miss does nothing and
// answers 0 or the zero vector. Colours arrive by reference; a null reference, a non-finite value
// or a colour with a non-finite channel changes nothing, and so does the main-light call before the
// light exists.
#include <cmath>

#include "ecs/ECS.h"
#include "render/LightManager.h"
#include "scene/Component_Light.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeEntity.h"
#include "scripting/api/NativeRegistration.h"
#include "scripting/mono/ScriptString.h"

namespace {

Component_Light* FindLight(Entity entity) { return FindForScript<Component_Light>(entity); }

// A float value of the entity's light, or 0.
template <float Component_Light::*Member>
float GetLightFloat(Entity entity) {
    const Component_Light* light = FindLight(entity);
    return light ? light->*Member : 0.0f;
}

template <float Component_Light::*Member>
void SetLightFloat(Entity entity, float value) {
    Component_Light* light = FindLight(entity);
    if (light && std::isfinite(value)) light->*Member = value;
}

constexpr auto Internal_LightSetIntensity = &SetLightFloat<&Component_Light::Intensity>;
constexpr auto Internal_LightGetIntensity = &GetLightFloat<&Component_Light::Intensity>;
constexpr auto Internal_LightGetDistance = &GetLightFloat<&Component_Light::distance>;
constexpr auto Internal_LightSetDistance = &SetLightFloat<&Component_Light::distance>;

Vector3 Internal_LightGetColor(Entity entity) {
    const Component_Light* light = FindLight(entity);
    return light ? light->Colour : Vector3Zero;
}

void Internal_LightSetColor(Entity entity, const Vector3* colour) {
    Component_Light* light = FindLight(entity);
    if (light && Usable(colour)) light->Colour = *colour;
}

// Every entity with a Component_Light, active or not, ascending; empty before the ECS exists.
MonoArray* Internal_LightGetAllLights() {
    const LightManager* lights = GetSystem<LightManager>();
    return ToMonoUIntArray(lights ? lights->GetLightEntities() : std::vector<Entity>());
}

void Internal_LightSetAmbient(const Vector3* colour) {
    LightManager* lights = GetSystem<LightManager>();
    if (Usable(colour) && lights) lights->ambientColour = *colour;
}

void Internal_LightSetDirectionalColor(const Vector3* colour) {
    DirectionalLight* light = MainDirectionalLight();
    if (Usable(colour) && light) light->colour = *colour;
}

void Internal_LightSetFogColor(const Vector3* colour) {
    LightManager* lights = GetSystem<LightManager>();
    if (Usable(colour) && lights) lights->fogColour = *colour;
}

} // namespace

void RegisterLightCalls() {
    WithScriptClass("Light", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_LightSetIntensity);
        ENGINE_NATIVE(c, Internal_LightGetIntensity);
        ENGINE_NATIVE(c, Internal_LightGetDistance);
        ENGINE_NATIVE(c, Internal_LightSetDistance);
        ENGINE_NATIVE(c, Internal_LightGetColor);
        ENGINE_NATIVE(c, Internal_LightSetColor);
        ENGINE_NATIVE(c, Internal_LightGetAllLights);
        ENGINE_NATIVE(c, Internal_LightSetAmbient);
        ENGINE_NATIVE(c, Internal_LightSetDirectionalColor);
        ENGINE_NATIVE(c, Internal_LightSetFogColor);
    });
}
