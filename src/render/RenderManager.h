#pragma once
// The system over Component_ModelRenderer: culls the renderers against the camera, draws them into
// the G-buffer, the highlight target, the planar reflection and the probe faces, paints their
// meshes, and holds the frame's pass state, the debug lines and the post chain's settings that
// scripts set. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Matrix4.h"
#include "core/Vector.h"
#include "render/DebugLines.h"
#include "ecs/System_Base.h"
#include "render/PassLocations.h"
#include "render/PostProcessing.h"
#include "render/ShadowPass.h"

class Camera;
class Component_ModelRenderer;
class Shader;

// Scaled seconds after a map load before every renderer is refreshed once.
inline constexpr float InitialRefreshSeconds = 0.5f;

// Renderer refreshes per geometry pass: a renderer that moves into or out of view may keep a stale
// culled flag for up to ceil(renderers / RefreshWindow) frames.
inline constexpr std::int32_t RendererRefreshWindow = 30;

class RenderManager : public System_Base {
public:
    // What the renderer passes of this frame did, for the draws within them and the rows after them.
    bool highlightPassActive = false;    // while HighlightPass runs
    bool highlightDrawn = false;         // HighlightPass drew a renderer this frame
    bool planarReflectionDrawn = false;  // PlanarReflectionPass may have drawn this frame

    // The frame's pass table as the frame driver runs it: the locations and builds of each row's
    // shader, one per row, and whether the builds the map can need are still to be warmed (set by
    // a map load; the load's PrepareFramesForMap warms them, else the next frame does before its
    // rows).
    std::vector<PassLocations> passLocations;
    bool warmPassBuilds = false;
    // Whether a frame makes a build its rows ask for that is not made yet (waiting for the driver),
    // or draws with the row's general build instead (PassBuilds). The game's frames do not, once
    // the loading screen has prepared every map's frames.
    bool framesMakeBuilds = true;
    // The shadow pass's round robin from frame to frame.
    ShadowPassState shadowPass;
    // The debug lines the scripts add, drawn at the end of the geometry pass.
    DebugLineList debugLines;
    // The post chain's settings the scripts set.
    PostSettings post;

    // Base initialisation, then the renderer array.
    void Init() override;
    // Refreshes the entity's renderer against the active camera, asks every point and spot light to
    // redraw its shadow, and sizes the paint lists to the model's meshes and vertices.
    void OnEntityAdded(Entity entity) override;
    // The one-shot refresh of every renderer once more than InitialRefreshSeconds of scaled time
    // passed since the last map load, then the debug lines age.
    void Update() override;

    // Renderer i of the array (i < RendererCount()).
    Component_ModelRenderer& Renderer(std::uint64_t i) const;
    // Copies the number of live renderers from the component array.
    void CountRenderers();
    // Counts the renderers and refreshes each against `camera` (culling and the like).
    void RefreshAllRenderers(const Camera& camera);
    // The live renderers at the last count (the frame counts them first).
    std::uint64_t RendererCount() const { return rendererCount_; }

    // Culls the renderer by its bounding sphere against the camera's four side planes.
    void RefreshRenderer(Component_ModelRenderer& renderer, const Camera& camera) const;
    // Draws the renderer's opaque meshes into the bound target with the current pass settings.
    void DrawRenderer(Component_ModelRenderer& renderer);
    // Draws the renderer forward-shaded with the view and projection of the last forward or planar
    // reflection pass.
    void DrawRendererForward(Component_ModelRenderer& renderer, bool planarOnly, const Shader& shader);

    // The passes over the renderers (the frame driver binds their targets first).
    void HighlightPass();
    void PlanarReflectionPass();
    void GeometryPass();
    // Every renderer forward-shaded into the bound target with the given view and projection.
    void ForwardPass(const Matrix4& view, const Matrix4& projection);

    // Adds weighted colour to the paint of every active renderer near the centre.
    void PaintArea(const Vector3& centre, const Vector3& colour, float range);

    // After a map load: the one-shot refresh of every renderer runs again InitialRefreshSeconds
    // later, and the shader builds the map can need are to be warmed (warmPassBuilds).
    void RearmRefresh();
    // Scaled seconds since the last map load, and whether the one-shot refresh has run since.
    float InitialRefreshTimer() const { return initialRefreshTimer_; }
    bool InitialRefreshDone() const { return initialRefreshDone_; }

private:
    Component_ModelRenderer* rendererArray_ = nullptr;  // slot 0 of the Component_ModelRenderer array
    std::uint64_t rendererCount_ = 0;
    // The culled flags' refresh: the one-shot refresh after a map load, and the rolling refresh of
    // the geometry pass (the first renderer it refreshes next).
    float initialRefreshTimer_ = 0.0f;
    bool initialRefreshDone_ = false;
    std::int32_t refreshCursor_ = 0;
    // The view and projection of the forward-shaded draws.
    Matrix4 forwardView_ = Matrix4::Identity(), forwardProjection_ = Matrix4::Identity();
};
