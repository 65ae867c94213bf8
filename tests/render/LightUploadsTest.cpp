/*
 * Checks what Shader's light setters write, by uploading lights to a real GL program and reading
 * the uniforms back. SetUp compiles a small program that uses the light uniforms and makes it
 * current; a test then builds lights, passes them to a setter and queries the values by uniform
 * name. Shadow maps take a second path: they come from the LightManager's pool and are checked as
 * cube map bindings on texture units. Nothing is drawn, and TearDown fails a test that left a GL
 * error behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/Limits.h"
#include "render/DirectionalLight.h"
#include "render/LightLists.h"
#include "render/LightManager.h"
#include "render/Shader.h"
#include "render/ShadowMap.h"
#include "support/EcsFixture.h"
#include "support/GlContext.h"

namespace {

// Needed only to link the program.
const char* kLightVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
void main() { gl_Position = vec4(aPosition, 0.0, 1.0); }
)";

// Uses every light uniform, so that each has a location: all array elements through a loop bound
// by the count, the matrices of the first elements through constant indices.
const char* kLightFragment = R"(#version 330 core
struct BaseLight { vec3 colour; float ambientIntensity; float diffuseIntensity; };
struct DirectionalLight { BaseLight base; vec3 direction; };
struct PointLight {
    BaseLight base; vec3 position; float constant; float linear; float exponent; float distance;
    float GIIntensity; int shadowID; mat4 viewMatrice; mat4 projMatrice;
    float VolumetricIntensity; float VolumetricShadowIntensity; float VolumetricConeAngle;
    float VolumetricPhi; float VolumetricTau; float VolumetricNoiseIntensity; float VolumetricSample;
    float VolumetricCutOff; float VolumetricOuterCutOff;
};
struct SpotLight { PointLight base; vec3 direction; float edge; float procedge; mat4 viewMatrice; mat4 projMatrice; };
uniform DirectionalLight directionalLight;
uniform int pointLightCount;
uniform int spotLightCount;
uniform PointLight pointLights[50];
uniform SpotLight spotLights[32];
out vec4 colour;

float Sum(PointLight l) {
    return dot(l.base.colour, vec3(1.0)) + l.base.ambientIntensity + l.base.diffuseIntensity
        + dot(l.position, vec3(1.0)) + l.constant + l.linear + l.exponent + l.distance + l.GIIntensity
        + float(l.shadowID) + l.VolumetricIntensity + l.VolumetricShadowIntensity + l.VolumetricConeAngle
        + l.VolumetricPhi + l.VolumetricTau + l.VolumetricNoiseIntensity + l.VolumetricSample
        + l.VolumetricCutOff + l.VolumetricOuterCutOff;
}

void main() {
    float s = dot(directionalLight.base.colour, vec3(1.0)) + directionalLight.base.ambientIntensity
        + directionalLight.base.diffuseIntensity + dot(directionalLight.direction, vec3(1.0));
    for (int i = 0; i < pointLightCount; ++i) s += Sum(pointLights[i]);
    for (int i = 0; i < spotLightCount; ++i)
        s += Sum(spotLights[i].base) + dot(spotLights[i].direction, vec3(1.0)) + spotLights[i].edge + spotLights[i].procedge;
    s += pointLights[0].viewMatrice[0][0] + pointLights[0].projMatrice[3][2];
    s += spotLights[0].viewMatrice[3][2] + spotLights[0].projMatrice[1][1];
    colour = vec4(s);
}
)";

class LightUploads : public EcsTest {
protected:
    void SetUp() override {
        REQUIRE_GL();
        EcsTest::SetUp();
        shader_ = Shader(std::string(kLightVertex), std::string(kLightFragment));
        shader_.Compile("light uploads");
        // A fatal check, so that the test body does not run without a linked program.
        ASSERT_NE(shader_.Program(), 0u);
        // glUniform calls write to the current program, so this has to come before an upload.
        shader_.Use();
    }
    void TearDown() override {
        // gtest runs TearDown even when SetUp ended early, so without a context it must leave
        // before the base class and the GL calls.
        if (!GlContext::Available()) return;
        EcsTest::TearDown();
        glUseProgram(0);
        // CubeBoundOn and UnbindShadowUnits leave another unit selected; the next test starts from
        // unit 0 again.
        glActiveTexture(GL_TEXTURE0);
        // GL keeps an error until it is read, so a bad call in the test body shows up here.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The pool the uploads bind from.
    static OmniShadowMapPool& Pool() { return GetSystem<LightManager>()->omniShadowMaps; }

    GLint Location(const std::string& name) const { return glGetUniformLocation(shader_.Program(), name.c_str()); }
    float Float(const std::string& name) const {
        // NaN compares unequal to everything, so a read that writes nothing cannot match an
        // expected value.
        float v = std::numeric_limits<float>::quiet_NaN();
        const GLint location = Location(name);
        EXPECT_NE(location, -1) << name;
        glGetUniformfv(shader_.Program(), location, &v);
        return v;
    }
    int Int(const std::string& name) const {
        // -1 is a real answer for shadowID, so the starting value has to be one that no test
        // expects.
        int v = -12345;
        const GLint location = Location(name);
        EXPECT_NE(location, -1) << name;
        glGetUniformiv(shader_.Program(), location, &v);
        return v;
    }
    Vector3 Vec3(const std::string& name) const {
        float v[3] = {};
        // The location is not checked here: a name without one makes glGetUniformfv raise a GL
        // error, which TearDown reports.
        glGetUniformfv(shader_.Program(), Location(name), v);
        return {v[0], v[1], v[2]};
    }
    Matrix4 Mat4(const std::string& name) const {
        Matrix4 m;
        // GL returns the 16 floats column by column, straight into the matrix's own storage.
        glGetUniformfv(shader_.Program(), Location(name), m.m);
        return m;
    }
    static GLuint CubeBoundOn(int unit) {
        GLint bound = 0;
        // The binding query answers for the active unit, so the unit has to be selected first.
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
        return static_cast<GLuint>(bound);
    }
    // Clears what an earlier row bound, which could otherwise pass for a binding made by the
    // current upload.
    static void UnbindShadowUnits() {
        for (int unit = Limits::OmniShadowFirstUnit; unit < Limits::OmniShadowFirstUnit + Limits::ShaderShadowTextures;
             ++unit) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        }
    }

    // The distance also serves as a mark that shows which light landed at which array index.
    static std::shared_ptr<PointLight> MakePoint(float distance) {
        auto light = std::make_shared<PointLight>(PointLightDef{});
        light->distance = distance;
        return light;
    }

    Shader shader_;
};

TEST_F(LightUploads, PointLightValuesGoToTheirUniforms) {
    auto light = MakePoint(7.0f);
    light->colour = {0.5f, 0.25f, 1.0f};
    light->diffuseIntensity = 2.0f;
    light->GIIntensity = 0.75f;
    light->position = {1.0f, -2.0f, 3.0f};
    light->constant = 1.0f;
    light->linear = 0.5f;
    light->exponent = 0.25f;
    light->volumetricIntensity = 11.0f;
    light->volumetricOuterCutOff = 19.0f;
    light->volumetricSample = 17.0f;
    auto culled = MakePoint(3.0f);
    culled->culled = true;
    // A culled light is still counted and keeps its index, so the count is 2.
    shader_.SetPointLights({light, culled}, 2);

    EXPECT_EQ(Int("pointLightCount"), 2);
    EXPECT_EQ(Vec3("pointLights[0].base.colour"), light->colour);
    EXPECT_EQ(Float("pointLights[0].base.diffuseIntensity"), 2.0f);
    // The test sets no ambient intensity: for point lights the uniform tells a lit light (1) from
    // a culled one (0).
    EXPECT_EQ(Float("pointLights[0].base.ambientIntensity"), 1.0f);
    EXPECT_EQ(Float("pointLights[1].base.ambientIntensity"), 0.0f);  // culled: switched off
    EXPECT_EQ(Float("pointLights[0].GIIntensity"), 0.75f);
    EXPECT_EQ(Float("pointLights[0].distance"), 7.0f);
    EXPECT_EQ(Vec3("pointLights[0].position"), light->position);
    EXPECT_EQ(Float("pointLights[0].constant"), 1.0f);
    EXPECT_EQ(Float("pointLights[0].linear"), 0.5f);
    EXPECT_EQ(Float("pointLights[0].exponent"), 0.25f);
    EXPECT_EQ(Float("pointLights[0].VolumetricIntensity"), 11.0f);
    EXPECT_EQ(Float("pointLights[0].VolumetricSample"), 17.0f);
    EXPECT_EQ(Float("pointLights[0].VolumetricOuterCutOff"), 19.0f);
    EXPECT_EQ(Int("pointLights[0].shadowID"), -1);
    EXPECT_EQ(Mat4("pointLights[0].viewMatrice"), Matrix4::Identity());
    EXPECT_EQ(Mat4("pointLights[0].projMatrice"), light->projection);
}

TEST_F(LightUploads, AtMostFiftyPointLightsAndNoMoreThanTheListHolds) {
    PointLightHandles lights;
    // Distances are index + 1, so element 49 holds 50 and the 51st light is dropped.
    for (int i = 0; i < 51; ++i) lights.push_back(MakePoint(static_cast<float>(i + 1)));
    shader_.SetPointLights(lights, lights.size());
    EXPECT_EQ(Int("pointLightCount"), 50);
    EXPECT_EQ(Float("pointLights[49].distance"), 50.0f);

    shader_.SetPointLights({MakePoint(99.0f)}, 5);  // a count beyond the list reads no further
    EXPECT_EQ(Int("pointLightCount"), 1);
    EXPECT_EQ(Float("pointLights[0].distance"), 99.0f);
    // Left from the first upload: elements past the count are not cleared, so a shader has to stop
    // at the count.
    EXPECT_EQ(Float("pointLights[1].distance"), 2.0f);

    shader_.SetPointLights({}, 0);
    EXPECT_EQ(Int("pointLightCount"), 0);
    EXPECT_EQ(Float("pointLights[0].distance"), 99.0f);  // nothing else written
}

TEST_F(LightUploads, AShadowIdIsSentOnlyForASlotWhoseMapIsBound) {
    struct Row {
        int slot;
        unsigned poolSize;
        int shadowID;
    };
    // A slot is sent when it lies inside the pool and is at most 15. Slot 3 of a pool of 2 fails
    // the first condition, slot 16 of a pool of 17 the second, and slot 17 with an empty pool
    // both.
    for (const Row& row : {Row{-1, 2, -1}, Row{0, 1, 0}, Row{1, 2, 1}, Row{3, 2, -1}, Row{15, 16, 15},
                           Row{16, 17, -1}, Row{17, 18, -1}, Row{17, 0, -1}}) {
        SCOPED_TRACE("slot " + std::to_string(row.slot) + ", pool " + std::to_string(row.poolSize));
        DestroyOmniShadowMaps(Pool());
        CreateOmniShadowMaps(Pool(), row.poolSize);
        UnbindShadowUnits();
        auto point = MakePoint(1.0f);
        point->shadowSlot = row.slot;
        auto spot = std::make_shared<SpotLight>(PointLightDef{});
        spot->shadowSlot = row.slot;
        // Makes shader_ current again, whatever the pool and binding calls above left in use.
        shader_.Use();
        shader_.SetPointLights({point}, 1);
        // Both lights name the same slot, so they share one map on one unit and expect the same
        // id.
        shader_.SetSpotLights({spot}, 1);
        EXPECT_EQ(Int("pointLights[0].shadowID"), row.shadowID);
        EXPECT_EQ(Int("spotLights[0].base.shadowID"), row.shadowID);
        for (int s = 0; s < Limits::ShaderShadowTextures; ++s) {
            // The pool is indexed only where s equals the expected id. With -1 no unit matches, so
            // all of them must be empty and an empty pool is not read.
            const GLuint expected = s == row.shadowID ? Pool()[static_cast<std::size_t>(s)]->texture : 0u;
            EXPECT_EQ(CubeBoundOn(Limits::OmniShadowFirstUnit + s), expected) << "unit of slot " << s;
        }
    }
}

TEST_F(LightUploads, SpotLightsSendTheirDirectionEdgesAndOwnGiIntensity) {
    auto spot = std::make_shared<SpotLight>(PointLightDef{});
    spot->rotation = {65.0f, 25.0f, 40.0f};
    spot->edge = 30.0f;
    spot->procEdge = 0.8f;
    spot->GIIntensity = 5.0f;
    spot->spotGIIntensity = 0.5f;
    spot->distance = 4.0f;
    spot->colour = {1.0f, 0.0f, 0.5f};
    // 33 handles to one light, one more than the array's 32 elements, so index 31 is the last one
    // written.
    SpotLightHandles lights(33, spot);
    shader_.SetSpotLights(lights, lights.size());
    EXPECT_EQ(Int("spotLightCount"), 32);
    const Vector3 direction = Vec3("spotLights[31].direction");
    // In degrees, the three values equal cos 25 * cos 65, sin 25 and -cos 25 * sin 65; the third
    // angle, 40, has no part in them.
    EXPECT_NEAR(direction.x, 0.3830f, 1e-4f);
    EXPECT_NEAR(direction.y, 0.4226f, 1e-4f);
    EXPECT_NEAR(direction.z, -0.8214f, 1e-4f);
    EXPECT_EQ(spot->rotation, (Vector3{65.0f, 25.0f, 40.0f}));  // the light is not changed
    EXPECT_EQ(Float("spotLights[0].edge"), 30.0f);
    // procedge comes from its own field and is not worked out from edge: the cosine of 30 degrees
    // would be 0.866.
    EXPECT_EQ(Float("spotLights[0].procedge"), 0.8f);
    // The spot light's own spotGIIntensity is sent in place of GIIntensity, which is set to 5 here
    // to tell them apart.
    EXPECT_EQ(Float("spotLights[0].base.GIIntensity"), 0.5f);
    EXPECT_EQ(Float("spotLights[0].base.distance"), 4.0f);
    EXPECT_EQ(Vec3("spotLights[0].base.base.colour"), spot->colour);
    EXPECT_EQ(Float("spotLights[0].base.base.ambientIntensity"), 1.0f);
    EXPECT_EQ(Mat4("spotLights[0].viewMatrice"),
              Matrix4::LookAt(spot->rotation * -1.0f, Vector3Zero, Vector3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(Mat4("spotLights[0].projMatrice"), Matrix4::Identity());
}

TEST_F(LightUploads, TheDirectionalLightSendsItsDirectionFromItsAngles) {
    DirectionalLight light({0.5f, 0.6f, 0.7f}, 0.01f, 0.5f, {65.0f, 25.0f, 0.0f});
    shader_.SetDirectionalLight(light);
    EXPECT_NEAR(light.direction.x, 0.3830f, 1e-4f);
    EXPECT_NEAR(light.direction.y, 0.4226f, 1e-4f);
    EXPECT_NEAR(light.direction.z, -0.8214f, 1e-4f);
    // Unlike the spot light upload, which leaves the light as it was, this one records the angles
    // it used in the light itself.
    EXPECT_EQ(light.lastAngles, light.angles);
    EXPECT_EQ(Vec3("directionalLight.direction"), light.direction);
    EXPECT_EQ(Vec3("directionalLight.base.colour"), (Vector3{0.5f, 0.6f, 0.7f}));
    // Sent as stored, not as the on/off value that point and spot lights send under this name.
    EXPECT_EQ(Float("directionalLight.base.ambientIntensity"), 0.01f);
    EXPECT_EQ(Float("directionalLight.base.diffuseIntensity"), 0.5f);

    // Angles changed after an upload must be taken over by the next one, even a NaN. NaN does not
    // equal itself, so the check below uses isnan instead of comparing with light.angles.
    light.angles.x = std::numeric_limits<float>::quiet_NaN();
    shader_.SetDirectionalLight(light);
    EXPECT_TRUE(std::isnan(light.lastAngles.x));
}

} // namespace
