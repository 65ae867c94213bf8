#pragma once
// The light that lights the whole scene from one direction, with a 2D shadow map. The game has one,
// the main light LightManager holds, made at the end of loading and released at teardown.
#include <memory>

#include "render/Light.h"

class DirectionalLight : public Light {
public:
    DirectionalLight(const Vector3& colour, float ambientIntensity, float diffuseIntensity, const Vector3& angles);

    // The light-space matrix of the directional shadow: projection x LookAt(-direction, origin,
    // +y) x T(50 direction - the active camera's position), so the shadow map stays centred on the
    // camera. Uses `direction` as the last light upload left it (zero before the first one).
    Matrix4 GetLightSpaceMatrix() const;

    Vector3 direction;   // written by the light upload from `angles`
    Vector3 angles;      // Euler degrees
    Vector3 lastAngles;  // the angles at the last upload
};

// The colour the main light has when play starts: (300, 300, 300) / 255.
inline constexpr Vector3 MainLightPlayColour{300.0f / 255.0f, 300.0f / 255.0f, 300.0f / 255.0f};

// A new main light: colour MainLightPlayColour, ambient intensity 0.01, diffuse intensity 0.5,
// angles (65, 25, 0), projection Ortho(-30, 30, -30, 30, 0.1, 100), and a ShadowMap of
// Limits::DirectionalShadowMapSize squared, initialised (its framebuffer is left bound for drawing).
std::unique_ptr<DirectionalLight> MakeMainDirectionalLight();
