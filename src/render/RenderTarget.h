#pragma once
// Off-screen images of the frame: a framebuffer with half-float RGBA colour textures (GL_RGBA16F,
// linear filtering, no mipmaps) and, for most layouts, a depth renderbuffer. All targets are sized
// to the framebuffer; passes at half or quarter resolution draw into a smaller viewport of a
// full-size target.
//
// GL objects are made and released on the main thread with the context current. Re-creating a
// target first releases everything it holds (textures, framebuffer and depth renderbuffer).
#include <GL/glew.h>

#include <cstddef>
#include <cstdint>

#include "core/GlName.h"

// Texture slot groups of the layouts, attached in this order to GL_COLOR_ATTACHMENT0..3.
inline constexpr int RenderTargetSlots = 24;
inline constexpr int GBufferSlots[4] = {0, 1, 2, 3};
inline constexpr int LightingSlots[4] = {4, 5, 6, 9};
inline constexpr int ColourArraySlots[4] = {20, 21, 22, 23};
inline constexpr int BloomSlot = 20;

// Bytes of GPU memory per pixel of one colour texture (RGBA16F) and of one depth renderbuffer.
inline constexpr std::size_t ColourBytesPerPixel = 8;
inline constexpr std::size_t DepthBytesPerPixel = 4;

// glDrawBuffers with GL_COLOR_ATTACHMENT0 .. GL_COLOR_ATTACHMENT0 + count - 1, on the bound framebuffer.
void SetDrawBuffers(int count);

struct RenderTarget {
    // Released on destruction when a GL context is current (teardown normally has already).
    GlTexture textures[RenderTargetSlots];
    GlRenderbuffer depthRenderbuffer;
    GlFramebuffer framebuffer;
    GlTexture colourTexture;
    std::int32_t width = 0, height = 0;

    // One colour texture (clamp to edge) at the stored size; no depth buffer. The framebuffer and
    // the texture stay bound, so the caller may change the texture's parameters right after.
    void CreateColour();
    // Four colour textures in slots 20..23 (GL's default wrap), four draw buffers and a depth buffer;
    // prints "Framebuffer not complete!" when the framebuffer is not complete.
    void CreateColourArray(std::int32_t w, std::int32_t h);
    // Four colour textures in slots 4, 5, 6, 9 (clamp to edge), four draw buffers and a depth buffer.
    void CreateLightingLayout(std::int32_t w, std::int32_t h);
    // Four colour textures in slots 0..3 (clamp to edge), four draw buffers and a depth buffer.
    void CreateGBuffer(std::int32_t w, std::int32_t h);
    // One colour texture in slot 20 (clamp to edge), one draw buffer and a depth buffer.
    void CreateBloom(std::int32_t w, std::int32_t h);

    // Clears the colour textures to (0, 0, 0, 0), leaving the clear colour as it was (for targets
    // that may be sampled before anything draws into them).
    void ClearTextures();

    // Releases every GL object of the target (textures, framebuffer, depth renderbuffer) and zeroes
    // their names; the size is kept.
    void DeleteTextures();

    // GPU memory held per pixel: 8 bytes per colour texture, 4 per depth buffer.
    std::size_t BytesPerPixel() const;

private:
    void BeginFramebuffer();
    GlTexture MakeColourTexture(bool clampToEdge) const;
    void AttachFourTextures(const int (&slots)[4], bool clampToEdge);
    void AttachDepthBuffer();
    void CreateFourTextureLayout(const int (&slots)[4], std::int32_t w, std::int32_t h);
};

// The full-screen quad every full-screen pass draws: six vertices of (x, y, u, v), attribute 0 the
// position and attribute 1 the texture coordinate.
struct ScreenQuad {
    GlVertexArray vertexArray;
    GlBuffer vertexBuffer;

    void Create();   // leaves the vertex array bound
    void Release();
    void Draw() const;
};
