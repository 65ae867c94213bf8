/*
 * Sets up a light's colour and intensities, lends out its shadow map and turns angles into
 * directions.
 */
#include "render/Light.h"

#include <cmath>

Light::Light(const Vector3& lightColour, float ambient, float diffuse)
    : colour(lightColour), ambientIntensity(ambient), diffuseIntensity(diffuse) {}

Light::~Light() = default;

ShadowMap* Light::GetShadowMap() const { return shadowMap.get(); }

// Gives a unit vector, ignoring degrees.z: (0, 0) yields +X, (90, 0) yields -Z.
Vector3 LightDirectionFromAngles(const Vector3& degrees) {
    const float a = degrees.x * DegreesToRadians, b = degrees.y * DegreesToRadians;
    return {std::cos(b) * std::cos(a), std::sin(b), -std::sin(a) * std::cos(b)};
}
