#pragma once
// Depth-only framebuffers with one depth texture each, rendered by the shadow pass and sampled by
// the lighting passes.
//
// ShadowMap holds a 2D depth texture (the main directional light's); OmniShadowMap holds a depth
// cube map attached as one layered image, so a single draw with a geometry shader fills all six
// faces (point and spot lights). Depth is GL_DEPTH_COMPONENT / GL_FLOAT, filtered linearly.
//
// GL objects are made and released on the main thread with the context current. A map whose Init
// never ran holds no GL object and releases nothing.
#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/GlName.h"

class ShadowMap {
public:
    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    // Deletes the framebuffer and the texture, each when it exists (and a GL context is current).
    virtual ~ShadowMap() = default;

    // Makes the framebuffer and a width x height 2D depth texture, clamped to a border of depth 1,
    // so lookups outside the map read the farthest depth (no shadow). Leaves the framebuffer bound
    // as the draw framebuffer (the read framebuffer binding is kept). True when it is complete;
    // an incomplete map is kept and used all the same.
    virtual bool Init(int width, int height);
    // Binds the framebuffer as the draw framebuffer for a depth pass; the caller sets the viewport.
    void Write() const;
    // Makes `textureUnit` (GL_TEXTURE0 + n) active and binds the depth texture there.
    virtual void Read(GLenum textureUnit) const;
    // Read, plus the comparing sampler on that unit, for a shadow sampler: a lookup gives 1 where the
    // reference depth is at most the stored one (lit), blended linearly over the 2 x 2 texels
    // around it; past the edge the border's farthest depth. EndCompared unbinds the sampler, so
    // the unit's next texture is read with its own parameters.
    void ReadCompared(GLenum textureUnit) const;
    static void EndCompared(GLenum textureUnit);

    GlTexture texture;
    GlSampler comparing;  // made with the 2D map
    GlFramebuffer framebuffer;
    std::int32_t width = 0, height = 0;

protected:
    // Stores the size and generates the framebuffer and texture names (after releasing old ones).
    void Generate(int mapWidth, int mapHeight);
    void Release();
};

class OmniShadowMap : public ShadowMap {
public:
    // Makes the framebuffer and a depth cube map of width x height faces, clamped to the edge, with
    // the whole cube attached as a layered depth image, every face cleared to depth 1 (no shadow).
    // Leaves the framebuffer bound (draw and read). True when it is complete.
    bool Init(int width, int height) override;
    // As ShadowMap::Read, binding the cube map.
    void Read(GLenum textureUnit) const override;
};

// The cube maps of the shadow-casting point and spot lights, indexed by shadow slot (LightManager
// holds the one the renderer draws with).
using OmniShadowMapPool = std::vector<std::unique_ptr<ShadowMap>>;

// Appends `count` new OmniShadowMaps of Limits::OmniShadowMapSize squared faces to the pool.
void CreateOmniShadowMaps(OmniShadowMapPool& pool, unsigned count);
// Releases every map of the pool and empties it.
void DestroyOmniShadowMaps(OmniShadowMapPool& pool);
