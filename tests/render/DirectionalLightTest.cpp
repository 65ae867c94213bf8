/*
 * Checks the directional light from its angles to its shadow map. The angles give a direction, and
 * direction, projection and active camera position together give the matrix that maps the world
 * into the shadow map. Those parts are plain arithmetic and run without OpenGL; only the tests
 * that create the main light, with its texture and framebuffer, need a context. The play colours
 * are checked through the light manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/LightManager.h"
#include "render/SceneColours.h"
#include "support/EcsFixture.h"
#include "support/GlContext.h"
#include "support/ExpectVector.h"

namespace {

// Multiplies a column-major matrix by a point whose w is 1, which is why elements 12 to 15 are
// added unscaled.
Vector4 Apply(const Matrix4& m, const Vector3& p) {
    Vector4 r;
    r.x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    r.y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    r.z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    r.w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    return r;
}

TEST(LightDirection, FromTheFirstTwoAnglesInDegrees) {
    // With a = 65° and b = 25°: x = cos a * cos b = 0.383, y = sin b = 0.4226, z = -sin a * cos b
    // = -0.8214. The third angle has no influence, as the next line shows with 80.
    ExpectVec3(LightDirectionFromAngles({65.0f, 25.0f, 0.0f}), 0.3830222f, 0.4226183f, -0.8213938f);
    ExpectVec3(LightDirectionFromAngles({65.0f, 25.0f, 80.0f}), 0.3830222f, 0.4226183f, -0.8213938f);
    ExpectVec3(LightDirectionFromAngles({0.0f, 0.0f, 0.0f}), 1.0f, 0.0f, 0.0f);
    ExpectVec3(LightDirectionFromAngles({0.0f, 90.0f, 0.0f}), 0.0f, 1.0f, 0.0f);
    ExpectVec3(LightDirectionFromAngles({90.0f, 0.0f, 0.0f}), 0.0f, 0.0f, -1.0f);
}

TEST(Light, BaseStartsWithoutShadowAndWithIdentityProjection) {
    const Light light({0.5f, 0.25f, 1.0f}, 0.1f, 2.0f);
    EXPECT_EQ(light.colour, (Vector3{0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(light.ambientIntensity, 0.1f);
    EXPECT_EQ(light.diffuseIntensity, 2.0f);
    EXPECT_FALSE(light.castsShadow);
    EXPECT_EQ(light.projection, Matrix4::Identity());
    EXPECT_EQ(light.GetShadowMap(), nullptr);
}

// Sets up a light by hand, without a shadow map, so that its matrix can be tested without OpenGL.
// The direction has to be computed here because the matrix is built from it, not from the angles.
class LightSpace : public ::testing::Test {
protected:
    void SetUp() override {
        light_.projection = Matrix4::Ortho(-30.0f, 30.0f, -30.0f, 30.0f, 0.1f, 100.0f);
        light_.direction = LightDirectionFromAngles(light_.angles);
        Cameras.active = std::make_shared<Camera>();
    }
    // The active camera is global, so it is cleared for the tests that follow.
    void TearDown() override { Cameras.active.reset(); }

    DirectionalLight light_{MainLightPlayColour, 0.01f, 0.5f, {65.0f, 25.0f, 0.0f}};
};

TEST_F(LightSpace, IsProjectionTimesViewFromTheLightTimesTheCameraFollow) {
    Cameras.active->position = {3.0f, -2.0f, 7.0f};
    const Vector3 d = light_.direction;
    // The rightmost factor acts first: a world point is shifted by d * 50 minus the camera
    // position, then seen from -d looking at the origin, then projected. The comparison is exact,
    // so even a regrouping of the products could make it fail through rounding.
    const Matrix4 expected = Matrix4::Multiply(
        Matrix4::Multiply(light_.projection, Matrix4::LookAt(d * -1.0f, Vector3Zero, {0.0f, 1.0f, 0.0f})),
        Matrix4::Translate(Matrix4::Identity(), d * 50.0f - Cameras.active->position));
    EXPECT_EQ(light_.GetLightSpaceMatrix(), expected);
}

TEST_F(LightSpace, TheMapStaysCentredOnTheCamera) {
    for (const Vector3& camera : {Vector3{0.0f, 0.0f, 0.0f}, Vector3{3.0f, -2.0f, 7.0f}, Vector3{-40.0f, 5.0f, 12.0f}}) {
        Cameras.active->position = camera;
        const Matrix4 m = light_.GetLightSpaceMatrix();
        // The camera is 51 units in front of the light's eye, in the middle of the map.
        const Vector4 centre = Apply(m, camera);
        EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
        // The shift puts the camera at d * 50 and the eye is at -d, which makes 51 units. Depth in
        // the 0.1 to 100 box is then (102 - 100.1) / 99.9 = 0.019, close to the middle.
        EXPECT_NEAR(centre.z, (2.0f * 51.0f - 100.1f) / 99.9f, 1e-5f);
        EXPECT_FLOAT_EQ(centre.w, 1.0f);
        // Points further along the light's direction are deeper, at the same map position.
        const Vector4 deeper = Apply(m, camera + light_.direction * 20.0f);
        EXPECT_NEAR(deeper.x, 0.0f, 1e-5f);
        EXPECT_NEAR(deeper.y, 0.0f, 1e-5f);
        EXPECT_GT(deeper.z, centre.z);
    }
}

TEST_F(LightSpace, NoActiveCameraFollowsTheOrigin) {
    Cameras.active->position = Vector3Zero;
    const Matrix4 atOrigin = light_.GetLightSpaceMatrix();
    Cameras.active.reset();
    EXPECT_EQ(light_.GetLightSpaceMatrix(), atOrigin);
}

using SceneColours = EcsTest;

TEST_F(SceneColours, PlayStartsWithFogAmbientAndMainLightColours) {
    LightManager& lights = *GetSystem<LightManager>();
    // Values that no play colour has, so that a colour left unset shows up.
    lights.fogColour = lights.ambientColour = {9.0f, 9.0f, 9.0f};
    lights.SetPlayColours();  // no main light yet
    // These are byte colours divided by 255: 8, 16 and 28 for the fog, 15 for the ambient light.
    ExpectVec3(lights.fogColour, 0.03137255f, 0.0627451f, 0.10980392f);
    ExpectVec3(lights.ambientColour, 0.05882353f, 0.05882353f, 0.05882353f);

    lights.mainLight = std::make_unique<DirectionalLight>(Vector3{0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, Vector3Zero);
    lights.SetPlayColours();
    // 300 / 255, so the main light is brighter than 1 and must not be clamped.
    ExpectVec3(lights.mainLight->colour, 1.1764706f, 1.1764706f, 1.1764706f);
}

class MainLight : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_GL(); }
    void TearDown() override {
        // TearDown runs even when SetUp did not let the test go ahead, and without a context no
        // OpenGL call may be made.
        if (!GlContext::Available()) return;
        // Goes before the error check, so that errors raised while releasing the shadow map are
        // caught too.
        light_.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    std::unique_ptr<DirectionalLight> light_;
};

TEST_F(MainLight, IsMadeWithItsColourIntensitiesAnglesProjectionAndShadowMap) {
    light_ = MakeMainDirectionalLight();
    ASSERT_NE(light_, nullptr);
    const DirectionalLight& light = *light_;
    ExpectVec3(light.colour, 1.1764706f, 1.1764706f, 1.1764706f);
    EXPECT_FLOAT_EQ(light.ambientIntensity, 0.01f);
    EXPECT_FLOAT_EQ(light.diffuseIntensity, 0.5f);
    EXPECT_EQ(light.angles, (Vector3{65.0f, 25.0f, 0.0f}));
    // Creation stores the angles but does not derive the direction from them; both it and the last
    // angles start at zero.
    EXPECT_EQ(light.direction, Vector3Zero);
    EXPECT_EQ(light.lastAngles, Vector3Zero);
    EXPECT_FALSE(light.castsShadow);
    EXPECT_EQ(light.projection, Matrix4::Ortho(-30.0f, 30.0f, -30.0f, 30.0f, 0.1f, 100.0f));
    // An orthographic box 60 wide and tall, depth 0.1 .. 100.
    EXPECT_FLOAT_EQ(light.projection[0], 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(light.projection[5], 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(light.projection[10], -2.0f / 99.9f);
    EXPECT_FLOAT_EQ(light.projection[15], 1.0f);

    const ShadowMap* map = light.GetShadowMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(dynamic_cast<const OmniShadowMap*>(map), nullptr);
    EXPECT_EQ(map->width, 1024);
    EXPECT_EQ(map->height, 1024);
    EXPECT_TRUE(glIsTexture(map->texture));
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    // Creating the light leaves its framebuffer bound. The completeness check below relies on
    // that, and TearDown binds the default one again.
    EXPECT_EQ(static_cast<GLuint>(bound), map->framebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

TEST_F(MainLight, TeardownReleasesTheLightWithItsShadowMap) {
    light_.reset();  // none yet: nothing
    light_ = MakeMainDirectionalLight();
    const GLuint firstTexture = light_->GetShadowMap()->texture;
    const GLuint firstFramebuffer = light_->GetShadowMap()->framebuffer;
    // The new light is complete before the assignment destroys the old one, so for a moment both
    // maps exist.
    light_ = MakeMainDirectionalLight();  // replaces the first light and releases its map
    const GLuint texture = light_->GetShadowMap()->texture;
    const GLuint framebuffer = light_->GetShadowMap()->framebuffer;
    // OpenGL may hand out a deleted name again. A first name that is still alive therefore counts
    // as a leak only if it is not the new map's own.
    EXPECT_FALSE(glIsTexture(firstTexture) && firstTexture != texture);
    EXPECT_FALSE(glIsFramebuffer(firstFramebuffer) && firstFramebuffer != framebuffer);

    // The names were copied beforehand because the map can no longer be asked for them after this.
    light_.reset();
    EXPECT_EQ(light_, nullptr);
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
}

} // namespace
