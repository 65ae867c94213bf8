// The sample game's maps rendered whole at 160 x 90 with the game's assets, read back from the
// screen. Caverns: its point and spot lights brighten the picture around them, and its reflection
// probe (which puts the lighting pass in its image-based mode) changes the picture. Meadow and the
// intro: no shadow falls on their skies.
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
        GetSystem<LightManager>()->RebuildLights();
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
    // apart, so the one-shot refresh, the light recount, the probes' rebuild and the shadow
    // schedule all come round, and more while the probes' bake goes on (a step a frame); then the
    // screen.
    static Image Frames(int count) {
        const ReflectionSystem& probes = *GetSystem<ReflectionSystem>();
        for (int i = 0; i < count || (probes.Baking() && i < count + 100); ++i) {
            GetSystem<TransformManager>()->Update();
            GetSystem<CameraSystem>()->Update();
            GetSystem<RenderManager>()->Update();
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
        const Matrix4 viewProjection = Matrix4::Multiply(Cameras.active->projection, Cameras.active->view);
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
    // The wisp's glow, the torch at the player's start and the crystal's light (dark until the burst).
    EXPECT_EQ(GetSystem<LightManager>()->PointLightCount(), 3u);
    EXPECT_EQ(GetSystem<LightManager>()->SpotLightCount(), 1u);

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

// A map whose sky turns its back to the lights, and two rows (world y) where the sky shows across
// the whole view and shadows would fall on a sky facing the main light.
struct SkyCase {
    const char* map;
    float rows[2];
};

class SkyTest : public SampleMapLightingTest, public ::testing::WithParamInterface<SkyCase> {
protected:
    const char* MapName() const override { return GetParam().map; }
};

// The sky looks the same whether the map's renderers cast shadows or not, while the same sky
// turned to face the lights takes some.
TEST_P(SkyTest, NoShadowFallsOnIt) {
    const Entity sky = Named("Sky");
    ASSERT_NE(sky, NoEntity);
    const SkyCase& c = GetParam();
    // The largest difference of brightness between two pictures over the rows.
    const auto skyDifference = [&c](const Image& a, const Image& b) {
        float most = 0.0f;
        for (float y : c.rows)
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
    // First the same sky turned to face the lights: shadows must show on it, or there is nothing to
    // check (shadows are not drawn in a process whose earlier renderer tests left them off).
    Component_Transform& placement = EntityTransform(sky);
    const float turned = placement.rotation.y;
    placement.rotation.y = 0.0f;
    placement.dirty = true;
    const Image facing = Frames(12);
    casting(false);
    const float shadowsOnAFacingSky = skyDifference(facing, Frames(6));
    if (shadowsOnAFacingSky < 0.02f) GTEST_SKIP() << "no shadows drawn on a sky facing the lights";

    placement.rotation.y = turned;
    placement.dirty = true;
    const Image plain = Frames(6);
    casting(true);
    EXPECT_LT(skyDifference(plain, Frames(6)), 0.005f);
}

// Meadow: the west wall's shadow, above the windmill and the pinwheels; the intro: the hills'.
INSTANTIATE_TEST_SUITE_P(SampleMaps, SkyTest,
                         ::testing::Values(SkyCase{"Maps/Meadow.pfb", {2.9f, 3.9f}}, SkyCase{"Maps/Intro.pfb", {-1.8f, -2.3f}}),
                         [](const ::testing::TestParamInfo<SkyCase>& info) {
                             return std::string(info.param.map).substr(5, std::string(info.param.map).size() - 9);
                         });

} // namespace
