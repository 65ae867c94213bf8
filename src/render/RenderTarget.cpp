/*
 * Allocates and frees the GL storage of the off-screen targets, and draws the quad that fills a
 * whole viewport. Each Create method of RenderTarget starts a fresh framebuffer through
 * BeginFramebuffer, then makes textures at the stored width and height and attaches them to
 * whichever framebuffer is bound. The size must therefore be set before any storage is made, and
 * the framebuffer must stay bound until the last attachment. CreateColour leaves it bound; the
 * others finish by binding framebuffer 0.
 */
#include "render/RenderTarget.h"

#include "core/GlName.h"
#include "core/Log.h"

void SetDrawBuffers(int count) {
    GLenum buffers[4];
    // Keeps the writes inside the four-element array: a count of 6 selects attachments 0 to 3.
    if (count > 4) count = 4;
    for (int i = 0; i < count; ++i) buffers[i] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
    glDrawBuffers(count, buffers);
}

void RenderTarget::DeleteTextures() {
    colourTexture.Reset();
    for (GlTexture& t : textures) t.Reset();
    depthRenderbuffer.Reset();
    framebuffer.Reset();
}

std::size_t RenderTarget::BytesPerPixel() const {
    // A four-texture layout with depth gives 4 * 8 + 4 = 36 bytes; the CreateColour layout gives
    // 8.
    std::size_t bytes = colourTexture != 0 ? ColourBytesPerPixel : 0;
    for (const GlTexture& t : textures)
        if (t != 0) bytes += ColourBytesPerPixel;
    if (depthRenderbuffer != 0) bytes += DepthBytesPerPixel;
    return bytes;
}

void RenderTarget::BeginFramebuffer() {
    DeleteTextures();
    framebuffer.Generate();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

GlTexture RenderTarget::MakeColourTexture(bool clampToEdge) const {
    GlTexture texture = GlTexture::Make();
    glBindTexture(GL_TEXTURE_2D, texture);
    // The null pointer allocates without filling, so the texels are undefined until a pass draws
    // them or ClearTextures runs.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    // GL's default minifying filter needs mipmaps; with only level 0 defined the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (clampToEdge) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return texture;
}

void RenderTarget::AttachFourTextures(const int (&slots)[4], bool clampToEdge) {
    for (int i = 0; i < 4; ++i) {
        // The slot picks the array element and the loop index the attachment: LightingSlots puts
        // textures[9] on attachment 3.
        textures[slots[i]] = MakeColourTexture(clampToEdge);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), GL_TEXTURE_2D,
                               textures[slots[i]], 0);
    }
    // A new framebuffer object draws to attachment 0 only, so the other three must be enabled
    // here.
    SetDrawBuffers(4);
}

void RenderTarget::AttachDepthBuffer() {
    depthRenderbuffer.Generate();
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
}

void RenderTarget::CreateColour() {
    BeginFramebuffer();
    colourTexture = MakeColourTexture(true);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture, 0);
}

void RenderTarget::CreateColourArray(std::int32_t w, std::int32_t h) {
    width = w;
    height = h;
    BeginFramebuffer();
    AttachFourTextures(ColourArraySlots, false);
    AttachDepthBuffer();
    // Reports on the bound framebuffer, so it has to come before framebuffer 0 is bound.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Debug::Warn("Framebuffer not complete!");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::CreateFourTextureLayout(const int (&slots)[4], std::int32_t w, std::int32_t h) {
    width = w;
    height = h;
    BeginFramebuffer();
    AttachFourTextures(slots, true);
    AttachDepthBuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::CreateLightingLayout(std::int32_t w, std::int32_t h) { CreateFourTextureLayout(LightingSlots, w, h); }

void RenderTarget::CreateGBuffer(std::int32_t w, std::int32_t h) { CreateFourTextureLayout(GBufferSlots, w, h); }

void RenderTarget::CreateBloom(std::int32_t w, std::int32_t h) {
    width = w;
    height = h;
    BeginFramebuffer();
    textures[BloomSlot] = MakeColourTexture(true);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[BloomSlot], 0);
    SetDrawBuffers(1);
    AttachDepthBuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ScreenQuad::Create() {
    Release();
    static const float vertices[24] = {
        -1.0f, 1.0f, 0.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f,
        -1.0f, 1.0f, 0.0f, 1.0f, 1.0f,  -1.0f, 1.0f, 0.0f, 1.0f, 1.0f,  1.0f, 1.0f,
    };
    vertexArray.Generate();
    vertexBuffer.Generate();
    // Bound first, because the attribute set-up below is recorded in the bound vertex array.
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    // One vertex is 16 bytes, with u and v starting 8 bytes in.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
}

void ScreenQuad::Release() {
    vertexBuffer.Reset();
    vertexArray.Reset();
}

void ScreenQuad::Draw() const {
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void RenderTarget::ClearTextures() {
    static const GLfloat zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // After CreateBloom draw buffers 1 to 3 are GL_NONE, where the extra clears have no effect.
    const GLint attachments = colourTexture != 0 ? 1 : 4;
    for (GLint i = 0; i < attachments; ++i) glClearBufferfv(GL_COLOR, i, zero);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
