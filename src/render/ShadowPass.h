#pragma once
// The first pass of every frame: the depth of the shadow-casting renderers into the main light's
// shadow map (every frame), into the cube shadow map of at most one point light per frame (round
// robin over LightManager's point lights), and every SpotShadowInterval seconds of scaled time into the cube
// shadow maps of the spot lights. The lighting passes sample these maps. Main thread.
#include <cstdint>

class Component_ModelRenderer;
class DirectionalLight;
class PointLight;
class Material;
class Shader;

// Where the pass's round robin stands from frame to frame (RenderManager holds the frame's).
struct ShadowPassState {
    std::int32_t omniCursor = 0;  // the point light where the next search for a shadow caster starts
    float spotTimer = 0.0f;       // scaled seconds since the spot lights' cube maps were last rendered
};
inline constexpr float SpotShadowInterval = 0.35f;

// The whole pass over the live Component_ModelRenderers, in array order.
void ShadowPass(ShadowPassState& state);

// One renderer into the bound directional shadow map, when its entity is active in the
// RenderManager, it casts a directional shadow and it has a material list and a model.
void DrawShadowCaster(Component_ModelRenderer& renderer, const DirectionalLight& light);
// The light's cube shadow map, redrawn from every renderer the camera does not cull; its pending
// flag is cleared. A light whose shadow slot names no map of LightManager's pool is skipped: nothing
// is drawn and the flag stays.
void RenderOmniShadow(PointLight& light);
// One renderer into the bound cube shadow map with `shader` (current), when it casts shadows;
// meshes of double-sided materials cast none.
void DrawOmniShadowCaster(Component_ModelRenderer& renderer, const Shader& shader);
// The texture and frame values of a shadow caster: a sprite's sheet frame, or the material's
// diffuse texture with tiling 0 and effect 1 for other renderers.
void BindShadowCasterUniforms(Component_ModelRenderer& renderer, const Shader& shader, Material& material);
