#pragma once
// One reflection probe: the scene drawn six times from a point into an environment cube map, then
// convolved into an irradiance cube map (diffuse light from every direction) and a prefiltered cube
// map whose levels hold the reflection at roughness 0, 0.25, 0.5, 0.75 and 1. A probe is baked once,
// when made, a step at a time (each step a bounded share of the work, so that a frame can take
// one); its GL objects are released with it, or handed to a later probe. Main thread, GL
// context current.
#include <cstdint>

#include "core/GlName.h"
#include "core/Matrix4.h"
#include "core/Vector.h"

class RenderManager;
struct Mesh;

// The sizes and capture values of every probe.
namespace ProbeBake {
inline constexpr std::int32_t Faces = 6;
inline constexpr std::int32_t EnvironmentSize = 512;  // edge of the environment map's faces
inline constexpr std::int32_t IrradianceSize = 32;
inline constexpr std::int32_t PrefilterSize = 128;    // level 0; level m is PrefilterSize >> m
inline constexpr std::int32_t PrefilterLevels = 5;    // roughness m / (PrefilterLevels - 1) at level m
inline constexpr float NearPlane = 0.1f;
inline constexpr float FarPlane = 100.0f;
inline constexpr float Background = 2.0f;             // the capture's colour where no geometry is
inline constexpr float CubeScale = 100.0f;            // the convolution cube's model scale
inline constexpr int EnvironmentUnit = 1;             // where the convolutions read the environment map
} // namespace ProbeBake

class ReflectionProbe {
public:
    std::int32_t faces = ProbeBake::Faces;
    std::int32_t resolution = ProbeBake::EnvironmentSize;
    Matrix4 faceViews[ProbeBake::Faces];
    Matrix4 projection = Matrix4::Identity();
    GlTexture environmentMap;        // RGB16F cube map of the captured scene, with mipmaps
    GlFramebuffer framebuffer;       // used while baking
    GlRenderbuffer depthRenderbuffer;
    GlTexture prefilterMap;          // RGB16F, 128 x 128, PrefilterLevels levels rendered
    GlTexture irradianceMap;         // RGB16F, 32 x 32
    Vector3 position;                // the capture point
    Vector3 scale;                   // the probe's extent
    float intensity = 1.0f;

    ReflectionProbe(const Vector3& position, const Vector3& scale);

    // Takes the bake's next step (none once it is baked): the scene captured through
    // renderer.ForwardPass into the environment map, then convolved with `cube` (a closed mesh
    // around its origin). The steps, in order: 0 makes the face matrices, and the framebuffer and the
    // environment map unless they were handed over (ReuseTargets), and captures face 0; 1 to 5
    // capture a face each; 6 makes the environment map's mipmaps; 7 the irradiance map; 8 to 12
    // render a level of the prefiltered map each (8 makes the map unless it was handed over), 12
    // then makes the environment map's mipmaps again.
    // Each step leaves framebuffer 0 bound and GL_TEXTURE_CUBE_MAP_SEAMLESS on; the clear colour, the
    // depth test and face culling are as they were before it.
    static constexpr int BakeSteps = ProbeBake::Faces + 2 + ProbeBake::PrefilterLevels;
    void BakeStep(RenderManager& renderer, const Mesh& cube);
    // Whether every step is taken.
    bool Baked() const { return bakeStep_ >= BakeSteps; }
    // Takes the GL objects `other` has made, before this probe's bake begins: the bake draws into
    // them (every map is drawn whole again; their storage, sizes and filters stay) rather than
    // making new ones, whose storage the driver may take a frame's time to lay out.
    void ReuseTargets(ReflectionProbe& other);
    // The six face views (looking along +X, -X, +Y, -Y, +Z, -Z from the position) and the shared
    // 90-degree projection.
    void BuildFaceMatrices();
    // Renders the irradiance map from the environment map.
    void ConvolveIrradiance(const Mesh& cube);

private:
    // Captures face i of the environment map.
    void CaptureFace(RenderManager& renderer, std::int32_t i);
    // Renders level m of the prefiltered map from the environment map.
    void PrefilterLevel(const Mesh& cube, std::int32_t m);

    int bakeStep_ = 0;  // the next step of the bake
};

// The 90-degree, aspect-1 perspective projection of the probe faces.
Matrix4 ProbeProjection();
