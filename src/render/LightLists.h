#pragma once
// The renderer's point and spot lights as lists of shared lights: LightManager builds and holds the
// lists; the light uploads consume copies sharing the same lights. Main thread.
#include <memory>
#include <vector>

#include "render/PointLight.h"
#include "render/SpotLight.h"

using PointLightHandles = std::vector<std::shared_ptr<PointLight>>;
using SpotLightHandles = std::vector<std::shared_ptr<SpotLight>>;
