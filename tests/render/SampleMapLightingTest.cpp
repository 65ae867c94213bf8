// The sample game's maps rendered whole at 160 x 90 with the game's assets, read back from the
// screen. Caverns: its point and spot lights brighten the picture around them, and its reflection
// probe (which puts the lighting pass in its image-based mode) changes the picture. Meadow: no
// shadow and no lamp light falls on its sky.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "RenderFrameFixture.h"
#include "engine/Engine.h"
#include "ecs/TransformManager.h"
#include "render/CameraSystem.h"
#include "render/Light.h"
#include "render/LightManager.h"
#include "render/LightingPasses.h"
#include "render/ReflectionSystem.h"
#include "scene/Component_Light.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_ReflectionProbe.h"
#include "scene/PrefabIOHandler.h"
#include "scene/PrefabInstantiation.h"
#include "support/RendererRun.h"

namespace {

constexpr int W = 160, H = 90;
// The half side, in pixels, of the square measured around a point (a ninth of the screen).
constexpr int Half = 16;

struct Pixel {
    int x = 0, y = 0;
};

class SampleMapLightingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GlContext::Available()) GTEST_SKIP() << "no GL 3.3 context";
        ResetClock();
        StartRenderer(ENGINE_GAME_DIR, true, W, H);
        const auto map = GameAssetManager.Store<AssetTypes::Prefab>().FindUUIDByName(MapName());
        ASSERT_NE(Instantiate(Corvath::AssetPointer<Prefab>(map), false), NoEntity);
        StartSystems();
        SystemHandles.lightManager->RebuildLights();
        DeltaTime = 0.1f;
    }
    void TearDown() override {
        if (!GlContext::Available()) return;
        DeltaTime = 0.0f;
        StopRenderer();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    virtual const char* MapName() const { return "Maps/Caverns.pfb"; }

    // `count` frames as play draws them (transforms, cameras, renderers, then the frame), 0.1 s
    // apart, so the one-shot refresh, the light recount, the probe bake and the shadow schedule
    // all come round; then the screen.
    static Image Frames(int count) {
        for (int i = 0; i < count; ++i) {
            SystemHandles.transformManager->Update();
            SystemHandles.cameraSystem->Update();
            SystemHandles.renderManager->Update();
            FrameSampleMap(H);
            RenderFrame();
        }
        Image image(W, H);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_FLOAT, image.Data());
        return image;
    }

    // The living entity whose transform has the name.
    static Entity Named(const std::string& name) {
        for (Entity e : LivingEntities)
            if (HasComponent<Component_Transform>(e) && EntityTransform(e).name == name) return e;
        return NoEntity;
    }

    // Where the active camera shows a world point, in pixels from the lower left.
    static Pixel ScreenOf(const Vector3& world) {
        const Matrix4 viewProjection = Matrix4::Multiply(ActiveCamera->projection, ActiveCamera->view);
        const Vector3 ndc = TransformPoint(viewProjection, world);
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * W), static_cast<int>((ndc.y * 0.5f + 0.5f) * H)};
    }

    // Where a light shines most: a point light's own position, a spot light's axis where it meets
    // the map's plane z = 0.
    static Vector3 LitPoint(const Component_Light& light) {
        const Matrix4& world = light.transform->world;
        const Vector3 position{world[12], world[13], world[14]};
        if (light.lightType != LightTypeSpot) return position;
        const Vector3 axis = LightDirectionFromAngles(light.transform->rotation);
        return position + axis * (-position.z / axis.z);
    }

    static float Brightness(const Rgba& c) { return (c.r + c.g + c.b) / 3.0f; }
    // The mean brightness of the square of half side `half` pixels around p, clipped to the screen.
    static float MeanAround(const Image& image, Pixel p, int half) {
        return Brightness(image.Mean(std::max(0, p.x - half), std::max(0, p.y - half), std::min(W, p.x + half),
                                     std::min(H, p.y + half)));
    }
    static float MeanDifference(const Image& a, const Image& b) {
        float sum = 0.0f;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) sum += std::fabs(Brightness(a.At(x, y)) - Brightness(b.At(x, y)));
        return sum / static_cast<float>(W * H);
    }
};

TEST_F(SampleMapLightingTest, ThePointAndSpotLightsBrightenThePictureAroundThem) {
    const Entity glow = Named("Glow"), lamp = Named("Lamp");
    ASSERT_NE(glow, NoEntity);
    ASSERT_NE(lamp, NoEntity);
    ASSERT_EQ(GetComponent<Component_Light>(glow).lightType, LightTypePoint);
    ASSERT_EQ(GetComponent<Component_Light>(lamp).lightType, LightTypeSpot);
    const Image lit = Frames(12);
    EXPECT_EQ(PointLightCount, 1);
    EXPECT_EQ(SpotLightCount, 1);

    // Each light switched off alone: the picture darkens around where it shines, and not around
    // where the other one does.
    const struct {
        const char* name;
        Entity light, other;
    } cases[] = {{"Glow", glow, lamp}, {"Lamp", lamp, glow}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Component_Light& light = GetComponent<Component_Light>(c.light);
        const float intensity = light.Intensity;
        light.Intensity = 0.0f;
        const Image dark = Frames(6);
        light.Intensity = intensity;
        const Pixel at = ScreenOf(LitPoint(light)), away = ScreenOf(LitPoint(GetComponent<Component_Light>(c.other)));
        const float on = MeanAround(lit, at, Half), off = MeanAround(dark, at, Half);
        EXPECT_GT(on, off + 0.02f);
        EXPECT_NEAR(MeanAround(lit, away, Half), MeanAround(dark, away, Half), 0.005f);
    }
    // Both back on: the lit picture again.
    const Image again = Frames(6);
    EXPECT_LT(MeanDifference(lit, again), 0.01f);
}

TEST_F(SampleMapLightingTest, TheReflectionProbeChangesThePicture) {
    const Entity probe = Named("Probe");
    ASSERT_NE(probe, NoEntity);
    ASSERT_TRUE(HasComponent<Component_ReflectionProbe>(probe));
    ReflectionSystem& probes = *GetSystem<ReflectionSystem>();
    const Image withProbe = Frames(12);
    ASSERT_EQ(probes.ProbeCount(), 1u);
    EXPECT_TRUE(ImageBasedLighting());
    const Matrix4& world = EntityTransform(probe).world;
    const Pixel at = ScreenOf({world[12], world[13], world[14]});
    RemoveEntity(probe);
    const Image without = Frames(6);
    EXPECT_EQ(probes.ProbeCount(), 0u);
    EXPECT_FALSE(ImageBasedLighting());
    const float with = MeanAround(withProbe, at, Half), plain = MeanAround(without, at, Half);
    EXPECT_GT(with, plain + 0.01f);
}

class MeadowLightingTest : public SampleMapLightingTest {
protected:
    const char* MapName() const override { return "Maps/Meadow.pfb"; }
};

// The sky turns its back to the lights: it looks the same whether the map's renderers cast shadows
// or not, while the same sky turned to face the lights would take some. Sky points: two clear rows
// across the whole view (the west wall's shadow reaches both on a sky facing the main light).
TEST_F(MeadowLightingTest, NoShadowFallsOnTheSky) {
    const Entity sky = Named("Sky");
    ASSERT_NE(sky, NoEntity);
    // The largest difference of brightness between two pictures over the sky points.
    const auto skyDifference = [](const Image& a, const Image& b) {
        float most = 0.0f;
        for (float y : {0.5f, 2.5f})
            for (float x = -7.5f; x <= 7.5f; x += 0.5f) {
                const Pixel at = ScreenOf({x, y, 0.0f});
                most = std::max(most, std::fabs(MeanAround(a, at, 1) - MeanAround(b, at, 1)));
            }
        return most;
    };
    const auto casting = [](bool cast) {
        for (Entity e : LivingEntities)
            if (HasComponent<Component_ModelRenderer>(e)) {
                GetComponent<Component_ModelRenderer>(e).shadowCaster = cast;
                GetComponent<Component_ModelRenderer>(e).directionalShadowCaster = cast;
            }
    };
    const Image shadows = Frames(12);
    casting(false);
    EXPECT_LT(skyDifference(shadows, Frames(6)), 0.005f);

    EntityTransform(sky).rotation.y = 0.0f;
    EntityTransform(sky).dirty = true;
    const Image facing = Frames(6);
    casting(true);
    EXPECT_GT(skyDifference(facing, Frames(6)), 0.02f) << "a sky facing the lights takes shadows";
}

} // namespace
