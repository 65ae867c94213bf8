/*
 * Sets up the main light's fixed projection and shadow map, and derives from its direction the
 * matrix that takes world points into that map.
 */
#include "render/DirectionalLight.h"

#include "core/Limits.h"
#include "render/Camera.h"

DirectionalLight::DirectionalLight(const Vector3& lightColour, float ambient, float diffuse,
                                   const Vector3& lightAngles)
    : Light(lightColour, ambient, diffuse), angles(lightAngles) {}

Matrix4 DirectionalLight::GetLightSpaceMatrix() const {
    const Vector3 cameraPosition = Cameras.active ? Cameras.active->position : Vector3Zero;
    const Matrix4 view = Matrix4::LookAt(direction * -1.0f, Vector3Zero, Vector3{0.0f, 1.0f, 0.0f});
    // This shift acts on a point first, as the rightmost factor. With a unit direction the camera
    // lands 51 units in front of the eye at -direction, about the middle of the projection's 0.1
    // to 100 depth range.
    const Matrix4 follow = Matrix4::Translate(Matrix4::Identity(), direction * 50.0f - cameraPosition);
    return Matrix4::Multiply(Matrix4::Multiply(projection, view), follow);
}

std::unique_ptr<DirectionalLight> MakeMainDirectionalLight() {
    auto light = std::make_unique<DirectionalLight>(MainLightPlayColour, 0.01f, 0.5f, Vector3{65.0f, 25.0f, 0.0f});
    light->projection = Matrix4::Ortho(-30.0f, 30.0f, -30.0f, 30.0f, 0.1f, 100.0f);
    light->shadowMap = std::make_unique<ShadowMap>();
    light->shadowMap->Init(Limits::DirectionalShadowMapSize, Limits::DirectionalShadowMapSize);
    return light;
}
