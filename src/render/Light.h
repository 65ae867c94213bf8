#pragma once
// The base of the renderer's light objects: colour, intensities, the shadow projection and the
// shadow map the light owns (none unless a derived light makes one).
#include <memory>

#include "core/Matrix4.h"
#include "core/Vector.h"
#include "render/ShadowMap.h"

class Light {
public:
    // Projection identity, no shadow, no shadow map.
    Light(const Vector3& colour, float ambientIntensity, float diffuseIntensity);
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;
    // Releases the shadow map with the light.
    virtual ~Light();

    // The owned shadow map, or null.
    virtual ShadowMap* GetShadowMap() const;

    bool castsShadow = false;
    Vector3 colour;
    float ambientIntensity = 0.0f;
    float diffuseIntensity = 0.0f;
    Matrix4 projection = Matrix4::Identity();
    std::unique_ptr<ShadowMap> shadowMap;
};

// The unit direction of a light turned by Euler angles in degrees: with a and b the first two
// angles, (cos b cos a, sin b, -sin a cos b). The third angle plays no part.
Vector3 LightDirectionFromAngles(const Vector3& degrees);
