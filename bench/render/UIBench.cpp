// The UI's frame cost: the hover test and the three draw passes over 200 widgets carrying 2,000
// characters of text, into a 640 x 360 target. The UI fonts' load, and one small line of text (the
// game's hint line as a 640 x 360 window shows it).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchContext.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "render/Camera.h"
#include "render/Font.h"
#include "render/EngineShaders.h"
#include "render/RenderAssets.h"
#include "render/RenderTarget.h"
#include "render/UIManager.h"
#include "render/UIQuad.h"
#include "render/UIResources.h"
#include "scene/Component_UI.h"
#include "support/TempDir.h"

namespace {

constexpr int kComponents = 20, kWidgetsPerComponent = 10;  // 200 widgets
constexpr int kTextWidgetsPerComponent = 5, kCharactersPerText = 20;  // 100 texts of 20: 2,000 characters

void BM_UIFrame(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    TempDir dir(true);
    InitECS();
    Cameras.game = std::make_shared<Camera>();
    Cameras.game->viewportWidth = kWidth;
    Cameras.game->viewportHeight = kHeight;
    Cameras.active = Cameras.game;
    CreateUIQuadBuffer();
    auto shaders = std::make_unique<BoundUIShaders>(0xB100);
    UIResources.fonts[UITextFont] = std::make_unique<Font>(Font::Load(std::string(ENGINE_GAME_DIR) + "/" + UIFontPath, 60));
    auto plane = std::make_shared<ModelWrapper>("/game", "Models/plane.fbx", MakeSquareModel(0.5f), 0xB201);
    UIResources.planeModel = plane->GetUUID();
    auto colourShader = MakeEngineShader(0xB202, "shader_ui_color");
    Material material;
    material.shader = colourShader->GetUUID();
    auto materialAsset = std::make_shared<MaterialWrapper>("/m", "Materials/W.matj", std::move(material), 0xB203);

    // Each component: five images (one normal, one blurmask, three of the final pass) and five texts.
    for (int c = 0; c < kComponents; ++c) {
        const Entity e = CreateEntity();
        AddComponent<Component_Transform>(e).position = {0.05f + 0.045f * c, 0.5f, 0.0f};
        Component_UI& ui = AddComponent<Component_UI>(e);
        for (int w = 0; w < kWidgetsPerComponent; ++w) {
            UIWidget widget;
            if (w < kWidgetsPerComponent - kTextWidgetsPerComponent) {
                widget.type = true;
                widget.material = materialAsset->GetUUID();
                widget.normal = w == 0;
                widget.blurmask = w == 1;
                widget.scale = {20, 20};
                widget.pos = {0, 25.0f * static_cast<float>(w)};
            } else {
                widget.text = std::string(kCharactersPerText, static_cast<char>('A' + w));
            }
            ui.widgets.push_back(widget);
        }
        ui.textCount = kWidgetsPerComponent;
    }

    RenderTarget target;
    target.width = kWidth;
    target.height = kHeight;
    target.CreateColour();
    glViewport(0, 0, kWidth, kHeight);
    UIManager& manager = *GetSystem<UIManager>();
    for (auto _ : state) {
        manager.Update();
        manager.DrawLayer1();
        manager.DrawLayer2();
        manager.DrawWidgets();
        glFinish();
    }
    state.counters["widgets"] = kComponents * kWidgetsPerComponent;
    state.counters["characters"] = kComponents * kTextWidgetsPerComponent * kCharactersPerText;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.DeleteTextures();
    materialAsset.reset();
    colourShader.reset();
    UIResources.planeModel = Corvath::AssetUUID{0};
    plane.reset();
    UIResources.fonts[UITextFont].reset();
    shaders.reset();
    ReleaseUIQuadBuffer();
    Cameras.active.reset();
    Cameras.game.reset();
    ShutdownECS();
}
BENCHMARK(BM_UIFrame)->Unit(benchmark::kMillisecond);

// The bytes of the glyph bitmaps of a font (one byte a texel), all its renderings.
double GlyphBytes(const std::vector<Character>& glyphs) {
    double bytes = 0.0;
    for (const Character& g : glyphs) bytes += static_cast<double>(g.width) * g.rows;
    return bytes;
}

// The three UI fonts loaded as engine start-up loads them. Counter: the bytes of their glyph bitmaps.
void BM_UIFontLoad(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    const std::string path = std::string(ENGINE_GAME_DIR) + "/" + UIFontPath;
    double bytes = 0.0;
    for (auto _ : state) {
        bytes = 0.0;
        for (std::uint64_t size : UIFontSizes) bytes += GlyphBytes(Font::Load(path, size).glyphs);
        glFinish();
    }
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_UIFontLoad)->Unit(benchmark::kMillisecond);

// The rendering a line shown at 9 pixels is drawn from (the game's hint line in a 640 x 360 window),
// made as the first draw at that height makes it, and freed. Counter: the bytes of its bitmaps.
void BM_SmallerRendering(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    const Font font = Font::Load(std::string(ENGINE_GAME_DIR) + "/" + UIFontPath, UIFontSizes[UITextFont]);
    double bytes = 0.0;
    for (auto _ : state) {
        bytes = GlyphBytes(font.Smaller(9).glyphs);
        font.smaller.clear();
        glFinish();
    }
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_SmallerRendering)->Unit(benchmark::kMillisecond);

// The game's hint line drawn at the text scale a 640 x 360 window gives it, into a 640 x 360 target.
void BM_SmallTextLine(benchmark::State& state) {
    if (!HaveContext()) return state.SkipWithError("no GL 3.3 context");
    Cameras.game = std::make_shared<Camera>();
    Cameras.game->viewportWidth = kWidth;
    Cameras.game->viewportHeight = kHeight;
    CreateUIQuadBuffer();
    auto shaders = std::make_unique<BoundUIShaders>(0xB300);
    const Font font = Font::Load(std::string(ENGINE_GAME_DIR) + "/" + UIFontPath, UIFontSizes[UITextFont]);
    const Shader* shader = EngineShaders.Usable(EngineShader::shader_text);
    RenderTarget target;
    target.width = kWidth;
    target.height = kHeight;
    target.CreateColour();
    glViewport(0, 0, kWidth, kHeight);
    const std::string line = "Follow the wisp to the crystal and touch it.";
    for (auto _ : state) {
        font.DrawText(shader, line, 0.5f, 0.9f, 0.0f, 0.0f, 0.0f, 0.15f, Vector4{1, 1, 1, 1}, 0,
                      static_cast<std::int32_t>(line.size()) - 1);
        glFinish();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.DeleteTextures();
    shaders.reset();
    ReleaseUIQuadBuffer();
    Cameras.game.reset();
}
BENCHMARK(BM_SmallTextLine)->Unit(benchmark::kMicrosecond);

} // namespace
