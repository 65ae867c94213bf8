/*
 * Creates depth textures that a shadow pass renders into and that later passes sample, as a single
 * 2D map or as a cube map with six faces. Init allocates the storage, attaches it to a framebuffer
 * without colour and reports whether that framebuffer is complete. After that, Write selects the
 * 2D map as the drawing target and the Read methods bind a depth texture to a texture unit. These
 * calls change global OpenGL bindings and mostly leave them changed, so callers must rebind what
 * they need next.
 */
#include "render/ShadowMap.h"

#include "core/Limits.h"


namespace {

// Only level 0 is ever allocated, so the minifying filter must be one without mipmaps; the default
// one would leave the texture incomplete.
void SetDepthTextureFilters(GLenum target, GLint wrap) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
}

void AllocateDepthImage(GLenum target, int width, int height) {
    glTexImage2D(target, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
}

// Fills the bound framebuffer's depth with 1 (the farthest depth), whatever the depth mask,
// scissor test and clear depth were; they are restored afterwards.
void ClearBoundDepthToFarthest() {
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    GLfloat clearDepth = 1.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // glClear obeys the depth mask and the scissor box: with depth writes off it would change
    // nothing, and with the test on only part of the map.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(clearDepth);
    glDepthMask(depthMask);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

bool BoundFramebufferComplete() {
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

} // namespace

void ShadowMap::Release() {
    framebuffer.Reset();
    texture.Reset();
    comparing.Reset();
}

// Releasing first lets Init run again on a map already in use, for instance with a new size.
void ShadowMap::Generate(int mapWidth, int mapHeight) {
    Release();
    width = mapWidth;
    height = mapHeight;
    framebuffer.Generate();
    texture.Generate();
}

bool ShadowMap::Init(int mapWidth, int mapHeight) {
    Generate(mapWidth, mapHeight);
    glBindTexture(GL_TEXTURE_2D, texture);
    AllocateDepthImage(GL_TEXTURE_2D, width, height);
    SetDepthTextureFilters(GL_TEXTURE_2D, GL_CLAMP_TO_BORDER);
    // Samples outside the map read depth 1, so with GL_LEQUAL a reference of 0.7 passes (0.7 <= 1)
    // and the point counts as lit.
    const GLfloat border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // Comparison lives in a separate sampler, so the same texture can still give plain depths
    // through Read.
    comparing.Generate();
    glSamplerParameteri(comparing, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(comparing, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(comparing, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glSamplerParameteri(comparing, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glSamplerParameterfv(comparing, GL_TEXTURE_BORDER_COLOR, border);
    glSamplerParameteri(comparing, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(comparing, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    // The read buffer is state of the bound read framebuffer: set it on this one only, so the
    // framebuffer bound for reading before (often the window's) keeps its read buffer.
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    // GL_FRAMEBUFFER here means the draw binding, which is still this map's framebuffer although
    // the read binding was put back.
    return BoundFramebufferComplete();
}

void ShadowMap::Write() const { glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer); }

void ShadowMap::Read(GLenum textureUnit) const {
    glActiveTexture(textureUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void ShadowMap::ReadCompared(GLenum textureUnit) const {
    Read(textureUnit);
    // glBindSampler takes an index, not an enum: GL_TEXTURE3 becomes 3. While bound, the sampler
    // overrides the texture's own parameters.
    glBindSampler(textureUnit - GL_TEXTURE0, comparing);
}

// Without this, whatever texture is bound to the unit next would still be sampled with the shadow
// comparison.
void ShadowMap::EndCompared(GLenum textureUnit) { glBindSampler(textureUnit - GL_TEXTURE0, 0); }

bool OmniShadowMap::Init(int mapWidth, int mapHeight) {
    Generate(mapWidth, mapHeight);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    // The face enums are consecutive, so face 5 gives GL_TEXTURE_CUBE_MAP_NEGATIVE_Z.
    for (GLenum face = 0; face < 6; ++face) AllocateDepthImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, width, height);
    SetDepthTextureFilters(GL_TEXTURE_CUBE_MAP, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Attaches the whole cube as a layered image, so one clear reaches all six faces.
    glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = BoundFramebufferComplete();
    // Until the shadow pass draws into it, the map hides nothing.
    if (complete) ClearBoundDepthToFarthest();
    return complete;
}

void OmniShadowMap::Read(GLenum textureUnit) const {
    glActiveTexture(textureUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
}

void CreateOmniShadowMaps(OmniShadowMapPool& pool, unsigned count) {
    // New maps are appended after those already in the pool.
    pool.reserve(pool.size() + count);
    for (unsigned i = 0; i < count; ++i) {
        auto map = std::make_unique<OmniShadowMap>();
        map->Init(Limits::OmniShadowMapSize, Limits::OmniShadowMapSize);
        pool.push_back(std::move(map));
    }
}

void DestroyOmniShadowMaps(OmniShadowMapPool& pool) { pool.clear(); }
