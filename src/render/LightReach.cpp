#include "render/LightReach.h"

#include <algorithm>
#include <cmath>

#include "render/PointLight.h"
#include "render/SpotLight.h"

namespace {

bool LightsNothing(const PointLight& light) { return light.culled || light.diffuseIntensity == 0.0f; }

// The largest cosine between `axis` and a direction within `angle` (radians) of the unit `direction`.
float NearestCosine(const Vector3& axis, const Vector3& direction, float angle) {
    const float between = std::acos(std::clamp(Dot(axis, direction), -1.0f, 1.0f));
    return between <= angle ? 1.0f : std::cos(between - angle);
}

} // namespace

LightReach PointLightReach(const PointLight& light, float margin) {
    if (LightsNothing(light)) return {};
    if (!(light.distance > 0.0f)) return {LightReach::Kind::Everywhere, {}, {}};
    const float r = light.distance * (1.0f + margin) + margin;
    return {LightReach::Kind::Bounded, light.position - Vector3{r, r, r}, light.position + Vector3{r, r, r}};
}

LightReach SpotLightReach(const SpotLight& light, float margin) {
    // Lit where the cosine to the direction is above procEdge: nowhere from 1 up.
    if (LightsNothing(light) || !(light.procEdge < 1.0f)) return {};
    if (!(light.distance > 0.0f)) return {LightReach::Kind::Everywhere, {}, {}};
    const Vector3 direction = NormalizedUnlessZero(LightDirectionFromAngles(light.rotation));
    const float angle = std::acos(std::max(light.procEdge, -1.0f)) * (1.0f + margin) + margin;
    const float r = light.distance * (1.0f + margin) + margin;
    // The cone cut at the range: along each axis from the apex as far as a direction within the
    // cone leads, or not at all when none leads that way.
    const Vector3 axes[3] = {AxisX, AxisY, AxisZ};
    float lo[3], hi[3];
    const float apex[3] = {light.position.x, light.position.y, light.position.z};
    for (int a = 0; a < 3; ++a) {
        hi[a] = apex[a] + r * std::max(NearestCosine(axes[a], direction, angle), 0.0f);
        lo[a] = apex[a] - r * std::max(NearestCosine(axes[a] * -1.0f, direction, angle), 0.0f);
    }
    return {LightReach::Kind::Bounded, {lo[0] - margin, lo[1] - margin, lo[2] - margin},
            {hi[0] + margin, hi[1] + margin, hi[2] + margin}};
}
