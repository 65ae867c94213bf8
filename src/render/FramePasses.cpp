#include "render/FramePasses.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/GameState.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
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

bool UIVisible() { return !(Cameras.game && Cameras.game->uiOff); }
bool UIHidden() { return !UIVisible(); }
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

// Builds for every combination of `flags` (definitions, each added when its bit of the build's index
// is set) after `base`, each reading `texelUnits` texel by texel.
PassBuilds Combinations(const std::string& base, std::initializer_list<const char*> flags,
                        int (*choose)(const FrameFacts&), std::uint32_t texelUnits = 0) {
    const std::vector<const char*> list(flags);
    return {1 << list.size(),
            [base, list, texelUnits](int index) {
                PassBuild build{base, texelUnits};
                for (std::size_t bit = 0; bit < list.size(); ++bit)
                    if (index & (1 << bit)) build.defines += list[bit];
                return build;
            },
            choose};
}

// One build.
PassBuilds Only(const std::string& defines, std::uint32_t texelUnits) {
    return {1, [defines, texelUnits](int) { return PassBuild{defines, texelUnits}; }, nullptr};
}
// One of two builds, by a fact.
PassBuilds EitherOf(PassBuild first, PassBuild second, int (*choose)(const FrameFacts&)) {
    return {2, [first, second](int index) { return index == 0 ? first : second; }, choose};
}

// The blurs' steps, each a build of the blur's shader: along x and along y at the images' own
// (reduced) size, writing only that part of the target, then the blurred image brought to full size.
enum class BlurStep : std::uint8_t { AlongX, AlongY, Upsample };
const char* const BlurStepDefines[3] = {"", "#define ALONG_Y\n", "#define UPSAMPLE\n"};

// The frame's images that are black this frame, known on the CPU: the highlight silhouettes when
// the highlight pass drew nothing, the volumetric light when no light scatters. Their readers are
// built without reading them.
int BlackImages(const FrameFacts& facts) { return (facts.highlight ? 0 : 1) | (facts.lightScatters ? 0 : 2); }
PassBuilds WithoutBlackImages(const std::string& base, std::uint32_t texelUnits = 0) {
    return Combinations(base, {"#define NO_HIGHLIGHT\n", "#define NO_VOLUMETRIC\n"}, BlackImages, texelUnits);
}

// The volumetric row's build: without scattering (its one output as cleared) while no light scatters.
int Scattering(const FrameFacts& facts) { return facts.lightScatters ? 0 : 1; }

// The post effects' build: without the lens glare while it is 0, without the UI's blur mask when the
// UI layers are not drawn or the mask layer holds no widget, without the grading while the ramp
// changes nothing.
template <bool UILayersHidden>
int PostEffectsBuild(const FrameFacts& facts) {
    return (facts.lensGlare ? 0 : 1) | (!UILayersHidden && facts.maskWidgets ? 0 : 2) | (facts.rampGrades ? 0 : 4);
}
PassBuilds PostEffectsBuilds(bool uiHidden) {
    // The composited image, the mask layer, the bloom and the blurred image at their own texels;
    // the colour ramp at its nearest entry.
    const std::uint32_t texels = Units({1, 3, 7, 10, 13});
    return Combinations("", {"#define NO_GLARE\n", "#define NO_MASK\n", "#define NO_GRADE\n"},
                        uiHidden ? PostEffectsBuild<true> : PostEffectsBuild<false>, texels);
}

// The UI blur's build: the image passes through (read at its own texels) while the normal-map layer
// holds no widget; otherwise the layer is read at its own texels and the image through its filter.
int UIBlurBuild(const FrameFacts& facts) { return facts.normalWidgets ? 0 : 1; }
PassBuilds UIBlurBuilds() { return EitherOf({"", Units({2})}, {"#define NO_FROST\n", Units({1})}, UIBlurBuild); }

// The panels' build: without the panels no frame has drawn into; when one panel alone was drawn,
// without the test of its rectangle (DrawPanels draws only inside it).
int UndrawnPanels(const FrameFacts& facts) { return ~facts.panelsDrawn & 7; }
PassBuilds PanelsBuilds() {
    PassBuilds builds = Combinations("", {"#define NO_PANEL1\n", "#define NO_PANEL2\n", "#define NO_PANEL3\n"},
                                     UndrawnPanels, Units({1, 2, 3}));
    builds.build = [withoutOnly = builds.build](int undrawn) {
        PassBuild build = withoutOnly(undrawn);
        if (OnlyPanelDrawn(static_cast<std::uint8_t>(~undrawn & 7)) >= 0) build.defines += "#define ONE_PANEL\n";
        return build;
    };
    return builds;
}

// A row of the final shader: its one input at its own texels.
PassBuilds FinalBuild() { return Only("", Units({1})); }

// The blurs' outputs that are black (the rows' clear colour) in every pixel they write are left as
// cleared: the heavy blur's outputs 2 and 3, and its output 1 in a frame where no row reads the blur
// of the whole lit image (it is then built without it); the light blur's output 0, and its outputs
// 1 and 3 while the highlight and the volumetric image are black.
int WholeImageBlurred(const FrameFacts& facts) { return facts.wholeImageBlurRead ? 0 : 1; }
PassBuilds HeavyBlurBuilds(BlurStep step) {
    const std::string defines = BlurStepDefines[static_cast<int>(step)];
    return EitherOf({defines, 0, 0b1100}, {defines + "#define NO_WHOLE_IMAGE\n", 0, 0b1110}, WholeImageBlurred);
}
PassBuilds LightBlurBuilds(BlurStep step) {
    PassBuilds builds = WithoutBlackImages(BlurStepDefines[static_cast<int>(step)]);
    builds.build = [withoutCleared = builds.build](int blackImages) {
        PassBuild build = withoutCleared(blackImages);
        build.clearedOutputs = static_cast<std::uint8_t>(1u | (blackImages & 1 ? 2u : 0u) | (blackImages & 2 ? 8u : 0u));
        return build;
    };
    return builds;
}

// One step of the heavy blur: two images in, "horizontal", and the part of the inputs that holds
// the image.
FramePass HeavyBlur(T target, TextureSource first, TextureSource second, int horizontal, BlurStep step,
                    float sourceRegion) {
    return {"HeavyBlurPass", target, 1, PassClear::ColourAndDepth, OpaqueBlack, S::framebuffers_blur_heavy,
            {{"downsampleThrehold[0]", 0, first}, {"downsampleThrehold[1]", 1, second}},
            {IntValue("horizontal", horizontal), FloatValue("sourceRegion", sourceRegion)}, DrawScreenQuad, nullptr, 0,
            step == BlurStep::Upsample ? 1 : BloomDivisor,
            HeavyBlurBuilds(step)};
}

// One step of the light blur: the four images on units 1..4, "horizontal", and the part of the
// inputs that holds the images (the volumetric image apart).
FramePass LightBlur(T target, const TextureSource (&sources)[4], int horizontal, BlurStep step, float sourceRegion) {
    return {"LightBlurPass", target, 1, PassClear::ColourAndDepth, OpaqueBlack, S::framebuffers_blur_light,
            {{"lAlbedoBlur", 1, sources[0]},
             {"lHighlightColourBlur", 2, sources[1]},
             {"lBlurThresholdBlur", 3, sources[2]},
             {"volumetricBlur", 4, sources[3]}},
            {IntValue("horizontal", horizontal), FloatValue("sourceRegion", sourceRegion),
             FloatValue("volumetricRegion", VolumetricRegion)},
            DrawScreenQuad, nullptr, 0, step == BlurStep::Upsample ? 1 : LightBlurDivisor, LightBlurBuilds(step)};
}

// The post effects' inputs; with the UI hidden, units 4, 7 and 8 read nothing. No pass draws the
// image "theTexture" names: it reads the cleared image.
std::vector<PassInput> PostEffectsInputs(bool uiVisible) {
    const auto ui = [uiVisible](TextureSource source) { return uiVisible ? source : NoTexture(); };
    return {{"screenTexture", 1, Output(T::Composite)},
            {"LensDirtTexture", 2, AssetTexture(&PostEffectTextures.droplet)},
            {"LutTexture", 3, AssetTexture(&PostEffectTextures.rampTextureFaded)},
            {"RadialMaskTexture", 4, ui(Output(T::HeavyBlurA, 1))},
            {"volumetricBuffer", 5, Output(T::LightBlurA, 3)},
            {"OverlayTexture", 6, Output(T::UILayer0)},
            {"GlitchTexture", 7, ui(Output(T::UILayer1))},
            {"theTexture", 8, ui(ClearedImage())},
            {"theTextureNormal", 9, Output(T::GBuffer, 0)},
            {"theTextureNormaldetail", 10, Output(T::HeavyBlurA, 0)},
            {"theTextureSpecular", 11, AssetTexture(&PostEffectTextures.lensDirt)},
            {"theTextureAO", 12, AssetTexture(&PostEffectTextures.vignette)},
            {"lAlbedoBlur", 13, Output(T::HeavyBlurA, 1)}};
}

std::vector<FramePass> MakeTable() {
    const TextureSource lightBlurA[4] = {Output(T::LightBlurA, 0), Output(T::LightBlurA, 1), Output(T::LightBlurA, 2),
                                         Output(T::LightBlurA, 3)};
    const TextureSource lightBlurB[4] = {Output(T::LightBlurB, 0), Output(T::LightBlurB, 1), Output(T::LightBlurB, 2),
                                         Output(T::LightBlurB, 3)};
    const TextureSource lit[4] = {Output(T::Lighting, 0), Output(T::Highlight), Output(T::Lighting, 2),
                                  Output(T::Volumetric)};
    const PassClear all = PassClear::ColourAndDepth, colour = PassClear::Colour;
    return {
        {"ShadowPass", T::ShadowMaps, 1, PassClear::Nothing, OpaqueBlack, NoShader, {}, {}, DrawShadows},
        {"HighlightPass", T::Highlight, 1, colour, OpaqueBlack, NoShader, {}, {}, DrawHighlighted},
        {"PlanarReflectionPass", T::PlanarReflection, 1, colour, TransparentBlack, NoShader, {}, {},
         DrawPlanarReflection},
        {"GeometryPass", T::GBuffer, 1, all, OpaqueBlack, S::framebuffers_gbuffer, {}, {}, DrawGeometry, nullptr,
         DepthTest},
        {"LightingPass", T::Lighting, 1, all, OpaqueBlack, S::framebuffers_gbuffer_lighting, LightingInputs(false), {},
         DrawLighting, PlainLighting, 0, 1, LightingBuilds(false), nullptr, DrawLightingWhole},
        {"LightingPass", T::Lighting, 1, all, OpaqueBlack, S::ferrow_lighting, LightingInputs(true), {},
         DrawImageBasedLighting, ImageBasedLighting, 0, 1, LightingBuilds(true), ImageBasedLightingPossible,
         DrawImageBasedLightingWhole},
        {"VolumetricPass", T::Volumetric, 2, all, OpaqueBlack, S::framebuffers_volumetric, GBufferInputs(3), {},
         DrawVolumetric, nullptr, 0, 1, EitherOf({"", 0}, {"#define NO_SCATTERING\n", 0, 1}, Scattering), nullptr,
         DrawVolumetric},
        {"Downsample", T::Bloom0, BloomDivisor, all, OpaqueBlack, S::framebuffers_downsample,
         {{"lBlurThreshold", 1, Output(T::Lighting, 2)}}, {}, DrawScreenQuad},
        {"Downsample", T::Bloom1, BloomDivisor, all, OpaqueBlack, S::framebuffers_downsample,
         {{"lBlurThreshold", 1, Output(T::Lighting, 0)}}, {}, DrawScreenQuad},
        HeavyBlur(T::HeavyBlurA, Output(T::Bloom0), Output(T::Bloom1), 2, BlurStep::AlongX, BloomRegion),
        HeavyBlur(T::HeavyBlurB, Output(T::HeavyBlurA, 0), Output(T::HeavyBlurA, 1), 2, BlurStep::AlongY, BloomRegion),
        HeavyBlur(T::HeavyBlurA, Output(T::HeavyBlurB, 0), Output(T::HeavyBlurB, 1), 5, BlurStep::Upsample,
                  BloomRegion),
        LightBlur(T::LightBlurA, lit, 2, BlurStep::AlongX, 1.0f),
        LightBlur(T::LightBlurB, lightBlurA, 2, BlurStep::AlongY, LightBlurRegion),
        LightBlur(T::LightBlurA, lightBlurB, 5, BlurStep::Upsample, LightBlurRegion),
        {"CompositePass", T::Composite, 1, colour, OpaqueBlack, S::framebuffers_compositepass,
         {{"lAlbedo", 1, Output(T::Lighting, 0)},
          {"lBlurThreshold", 2, Output(T::Lighting, 2)},
          {"lAlbedoBlur", 4, Output(T::LightBlurA, 0)},
          {"lBlurThresholdBlur", 5, Output(T::LightBlurA, 2)},
          {"lHighlightColourBlur", 6, Output(T::LightBlurA, 1)},
          {"downsampleThrehold[0]", 7, Output(T::HeavyBlurA, 0)},
          {"downsampleThrehold[1]", 8, Output(T::HeavyBlurA, 1)},
          {"volumetricBuffer", 11, Output(T::LightBlurA, 3)},
          {"highlightTexture", 12, Output(T::Highlight)},
          {"OverlayTexture", 13, AssetTexture(&PostEffectTextures.vignette)}},
         {}, DrawScreenQuad, nullptr, 0, 1, WithoutBlackImages("", Units({1, 5, 6, 7, 11, 12}))},
        {"UILayer1", T::UILayer0, 1, all, OpaqueBlack, NoShader, {}, {}, DrawUILayer1, UIVisible, NoBlending},
        {"UILayer2", T::UILayer1, 1, all, LayerBlue, NoShader, {}, {}, DrawUILayer2, UIVisible, NoBlending},
        {"PostEffectsPass", T::Post, 1, all, TransparentBlack, S::framebuffers_postEffects, PostEffectsInputs(true),
         {}, DrawPostEffects, UIVisible, NoBlending, 1, PostEffectsBuilds(false)},
        {"PostEffectsPass", T::Post, 1, all, OpaqueBlack, S::framebuffers_postEffects, PostEffectsInputs(false), {},
         DrawPostEffects, UIHidden, NoBlending, 1, PostEffectsBuilds(true)},
        {"UIBlur", T::UIBlur, 1, all, OpaqueBlack, S::framebuffers_UIBlur,
         {{"screenTexture", 1, Output(T::Post)}, {"OverlayTexture", 2, Output(T::UILayer0)}}, {}, DrawUIBlur, nullptr, 0,
         1, UIBlurBuilds()},
        {"PanelFinalPass", T::CurrentPanel, 1, all, OpaqueBlack, S::framebuffers_finalpass,
         {{"screenTexture", 1, Output(T::UIBlur)}}, {FloatValue("multiply", 1.0f)}, DrawPanelFinal, nullptr,
         NoBlending, 1, FinalBuild()},
        {"PanelsPass", T::Panels, 1, all, OpaqueBlack, S::framebuffers_panels,
         {{"panelTexture1", 1, Output(T::Panel0)},
          {"panelTexture2", 2, Output(T::Panel1)},
          {"panelTexture3", 3, Output(T::Panel2)}},
         {}, DrawPanels, nullptr, NoBlending, 1, PanelsBuilds()},
        {"ScreenPass", T::Screen, 1, all, OpaqueBlack, S::framebuffers_finalpass,
         {{"screenTexture", 1, Output(T::Panels)}}, {FloatValue("multiply", 1.0f)}, DrawScreenQuad, Running,
         NoBlending, 1, FinalBuild()},
        {"ScreenPass", T::Screen, 1, all, OpaqueBlack, S::framebuffers_finalpass,
         {{"screenTexture", 1, Output(T::HeavyBlurA, 1)}}, {FloatValue("multiply", 4.0f)}, DrawScreenQuad,
         StartUpOrQuitting, NoBlending, 1, FinalBuild()},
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
