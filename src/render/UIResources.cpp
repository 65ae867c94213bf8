#include "render/UIResources.h"

#include "render/EngineShaders.h"
#include "render/UIQuad.h"

TextureHandle TitleCardTexture, OrrestalLogoTexture, FmodLogoTexture;
ModelHandle UIPlaneModel;
TextureHandle UIGameTexture, UIHudTexture, UIDefaultTexture, UIGame2Texture, UITitleTexture;
std::array<std::unique_ptr<Font>, UIFontCount> UIFonts;

void InitUIResources(const UIAssetLookup& lookup) {
    RebindByName(TitleCardTexture, lookup.engineTexture, "Textures/pellitrove.png");
    RebindByName(OrrestalLogoTexture, lookup.engineTexture, "Textures/orrestal.png");
    RebindByName(FmodLogoTexture, lookup.engineTexture, "Textures/Fmod.png");
    if (lookup.engineShader) BindEngineShaders(UIShaders, lookup.engineShader);
    for (int i = 0; i < UIFontCount; ++i) UIFonts[static_cast<std::size_t>(i)] = std::make_unique<Font>(Font::Load(UIFontPath, UIFontSizes[i]));
    CreateUIQuadBuffer();
}

void LoadUIAssets(const UIAssetLookup& lookup) {
    RebindByName(UIPlaneModel, lookup.gameModel, "Models/plane.fbx");
    RebindByName(UIGameTexture, lookup.gameTexture, "Textures/ui_game.png");
    RebindByName(UIHudTexture, lookup.gameTexture, "Textures/ui_hud.png");
    RebindByName(UIDefaultTexture, lookup.gameTexture, "Textures/default.png");
    RebindByName(UIGame2Texture, lookup.gameTexture, "Textures/ui_game_2.png");
    RebindByName(UITitleTexture, lookup.gameTexture, "Textures/pellitrove.png");
}

void FreeUIFonts() {
    for (auto& font : UIFonts) font.reset();
}
