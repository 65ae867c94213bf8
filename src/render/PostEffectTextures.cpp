/*
 * Binds the post chain's textures by path and decides whether the colour ramp is worth applying.
 * Reading a texture back from GL is slow, so RampChangesColours keeps its answer together with the
 * GL name it belongs to, and LoadPostEffectTextures clears that name to force a new reading.
 */
#include "render/PostEffectTextures.h"

#include <cmath>
#include <utility>
#include <vector>

#include "render/RebindByName.h"

PostEffectTextureSet PostEffectTextures;

namespace {

// The ramp RampChangesColours last read back, and what it found (main thread only).
GLuint RampChecked = 0;
bool RampChanges = false;

} // namespace

void LoadPostEffectTextures(const std::function<Corvath::AssetUUID(const std::string&)>& findEngineTexture) {
    const std::pair<Corvath::AssetPointer<Texture>*, const char*> slots[] = {
        {&PostEffectTextures.vignette, "Textures/vignette.png"},
        {&PostEffectTextures.rampTextureFaded, "Textures/ramp_texture_faded.png"},
        {&PostEffectTextures.lensDirt, "Textures/LensDirt.png"},
        {&PostEffectTextures.droplet, "Textures/droplet.png"},
    };
    for (const auto& [handle, path] : slots)
        if (!handle->IsBound()) RebindByName(*handle, findEngineTexture, path);
    // 0 is no real texture's name, so the next query with a ramp bound reads it back even if its
    // name is unchanged.
    RampChecked = 0;
}

GLuint TextureName(const Corvath::AssetPointer<Texture>& handle) {
    const Texture* texture = handle.GetAsset();
    return texture != nullptr ? texture->textureId : 0;
}

namespace {

// Whether every row of the ramp texture holds the red levels of an identity ramp.
bool RampIsIdentity(GLuint texture) {
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    // A width of 1 would divide by zero below; a ramp this small counts as not being an identity.
    if (width < 2 || height < 1) return false;
    std::vector<unsigned char> red(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Rows must be packed tightly to fit the buffer: at the default alignment of 4, a row of 30
    // bytes would take 32.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, red.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (std::size_t i = 0; i < red.size(); ++i) {
        // The remainder is the column, so each row is held to the same ramp: in a width of 16,
        // column 3 must hold 3 * 255 / 15 = 51. Half a level of tolerance allows for rounding to 8
        // bits.
        const double place = static_cast<double>(i % static_cast<std::size_t>(width)) * 255.0 / (width - 1);
        if (std::fabs(red[i] - place) > 0.5) return false;
    }
    return true;
}

} // namespace

bool RampChangesColours() {
    const GLuint ramp = TextureName(PostEffectTextures.rampTextureFaded);
    if (ramp != RampChecked) {
        RampChecked = ramp;
        GLint bound = 0;
        // RampIsIdentity binds the ramp on the active unit, so the caller's 2D binding is saved
        // here and put back afterwards.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        RampChanges = ramp != 0 && !RampIsIdentity(ramp);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    }
    return RampChanges;
}
