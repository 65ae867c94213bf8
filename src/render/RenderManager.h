#pragma once
// The system over Component_ModelRenderer: culls the renderers against the camera, draws them into
// the G-buffer, the highlight target, the planar reflection and the probe faces, paints their
// meshes, and keeps the frame's timers, counts and pass state. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Matrix4.h"
#include "core/Vector.h"
#include "ecs/System_Base.h"
#include "render/PassLocations.h"
#include "render/ShadowPass.h"

class Camera;
class Component_ModelRenderer;
class Shader;

// Renderer refreshes per geometry pass: a renderer that moves into or out of view may keep a stale
// culled flag for up to ceil(renderers / RefreshWindow) frames.
inline constexpr std::int32_t RendererRefreshWindow = 30;

class RenderManager : public System_Base {
public:
    Component_ModelRenderer* rendererArray = nullptr;  // slot 0 of the Component_ModelRenderer array
    std::uint64_t rendererCount = 0;                   // live renderers, copied at the start of every frame
    bool highlightPassActive = false;                  // while HighlightPass runs
    bool highlightDrawn = false;                       // HighlightPass drew a renderer this frame
    bool planarReflectionDrawn = false;                // PlanarReflectionPass may have drawn this frame

    // The frame's upkeep (scaled seconds): light recounts, probe re-bakes, the refresh after a map load.
    float lightRecountTimer = 0.0f;
    std::uint64_t pointLightCount = 0, spotLightCount = 0;          // at the last recount
    std::uint64_t lastPointLightCount = 0, lastSpotLightCount = 0;  // the light lists were rebuilt for
    float probeRebakeTimer = 0.0f;
    float initialRefreshTimer = 0.0f;
    bool initialRefreshDone = false;
    std::int32_t refreshCursor = 0;  // the first renderer the next geometry pass refreshes
    // The view and projection of the forward-shaded draws.
    Matrix4 reflectionView = Matrix4::Identity(), reflectionProjection = Matrix4::Identity();
    std::vector<PassLocations> passLocations;  // one per row of the frame's pass table
    // The next frame warms the builds of the rows' shaders the map can need (set by a map load).
    bool warmPassBuilds = false;
    ShadowPassState shadowPass;                // the shadow pass's round robin

    // Base initialisation, then the renderer array.
    void Init() override;
    // Refreshes the entity's renderer against the active camera, asks every point and spot light to
    // redraw its shadow, and sizes the paint lists to the model's meshes and vertices.
    void OnEntityAdded(Entity entity) override;
    // The one-shot refresh of every renderer once more than 0.5 s of scaled time passed since the
    // last map load, then the debug lines age.
    void Update() override;

    // Renderer i of the array (i < rendererCount).
    Component_ModelRenderer& Renderer(std::uint64_t i) const;
    // Copies rendererCount from the component array.
    void CountRenderers();

    // Culls the renderer by its bounding sphere against the camera's four side planes.
    void RefreshRenderer(Component_ModelRenderer& renderer, const Camera& camera) const;
    // Draws the renderer's opaque meshes into the bound target with the current pass settings.
    void DrawRenderer(Component_ModelRenderer& renderer);
    // Draws the renderer forward-shaded with ReflectionView and ReflectionProjection.
    void DrawRendererForward(Component_ModelRenderer& renderer, bool planarOnly, const Shader& shader);

    // The passes over the renderers (the frame driver binds their targets first).
    void HighlightPass();
    void PlanarReflectionPass();
    void GeometryPass();
    // Every renderer forward-shaded into the bound target with the given view and projection.
    void ForwardPass(const Matrix4& view, const Matrix4& projection);

    // Adds weighted colour to the paint of every active renderer near the centre.
    void PaintArea(const Vector3& centre, const Vector3& colour, float range);

    // After a map load: the one-shot refresh of every renderer runs again 0.5 s later, and the next
    // frame warms the shader builds the map can need.
    void RearmRefresh();
};
