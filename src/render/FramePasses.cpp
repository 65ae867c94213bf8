#include "render/FramePasses.h"

#include <vector>

#include "core/GameState.h"
#include "ecs/ECS.h"
#include "render/FrameBuilds.h"
#include "render/FrameFacts.h"
#include "render/LightLists.h"
#include "render/LightingPasses.h"
#include "render/Panels.h"
#include "render/PassRecord.h"
#include "render/PostChain.h"
#include "render/PostEffectTextures.h"
#include "render/PostProcessing.h"
#include "render/RenderManager.h"
#include "render/RendererStartup.h"
#include "render/ShadowPass.h"
#include "render/UIManager.h"

namespace {

using T = FrameTarget;
using S = EngineShader;
constexpr ClearColour LayerBlue{0.5f, 0.5f, 1.0f, 1.0f};

bool StartUpOrQuitting() { return EngineMode == EngineModes::StartUpOrQuitting; }
bool Running() { return !StartUpOrQuitting(); }
bool PlainLighting() { return !ImageBasedLighting(); }

void DrawShadows(const PassContext&) {
    if (RenderManager* renderer = GetSystem<RenderManager>()) ShadowPass(renderer->shadowPass);
}

void DrawHighlighted(const PassContext&) {
    if (RenderManager* renderer = GetSystem<RenderManager>()) {
        renderer->highlightPassActive = true;
        renderer->HighlightPass();
    }
}

void DrawPlanarReflection(const PassContext&) {
    if (RenderManager* renderer = GetSystem<RenderManager>()) renderer->PlanarReflectionPass();
}

void DrawGeometry(const PassContext&) {
    if (RenderManager* renderer = GetSystem<RenderManager>()) {
        renderer->highlightPassActive = false;
        renderer->GeometryPass();
    }
}

// UI layer 1 holds the widgets flagged "normal" (normal-map values over the layer's neutral blue), UI
// layer 2 those flagged "blurmask" (UIManager::DrawLayer1, DrawLayer2).
void DrawUILayer1(const PassContext& context) {
    NotePass(context.pass.name);
    if (UIManager* ui = GetSystem<UIManager>()) ui->DrawLayer1();
}

void DrawUILayer2(const PassContext& context) {
    NotePass(context.pass.name);
    if (UIManager* ui = GetSystem<UIManager>()) ui->DrawLayer2();
}

// The G-buffer's first `n` outputs on units 1..n.
std::vector<PassInput> GBufferInputs(int n) {
    const PassInput all[4] = {{"gPosition", 1, Output(T::GBuffer, 0)},
                              {"gNormal", 2, Output(T::GBuffer, 1)},
                              {"gAlbedoSpec", 3, Output(T::GBuffer, 2)},
                              {"gMaterial", 4, Output(T::GBuffer, 3)}};
    return std::vector<PassInput>(all, all + n);
}

// The G-buffer and the planar reflection; the image-based mode also reads the BRDF table.
std::vector<PassInput> LightingInputs(bool imageBased) {
    std::vector<PassInput> inputs = GBufferInputs(4);
    inputs.push_back({"theTexture", 6, Output(T::PlanarReflection)});
    if (imageBased) inputs.push_back({"brdf", BrdfUnit, AssetTexture(&BrdfLut)});
    return inputs;
}

// A step of the heavy blur into `target`: it draws over the bloom images' own quarter of the target,
// but for the step that brings the blurred images to full size.
FramePass HeavyBlurStep(T target, BlurStep step) {
    return FramePass("HeavyBlurPass", target, DrawScreenQuad)
        .DrawsWith(S::framebuffers_blur_heavy)
        .DrawDivisor(step == BlurStep::Upsample ? 1 : BloomDivisor)
        .Builds(HeavyBlurBuilds(step));
}

// A step of the light blur into `target`: it draws over half the target, but for the step that
// brings the blurred images to full size.
FramePass LightBlurStep(T target, BlurStep step) {
    return FramePass("LightBlurPass", target, DrawScreenQuad)
        .DrawsWith(S::framebuffers_blur_light)
        .DrawDivisor(step == BlurStep::Upsample ? 1 : LightBlurDivisor)
        .Builds(LightBlurBuilds(step));
}

// The heavy blur's two images, as its shader and the composite's name their sampler array (spelled
// so: a game's own shaders may declare the name).
const char* const HeavyBlurImage[2] = {"downsampleThrehold[0]", "downsampleThrehold[1]"};

// The post effects' inputs: the image so far, the engine's post-effect textures, the UI's blur-mask
// layer, the bloom and the blurred image. The samplers keep the post shader's names, which say
// something else: the droplets are on "LensDirtTexture", the lens dirt on "theTextureSpecular", the
// vignette on "theTextureAO", the blur-mask layer on "GlitchTexture" and the bloom on
// "theTextureNormaldetail". Units 4, 7 and 8 go with the UI layers: while they are not drawn those
// units read nothing. "RadialMaskTexture" and "theTexture" are inputs of the pass that the shader as
// shipped does not declare (a game's own post shader may read them); no pass draws the image
// "theTexture" names: it reads the cleared image.
std::vector<PassInput> PostEffectsInputs() {
    return {{"screenTexture", 1, CurrentImage()},
            {"LensDirtTexture", 2, AssetTexture(&PostEffectTextures.droplet)},
            {"LutTexture", 3, AssetTexture(&PostEffectTextures.rampTextureFaded)},
            {"RadialMaskTexture", 4, OnlyWhile(UIShown, Output(T::HeavyBlurA, 1))},
            {"GlitchTexture", 7, OnlyWhile(UIShown, Output(T::UIBlurMaskLayer))},
            {"theTexture", 8, OnlyWhile(UIShown, ClearedImage())},
            {"theTextureNormaldetail", 10, Output(T::HeavyBlurA, 0)},
            {"theTextureSpecular", 11, AssetTexture(&PostEffectTextures.lensDirt)},
            {"theTextureAO", 12, AssetTexture(&PostEffectTextures.vignette)},
            {"lAlbedoBlur", 13, Output(T::HeavyBlurA, 1)}};
}

// The frame, row by row: each row names its pass, its target and its draw function, then what
// differs from a row's defaults (PassTable.h: the whole viewport, colour and depth cleared to opaque
// black, no shader, inputs or values, always run). From the composite on, each row of the chain
// reads the image so far as CurrentImage() and passes its own on, so a row that is switched off
// (RunsWhen) leaves the rows after it reading the image before it.
std::vector<FramePass> MakeTable() {
    return {
        FramePass("ShadowPass", T::ShadowMaps, DrawShadows).Clears(PassClear::Nothing),
        FramePass("HighlightPass", T::Highlight, DrawHighlighted).Clears(PassClear::Colour),
        FramePass("PlanarReflectionPass", T::PlanarReflection, DrawPlanarReflection)
            .Clears(PassClear::Colour)
            .ClearTo(TransparentBlack),
        FramePass("GeometryPass", T::GBuffer, DrawGeometry).State(DepthTest).DrawsWith(S::framebuffers_gbuffer),
        FramePass("LightingPass", T::Lighting, DrawLighting)
            .RunsWhen(PlainLighting)
            .DrawsWith(S::framebuffers_gbuffer_lighting)
            .Reads(LightingInputs(false))
            .Builds(LightingBuilds(false))
            .WarmsWith(DrawLightingWhole),
        FramePass("LightingPass", T::Lighting, DrawImageBasedLighting)
            .RunsWhen(ImageBasedLighting)
            .MayRunWhen(ImageBasedLightingPossible)
            .DrawsWith(S::ferrow_lighting)
            .Reads(LightingInputs(true))
            .Builds(LightingBuilds(true))
            .WarmsWith(DrawImageBasedLightingWhole),
        FramePass("VolumetricPass", T::Volumetric, DrawVolumetric)
            .ViewportDivisor(2)
            .DrawsWith(S::framebuffers_volumetric)
            .Reads(GBufferInputs(3))
            .Builds(VolumetricBuilds())
            .WarmsWith(DrawVolumetric),
        FramePass("Downsample", T::Bloom0, DrawScreenQuad)
            .ViewportDivisor(BloomDivisor)
            .DrawsWith(S::framebuffers_downsample)
            .Reads({{"lBlurThreshold", 1, Output(T::Lighting, 2)}}),
        FramePass("Downsample", T::Bloom1, DrawScreenQuad)
            .ViewportDivisor(BloomDivisor)
            .DrawsWith(S::framebuffers_downsample)
            .Reads({{"lBlurThreshold", 1, Output(T::Lighting, 0)}}),
        HeavyBlurStep(T::HeavyBlurA, BlurStep::AlongX)
            .Reads({{HeavyBlurImage[0], 0, Output(T::Bloom0)}, {HeavyBlurImage[1], 1, Output(T::Bloom1)}})
            .Sets({IntValue("horizontal", 2), FloatValue("sourceRegion", BloomRegion)}),
        HeavyBlurStep(T::HeavyBlurB, BlurStep::AlongY)
            .Reads({{HeavyBlurImage[0], 0, Output(T::HeavyBlurA, 0)}, {HeavyBlurImage[1], 1, Output(T::HeavyBlurA, 1)}})
            .Sets({IntValue("horizontal", 2), FloatValue("sourceRegion", BloomRegion)}),
        HeavyBlurStep(T::HeavyBlurA, BlurStep::Upsample)
            .Reads({{HeavyBlurImage[0], 0, Output(T::HeavyBlurB, 0)}, {HeavyBlurImage[1], 1, Output(T::HeavyBlurB, 1)}})
            .Sets({IntValue("horizontal", 5), FloatValue("sourceRegion", BloomRegion)}),
        LightBlurStep(T::LightBlurA, BlurStep::AlongX)
            .Reads({{"lHighlightColourBlur", 2, Output(T::Highlight)},
                    {"lBlurThresholdBlur", 3, Output(T::Lighting, 2)},
                    {"volumetricBlur", 4, Output(T::Volumetric)}})
            .Sets({IntValue("horizontal", 2), FloatValue("sourceRegion", 1.0f),
                   FloatValue("volumetricRegion", VolumetricRegion)}),
        LightBlurStep(T::LightBlurB, BlurStep::AlongY)
            .Reads({{"lHighlightColourBlur", 2, Output(T::LightBlurA, 1)},
                    {"lBlurThresholdBlur", 3, Output(T::LightBlurA, 2)},
                    {"volumetricBlur", 4, Output(T::LightBlurA, 3)}})
            .Sets({IntValue("horizontal", 2), FloatValue("sourceRegion", LightBlurRegion),
                   FloatValue("volumetricRegion", VolumetricRegion)}),
        LightBlurStep(T::LightBlurA, BlurStep::Upsample)
            .Reads({{"lHighlightColourBlur", 2, Output(T::LightBlurB, 1)},
                    {"lBlurThresholdBlur", 3, Output(T::LightBlurB, 2)},
                    {"volumetricBlur", 4, Output(T::LightBlurB, 3)}})
            .Sets({IntValue("horizontal", 5), FloatValue("sourceRegion", LightBlurRegion),
                   FloatValue("volumetricRegion", VolumetricRegion)}),
        FramePass("CompositePass", T::Composite, DrawScreenQuad)
            .Clears(PassClear::Colour)
            .DrawsWith(S::framebuffers_compositepass)
            .Reads({{"lAlbedo", 1, Output(T::Lighting, 0)},
                    {"lBlurThresholdBlur", 5, Output(T::LightBlurA, 2)},
                    {"lHighlightColourBlur", 6, Output(T::LightBlurA, 1)},
                    {HeavyBlurImage[0], 7, Output(T::HeavyBlurA, 0)},
                    {HeavyBlurImage[1], 8, Output(T::HeavyBlurA, 1)},
                    {"volumetricBuffer", 11, Output(T::LightBlurA, 3)},
                    {"highlightTexture", 12, Output(T::Highlight)}})
            .Builds(CompositeBuilds())
            .PassesImageOn(),
        FramePass("UILayer1", T::UINormalLayer, DrawUILayer1).RunsWhen(UIShown).State(NoBlending),
        FramePass("UILayer2", T::UIBlurMaskLayer, DrawUILayer2).RunsWhen(UIShown).ClearTo(LayerBlue).State(NoBlending),
        // Cleared to the colour the UI layer rows leave in effect, or the composite's without them.
        FramePass("PostEffectsPass", T::Post, DrawPostEffects)
            .ClearTo(TransparentBlack, UIShown)
            .State(NoBlending)
            .DrawsWith(S::framebuffers_postEffects)
            .Reads(PostEffectsInputs())
            .Builds(PostEffectsBuilds())
            .PassesImageOn(),
        FramePass("UIBlur", T::UIBlur, DrawUIBlur)
            .DrawsWith(S::framebuffers_UIBlur)
            .Reads({{"screenTexture", 1, CurrentImage()}, {"OverlayTexture", 2, Output(T::UINormalLayer)}})
            .Builds(UIBlurBuilds())
            .PassesImageOn(),
        FramePass("PanelFinalPass", T::CurrentPanel, DrawPanelFinal)
            .State(NoBlending)
            .DrawsWith(S::framebuffers_finalpass)
            .Reads({{"screenTexture", 1, CurrentImage()}})
            .Sets({FloatValue("multiply", 1.0f)})
            .Builds(FinalPassBuilds()),
        FramePass("PanelsPass", T::Panels, DrawPanels)
            .State(NoBlending)
            .DrawsWith(S::framebuffers_panels)
            .Reads({{"panelTexture1", 1, Output(T::Panel0)},
                    {"panelTexture2", 2, Output(T::Panel1)},
                    {"panelTexture3", 3, Output(T::Panel2)}})
            .Builds(PanelsBuilds())
            .PassesImageOn(),
        // The screen shows the finished image while the game runs, and the heavy blur of the whole
        // lit image, brightened, during start-up and after a quit request.
        FramePass("ScreenPass", T::Screen, DrawScreenQuad)
            .RunsWhen(Running)
            .State(NoBlending)
            .DrawsWith(S::framebuffers_finalpass)
            .Reads({{"screenTexture", 1, CurrentImage()}})
            .Sets({FloatValue("multiply", 1.0f)})
            .Builds(FinalPassBuilds()),
        FramePass("ScreenPass", T::Screen, DrawScreenQuad)
            .RunsWhen(StartUpOrQuitting)
            .State(NoBlending)
            .DrawsWith(S::framebuffers_finalpass)
            .Reads({{"screenTexture", 1, Output(T::HeavyBlurA, 1)}})
            .Sets({FloatValue("multiply", 4.0f)})
            .Builds(FinalPassBuilds()),
    };
}

} // namespace

const std::vector<FramePass>& FramePassTable() {
    static const std::vector<FramePass> table = MakeTable();
    return table;
}

bool PassRuns(const FramePass& pass) { return pass.when == nullptr || pass.when(); }

const Shader* PassShader(const FramePass& row) {
    const std::vector<FramePass>& table = FramePassTable();
    RenderManager* renderer = GetSystem<RenderManager>();
    if (renderer == nullptr || &row < table.data() || &row >= table.data() + table.size()) return nullptr;
    renderer->passLocations.resize(table.size());
    return RowBuild(row, renderer->passLocations[static_cast<std::size_t>(&row - table.data())],
                    PassBuildIndex(row, CurrentFrameFacts()));
}
