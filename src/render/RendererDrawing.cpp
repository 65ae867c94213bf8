// Culling and drawing of the model renderers: the geometry, highlight, planar reflection and
// forward passes.
#include <algorithm>
#include <cmath>

#include "core/Clock.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/View.h"
#include "render/Camera.h"
#include "render/DebugLines.h"
#include "render/EngineShaders.h"
#include "render/LightingPasses.h"
#include "render/Material.h"
#include "render/MeshDraw.h"
#include "render/MeshPaint.h"
#include "render/PassBinding.h"
#include "render/PassRecord.h"
#include "render/RenderManager.h"
#include "render/SpriteFrame.h"
#include "render/Uploadable.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/EntityTransform.h"

namespace {

// Programs the draws accept: a name the GL can have given.
constexpr GLuint MaxProgramName = 1023;

// Gives null for id 0, for an asset that cannot be had and for one not yet loaded, so callers need
// a single null test before drawing.
const Material* LoadedMaterial(const Corvath::AssetPointer<Material>& handle) {
    if (handle.GetUUID() == 0) return nullptr;
    const Material* material = handle.GetAsset();
    return material != nullptr && material->loaded ? material : nullptr;
}

// Mesh j's material: the entity's own copy once it has copies, else the shared asset.
Material* DrawMaterial(Component_Material& materials, std::size_t j) {
    // The copies may be fewer than the meshes, so j is checked here. The shared list below is
    // indexed unchecked: DrawRenderer keeps j under its size. The const_cast is needed because
    // BindRendererUniforms takes a Material it may change.
    if (materials.instancesMade) return j < materials.instances.size() ? materials.instances[j].get() : nullptr;
    return const_cast<Material*>(LoadedMaterial(materials.materials[j]));
}

void SetSpriteFrame(const UniformLocations& u, const SpriteFrame& frame) {
    SetUniformFloatChecked(u.tiling_x, frame.tiling.x);
    SetUniformFloatChecked(u.tiling_y, frame.tiling.y);
    SetUniformFloatChecked(u.effect_x, frame.effect.x);
    SetUniformFloatChecked(u.effect_y, frame.effect.y);
}

// Undoes the sprite frame an earlier draw may have left in the same program, since uniforms keep
// their values between draws. The glUniform calls write to the program in use, so the caller must
// have called Use on the shader that u belongs to.
void SetPlainFrame(const UniformLocations& u) {
    glUniform1f(u.effect_x, 0.0f);
    glUniform1f(u.effect_y, 0.0f);
    glUniform1f(u.tiling_x, 1.0f);
    glUniform1f(u.tiling_y, 1.0f);
}

// The material's uniforms, then the renderer's animation and sprite values.
void BindRendererUniforms(Component_ModelRenderer& renderer, const Shader& shader, Material& material) {
    const UniformLocations& u = shader.Uniforms();
    // The defaults go in before the material's own values; the other way round they could
    // overwrite what Bind has just sent.
    material.ResetShaderDefaults(shader);
    material.Bind(shader);
    SetUniformFloatChecked(u.animation, renderer.animation);
    glUniform1i(u.directionalShadowMap, 2);
    if (!renderer.spriteAnimation) {
        SetPlainFrame(u);
        glUniform1i(u.flipHorizontal, renderer.flipHorizontal ? 1 : 0);
        return;
    }
    const Texture* sheet = renderer.texture.GetAsset();
    if (sheet == nullptr) return;
    // Comes after the material's Bind, so that the sprite sheet is what texture unit 1 holds when
    // the mesh is drawn.
    BindSampler(u.theTexture, 1, sheet->textureId);
    SetSpriteFrame(u, SpriteFrameOf(*sheet, renderer.spriteIndex));
    glUniform1i(u.flipHorizontal, renderer.flipHorizontal ? 1 : 0);
    SetUniformVec4Checked(u.tintColor, {1.0f, 1.0f, 1.0f, 1.0f});
}

} // namespace

// Tests the model's bounding sphere against the left, right, bottom and top planes of the view and
// stores the result in renderer.culled, which the draw passes read later. Near and far are not
// tested. A renderer without a model counts as culled, and one without a transform is placed at
// the origin with scale 1.
void RenderManager::RefreshRenderer(Component_ModelRenderer& renderer, const Camera& camera) const {
    const Model* model = renderer.model.GetAsset();
    if (model == nullptr) {
        renderer.culled = true;
        return;
    }
    Vector3 scale{1.0f, 1.0f, 1.0f};
    Matrix4 world = Matrix4::Identity();
    if (renderer.transform != nullptr) {
        scale = WorldScale(*renderer.transform);
        world = WorldMatrix(renderer.transform);
    }
    // The centre is taken into view space, so the camera's planes and normals must be in view
    // space too.
    const Matrix4 toView = Matrix4::Multiply(camera.view, world);
    const Vector3 p = TransformPoint(toView, model->centre);
    // The largest axis scale keeps the sphere around the whole model: scale (1, 3, 2) and radius
    // 0.5 give 1.5.
    const float radius = std::max({scale.x, scale.y, scale.z}) * model->radius;
    bool culled = false;
    for (int plane : {PlaneLeft, PlaneRight, PlaneBottom, PlaneTop}) {
        const Vector4& f = camera.frustumPlanes[plane];
        const Vector3& n = camera.planeNormals[plane];
        const bool horizontal = plane == PlaneLeft || plane == PlaneRight;
        // Rescales the plane's d to match the unit normal n. Plane (2, 0, 0, -6) with n = (1, 0,
        // 0) gives -6 / 2 * 1 = -3, so a centre at x = 5 lies 5 - 3 = 2 beyond the plane. The
        // ratio also holds when n points opposite to (a, b, c).
        const float offset = horizontal ? (f.w / f.x) * n.x : (f.w / f.y) * n.y;  // (a, b, c, d) = (x, y, z, w)
        // The normals point out of the view, so a positive distance is outside. At distance 2 a
        // sphere of radius 1.5 is culled, while one of radius 2.5 still reaches in and is kept.
        // One such plane is enough.
        if (Dot(n, p) + offset >= radius) culled = true;
    }
    renderer.culled = culled;
}

// Draws the opaque meshes of one renderer for the active camera, in both the geometry and the
// highlight pass; highlightPassActive picks between the material's own shader and
// shader_highlight. It relies on the culled flag RefreshRenderer stored, and returns without
// drawing when the owner is inactive or the renderer, its model, its materials or the camera is
// not available.
void RenderManager::DrawRenderer(Component_ModelRenderer& renderer) {
    if (renderer.culled || !IsActive(renderer.owner) || renderer.material == nullptr) return;
    Model* model = renderer.model.GetAsset();
    if (!renderer.enabled || model == nullptr || !Cameras.active) return;
    Component_Material& materials = *renderer.material;
    // Mesh j is paired with material j, so meshes beyond the last material are not drawn: 5 meshes
    // with 3 materials draw 3.
    const std::size_t n = std::min(materials.materials.size(), model->meshes.size());
    if (n == 0) return;
    UploadPaint(renderer, *model);
    const Camera& camera = *Cameras.active;
    const bool gameCamera = Cameras.active == Cameras.game;
    const Matrix4 world = WorldMatrix(renderer.transform);
    for (std::size_t j = 0; j < n; ++j) {
        Material* material = DrawMaterial(materials, j);
        if (material == nullptr) continue;
        const Shader* materialShader = UsableShader(material->shader);
        // The material's own shader must be usable even in the highlight pass, which then draws
        // with another one. Transparent materials are skipped in both passes.
        if (materialShader == nullptr || material->transparency) continue;
        const Shader* shader =
            highlightPassActive ? EngineShaders.Usable(EngineShader::shader_highlight) : materialShader;
        // Program 0 means no program in GL; names from 1 to MaxProgramName pass.
        if (shader == nullptr || shader->Program() < 1 || shader->Program() > MaxProgramName) continue;
        shader->Use();
        const UniformLocations& u = shader->Uniforms();
        if (highlightPassActive || material->doublesided) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
        SetUniformMat4Checked(u.projection, camera.projection);
        SetUniformMat4Checked(u.view, camera.view);
        SetUniformVec3Checked(u.mainDiffuseColour, material->diffuseColour);
        SetUniformVec3Checked(u.eyePosition, camera.position);
        SetUniformVec3Checked(u.modelPosition, WorldPosition(renderer.transform));
        // The highlight fades only through the game camera: colour (1, 0.5, 0, 1) at intensity 0.5
        // is sent as (0.5, 0.25, 0, 0.5). Other cameras get plain white and a cutoff of 1.
        const float intensity = gameCamera ? renderer.highlightIntensity : 1.0f;
        const auto& c = renderer.highlightColour;
        const Vector4 colour = gameCamera ? Vector4{c[0] * intensity, c[1] * intensity, c[2] * intensity, c[3] * intensity}
                                          : Vector4{1.0f, 1.0f, 1.0f, 1.0f};
        SetUniformVec4Checked(u.highlightColor, colour);
        SetUniformFloatChecked(u.cutoff, intensity);
        SetUniformFloatChecked(u.effectDeltaTime, TotalTime);
        SetUniformMat4Checked(u.model, world);
        if (highlightPassActive) {
            glUniform1f(FindUniform(*shader, "highlightIntensity"), renderer.highlightIntensity);
            const Texture* sheet = renderer.texture.GetAsset();
            if (renderer.spriteAnimation) {
                glUniform1f(FindUniform(*shader, "highlightForceDefault"), 0.0f);
                if (sheet != nullptr) {
                    SetSpriteFrame(u, SpriteFrameOf(*sheet, renderer.spriteIndex));
                    glUniform1i(u.flipHorizontal, renderer.flipHorizontal ? 1 : 0);
                }
            } else {
                glUniform1f(FindUniform(*shader, "highlightForceDefault"), 1.0f);
                SetPlainFrame(u);
                glUniform1i(u.flipHorizontal, renderer.flipHorizontal ? 1 : 0);
            }
        }
        BindRendererUniforms(renderer, *shader, *material);
        SetUniformFloatChecked(u.effectDeltaTime, TotalTime);
        // The glUniformMatrix4fv calls below write to the program in use, so this shader is made
        // current again after the material's binding.
        shader->Use();
        if (model->animated) {
            model->UpdateBoneTransforms(TotalTime);
            // Bones past the shader's array size are dropped, so a model with more of them never
            // writes beyond u.bones.
            const std::size_t bones = std::min<std::size_t>(model->boneTransforms.size(), Limits::ShaderBones);
            // GL_TRUE makes GL transpose each bone matrix while uploading it.
            for (std::size_t k = 0; k < bones; ++k)
                glUniformMatrix4fv(u.bones[k], 1, GL_TRUE, model->boneTransforms[k].m);
        }
        NotePass(highlightPassActive ? "HighlightPass" : "GeometryPass");
        DrawMesh(model->meshes[j]);
    }
}

// Draws one renderer with a shader its caller has chosen, using forwardView_ and
// forwardProjection_, which the calling pass must set first. With planarOnly, renderers not marked
// planar are skipped. The culled flag is not read here: PlanarReflectionPass tests it before
// calling, while ForwardPass hands over every renderer.
void RenderManager::DrawRendererForward(Component_ModelRenderer& renderer, bool planarOnly, const Shader& shader) {
    if (!IsActive(renderer.owner) || renderer.material == nullptr) return;
    if (planarOnly && !renderer.planar) return;
    const Model* model = renderer.model.GetAsset();
    if (!renderer.enabled || model == nullptr) return;
    Component_Material& materials = *renderer.material;
    const std::size_t n = std::min(materials.materials.size(), model->meshes.size());
    const UniformLocations& u = shader.Uniforms();
    const Matrix4 world = WorldMatrix(renderer.transform);
    for (std::size_t j = 0; j < n; ++j) {
        const Material* material = LoadedMaterial(materials.materials[j]);
        if (material == nullptr) continue;
        shader.Use();
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // With blending off, each fragment that passes replaces what is in the target, whatever
        // blend state an earlier pass left.
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        SetUniformMat4Checked(u.projection, forwardProjection_);
        SetUniformMat4Checked(u.view, forwardView_);
        SetUniformMat4Checked(u.model, world);
        SetUniformVec3Checked(u.mainDiffuseColour, material->diffuseColour);
        if (Cameras.active) SetUniformVec3Checked(u.eyePosition, Cameras.active->position);
        SetUniformVec3Checked(u.modelPosition, WorldPosition(renderer.transform));
        // Set for every mesh first; the sprite branch below then overwrites it where a sheet is
        // present.
        SetPlainFrame(u);
        glUniform1i(u.flipHorizontal, 0);
        const Texture* sheet = renderer.texture.GetAsset();
        if (renderer.spriteAnimation && sheet != nullptr) {
            BindSampler(u.theTexture, 1, sheet->textureId);
            SetSpriteFrame(u, SpriteFrameOf(*sheet, renderer.spriteIndex));
            glUniform1i(u.flipHorizontal, renderer.flipHorizontal ? 1 : 0);
        } else if (!renderer.spriteAnimation) {
            const Texture* diffuse = material->Diffuse().GetAsset();
            // A material without a diffuse texture binds texture 0, so the previous mesh's texture
            // does not carry over.
            BindSampler(u.theTexture, 1, diffuse != nullptr ? diffuse->textureId : 0);
        }
        NotePass(planarOnly ? "PlanarReflectionPass" : "ForwardPass");
        DrawMesh(model->meshes[j]);
    }
}

// Refreshes the culled flags of one window of renderers, then draws every renderer not flagged,
// and last the debug lines. With a window of 100 and 250 renderers, successive calls refresh 0 to
// 99, 100 to 199 and 200 to 249, then start again at 0. If the count has fallen below the cursor,
// the refresh loop does not run and the cursor returns to 0.
void RenderManager::GeometryPass() {
    if (rendererCount_ == 0) return;
    const std::int64_t start = refreshCursor_;
    std::int64_t end = start + RendererRefreshWindow;
    if (static_cast<std::int64_t>(rendererCount_) < end) {
        end = static_cast<std::int64_t>(rendererCount_);
        refreshCursor_ = 0;
    } else {
        refreshCursor_ = static_cast<std::int32_t>(start + RendererRefreshWindow);
    }
    if (Cameras.active)
        for (std::int64_t i = start; i < end; ++i) RefreshRenderer(Renderer(static_cast<std::uint64_t>(i)), *Cameras.active);
    // Goes through all renderers, not just the refreshed window, so a flag outside it dates from
    // an earlier frame.
    for (std::uint64_t i = 0; i < rendererCount_; ++i)
        if (!Renderer(i).culled) DrawRenderer(Renderer(i));
    const Shader* line = UseEngineShader(EngineShader::shader_line);
    if (line == nullptr || !Cameras.active) return;
    SetUniformMat4Checked(line->Uniforms().projection, Cameras.active->projection);
    SetUniformMat4Checked(line->Uniforms().view, Cameras.active->view);
    // The identity model matrix means the line points are taken as world positions.
    SetUniformMat4Checked(line->Uniforms().model, Matrix4::Identity());
    NotePass("DebugLines");
    debugLines.Draw();
}

// Fades and draws the highlights, and only while the game camera is the active one; with another
// camera the intensities stay frozen. DrawRenderer uses shader_highlight only if
// highlightPassActive is already set, which this method does not do.
void RenderManager::HighlightPass() {
    highlightDrawn = false;
    if (!Cameras.active || Cameras.active != Cameras.game) return;
    ECS::ForEachMember<Component_ModelRenderer>(entities, [this](Entity, Component_ModelRenderer& renderer) {
        if (!(renderer.highlightIntensity > 0.0f)) return;
        // Falls by 3.5 per second, whatever the frame rate: from 1.0 it reaches the 0.1 limit
        // after about 0.26 seconds. Below that nothing is drawn, but it keeps falling until it is
        // no longer above 0.
        renderer.highlightIntensity -= DeltaTime * 3.5f;
        if (!(renderer.highlightIntensity > 0.1f)) return;
        DrawRenderer(renderer);
        highlightDrawn = true;
    });
}

// Draws the planar renderers as seen by the active camera mirrored in the plane z = 0. A camera at
// (1, 2, 5) looking along (0, 0, -1) becomes one at (1, 2, -5) looking along (0, 0, 1).
void RenderManager::PlanarReflectionPass() {
    planarReflectionDrawn = false;
    if (!Cameras.active) return;
    const Camera& camera = *Cameras.active;
    const Vector3 f = camera.front;
    const Vector3 r{f.x, f.y, -f.z};
    Vector3 right = Cross(r, Vector3{0.0f, 1.0f, 0.0f});
    right.Normalize();
    // Up is rebuilt from the mirrored direction so that the three axes stay perpendicular.
    Vector3 up = Cross(right, r);
    up.Normalize();
    const Vector3 eye{camera.position.x, camera.position.y, -camera.position.z};
    forwardView_ = Matrix4::LookAt(eye, eye + r, up);
    forwardProjection_ = camera.projection;
    const Shader* shader = UseEngineShader(EngineShader::shader_planarReflection);
    if (shader == nullptr) return;
    for (std::uint64_t i = 0; i < rendererCount_; ++i) {
        Component_ModelRenderer& renderer = Renderer(i);
        if (renderer.culled) continue;
        DrawRendererForward(renderer, true, *shader);
        // Stays false if the shader is not available or if no unculled planar renderer turns up.
        planarReflectionDrawn = planarReflectionDrawn || renderer.planar;
    }
}

void RenderManager::ForwardPass(const Matrix4& view, const Matrix4& projection) {
    forwardView_ = view;
    forwardProjection_ = projection;
    const Shader* shader = UseEngineShader(EngineShader::shader_forward);
    if (shader == nullptr) return;
    SetSceneLighting(*shader);
    SetUniformFloatChecked(shader->Uniforms().effectDeltaTime, TotalTime);
    BindDirectionalShadow(*shader);
    // Brings rendererCount_ up to date before the loop below uses it as its bound.
    CountRenderers();
    for (std::uint64_t i = 0; i < rendererCount_; ++i) DrawRendererForward(Renderer(i), false, *shader);
}
