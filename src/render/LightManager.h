#pragma once
// The system over Component_Light: builds one light object per point or spot light component
// into PointLightList and SpotLightList, with a pool of cube shadow maps for the shadow-casting
// ones, copies the components' values into the lights, and marks lights outside the view culled.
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

class Camera;
class Component_Light;

inline constexpr int LightTypePoint = 1;
inline constexpr int LightTypeSpot = 2;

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

    // The light components; empty before Init.
    ECS::ComponentArray<Component_Light>* lightComponents = nullptr;
    // The number of live light components, copied from the array by the frame.
    std::uint32_t lightCount = 0;

private:
    std::vector<Entity> pointOwners_, spotOwners_;  // the entity each list entry was built for
};
