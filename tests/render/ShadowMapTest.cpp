/*
 * Checks the depth maps for shadows by reading their state and contents back from a real GL
 * context: size, filters, wrapping, attachments, bindings and stored depths. The fixture holds a
 * pool of cube maps, releases it after each test and then asks GL for errors, so a bad call in a
 * test or in a release shows up there. The small query helpers read whatever is bound at that
 * moment, so a test must bind the texture or framebuffer first. DepthSampler draws with a map as
 * its texture, to show what a shader lookup returns. GL state outlives a test, so the tests put
 * back what they change and later tests could trip over.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/Limits.h"
#include "render/Shader.h"
#include "render/ShadowMap.h"
#include "support/ColourTarget.h"
#include "support/GlContext.h"

namespace {

// Reads the texture bound to `target` on the active unit; the starting 0 stays if the query fails.
GLint TexParameter(GLenum target, GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(target, name, &value);
    return value;
}

GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

struct LevelInfo {
    GLint width = 0, height = 0, depthBits = 0;
};

// Level 0 of the bound texture. For a cube, `image` has to be one face, such as
// GL_TEXTURE_CUBE_MAP_POSITIVE_X, since sizes are asked per face.
LevelInfo Level(GLenum image) {
    LevelInfo info;
    glGetTexLevelParameteriv(image, 0, GL_TEXTURE_WIDTH, &info.width);
    glGetTexLevelParameteriv(image, 0, GL_TEXTURE_HEIGHT, &info.height);
    glGetTexLevelParameteriv(image, 0, GL_TEXTURE_DEPTH_SIZE, &info.depthBits);
    return info;
}

// Leaves framebuffer 0 bound for both drawing and reading, so a caller that goes on with this
// framebuffer must bind it again.
GLenum StatusOf(GLuint framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return status;
}

// Fills the map's whole depth image (every face of a cube) with `depth`.
void ClearDepth(const ShadowMap& map, float depth) {
    // The clear goes to whatever Write binds for drawing. It needs the depth mask on, as glClear
    // skips depth while the mask is off.
    map.Write();
    glViewport(0, 0, map.width, map.height);
    glClearDepth(depth);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Back to GL's initial value, so that later clears fill with the farthest depth again.
    glClearDepth(1.0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

class ShadowMaps : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp has skipped or failed the test, and without a
        // context no GL call may be made.
        if (!GlContext::Available()) return;
        // Released here and not left to the fixture's destructor, so that the error check below
        // also covers the deletions. Maps local to a test are already gone by now.
        DestroyOmniShadowMaps(pool_);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glActiveTexture(GL_TEXTURE0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Holds its maps through owning pointers to the base type ShadowMap.
    OmniShadowMapPool pool_;
};

TEST_F(ShadowMaps, DirectionalMapIsADepthTextureClampedToAFarBorder) {
    ShadowMap map;
    EXPECT_TRUE(map.Init(Limits::DirectionalShadowMapSize, Limits::DirectionalShadowMapSize));
    EXPECT_EQ(map.width, 1024);
    EXPECT_EQ(map.height, 1024);
    ASSERT_NE(map.texture, 0u);
    ASSERT_NE(map.framebuffer, 0u);

    glBindTexture(GL_TEXTURE_2D, map.texture);
    const LevelInfo level = Level(GL_TEXTURE_2D);
    EXPECT_EQ(level.width, 1024);
    EXPECT_EQ(level.height, 1024);
    // Any depth size will do; zero would mean that the texture has no depth component.
    EXPECT_GT(level.depthBits, 0);
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_BORDER);
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_BORDER);
    // Starts at zero, so a query that fails cannot be taken for the expected border of 1.0.
    GLfloat border[4] = {};
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    for (GLfloat channel : border) EXPECT_EQ(channel, 1.0f);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Bound for reading as well as drawing, because the GL_READ_BUFFER query below answers for the
    // read framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer);
    GLint attached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &attached);
    EXPECT_EQ(static_cast<GLuint>(attached), map.texture);
    // The map has no colour attachment, so no colour buffer may be selected for drawing or
    // reading.
    EXPECT_EQ(Integer(GL_DRAW_BUFFER), GL_NONE);
    EXPECT_EQ(Integer(GL_READ_BUFFER), GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(ShadowMaps, InitLeavesTheMapBoundForDrawingAndTheWindowReadable) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The read buffer is stored per framebuffer. Taking the window's value before Init shows
    // whether Init set GL_NONE on the window instead of on the map.
    const GLint windowReadBuffer = Integer(GL_READ_BUFFER);
    ShadowMap map;
    map.Init(32, 32);
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_DRAW_FRAMEBUFFER_BINDING)), map.framebuffer);
    EXPECT_EQ(Integer(GL_READ_FRAMEBUFFER_BINDING), 0);
    // The window's read buffer is untouched: pixels can still be read back from it.
    EXPECT_EQ(Integer(GL_READ_BUFFER), windowReadBuffer);
    unsigned char pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Undoes the binding Init left, so the checks below can only be met by Write itself.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    map.Write();
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_DRAW_FRAMEBUFFER_BINDING)), map.framebuffer);
    EXPECT_EQ(Integer(GL_READ_FRAMEBUFFER_BINDING), 0);
}

TEST_F(ShadowMaps, ReadBindsTheDepthTextureOnTheGivenUnit) {
    ShadowMap flat;
    flat.Init(16, 16);
    flat.Read(GL_TEXTURE0 + 8);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE8);
    // Texture bindings are kept per unit, so this query finds the map only because Read leaves its
    // unit active.
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_TEXTURE_BINDING_2D)), flat.texture);

    OmniShadowMap cube;
    cube.Init(16, 16);
    cube.Read(GL_TEXTURE0 + 14);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE14);
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_TEXTURE_BINDING_CUBE_MAP)), cube.texture);
    // Unit 14 is still active here, so the cube is unbound before the switch to unit 8.
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glActiveTexture(GL_TEXTURE8);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Samples the map over texture coordinates -0.5 .. 1.5 into an 8 x 8 float image.
class DepthSampler {
public:
    // The vertex shader makes its corners from gl_VertexID: 0, 1 and 2 give (-1,-1), (3,-1) and
    // (-1,3), one triangle that covers the whole viewport without any vertex buffer.
    DepthSampler() {
        const char* vertex = R"(#version 330 core
            void main() {
                vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
                gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
            })";
        const char* fragment = R"(#version 330 core
            uniform sampler2D depthMap;
            out vec4 result;
            void main() {
                vec2 uv = mix(vec2(-0.5), vec2(1.5), gl_FragCoord.xy / 8.0);
                result = vec4(texture(depthMap, uv).r, 0.0, 0.0, 1.0);
            })";
        shader_ = Shader(std::string(vertex), std::string(fragment));
        shader_.Compile("depth sampler");
        EXPECT_NE(shader_.Program(), 0u);

        // A core profile refuses to draw without a bound vertex array, even when the shader reads
        // no attributes.
        glGenVertexArrays(1, &vertexArray_);
    }
    ~DepthSampler() { glDeleteVertexArrays(1, &vertexArray_); }

    // texel (x, y) of the result holds the depth read at uv = -0.5 + 2 (x + 0.5) / 8.
    std::vector<float> Sample(const ShadowMap& map) {
        glBindFramebuffer(GL_FRAMEBUFFER, target_.Framebuffer());
        glViewport(0, 0, 8, 8);
        glDisable(GL_DEPTH_TEST);
        shader_.Use();
        map.Read(GL_TEXTURE0 + 3);
        // The sampler takes the unit's index, 3, not GL_TEXTURE0 + 3, and the program must be in
        // use when it is set.
        glUniform1i(glGetUniformLocation(shader_.Program(), "depthMap"), 3);
        glBindVertexArray(vertexArray_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::vector<float> texels(64);
        glReadPixels(0, 0, 8, 8, GL_RED, GL_FLOAT, texels.data());
        glBindVertexArray(0);
        glUseProgram(0);
        // Read made unit 3 active, so this unbinds the map there.
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return texels;
    }

private:
    Shader shader_;
    // One 32-bit float channel, so depths come back without being rounded to 8 bits.
    const ColourTarget target_{8, 8, GL_R32F, GL_RED, GL_FLOAT};
    GLuint vertexArray_ = 0;
};

TEST_F(ShadowMaps, LookupsOutsideTheMapReadTheFarthestDepth) {
    ShadowMap map;
    map.Init(16, 16);
    ClearDepth(map, 0.25f);
    DepthSampler sampler;
    // Column 3 is uv -0.5 + 2 * 3.5 / 8 = 0.375, which is 6 texels into a map of 16, and column 0
    // is -0.375, 6 texels outside. Both are far enough from the edge that linear filtering does
    // not mix map and border.
    const std::vector<float> texels = sampler.Sample(map);
    const auto at = [&](int x, int y) { return texels[static_cast<std::size_t>(y * 8 + x)]; };
    // uv 0.375 and 0.625 lie inside the map; -0.375 and 1.375 outside it.
    for (int x : {3, 4})
        for (int y : {3, 4}) EXPECT_FLOAT_EQ(at(x, y), 0.25f) << x << "," << y;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 3}, {7, 4}, {3, 0}, {4, 7}, {0, 0}, {7, 7}})
        EXPECT_FLOAT_EQ(at(x, y), 1.0f) << x << "," << y;
}

TEST_F(ShadowMaps, CreatingNoOmniMapsAddsNothingAndDestroyingAnEmptyPoolDoesNothing) {
    CreateOmniShadowMaps(pool_, 0);
    EXPECT_TRUE(pool_.empty());
    DestroyOmniShadowMaps(pool_);
    EXPECT_TRUE(pool_.empty());
    {
        OmniShadowMap neverInitialised;  // releases nothing
        EXPECT_EQ(neverInitialised.texture, 0u);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShadowMaps, FiveOmniMapsAreCompleteLayeredCubesWithTheirOwnFramebuffers) {
    CreateOmniShadowMaps(pool_, 5);
    ASSERT_EQ(pool_.size(), 5u);
    std::set<GLuint> framebuffers, textures;
    // Remembers the addresses, to check at the end that adding maps leaves the existing ones in
    // place.
    std::vector<const ShadowMap*> first;
    for (std::size_t i = 0; i < pool_.size(); ++i) {
        SCOPED_TRACE("map " + std::to_string(i));
        const ShadowMap& map = *pool_[i];
        EXPECT_NE(dynamic_cast<const OmniShadowMap*>(&map), nullptr);
        EXPECT_EQ(map.width, 128);
        EXPECT_EQ(map.height, 128);
        framebuffers.insert(map.framebuffer);
        textures.insert(map.texture);
        first.push_back(&map);

        glBindTexture(GL_TEXTURE_CUBE_MAP, map.texture);
        // The six face targets are consecutive values, so adding 0 to 5 to the first reaches each
        // of them.
        for (GLenum face = 0; face < 6; ++face) {
            const LevelInfo level = Level(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
            EXPECT_EQ(level.width, 128) << "face " << face;
            EXPECT_EQ(level.height, 128) << "face " << face;
            EXPECT_GT(level.depthBits, 0) << "face " << face;
        }
        for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
            EXPECT_EQ(TexParameter(GL_TEXTURE_CUBE_MAP, wrap), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(TexParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(TexParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

        EXPECT_EQ(StatusOf(map.framebuffer), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // StatusOf has just bound framebuffer 0, so the map has to be bound again for the
        // attachment query.
        glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer);
        GLint layered = GL_FALSE;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_LAYERED,
                                              &layered);
        // Layered means that the whole cube is attached, not one face, so a single pass or clear
        // can reach all six.
        EXPECT_EQ(layered, GL_TRUE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // A name used by two maps would be stored once and make the set smaller than 5.
    EXPECT_EQ(framebuffers.size(), 5u);
    EXPECT_EQ(textures.size(), 5u);
    EXPECT_EQ(framebuffers.count(0u), 0u);

    CreateOmniShadowMaps(pool_, 2);  // appends
    ASSERT_EQ(pool_.size(), 7u);
    // The pool may move its pointers as it grows from 5 to 7, but the maps they point to must stay
    // where they are.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(pool_[i].get(), first[i]) << i;
    EXPECT_EQ(pool_[6]->width, 128);
}

TEST_F(ShadowMaps, OneClearThroughTheLayeredAttachmentFillsAllSixFaces) {
    CreateOmniShadowMaps(pool_, 1);
    const ShadowMap& map = *pool_[0];
    ClearDepth(map, 0.5f);
    std::vector<float> texels(128 * 128);
    glBindTexture(GL_TEXTURE_CUBE_MAP, map.texture);
    for (GLenum face = 0; face < 6; ++face) {
        // Refilled for each face, so a face that fails to read cannot pass on the values of the
        // one before.
        texels.assign(texels.size(), -1.0f);
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_DEPTH_COMPONENT, GL_FLOAT, texels.data());
        // The first and last texels are opposite corners of the face. A fixed-point depth format
        // cannot hold 0.5 exactly, hence the comparison with a tolerance.
        EXPECT_FLOAT_EQ(texels.front(), 0.5f) << "face " << face;
        EXPECT_FLOAT_EQ(texels.back(), 0.5f) << "face " << face;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

TEST_F(ShadowMaps, NewCubeMapsStartAtTheFarthestDepthWhateverTheDepthMask) {
    // With the mask off and a clear value of 0.25, a plain glClear would leave the new faces
    // unwritten. Creation has to set both for its own clear and then put the caller's values back.
    glDepthMask(GL_FALSE);
    glClearDepth(0.25);
    CreateOmniShadowMaps(pool_, 1);
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);  // restored
    GLfloat clearDepth = 0.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_FLOAT_EQ(clearDepth, 0.25f);
    // Returns both to GL's initial state for the tests that follow.
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);

    std::vector<float> texels(128 * 128, -1.0f);
    glBindTexture(GL_TEXTURE_CUBE_MAP, pool_[0]->texture);
    for (GLenum face = 0; face < 6; ++face) {
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_DEPTH_COMPONENT, GL_FLOAT, texels.data());
        EXPECT_FLOAT_EQ(texels.front(), 1.0f) << "face " << face;
        // Row 64, column 64: a texel in the middle of the face, next to the corner checked above.
        EXPECT_FLOAT_EQ(texels[64 * 128 + 64], 1.0f) << "face " << face;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

TEST_F(ShadowMaps, DestroyingThePoolReleasesEveryMap) {
    CreateOmniShadowMaps(pool_, 3);
    // The names are copied out first, because the maps that hold them are gone after the pool is
    // destroyed.
    std::vector<GLuint> framebuffers, textures;
    for (const auto& map : pool_) {
        framebuffers.push_back(map->framebuffer);
        textures.push_back(map->texture);
    }
    DestroyOmniShadowMaps(pool_);
    EXPECT_TRUE(pool_.empty());
    for (GLuint name : framebuffers) EXPECT_FALSE(glIsFramebuffer(name)) << name;
    for (GLuint name : textures) EXPECT_FALSE(glIsTexture(name)) << name;
}

TEST_F(ShadowMaps, InitAgainReleasesTheOldObjects) {
    ShadowMap map;
    map.Init(8, 8);
    const GLuint oldTexture = map.texture, oldFramebuffer = map.framebuffer;
    // Unequal sides, so a swap of width and height would show.
    map.Init(4, 2);
    EXPECT_EQ(map.width, 4);
    EXPECT_EQ(map.height, 2);
    // GL may hand out a freed name again, so the old name may still be a texture if it is now the
    // new map's own.
    EXPECT_FALSE(glIsTexture(oldTexture) && oldTexture != map.texture);
    EXPECT_FALSE(glIsFramebuffer(oldFramebuffer) && oldFramebuffer != map.framebuffer);
    EXPECT_EQ(StatusOf(map.framebuffer), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

} // namespace
