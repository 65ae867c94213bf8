#pragma once
// The system over Component_Light and the owner of the renderer's lights: builds one light object
// per point or spot light component into its point and spot lists, with a pool of cube shadow maps
// for the shadow-casting ones, copies the components' values into the lights, and marks lights
// outside the view culled. It also holds the main directional light and the scene-wide ambient and
// fog colours.
//
// A component's light-list index names the light built for it at the last rebuild; the list
// remembers which entity each light was built for, so an index that has gone stale (the list was
// rebuilt without the component, or its type changed) never updates or reads another light.
// Main thread.
#include <cstdint>
#include <vector>

#include "core/Vector.h"
#include "ecs/ComponentArray.h"
#include "ecs/System_Base.h"
#include "render/DirectionalLight.h"
#include "render/LightLists.h"
#include "render/ShadowMap.h"

class Camera;
class Component_Light;

inline constexpr int LightTypePoint = 1;
inline constexpr int LightTypeSpot = 2;

// Seconds of scaled time between the frame's light recounts.
inline constexpr float LightRecountSeconds = 0.5f;

class LightManager : public System_Base {
public:
    // Base initialisation, and the Component_Light array is remembered.
    void Init() override;

    // Empties both lists and makes one light per point or spot component of the entity set, in
    // set order, with placeholder values (UpdateLights brings the component values); each
    // component's light-list index := its light's position. The omni shadow pool is emptied and
    // refilled with two maps per shadow-casting point light and one per other shadow-casting
    // component. Needs a GL context when any component casts shadows.
    void RebuildLights();
    // Copies every component's values into its light, in entity order: culled, castsShadow,
    // colour, attenuation, intensity, range, volumetric values, the world position, and for spot
    // lights edge, procEdge and the local rotation. Shadow slots 0, 1, 2, ... go to the
    // shadow-casting lights of both kinds in entity order (-1 to the others) and are written to
    // the light and the component. Components whose index names no light built for them are
    // skipped.
    void UpdateLights();
    // culled := whether the light's range lies wholly beyond the left, right, bottom or top plane
    // of `camera`'s frustum, its position taken into `camera`'s view space. Nothing for an
    // inactive entity.
    void TestVisibility(Component_Light& light, const Camera& camera);
    // Copies lightCount from the component array.
    void CountLights();
    // The light component in array slot i (i < lightCount).
    Component_Light& Light(std::uint32_t i) const;
    // Asks every light of both lists to redraw its cube shadow map.
    void RequestShadowRefresh();
    // The system's entities, ascending.
    std::vector<Entity> GetLightEntities() const;

    // The frame's light upkeep, DeltaTime of scaled time later: lights of inactive entities culled;
    // once more than LightRecountSeconds passed since the last recount, every light tested against
    // `camera` (when there is one) and counted by kind, the lists rebuilt when either count differs
    // from the counts they were last rebuilt for; then UpdateLights while any light was counted or
    // the lists hold a light (lists rebuilt by a map load since the last recount).
    void Upkeep(const Camera* camera);
    // The point and spot lights found at the last recount (0 before the first).
    std::uint64_t PointLightCount() const { return pointLightCount_; }
    std::uint64_t SpotLightCount() const { return spotLightCount_; }
    // Scaled seconds since the last recount.
    float RecountTimer() const { return recountTimer_; }

    // The lights the renderer draws with: one per point or spot component at the last rebuild, in
    // set order, and the cube shadow maps, indexed by shadow slot.
    PointLightHandles pointLights;
    SpotLightHandles spotLights;
    OmniShadowMapPool omniShadowMaps;
    // The light of the whole scene; null until the end of loading.
    std::unique_ptr<DirectionalLight> mainLight;
    // Scene-wide colours ("mainAmbientColour", "fogColour"), set from scripts; zero until play starts.
    Vector3 ambientColour, fogColour;

    // The colours play starts with: fogColour := FogPlayColour, ambientColour := AmbientPlayColour
    // and, when the main light exists, its colour := MainLightPlayColour. Colours set from scripts
    // afterwards hold until the next start of play.
    void SetPlayColours();
    // Whether a light of either list scatters volumetric light (VolumetricIntensity above 0): when
    // none does, the volumetric image is black.
    bool AnyLightScatters() const;

    // The light components; empty before Init.
    ECS::ComponentArray<Component_Light>* lightComponents = nullptr;
    // The number of live light components, copied from the array by the frame.
    std::uint32_t lightCount = 0;

private:
    std::vector<Entity> pointOwners_, spotOwners_;  // the entity each list entry was built for
    float recountTimer_ = 0.0f;
    std::uint64_t pointLightCount_ = 0, spotLightCount_ = 0;          // at the last recount
    std::uint64_t lastPointLightCount_ = 0, lastSpotLightCount_ = 0;  // the lists were rebuilt for
};

// Copies of the running LightManager's lists sharing the same lights, for the light uploads to
// consume; empty while there is no ECS.
PointLightHandles CopyPointLights();
SpotLightHandles CopySpotLights();
// The running LightManager's main light; null while there is none.
DirectionalLight* MainDirectionalLight();
