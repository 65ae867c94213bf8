#pragma once
// A light at a point: position, range, attenuation, the volumetric values and the shadow slot
// that selects its cube shadow map in LightManager's omni shadow maps (-1: none). SpotLight adds a direction.
//
// LightManager makes these from Component_Light values and copies the component's values into
// them every frame; the light uploads send them to the lighting shaders. Main thread.
#include <cstdint>
#include <vector>

#include "render/Light.h"

// What a point light is made with. The two shadow sizes give only the aspect of the projection.
struct PointLightDef {
    int shadowWidth = 1, shadowHeight = 1;
    float nearPlane = 0.01f, farPlane = 100.0f;
    Vector3 colour{1.0f, 1.0f, 1.0f};
    float ambientIntensity = 0.0f, diffuseIntensity = 1.0f;
    Vector3 position;
    float constant = 1.0f, linear = 0.0f, exponent = 0.0f;
    float distance = 0.0f;
};

class PointLight : public Light {
public:
    // The values of `def`; projection = perspective with a 90-degree vertical field of view,
    // aspect shadowWidth / shadowHeight, def's near and far planes.
    explicit PointLight(const PointLightDef& def);

    // The six view-projections of the cube shadow map, faces +x, -x, +y, -y, +z, -z:
    // projection x LookAt(position, position + axis, up) with the cube-map face up vectors.
    std::vector<Matrix4> GetCubeFaceMatrices() const;

    // The nine volumetric values in field order, each to its location (glUniform1f) on the current
    // program; location -1 is ignored.
    void SetShadowUniforms(std::int32_t intensityLocation, std::int32_t shadowIntensityLocation,
                           std::int32_t coneAngleLocation, std::int32_t phiLocation, std::int32_t tauLocation,
                           std::int32_t noiseIntensityLocation, std::int32_t sampleLocation,
                           std::int32_t cutOffLocation, std::int32_t outerCutOffLocation) const;

    Vector3 position;
    float distance = 0.0f;  // range; the visibility test takes it as the light's radius
    float constant = 0.0f, linear = 0.0f, exponent = 0.0f;
    float GIIntensity = 0.0f;
    bool shadowPending = false;  // cleared once the cube shadow map is rendered
    bool culled = false;         // outside the view: the upload switches the light off
    float shadowRefresh = 0.0f;  // set to 1 when an entity is added to the renderer
    float farPlane = 0.0f;

    // The component's volumetric values, in this order.
    float volumetricIntensity = 0.0f;
    float volumetricShadowIntensity = 0.0f;
    float volumetricConeAngle = 0.0f;
    float volumetricPhi = 0.0f;
    float volumetricTau = 0.0f;
    float volumetricNoiseIntensity = 0.0f;
    float volumetricSample = 0.0f;
    float volumetricCutOff = 0.0f;
    float volumetricOuterCutOff = 0.0f;

    std::int32_t shadowSlot = -1;  // index into LightManager's omni shadow maps; -1 when the light casts no shadow
};
