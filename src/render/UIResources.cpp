/*
 * Fills one global set of UI handles, fonts and shaders in two steps, and empties the font slots
 * at teardown. The first step draws on the engine's textures and shaders, the second on the game's
 * model and textures. Both find assets by name through functions the caller passes in.
 */
#include "render/UIResources.h"

#include "render/EngineShaders.h"
#include "render/UIQuad.h"

UIResourceSet UIResources;

void InitUIResources(const UIAssetLookup& lookup) {
    RebindByName(UIResources.titleCard, lookup.engineTexture, "Textures/pellitrove.png");
    RebindByName(UIResources.schoolLogo, lookup.engineTexture, "Textures/orrestal.png");
    RebindByName(UIResources.fmodLogo, lookup.engineTexture, "Textures/Fmod.png");
    if (lookup.engineShader) BindEngineShaders(UIShaders, lookup.engineShader);
    // Sizes 1 and 2 are equal (60), yet each slot owns its own Font.
    for (int i = 0; i < UIFontCount; ++i) UIResources.fonts[static_cast<std::size_t>(i)] = std::make_unique<Font>(Font::Load(UIFontPath, UIFontSizes[i]));
    CreateUIQuadBuffer();
}

void LoadUIAssets(const UIAssetLookup& lookup) {
    RebindByName(UIResources.planeModel, lookup.gameModel, "Models/plane.fbx");
    RebindByName(UIResources.gameTexture, lookup.gameTexture, "Textures/ui_game.png");
    RebindByName(UIResources.hudTexture, lookup.gameTexture, "Textures/ui_hud.png");
    RebindByName(UIResources.defaultTexture, lookup.gameTexture, "Textures/default.png");
    RebindByName(UIResources.game2Texture, lookup.gameTexture, "Textures/ui_game_2.png");
    RebindByName(UIResources.gameTitleTexture, lookup.gameTexture, "Textures/pellitrove.png");
}

void FreeUIFonts() {
    for (auto& font : UIResources.fonts) font.reset();
}
