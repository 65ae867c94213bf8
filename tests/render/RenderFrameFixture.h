#pragma once
// Whole frames of the renderer at 160 x 90 with the real "Engine Assets": a fresh ECS, the
// renderer's start-up (cameras, targets, engine shaders, main light), helpers that make drawn
// entities, RenderFrame, read-back of the screen and of any target's texture, and a record of
// every pass that drew (name, framebuffer, viewport, program).
//
// The game camera looks down -z from (0, 0, 10), orthographic with zoom 30: x in [-4.8, 4.8] and
// y in [-2.7, 2.7] fill the 160 x 90 view, so one world unit is about 16.7 pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RenderAssets.h"
#include "engine/AssetRoots.h"
#include "core/Clock.h"
#include "core/GameState.h"
#include "core/Window.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "ecs/TransformManager.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/EngineShaders.h"
#include "render/Panels.h"
#include "render/PassRecord.h"
#include "render/RenderFrame.h"
#include "render/RenderManager.h"
#include "render/FrameTargets.h"
#include "render/RendererStartup.h"
#include "render/SceneColours.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/EntityTransform.h"
#include "support/GlContext.h"
#include "support/RendererRun.h"
#include "support/TempDir.h"

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// RGBA floats of a W x H image, rows from the bottom.
class Image {
public:
    Image(int w, int h) : w_(w), h_(h), data_(static_cast<std::size_t>(w) * h * 4) {}
    float* Data() { return data_.data(); }
    int Width() const { return w_; }
    int Height() const { return h_; }
    Rgba At(int x, int y) const {
        const float* p = &data_[(static_cast<std::size_t>(y) * w_ + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // The mean of the pixels in [x0, x1) x [y0, y1).
    Rgba Mean(int x0, int y0, int x1, int y1) const {
        Rgba sum;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgba p = At(x, y);
                sum.r += p.r, sum.g += p.g, sum.b += p.b, sum.a += p.a;
                ++n;
            }
        if (n > 0) sum.r /= n, sum.g /= n, sum.b /= n, sum.a /= n;
        return sum;
    }

private:
    int w_, h_;
    std::vector<float> data_;
};

class RenderFrameTest : public ::testing::Test {
protected:
    static constexpr int W = 160, H = 90;

    // The engine's own assets, from the sample game's "Engine Assets", for the whole suite.
    static void SetUpTestSuite() {
        if (!GlContext::Available()) return;
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(ENGINE_GAME_DIR);
        InitAssetSystem();
        std::filesystem::current_path(previous);
        LoadEngineAssets();
    }
    static void TearDownTestSuite() {
        if (GlContext::Available()) EngineAssetManager.ReleaseStores();
    }

    void SetUp() override {
        if (!GlContext::Available()) GTEST_SKIP() << "no GL 3.3 context";
        InitECS();
        ResetClock();
        StartRendererTargets(W, H);
        Cameras.game->position = {0.0f, 0.0f, 10.0f};
        Cameras.game->pitch = 0.0f;
        Cameras.game->yaw = -90.0f;
        Cameras.game->zoom = 30.0f;
        UpdateCameras();
        black_ = MakeTexture(0xF0F0, "Textures/black.png", 0x000000ffu, 0x000000ffu);
        PassObserver = [this](const PassRecordEntry& entry) { passes_.push_back(entry); };
    }

    void TearDown() override {
        if (!GlContext::Available()) return;
        PassObserver = nullptr;
        Renderers().debugLines.ReleaseBuffers();
        ShutdownECS();
        StopRendererTargets();
        assets_.clear();
        black_.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // A material drawn by the engine shader given, with an opaque black texture as "theTexture",
    // so the G-buffer's emissive colour (the diffuse colour) is what the screen shows.
    Corvath::AssetUUID MakeMaterial(const Vector3& diffuseColour,
                                    EngineShader shader = EngineShader::framebuffers_gbuffer, bool transparency = false) {
        Material material;
        material.shader = EngineShaders[shader].GetUUID();
        material.SyncUniformsWithShader();
        material.SetUniform("theTexture", TextureHandle(black_->GetUUID()));
        material.diffuseColour = diffuseColour;
        material.transparency = transparency;
        material.loaded = true;
        const Corvath::AssetUUID id = nextId_++;
        assets_.push_back(std::make_shared<MaterialWrapper>("/materials", "Materials/m" + std::to_string(id) + ".matj",
                                                            std::move(material), id));
        return id;
    }

    // A registered model asset.
    Corvath::AssetUUID AddModel(Model model) {
        const Corvath::AssetUUID id = nextId_++;
        assets_.push_back(
            std::make_shared<ModelWrapper>("/models", "Models/m" + std::to_string(id) + ".fbx", std::move(model), id));
        return id;
    }

    // An entity drawn as a square of side 2 x half at the position, with one material per id given
    // (a plain diffuse material when none is).
    Entity AddSquare(const Vector3& position, float half = 1.0f, std::vector<Corvath::AssetUUID> materials = {}) {
        if (materials.empty()) materials.push_back(MakeMaterial({0.0f, 0.0f, 0.0f}));
        return AddDrawn(position, AddModel(MakeSquareModel(half)), materials);
    }

    Entity AddDrawn(const Vector3& position, Corvath::AssetUUID model, const std::vector<Corvath::AssetUUID>& materials) {
        const Entity e = CreateEntity();
        Component_Transform& t = EntityTransform(e);
        t.position = position;
        GetSystem<TransformManager>()->MarkDirty(t);
        Component_ModelRenderer& renderer = AddComponent<Component_ModelRenderer>(e);
        renderer.model = model;
        Component_Material& material = AddComponent<Component_Material>(e);
        for (Corvath::AssetUUID id : materials) material.materials.emplace_back(id);
        Renderers().OnEntityAdded(e);
        return e;
    }

    static Component_ModelRenderer& RendererOf(Entity e) { return GetComponent<Component_ModelRenderer>(e); }
    // The system that draws the renderers and keeps the frame's timers.
    static RenderManager& Renderers() { return *GetSystem<RenderManager>(); }

    // The pixel column and row of a world point at z = 0 seen by the fixture's camera.
    static int PixelX(float x) { return static_cast<int>((x / 4.8f * 0.5f + 0.5f) * W); }
    static int PixelY(float y) { return static_cast<int>((y / 2.7f * 0.5f + 0.5f) * H); }

    // One frame, the record of its passes kept.
    void Frame() {
        passes_.clear();
        RenderFrame();
    }

    // The default framebuffer's lower-left W x H region (what the frame put on screen).
    static Image ReadScreen() {
        Image image(W, H);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_FLOAT, image.Data());
        return image;
    }

    // A target's texture, whole (every target is W x H).
    static Image ReadTexture(GLuint texture) {
        Image image(W, H);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, image.Data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return image;
    }

    // The records of the named pass, in order.
    std::vector<PassRecordEntry> PassesNamed(const std::string& name) const {
        std::vector<PassRecordEntry> found;
        for (const PassRecordEntry& entry : passes_)
            if (entry.pass == name) found.push_back(entry);
        return found;
    }

    TempDir dir_{true};
    std::vector<PassRecordEntry> passes_;
    std::shared_ptr<TextureWrapper> black_;
    std::vector<std::shared_ptr<void>> assets_;
    Corvath::AssetUUID nextId_ = 0xF100;
};
