/*
 * Holds one point-light list and one spot-light list for the program, returns copies that share
 * their lights, and checks whether a non-null light scatters volumetric light.
 */
#include "render/LightLists.h"

PointLightHandles PointLightList;
SpotLightHandles SpotLightList;

PointLightHandles CopyPointLights() { return PointLightList; }

SpotLightHandles CopySpotLights() { return SpotLightList; }

bool AnyLightScatters() {
    for (const std::shared_ptr<PointLight>& light : PointLightList)
        if (light && light->volumetricIntensity > 0.0f) return true;
    for (const std::shared_ptr<SpotLight>& light : SpotLightList)
        if (light && light->volumetricIntensity > 0.0f) return true;
    return false;
}
