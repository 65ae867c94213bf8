#pragma once
// The renderer's point and spot lights, built by LightManager from the Component_Light entities
// and read by the shadow pass and the light uploads. Main thread.
#include <memory>
#include <vector>

#include "render/PointLight.h"
#include "render/SpotLight.h"

using PointLightHandles = std::vector<std::shared_ptr<PointLight>>;
using SpotLightHandles = std::vector<std::shared_ptr<SpotLight>>;

extern PointLightHandles PointLightList;
extern SpotLightHandles SpotLightList;

// Copies of the lists sharing the same lights, for the light uploads to consume.
PointLightHandles CopyPointLights();
SpotLightHandles CopySpotLights();

// Whether a light of either list scatters volumetric light (VolumetricIntensity above 0): when none
// does, the volumetric image is black.
bool AnyLightScatters();
