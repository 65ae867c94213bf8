#pragma once
// The resources of UI drawing, held for the whole run: the UI shaders (EngineShaders.h), the
// start-up logos, the UI fonts, the shared quad buffer (UIQuad.h), and the game's UI plane model
// and UI textures. Main thread.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "assets/AssetPointer.h"
#include "assets/Model.h"
#include "assets/Texture.h"
#include "core/GlName.h"
#include "render/Font.h"
#include "render/RebindByName.h"

using TextureHandle = Corvath::AssetPointer<Texture>;
using ModelHandle = Corvath::AssetPointer<Model>;

inline constexpr int UIFontCount = 3;
inline constexpr const char* UIFontPath = "Fonts/Steagisler Regular.otf";
inline constexpr std::uint64_t UIFontSizes[UIFontCount] = {200, 60, 60};
// The font every UI text is drawn with.
inline constexpr int UITextFont = 1;

// What UI drawing draws with, one of the renderer's engine-asset sets (see EngineShaders.h): held for
// the whole run, global rather than UIManager's because the start-up screens draw with it before
// play (and the systems) start, and it outlives every ECS made and released while the program runs.
struct UIResourceSet {
    // Engine start-up (InitUIResources).
    TextureHandle titleCard;   // engine "Textures/pellitrove.png", the last splash logo
    TextureHandle schoolLogo;  // engine "Textures/orrestal.png", the first splash logo
    TextureHandle fmodLogo;    // engine "Textures/Fmod.png", the second splash logo
    std::array<std::unique_ptr<Font>, UIFontCount> fonts;
    // The one dynamic vertex buffer every quad and glyph is streamed through (UIQuad.h).
    GlVertexArray quadVAO;
    GlBuffer quadVBO;

    // End of loading (LoadUIAssets).
    ModelHandle planeModel;          // game "Models/plane.fbx"
    TextureHandle gameTexture;       // game "Textures/ui_game.png"
    TextureHandle hudTexture;        // game "Textures/ui_hud.png"
    TextureHandle defaultTexture;    // game "Textures/default.png"
    TextureHandle game2Texture;      // game "Textures/ui_game_2.png"
    TextureHandle gameTitleTexture;  // game "Textures/pellitrove.png"
};

extern UIResourceSet UIResources;

// Where the UI's assets are looked up by name: each returns the asset id, or 0 when none matches.
struct UIAssetLookup {
    std::function<Corvath::AssetUUID(const std::string&)> engineTexture;
    std::function<Corvath::AssetUUID(const std::string&)> gameTexture;
    std::function<Corvath::AssetUUID(const std::string&)> gameModel;
    std::function<Corvath::AssetUUID(const std::string&)> engineShader;
};

// Engine start-up: the splash logos, the UI shaders, the fonts (from UIFontPath in the working
// directory), then the quad buffer.
void InitUIResources(const UIAssetLookup& lookup);
// End of loading: the UI plane model and the game's UI textures. A handle is re-pointed only when
// the asset found differs from the one it holds.
void LoadUIAssets(const UIAssetLookup& lookup);
// The same, looking the assets up in the asset roots.
void InitUIResources();
void LoadUIAssets();
// Teardown: the fonts and their glyph textures.
void FreeUIFonts();
