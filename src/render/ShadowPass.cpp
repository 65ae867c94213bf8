/*
 * Fills the frame's shadow maps with depth. ShadowPass draws the casters into the main light's 2D
 * map, then one point light's cube map, then the spot lights' cube maps when their timer has run
 * out. Each target goes through BeginDepthTarget before its draws, and CasterModel decides for
 * both kinds of target whether a renderer takes part. The meshes are drawn one by one after
 * BindShadowCasterUniforms has set the texture and frame values. ShadowPassState carries the light
 * cursor and the timer from one frame to the next.
 */
#include "render/ShadowPass.h"

#include <GL/glew.h>

#include <algorithm>

#include "core/Clock.h"
#include "core/Limits.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "render/EngineShaders.h"
#include "render/LightManager.h"
#include "render/Material.h"
#include "render/MeshDraw.h"
#include "render/PassRecord.h"
#include "render/RenderManager.h"
#include "render/ShadowMap.h"
#include "render/SpriteFrame.h"
#include "render/Uploadable.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/EntityTransform.h"


namespace {

ECS::ComponentArray<Component_ModelRenderer>& Renderers() {
    return ECS::Components().GetArray<Component_ModelRenderer>();
}

// Without a RenderManager the answer is false, so nothing casts a shadow.
bool DrawnByRenderManager(Entity entity) {
    const RenderManager* renderManager = GetSystem<RenderManager>();
    return renderManager != nullptr && renderManager->IsActive(entity);
}

// The renderer's model when it can cast a shadow: its entity is drawn, it has a material list and
// a model.
Model* CasterModel(Component_ModelRenderer& renderer, bool casts) {
    // The material list is checked here because both callers read its size right after getting the
    // model.
    if (!casts || renderer.material == nullptr || !DrawnByRenderManager(renderer.owner)) return nullptr;
    return renderer.model.GetAsset();
}

// Unit 1 must match the value both draw functions send to theTexture. The unit stays active
// afterwards.
void BindOnUnitOne(const Texture& texture) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture.textureId);
}

// Clears the map's depth and makes it the target of depth-only draws.
void BeginDepthTarget(const ShadowMap& map) {
    map.Write();
    glViewport(0, 0, map.width, map.height);
    // glClear obeys the depth mask, so depth writes must be on before the clear or the old depth
    // would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

// The next eligible point light from the cursor, if any; the cursor moves past it (and past every
// light it skipped), wrapping to 0 at the end of the list.
PointLight* NextOmniShadowLight(const LightManager& lights, std::int32_t& cursor) {
    // The search runs from the cursor to the end of the list and does not wrap within a call. With
    // five lights, the cursor at 3, light 3 culled and light 4 eligible, it returns light 4 and
    // the cursor goes 4, 5, then 0. If light 4 were not eligible either, the call would find
    // nothing and the next one would start at 0.
    PointLight* found = nullptr;
    const auto size = static_cast<std::int32_t>(lights.pointLights.size());
    const auto poolSize = static_cast<std::int32_t>(lights.omniShadowMaps.size());
    while (size > 0 && cursor >= 0 && cursor < size) {
        PointLight& light = *lights.pointLights[static_cast<std::size_t>(cursor)];
        // The light's position in the list is held below both the pool size and the shader's
        // texture count, so lights further back are passed over whatever their flags.
        const bool eligible = !light.culled && light.castsShadow && light.diffuseIntensity > 0.0f &&
                              cursor < poolSize && cursor < Limits::ShaderShadowTextures;
        ++cursor;
        if (eligible) {
            found = &light;
            break;
        }
    }
    // This also covers a list that shrank since the last frame: the loop is skipped, no light is
    // returned, and the next call starts from 0.
    if (cursor < 0 || cursor >= size) cursor = 0;
    return found;
}

} // namespace

void ShadowPass(ShadowPassState& state) {
    glDisable(GL_CULL_FACE);
    ECS::ComponentArray<Component_ModelRenderer>& renderers = Renderers();
    const LightManager* lights = GetSystem<LightManager>();
    const DirectionalLight* mainLight = lights != nullptr ? lights->mainLight.get() : nullptr;
    if (mainLight != nullptr && mainLight->GetShadowMap() != nullptr) {
        BeginDepthTarget(*mainLight->GetShadowMap());
        NotePass("ShadowPass");
        // The culled flag is not tested here, so a renderer outside the camera's view can still
        // cast into the directional map.
        for (std::uint32_t i = 0; i < renderers.Size(); ++i) DrawShadowCaster(renderers.Slot(i), *mainLight);
    }

    if (lights != nullptr)
        if (PointLight* light = NextOmniShadowLight(*lights, state.omniCursor)) RenderOmniShadow(*light);

    state.spotTimer += DeltaTime;
    // The comparison is strict and the timer restarts from 0, dropping the excess. With steps of
    // 0.1 s it passes 0.35 on the fourth frame, at 0.4, and the next interval counts from 0
    // instead of 0.05.
    if (state.spotTimer > SpotShadowInterval) {
        for (const std::shared_ptr<SpotLight>& spot : CopySpotLights())
            if (!spot->culled && spot->castsShadow) RenderOmniShadow(*spot);
        state.spotTimer = 0.0f;
    }
}

void DrawShadowCaster(Component_ModelRenderer& renderer, const DirectionalLight& light) {
    Model* model = CasterModel(renderer, renderer.directionalShadowCaster);
    if (model == nullptr) return;
    // Materials and meshes pair up by index, so the shorter list sets the limit: three materials
    // and five meshes draw meshes 0 to 2.
    const std::size_t n = std::min(renderer.material->materials.size(), model->meshes.size());
    const Shader* shader = EngineShaders.Usable(renderer.spriteAnimation ? EngineShader::directional_shadow_map_sprite
                                                                       : EngineShader::directional_shadow_map);
    if (shader == nullptr) return;
    // glUniform calls write to the current program, so the shader must be in use before the values
    // below are sent.
    shader->Use();
    const UniformLocations& u = shader->Uniforms();
    glUniformMatrix4fv(u.directionalLightTransform, 1, GL_FALSE, light.GetLightSpaceMatrix().m);
    SetUniformFloatChecked(u.effectDeltaTime, TotalTime);
    glUniform1i(u.theTexture, 1);
    glUniform1i(u.theTextureNoise, 2);
    SetUniformVec3Checked(u.modelPosition, WorldPosition(renderer.transform));
    SetUniformMat4Checked(u.model, WorldMatrix(renderer.transform));
    for (std::size_t j = 0; j < n; ++j) {
        Material* material = renderer.material->materials[j].GetAsset();
        if (material == nullptr || !material->loaded || material->shader.GetAsset() == nullptr) continue;
        BindShadowCasterUniforms(renderer, *shader, *material);
        DrawMesh(model->meshes[j]);
    }
}

void RenderOmniShadow(PointLight& light) {
    const std::int32_t slot = light.shadowSlot;
    const LightManager* lights = GetSystem<LightManager>();
    // The sign is tested before the cast, because a negative slot would turn into a huge unsigned
    // index.
    if (lights == nullptr || slot < 0 || static_cast<std::size_t>(slot) >= lights->omniShadowMaps.size()) return;
    const ShadowMap* map = lights->omniShadowMaps[static_cast<std::size_t>(slot)].get();
    if (map == nullptr) return;
    BeginDepthTarget(*map);
    // The map is already cleared at this point. Without a usable shader it stays empty, and the
    // pending flag is still reset below.
    if (const Shader* shader = EngineShaders.Usable(EngineShader::shader_cubemap_directional_shadow_map)) {
        shader->Use();
        const UniformLocations& u = shader->Uniforms();
        SetUniformVec3Checked(u.lightPos, light.position);
        SetUniformFloatChecked(u.farPlane, light.farPlane);
        const std::vector<Matrix4> faces = light.GetCubeFaceMatrices();
        // The indexing is unchecked, so GetCubeFaceMatrices must return at least
        // Limits::ShaderLightMatrices matrices.
        for (int i = 0; i < Limits::ShaderLightMatrices; ++i)
            glUniformMatrix4fv(u.lightMatrices[i], 1, GL_FALSE, faces[static_cast<std::size_t>(i)].m);
        ECS::ComponentArray<Component_ModelRenderer>& renderers = Renderers();
        for (std::uint32_t i = 0; i < renderers.Size(); ++i)
            if (!renderers.Slot(i).culled) DrawOmniShadowCaster(renderers.Slot(i), *shader);
    }
    light.shadowPending = false;
}

void DrawOmniShadowCaster(Component_ModelRenderer& renderer, const Shader& shader) {
    Model* model = CasterModel(renderer, renderer.shadowCaster);
    if (model == nullptr) return;
    const std::size_t n = std::min(renderer.material->materials.size(), model->meshes.size());
    shader.Use();
    glUniform1i(shader.Uniforms().theTexture, 1);
    SetUniformMat4Checked(shader.Uniforms().model, WorldMatrix(renderer.transform));
    for (std::size_t j = 0; j < n; ++j) {
        Material* material = renderer.material->materials[j].GetAsset();
        if (material == nullptr || !material->loaded || material->doublesided) continue;
        BindShadowCasterUniforms(renderer, shader, *material);
        DrawMesh(model->meshes[j]);
    }
}

void BindShadowCasterUniforms(Component_ModelRenderer& renderer, const Shader& shader, Material& material) {
    const UniformLocations& u = shader.Uniforms();
    if (renderer.spriteAnimation) {
        const Texture* sheet = renderer.texture.GetAsset();
        if (sheet == nullptr) return;
        BindOnUnitOne(*sheet);
        // With 4 columns, index 6 gives column 2 and row 1, so the effect is (2 * uStep + uOffset,
        // vStep + vOffset).
        const SpriteFrame frame = SpriteFrameOf(*sheet, renderer.spriteIndex);
        SetUniformFloatChecked(u.tiling_x, frame.tiling.x);
        SetUniformFloatChecked(u.tiling_y, frame.tiling.y);
        SetUniformFloatChecked(u.effect_x, frame.effect.x);
        SetUniformFloatChecked(u.effect_y, frame.effect.y);
        glUniform1i(u.flipHorizontal, renderer.flipHorizontal ? 1 : 0);
        return;
    }
    if (const Texture* diffuse = material.Diffuse().GetAsset()) BindOnUnitOne(*diffuse);
    // Uniform values persist in a program. The cube pass draws sprites and other renderers with
    // one shader, so without these resets a mesh drawn after a sprite would keep the sprite's
    // frame.
    glUniform1f(u.tiling_x, 0.0f);
    glUniform1f(u.tiling_y, 0.0f);
    glUniform1f(u.effect_x, 1.0f);
    glUniform1f(u.effect_y, 1.0f);
    SetUniformFloatChecked(u.animation, renderer.animation);
}
