// The natives of the C# class Light: the light values of entities, the list of light entities, and
// the scene colours of the renderer and its main light.
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <mono/metadata/object.h>

#include "scripting/ScriptEcsFixture.h"
#include "scripting/ScriptTestSupport.h"
#include "render/DirectionalLight.h"
#include "render/LightManager.h"
#include "render/SceneColours.h"
#include "scene/Component_Light.h"
#include "scripting/mono/ScriptString.h"
#include "support/NonFinite.h"

namespace {

// Calls the C# class LightApi and checks its effect on LightManager and Component_Light, and the
// other way round. The first fixture covers the colours shared by the whole scene, the second the
// values held by single entities. In both, a call with a bad entity or a non-finite number must
// leave the earlier state as it was, so the tests set known values first and compare afterwards.
// NaN serves as bad input and also as the getters' fallback, because it equals nothing and so
// fails any EXPECT_EQ.
const float kNan = std::numeric_limits<float>::quiet_NaN();

// The colour is a by-value copy, so its address stays valid for the whole call.
void SetFromScript(const char* method, Vector3 colour) { CallStatic("LightApi", method, {&colour}); }

class LightCallsTest : public EcsTest {
protected:
    // The base SetUp comes first because Lights() looks the manager up among the systems.
    // SetPlayColours then gives the known start the tests compare with, and has to work while
    // there is no main light.
    void SetUp() override {
        EcsTest::SetUp();
        LoadTestScripts();
        Lights().SetPlayColours();
    }

    static LightManager& Lights() { return *GetSystem<LightManager>(); }
};

TEST_F(LightCallsTest, ScriptsSetTheSceneColours) {
    // No GL is needed: the light is made here without its shadow map.
    Lights().mainLight = std::make_unique<DirectionalLight>(MainLightPlayColour, 0.01f, 0.5f, Vector3Zero);
    SetFromScript("Ambient", {0.1f, 0.2f, 0.3f});
    SetFromScript("Fog", {0.4f, 0.5f, 0.6f});
    // The red of 2.0 must arrive unchanged, so colours are not clamped to 1. The three colours
    // differ, so a setter writing to the wrong target would show.
    SetFromScript("Directional", {2.0f, 0.0f, 0.5f});
    EXPECT_EQ(Lights().ambientColour, (Vector3{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(Lights().fogColour, (Vector3{0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(Lights().mainLight->colour, (Vector3{2.0f, 0.0f, 0.5f}));
    // The colours hold until play starts again.
    Lights().SetPlayColours();
    EXPECT_EQ(Lights().ambientColour, AmbientPlayColour);
    EXPECT_EQ(Lights().mainLight->colour, MainLightPlayColour);
}

TEST_F(LightCallsTest, NonFiniteColoursAndAMissingMainLightChangeNothing) {
    SetFromScript("Directional", {1.0f, 1.0f, 1.0f});  // no main light yet: nothing
    // The setter must not create a light when there is none.
    EXPECT_EQ(Lights().mainLight, nullptr);

    Lights().mainLight = std::make_unique<DirectionalLight>(MainLightPlayColour, 0.01f, 0.5f, Vector3Zero);
    // Each vector has one bad component, in x, y and z in turn, so a check that looks at only some
    // of them fails. The finite components must not be stored either.
    for (const Vector3& bad : {Vector3{kNan, 0.0f, 0.0f}, Vector3{0.0f, kInf, 0.0f}, Vector3{0.0f, 0.0f, -kInf}}) {
        SetFromScript("Ambient", bad);
        SetFromScript("Fog", bad);
        SetFromScript("Directional", bad);
    }
    EXPECT_EQ(Lights().ambientColour, AmbientPlayColour);
    EXPECT_EQ(Lights().fogColour, FogPlayColour);
    EXPECT_EQ(Lights().mainLight->colour, MainLightPlayColour);
}

class LightEntityCallsTest : public ScriptEcsTest {
protected:
    static Entity MakeLight() {
        const Entity e = MakeEntity("Light");
        AddComponent<Component_Light>(e);
        return e;
    }
    static float GetFloat(const char* method, Entity e) {
        return Unbox<float>(CallStatic("LightApi", method, {&e}), kNan);
    }
    static void SetFloat(const char* method, Entity e, float v) { CallStatic("LightApi", method, {&e, &v}); }
    // All three components fall back to NaN, so a call without a result cannot pass for a black
    // light.
    static Vector3 GetColour(Entity e) {
        return Unbox<Vector3>(CallStatic("LightApi", "GetColor", {&e}), Vector3{kNan, kNan, kNan});
    }
    static void SetColour(Entity e, Vector3 c) { CallStatic("LightApi", "SetColor", {&e, &c}); }
};

TEST_F(LightEntityCallsTest, ScriptsReadAndWriteALightsIntensityDistanceAndColour) {
    const Entity e = MakeLight();
    SetFloat("SetIntensity", e, 2.5f);
    SetFloat("SetDistance", e, 12.0f);
    SetColour(e, {1.0f, 0.5f, 0.25f});
    // The component is read directly before the getters are asked, so a setter and getter with
    // matching mistakes cannot hide each other.
    const Component_Light& light = GetComponent<Component_Light>(e);
    EXPECT_EQ(light.Intensity, 2.5f);
    EXPECT_EQ(light.distance, 12.0f);
    EXPECT_EQ(light.Colour, (Vector3{1.0f, 0.5f, 0.25f}));
    EXPECT_EQ(GetFloat("GetIntensity", e), 2.5f);
    EXPECT_EQ(GetFloat("GetDistance", e), 12.0f);
    EXPECT_EQ(GetColour(e), (Vector3{1.0f, 0.5f, 0.25f}));
}

TEST_F(LightEntityCallsTest, BadEntitiesAndNonFiniteValuesChangeNothingAndReadAsZero) {
    const Entity light = MakeLight();
    // The start values are not zero, so an unchanged light differs from the zero that bad entities
    // read as.
    SetFloat("SetIntensity", light, 1.0f);
    SetFloat("SetDistance", light, 3.0f);
    SetColour(light, {0.5f, 0.5f, 0.5f});
    const Entity plain = MakeEntity("No light");
    const Entity dead = MakeLight();
    RemoveEntity(dead);

    // Covers a living entity without the component, a removed one that had it, and two ids this
    // test never made, the last being the largest 32-bit value.
    for (const Entity bad : {plain, dead, Entity{5000}, Entity{0xFFFFFFFFu}}) {
        SCOPED_TRACE("entity " + std::to_string(bad));
        SetFloat("SetIntensity", bad, 9.0f);
        SetFloat("SetDistance", bad, 9.0f);
        SetColour(bad, {9.0f, 9.0f, 9.0f});
        EXPECT_EQ(GetFloat("GetIntensity", bad), 0.0f);
        EXPECT_EQ(GetFloat("GetDistance", bad), 0.0f);
        EXPECT_EQ(GetColour(bad), Vector3Zero);
    }
    for (const float v : {kNan, kInf, -kInf}) {
        SetFloat("SetIntensity", light, v);
        SetFloat("SetDistance", light, v);
        // Only y is non-finite. If x and z were still written, the colour would become (0, 0.5, 0)
        // instead of staying at 0.5 throughout.
        SetColour(light, {0.0f, v, 0.0f});
    }
    EXPECT_EQ(GetFloat("GetIntensity", light), 1.0f);
    EXPECT_EQ(GetFloat("GetDistance", light), 3.0f);
    EXPECT_EQ(GetColour(light), (Vector3{0.5f, 0.5f, 0.5f}));
}

TEST_F(LightEntityCallsTest, AllLightsIsAUIntArrayOfTheLightEntitiesInAscendingOrder) {
    // Without lights the list is empty text, not a failed call.
    EXPECT_EQ(CallStaticString("LightApi", "AllText"), "");
    std::vector<Entity> made;
    for (int i = 0; i < 13; ++i) made.push_back(MakeEntity());
    // The lights are added in the order 7, 3, 12 but expected as 3, 7, 12, so a list in order of
    // insertion would fail.
    for (const Entity e : {made[7], made[3], made[12]}) AddComponent<Component_Light>(e);
    GetSystem<LightManager>()->SetActive(made[12], false);  // inactive lights count too

    // The cast is valid because a Mono array is itself an object and begins with the object
    // header.
    auto* array = reinterpret_cast<MonoArray*>(CallStatic("LightApi", "All"));
    ASSERT_NE(array, nullptr);
    // The element type is checked before the reads below, which take each element as 32 bits wide.
    EXPECT_EQ(mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(array))),
              mono_get_uint32_class());
    // ASSERT stops the test here, since mono_array_get does not check its index and a shorter
    // array would be read past its end.
    ASSERT_EQ(mono_array_length(array), 3u);
    EXPECT_EQ(mono_array_get(array, std::uint32_t, 0), made[3]);
    EXPECT_EQ(mono_array_get(array, std::uint32_t, 1), made[7]);
    EXPECT_EQ(mono_array_get(array, std::uint32_t, 2), made[12]);
    // The same list once more, this time walked and joined by C# code.
    EXPECT_EQ(CallStaticString("LightApi", "AllText"),
              std::to_string(made[3]) + "," + std::to_string(made[7]) + "," + std::to_string(made[12]));
}

} // namespace
