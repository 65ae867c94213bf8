#pragma once
// The resources of UI drawing, held for the whole run: the three UI shaders (EngineShaders.h), the
// start-up logos, the three UI fonts, the shared quad buffer (UIQuad.h), and the game's UI plane
// model and UI textures. Main thread.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "assets/AssetPointer.h"
#include "assets/Model.h"
#include "assets/Texture.h"
#include "render/Font.h"
#include "render/RebindByName.h"

using TextureHandle = Corvath::AssetPointer<Texture>;
using ModelHandle = Corvath::AssetPointer<Model>;

extern TextureHandle TitleCardTexture;     // engine "Textures/pellitrove.png"
extern TextureHandle OrrestalLogoTexture;  // engine "Textures/orrestal.png"
extern TextureHandle FmodLogoTexture;      // engine "Textures/Fmod.png"
extern ModelHandle UIPlaneModel;           // game "Models/plane.fbx"
extern TextureHandle UIGameTexture;        // game "Textures/ui_game.png"
extern TextureHandle UIHudTexture;         // game "Textures/ui_hud.png"
extern TextureHandle UIDefaultTexture;     // game "Textures/default.png"
extern TextureHandle UIGame2Texture;       // game "Textures/ui_game_2.png"
extern TextureHandle UITitleTexture;       // game "Textures/pellitrove.png"

inline constexpr int UIFontCount = 3;
extern std::array<std::unique_ptr<Font>, UIFontCount> UIFonts;  // all UI text uses UIFonts[1]

inline constexpr const char* UIFontPath = "Fonts/Steagisler Regular.otf";
inline constexpr std::uint64_t UIFontSizes[UIFontCount] = {200, 60, 60};

// Where the UI's assets are looked up by name: each returns the asset id, or 0 when none matches.
struct UIAssetLookup {
    std::function<Corvath::AssetUUID(const std::string&)> engineTexture;
    std::function<Corvath::AssetUUID(const std::string&)> gameTexture;
    std::function<Corvath::AssetUUID(const std::string&)> gameModel;
    std::function<Corvath::AssetUUID(const std::string&)> engineShader;
};

// Engine start-up: the three logos, the three UI shaders, the three fonts (from UIFontPath in the
// working directory), then the quad buffer.
void InitUIResources(const UIAssetLookup& lookup);
// End of loading: the UI plane model and the game's UI textures. A handle is re-pointed only when
// the asset found differs from the one it holds.
void LoadUIAssets(const UIAssetLookup& lookup);
// The same, looking the assets up in the asset roots.
void InitUIResources();
void LoadUIAssets();
// Teardown: the three fonts and their glyph textures.
void FreeUIFonts();
