// The light passes at 640 x 360: the lighting pass against a bare full-screen pass over the same
// targets, and the shadow pass against the number of shadow casters. They need a display (run
// under xvfb-run) and skip themselves without one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchContext.h"
#include "core/Window.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "ecs/TransformManager.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/EngineShaders.h"
#include "render/LightManager.h"
#include "render/LightingPasses.h"
#include "render/RenderFrame.h"
#include "render/RenderAssets.h"
#include "render/FrameTargets.h"
#include "render/ShadowMap.h"
#include "render/ShadowPass.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"

namespace {

// Builds a small lit scene and times one light pass on it, waiting with glFinish so that the GPU's
// share is counted. A LightScene sets up the ECS, the render targets, the shader table and the
// active camera, which are all global state, so two scenes must not be alive at once. Each
// benchmark checks for a context first, then constructs the scene, adds its lights or casters, and
// only then runs the pass. These two sizes are shared by the targets, the G-buffer fill and the
// bare pass's viewport.
constexpr int W = 640, H = 360;

// A fresh ECS with the targets, shaders and lights of one benchmark, released when it ends.
class LightScene {
public:
    // The order matters: Lights() looks the manager up in the ECS, so InitECS comes first, and
    // FillGround writes into the G-buffer, so the targets must exist before it.
    LightScene() {
        InitECS();
        FramebufferSize = {W, H};
        CreateRenderTargets(W, H);
        CreateSceneTargets(W, H);
        CreateVolumetricTarget(W, H);
        lighting_ = MakeEngineShader(0xB11001, "framebuffers_gbuffer_lighting");
        shadow_ = MakeEngineShader(0xB11002, "directional_shadow_map");
        cube_ = MakeEngineShader(0xB11003, "shader_cubemap_directional_shadow_map");
        // The table receives only UUIDs; the shared pointers in the members hold the wrappers for
        // as long as the scene lives.
        EngineShaders[EngineShader::framebuffers_gbuffer_lighting] = lighting_->GetUUID();
        EngineShaders[EngineShader::directional_shadow_map] = shadow_->GetUUID();
        EngineShaders[EngineShader::shader_cubemap_directional_shadow_map] = cube_->GetUUID();
        const char* vertex = R"(#version 330 core
            layout(location = 0) in vec2 aPosition;
            void main() { gl_Position = vec4(aPosition, 0.0, 1.0); })";
        // Constant outputs with no texture reads or light loop, so the bare pass costs little
        // beyond filling the pixels.
        const char* fragment = R"(#version 330 core
            layout(location = 0) out vec4 a; layout(location = 1) out vec4 b;
            layout(location = 2) out vec4 c; layout(location = 3) out vec4 d;
            void main() { a = vec4(1.0); b = vec4(0.0); c = vec4(0.0); d = vec4(1.0); })";
        bare_ = Shader(std::string(vertex), std::string(fragment));
        bare_.Compile("bare full-screen pass");
        Cameras.active = std::make_shared<Camera>();
        Cameras.active->position = {0.0f, 0.0f, 10.0f};
        Lights().ambientColour = {0.05f, 0.05f, 0.05f};
        Lights().mainLight = MakeMainDirectionalLight();
        Lights().mainLight->direction = LightDirectionFromAngles(Lights().mainLight->angles);
        FillGround();
    }
    // The table entries go back to 0 before the members release their wrappers, which happens
    // after this body, so no entry still names a shader of this scene.
    ~LightScene() {
        ShutdownECS();  // with the lights
        for (EngineShader id : {EngineShader::framebuffers_gbuffer_lighting, EngineShader::directional_shadow_map,
                                EngineShader::shader_cubemap_directional_shadow_map})
            EngineShaders[id] = Corvath::AssetUUID{0};
        DestroyRenderTargets();
        DestroySceneTargets();
        Cameras.active.reset();
    }
    // A copy's destructor would shut down the ECS and destroy the global targets a second time.
    LightScene(const LightScene&) = delete;
    LightScene& operator=(const LightScene&) = delete;

    static LightManager& Lights() { return *GetSystem<LightManager>(); }

    // n point lights spread over the ground, each reaching a quarter of it.
    static void AddPointLights(int n) {
        // Replaces the lights of an earlier call, so n is the total and not an addition.
        Lights().pointLights.clear();
        for (int i = 0; i < n; ++i) {
            auto light = std::make_shared<PointLight>(PointLightDef{});
            // Ten lights to a row, with i / 10 an integer division that picks the row. Light 37 is
            // in column 7 of row 3, at x = -15 + 30 * 7 / 9 = 8.33 and y = -8 + 16 * 3 / 4 = 4.
            // Fifty lights fill rows 0 to 4; more would go past y = 8.
            light->position = {-15.0f + 30.0f * static_cast<float>(i % 10) / 9.0f,
                               -8.0f + 16.0f * static_cast<float>(i / 10) / 4.0f, 1.0f};
            light->colour = {1.0f, 0.8f, 0.6f};
            light->distance = 8.0f;
            light->exponent = 0.05f;
            Lights().pointLights.push_back(light);
        }
    }

    void BarePass() const {
        glBindFramebuffer(GL_FRAMEBUFFER, FrameTargets[FrameTarget::Lighting].framebuffer);
        glViewport(0, 0, W, H);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        bare_.Use();
        FrameTargets.screenQuad.Draw();
    }

private:
    static void FillGround() {
        // 32 by 18 keeps the 16:9 shape of W by H: 32 / 640 and 18 / 360 are both 0.05.
        WriteGroundGBuffer(FrameTargets[FrameTarget::GBuffer], W, H, -16.0f, -9.0f, 32.0f, 18.0f);
    }

    std::shared_ptr<ShaderWrapper> lighting_, shadow_, cube_;
    Shader bare_;
};

// Seconds per call of `pass`, finished on the GPU, over a few calls.
template <class Pass>
double SecondsPerPass(Pass&& pass, int calls = 10) {
    // One untimed call takes the first-use costs, and the glFinish after it keeps that work out of
    // the measurement.
    pass();
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) pass();
    // GL calls can return before the GPU has done the work, so the clock is read only after this
    // wait. It happens once for all the calls, which makes the result an average; calls must be
    // above 0.
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

// The lighting pass with 0, 10 or 50 point lights; "vs_bare" is its time over that of a bare
// full-screen pass into the same target, measured in the same run.
void BM_LightingPass(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    LightScene scene;
    LightScene::AddPointLights(static_cast<int>(state.range(0)));
    const double bare = SecondsPerPass([&] { scene.BarePass(); });
    for (auto _ : state) {
        // Finished after every pass, unlike the ten passes per finish in SecondsPerPass, so the
        // ratio below uses its own lit measurement, taken the same way as the bare one.
        RunFramePasses("LightingPass");
        glFinish();
    }
    const double lit = SecondsPerPass([] { RunFramePasses("LightingPass"); });
    state.counters["vs_bare"] = bare > 0.0 ? lit / bare : 0.0;
    state.counters["point_lights"] = static_cast<double>(state.range(0));
}
// Real time is used because waiting in glFinish need not show up as CPU time.
BENCHMARK(BM_LightingPass)->Arg(0)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shadow pass (directional map and one cube map) with 10, 100 or 1000 square casters.
void BM_ShadowPass(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    {
        LightScene scene;
        // Declared after the scene, so the model, the material and the shadow state are released
        // before the scene is torn down.
        auto square = std::make_shared<ModelWrapper>("/game", "Models/square.fbx", MakeSquareModel(0.5f), 0xB11010);
        Material material;
        // Reads the table entry that the LightScene constructor filled, so the scene has to exist
        // by now.
        material.shader = EngineShaders[EngineShader::directional_shadow_map].GetUUID();
        material.loaded = true;
        auto materialAsset = std::make_shared<MaterialWrapper>("/game", "Materials/caster.matj", std::move(material), 0xB11011);
        const auto casters = static_cast<int>(state.range(0));
        for (int i = 0; i < casters; ++i) {
            const Entity e = CreateEntity();
            Component_Transform& transform = AddComponent<Component_Transform>(e);
            // Forty casters to a row. Caster 999 is in column 39 of row 24, at x = 15 and y = -8 +
            // 16 * 24 / 25 = 7.36, while ten casters cover only the left end of the first row, up
            // to x = -8.08.
            transform.position = {-15.0f + 30.0f * static_cast<float>(i % 40) / 39.0f,
                                  -8.0f + 16.0f * static_cast<float>(i / 40) / 25.0f, 2.0f};
            AddComponent<Component_Material>(e).materials.emplace_back(materialAsset->GetUUID());
            Component_ModelRenderer& renderer = AddComponent<Component_ModelRenderer>(e);
            renderer.model = square->GetUUID();
            renderer.culled = false;
        }
        LightScene::AddPointLights(1);
        LightScene::Lights().pointLights[0]->castsShadow = true;
        // Slot 0 matches the single omni shadow map created on the next line; a higher slot would
        // need a larger count there.
        LightScene::Lights().pointLights[0]->shadowSlot = 0;
        CreateOmniShadowMaps(LightScene::Lights().omniShadowMaps, 1);
        // Kept outside the loop, so the same state is passed to every iteration.
        ShadowPassState shadows;
        for (auto _ : state) {
            ShadowPass(shadows);
            glFinish();
        }
        state.counters["casters"] = casters;
    }
}
BENCHMARK(BM_ShadowPass)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
