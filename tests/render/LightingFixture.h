#pragma once
// A tiny frame for the light passes: the scene targets at 160 x 90, the engine's light and shadow
// shaders compiled from their files and bound to their handles, a camera at (0, 0, 10) looking
// down -z, and a G-buffer filled directly with a ground plane (z = 0, normal +z, grey albedo)
// spanning world x -8..8 and y -4.5..4.5 over the image. Renderers are real entities of a fresh
// ECS drawing a square model with a loaded material.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RenderAssets.h"
#include "core/Clock.h"
#include "core/Window.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/EngineShaders.h"
#include "render/LightManager.h"
#include "render/FrameTargets.h"
#include "render/SceneColours.h"
#include "render/ShadowMap.h"
#include "render/ShadowPass.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "support/EcsFixture.h"
#include "support/GlContext.h"

class LightingFixture : public EcsTest {
protected:
    static constexpr int W = 160, H = 90;
    static constexpr float WorldLeft = -8.0f, WorldWidth = 16.0f, WorldBottom = -4.5f, WorldHeight = 9.0f;

    void SetUp() override {
        if (!GlContext::Available()) GTEST_SKIP() << "no GL 3.3 context";
        EcsTest::SetUp();
        savedSize_ = FramebufferSize;
        FramebufferSize = {W, H};
        CreateRenderTargets(W, H);
        CreateSceneTargets(W, H);
        CreateVolumetricTarget(W, H);
        shaders_ = {MakeEngineShader(0x11A001, "framebuffers_gbuffer_lighting"),
                    MakeEngineShader(0x11A002, "framebuffers_volumetric"),
                    MakeEngineShader(0x11A003, "directional_shadow_map"),
                    MakeEngineShader(0x11A004, "directional_shadow_map_sprite"),
                    MakeEngineShader(0x11A005, "shader_cubemap_directional_shadow_map")};
        EngineShaders[EngineShader::framebuffers_gbuffer_lighting] = shaders_[0]->GetUUID();
        EngineShaders[EngineShader::framebuffers_volumetric] = shaders_[1]->GetUUID();
        EngineShaders[EngineShader::directional_shadow_map] = shaders_[2]->GetUUID();
        EngineShaders[EngineShader::directional_shadow_map_sprite] = shaders_[3]->GetUUID();
        EngineShaders[EngineShader::shader_cubemap_directional_shadow_map] = shaders_[4]->GetUUID();
        for (const auto& shader : shaders_) EXPECT_NE(shader->GetAsset()->Program(), 0u) << shader->GetName();

        square_ = std::make_shared<ModelWrapper>("/game", "Models/square.fbx", MakeSquareModel(1.0f), 0x11A010);
        Material material;
        material.shader = shaders_[2]->GetUUID();
        material.loaded = true;
        material_ = std::make_shared<MaterialWrapper>("/game", "Materials/caster.matj", std::move(material), 0x11A011);

        Cameras.active = std::make_shared<Camera>();
        Cameras.active->position = {0.0f, 0.0f, 10.0f};
        Lights().ambientColour = {0.05f, 0.05f, 0.05f};
        Lights().fogColour = Vector3Zero;
        shadowPass_ = {};
        FillGround();
    }

    void TearDown() override {
        if (!GlContext::Available()) return;
        for (EngineShader id : {EngineShader::framebuffers_gbuffer_lighting, EngineShader::framebuffers_volumetric,
                                EngineShader::directional_shadow_map, EngineShader::directional_shadow_map_sprite,
                                EngineShader::shader_cubemap_directional_shadow_map})
            EngineShaders[id] = Corvath::AssetUUID{0};
        EcsTest::TearDown();  // with the lights, the main light and the omni shadow maps
        material_.reset();
        square_.reset();
        shaders_.clear();
        DestroyRenderTargets();
        DestroySceneTargets();
        Cameras.active.reset();
        DeltaTime = 0.0f;
        FramebufferSize = savedSize_;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The pixel showing world point (x, y) of the ground.
    static int PixelX(float x) { return static_cast<int>((x - WorldLeft) / WorldWidth * W); }
    static int PixelY(float y) { return static_cast<int>((y - WorldBottom) / WorldHeight * H); }

    static void FillGround() {
        WriteGroundGBuffer(FrameTargets[FrameTarget::GBuffer], W, H, WorldLeft, WorldBottom, WorldWidth, WorldHeight);
    }

    // RGBA of every texel of a target texture, rows from the bottom.
    static std::vector<float> ReadTexture(GLuint texture) {
        std::vector<float> texels(static_cast<std::size_t>(W) * H * 4);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return texels;
    }
    static std::vector<float> LitImage() { return ReadTexture(FrameTargets.Texture(FrameTarget::Lighting, 0)); }
    static const float* At(const std::vector<float>& image, int x, int y) {
        return &image[(static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 4];
    }
    // The lit colour at world point (x, y) of the ground.
    static const float* AtWorld(const std::vector<float>& image, float x, float y) {
        return At(image, PixelX(x), PixelY(y));
    }

    // The lights' owner.
    static LightManager& Lights() { return *GetSystem<LightManager>(); }

    // A main directional light that only ambient light comes from, without a shadow map.
    static void DarkMainLight() {
        Lights().mainLight = std::make_unique<DirectionalLight>(Vector3Zero, 0.0f, 0.0f, Vector3{65.0f, 25.0f, 0.0f});
    }

    // A square caster of half size 1 (scaled by `scale`) at the given position, drawn by the renderer.
    Component_ModelRenderer& AddCaster(const Vector3& position, float scale = 1.0f) {
        const Entity e = CreateEntity();
        Component_Transform& transform = AddComponent<Component_Transform>(e);
        transform.position = position;
        transform.scale = {scale, scale, scale};
        GetSystem<TransformManager>()->MarkDirty(transform);
        Component_Material& materials = AddComponent<Component_Material>(e);
        materials.materials.emplace_back(material_->GetUUID());
        Component_ModelRenderer& renderer = AddComponent<Component_ModelRenderer>(e);
        renderer.model = square_->GetUUID();
        renderer.culled = false;
        return renderer;
    }

    static std::shared_ptr<PointLight> MakePointLight(const Vector3& position, const Vector3& colour, float distance) {
        auto light = std::make_shared<PointLight>(PointLightDef{});
        light->position = position;
        light->colour = colour;
        light->diffuseIntensity = 1.0f;
        light->constant = 1.0f;
        light->linear = 0.0f;
        light->exponent = 0.05f;
        light->distance = distance;
        return light;
    }

    std::vector<std::shared_ptr<ShaderWrapper>> shaders_;
    std::shared_ptr<ModelWrapper> square_;
    std::shared_ptr<MaterialWrapper> material_;
    FramebufferExtent savedSize_;
    ShadowPassState shadowPass_;  // the shadow pass's round robin, as the frame's RenderManager holds it
};
