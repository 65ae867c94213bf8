/*
 * Turns a light's definition into the matrices for drawing a cube around it, and sends its
 * volumetric values to a shader. The constructor copies the definition and fixes the projection
 * once; GetCubeFaceMatrices joins that projection to views built from the position at the time of
 * the call. A moved light therefore gets fresh matrices at the next call, while a later change to
 * farPlane leaves the projection as it was.
 */
#include "render/PointLight.h"

#include <GL/glew.h>

#include <cmath>

namespace {

Matrix4 PerspectiveRightAngle(float aspect, float nearPlane, float farPlane) {
    const float halfTan = std::tan(45.0f * DegreesToRadians);
    Matrix4 p;
    p[0] = 1.0f / (aspect * halfTan);
    p[5] = 1.0f / halfTan;
    // Maps the near plane to depth -1 and the far plane to 1, so the two must differ. With near
    // 0.01 and far 100, p[10] is about -1.0002 and p[14] about -0.02.
    p[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    p[11] = -1.0f;
    p[14] = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
    return p;
}

struct CubeFace {
    Vector3 axis, up;
};
// The y faces take their up vector along z, because an up vector parallel to the viewing axis
// gives LookAt no sideways direction.
constexpr CubeFace kCubeFaces[6] = {
    {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},  {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},   {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    {{0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}},  {{0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f}},
};

} // namespace

PointLight::PointLight(const PointLightDef& def)
    : Light(def.colour, def.ambientIntensity, def.diffuseIntensity),
      position(def.position),
      distance(def.distance),
      constant(def.constant),
      linear(def.linear),
      exponent(def.exponent),
      farPlane(def.farPlane) {
    // The casts keep the fraction: 1024 by 2048 gives 0.5, where integer division would give 0.
    // The height must not be 0.
    projection = PerspectiveRightAngle(static_cast<float>(def.shadowWidth) / static_cast<float>(def.shadowHeight),
                                       def.nearPlane, def.farPlane);
}

std::vector<Matrix4> PointLight::GetCubeFaceMatrices() const {
    std::vector<Matrix4> faces;
    faces.reserve(6);
    for (const CubeFace& face : kCubeFaces)
        faces.push_back(Matrix4::Multiply(projection, Matrix4::LookAt(position, position + face.axis, face.up)));
    return faces;
}

void PointLight::SetShadowUniforms(std::int32_t intensityLocation, std::int32_t shadowIntensityLocation,
                                   std::int32_t coneAngleLocation, std::int32_t phiLocation, std::int32_t tauLocation,
                                   std::int32_t noiseIntensityLocation, std::int32_t sampleLocation,
                                   std::int32_t cutOffLocation, std::int32_t outerCutOffLocation) const {
    glUniform1f(intensityLocation, volumetricIntensity);
    glUniform1f(shadowIntensityLocation, volumetricShadowIntensity);
    glUniform1f(coneAngleLocation, volumetricConeAngle);
    glUniform1f(phiLocation, volumetricPhi);
    glUniform1f(tauLocation, volumetricTau);
    glUniform1f(noiseIntensityLocation, volumetricNoiseIntensity);
    glUniform1f(sampleLocation, volumetricSample);
    glUniform1f(cutOffLocation, volumetricCutOff);
    glUniform1f(outerCutOffLocation, volumetricOuterCutOff);
}
