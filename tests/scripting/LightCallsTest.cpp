// The scene-colour natives of the C# class Light against the renderer's colours and main light.
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "render/DirectionalLight.h"
#include "render/SceneColours.h"

namespace {

void SetFromScript(const char* method, Vector3 colour) { CallStatic("LightApi", method, {&colour}); }

class LightCallsTest : public testing::Test {
protected:
    void SetUp() override {
        LoadTestScripts();
        SetPlaySceneColours();
    }
    void TearDown() override {
        MainDirectionalLight.reset();
        FogColour = AmbientColour = Vector3Zero;
    }
};

TEST_F(LightCallsTest, ScriptsSetTheSceneColours) {
    // No GL is needed: the light is made here without its shadow map.
    MainDirectionalLight = std::make_unique<DirectionalLight>(MainLightPlayColour, 0.01f, 0.5f, Vector3Zero);
    SetFromScript("Ambient", {0.1f, 0.2f, 0.3f});
    SetFromScript("Fog", {0.4f, 0.5f, 0.6f});
    SetFromScript("Directional", {2.0f, 0.0f, 0.5f});
    EXPECT_EQ(AmbientColour, (Vector3{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(FogColour, (Vector3{0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(MainDirectionalLight->colour, (Vector3{2.0f, 0.0f, 0.5f}));
    // The colours hold until play starts again.
    SetPlaySceneColours();
    EXPECT_EQ(AmbientColour, AmbientPlayColour);
    EXPECT_EQ(MainDirectionalLight->colour, MainLightPlayColour);
}

TEST_F(LightCallsTest, NonFiniteColoursAndAMissingMainLightChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    SetFromScript("Directional", {1.0f, 1.0f, 1.0f});  // no main light yet: nothing
    EXPECT_EQ(MainDirectionalLight, nullptr);

    MainDirectionalLight = std::make_unique<DirectionalLight>(MainLightPlayColour, 0.01f, 0.5f, Vector3Zero);
    for (const Vector3& bad : {Vector3{nan, 0.0f, 0.0f}, Vector3{0.0f, inf, 0.0f}, Vector3{0.0f, 0.0f, -inf}}) {
        SetFromScript("Ambient", bad);
        SetFromScript("Fog", bad);
        SetFromScript("Directional", bad);
    }
    EXPECT_EQ(AmbientColour, AmbientPlayColour);
    EXPECT_EQ(FogColour, FogPlayColour);
    EXPECT_EQ(MainDirectionalLight->colour, MainLightPlayColour);
}

} // namespace
