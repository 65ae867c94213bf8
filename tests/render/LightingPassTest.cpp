// The light passes drawn over a G-buffer of a ground plane, read back as pixels with tolerances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "LightingFixture.h"
#include "render/LightingPasses.h"
#include "render/RenderFrame.h"

namespace {

using LightingPassTest = LightingFixture;

// Red minus green is zero for white or grey light however strong, so this measures tint and not
// brightness.
float Redness(const float* rgba) { return rgba[0] - rgba[1]; }
float Brightness(const float* rgba) { return rgba[0] + rgba[1] + rgba[2]; }

TEST_F(LightingPassTest, ARedPointLightReddensTheGroundNearItAndNotFarAway) {
    DarkMainLight();
    // The near point is directly under the light and the far one 8 units along x from it, well
    // past the 5 given as the last argument.
    Lights().pointLights = {MakePointLight({-4.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 5.0f)};
    RunFramePasses("LightingPass");
    const std::vector<float> image = LitImage();
    const float* near = AtWorld(image, -4.0f, 0.0f);
    const float* far = AtWorld(image, 4.0f, 0.0f);
    EXPECT_GT(Redness(near), 0.2f);
    EXPECT_NEAR(Redness(far), 0.0f, 0.01f);
    // 0.5 * 0.05 is 0.025, so with a tolerance of 0.01 a completely black pixel fails here as
    // surely as a lit one does.
    EXPECT_NEAR(far[0], 0.5f * 0.05f, 0.01f);  // ambient light only
    // Nearer the light is redder.
    EXPECT_GT(Redness(near), Redness(AtWorld(image, -2.0f, 0.0f)));
}

TEST_F(LightingPassTest, LightsOutsideTheViewOrSwitchedOffLightNothing) {
    DarkMainLight();
    struct Row {
        const char* what;
        bool culled;
        float intensity;
        bool lit;
    };
    // Each row builds a new light and replaces the whole list, so nothing set for one row carries
    // over into the next.
    for (const Row& row : {Row{"lit", false, 1.0f, true}, Row{"culled", true, 1.0f, false},
                           Row{"no intensity", false, 0.0f, false}}) {
        SCOPED_TRACE(row.what);
        auto light = MakePointLight({0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, 6.0f);
        light->culled = row.culled;
        light->diffuseIntensity = row.intensity;
        Lights().pointLights = {light};
        RunFramePasses("LightingPass");
        // Only the float is kept, not the pointer, so nothing refers to the image once the
        // statement ends.
        const float green = AtWorld(LitImage(), 0.0f, 0.0f)[1];
        if (row.lit)
            EXPECT_GT(green, 0.3f);
        else
            EXPECT_NEAR(green, 0.5f * 0.05f, 0.01f);
    }
}

TEST_F(LightingPassTest, ASpotLightLightsOnlyInsideItsCone) {
    DarkMainLight();
    // The definition is empty, so the values the cone test rests on are set by hand below.
    auto spot = std::make_shared<SpotLight>(PointLightDef{});
    spot->position = {0.0f, 0.0f, 3.0f};
    spot->colour = {1.0f, 1.0f, 1.0f};
    spot->diffuseIntensity = 2.0f;
    spot->constant = 1.0f;
    spot->distance = 8.0f;
    spot->rotation = {90.0f, 0.0f, 0.0f};  // straight down
    // The edge is stored as a cosine. From a height of 3 a 30 degree half angle reaches 3 *
    // tan(30°), about 1.73 units, on the ground. The point at x = 4 is 5 units from the light,
    // inside the distance of 8, so only the cone can keep it dark.
    spot->procEdge = std::cos(30.0f * DegreesToRadians);
    Lights().spotLights = {spot};
    RunFramePasses("LightingPass");
    const std::vector<float> image = LitImage();
    EXPECT_GT(Brightness(AtWorld(image, 0.0f, 0.0f)), 0.5f);
    EXPECT_NEAR(Brightness(AtWorld(image, 4.0f, 0.0f)), 3.0f * 0.5f * 0.05f, 0.02f);  // outside the cone
}

TEST_F(LightingPassTest, ABoxsDirectionalShadowDarkensTheGroundBehindItUntilItStopsCasting) {
    Lights().mainLight = MakeMainDirectionalLight();
    // The direction is worked out from the angles here because the expected shadow position below
    // is computed from it.
    Lights().mainLight->direction = LightDirectionFromAngles(Lights().mainLight->angles);
    Component_ModelRenderer& box = AddCaster({0.0f, 0.0f, 3.0f});
    // The light travels along d; the square's shadow falls 3 / -d.z along it, on the ground.
    const Vector3 d = Lights().mainLight->direction;
    // Moving by 3 / -d.z along d lowers the point by exactly 3. With d.z = -0.5 the factor is 6,
    // and the height becomes 3 - 0.5 * 6 = 0. The light must point downwards, or the factor would
    // be negative or infinite.
    const Vector3 shadow = Vector3{0.0f, 0.0f, 3.0f} + d * (3.0f / -d.z);
    ShadowPass(shadowPass_);
    RunFramePasses("LightingPass");
    std::vector<float> image = LitImage();
    const float shaded = Brightness(AtWorld(image, shadow.x, shadow.y));
    // This point, away from the shadow, is the reference for both halves: the shaded spot must
    // stay under 60 percent of it, and must match it once the box stops casting.
    const float open = Brightness(AtWorld(image, -5.0f, -3.0f));
    EXPECT_LT(shaded, open * 0.6f);
    EXPECT_GT(open, 0.5f);

    box.directionalShadowCaster = false;
    // The shadow pass runs again before the lighting pass, so that the changed caster flag can
    // reach the shadow map.
    ShadowPass(shadowPass_);
    RunFramePasses("LightingPass");
    image = LitImage();
    EXPECT_NEAR(Brightness(AtWorld(image, shadow.x, shadow.y)), open, 0.02f);
}

TEST_F(LightingPassTest, ACubeShadowVanishesWithADoubleSidedMaterial) {
    DarkMainLight();
    AddCaster({0.0f, 0.0f, 2.0f});
    CreateOmniShadowMaps(Lights().omniShadowMaps, 1);
    auto light = MakePointLight({0.0f, 0.0f, 4.0f}, {1.0f, 1.0f, 1.0f}, 20.0f);
    light->exponent = 0.0f;
    light->castsShadow = true;
    // Slot 0 is the one map created above; a slot without a map would leave the light undrawn.
    light->shadowSlot = 0;
    Lights().pointLights = {light};

    RenderOmniShadow(*light);
    RunFramePasses("LightingPass");
    std::vector<float> image = LitImage();
    const float under = Brightness(AtWorld(image, 0.0f, 0.0f));
    const float beside = Brightness(AtWorld(image, 3.0f, 0.0f));
    EXPECT_LT(under, 0.1f);  // the square hides the light
    EXPECT_GT(beside, 0.3f);

    material_->GetAsset()->doublesided = true;
    // The material changed after the cube map was drawn, so the map has to be drawn again before
    // the ground is read.
    RenderOmniShadow(*light);
    RunFramePasses("LightingPass");
    image = LitImage();
    // With the square out of the way, the ground straight below is 4 units from the light and the
    // point beside it is 5, so it must be the brighter of the two.
    EXPECT_GT(Brightness(AtWorld(image, 0.0f, 0.0f)), beside);
}

TEST_F(LightingPassTest, VolumetricLightAppearsOnlyInTheLowerLeftQuarter) {
    auto light = MakePointLight({0.0f, 0.0f, 2.0f}, {1.0f, 0.8f, 0.6f}, 10.0f);
    light->volumetricIntensity = 4.0f;
    light->volumetricSample = 24.0f;
    Lights().pointLights = {light};
    // A black clear colour lets the pixels outside the quarter be compared with exactly zero.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    RunFramePasses("VolumetricPass");
    const std::vector<float> image = ReadTexture(FrameTargets.Texture(FrameTarget::Volumetric));
    float inside = 0.0f, outside = 0.0f;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float b = Brightness(At(image, x, y));
            // Row 0 is the bottom of the image, so small x and small y together are the lower left
            // quarter.
            if (x < W / 2 && y < H / 2)
                inside = std::max(inside, b);
            else
                outside = std::max(outside, b);
        }
    EXPECT_GT(inside, 0.05f);
    EXPECT_EQ(outside, 0.0f);
    // Brightest where the light hangs: the middle of the quarter.
    EXPECT_GT(Brightness(At(image, W / 4, H / 4)), Brightness(At(image, 2, 2)));

    light->volumetricIntensity = 0.0f;
    RunFramePasses("VolumetricPass");
    const std::vector<float> dark = ReadTexture(FrameTargets.Texture(FrameTarget::Volumetric));
    // An exact zero also shows that the light of the previous run was not left in the target.
    EXPECT_EQ(Brightness(At(dark, W / 4, H / 4)), 0.0f);
}

// The shadow pass's choice of lights, followed through their pending flags.
class ShadowSchedule : public LightingFixture {
protected:
    void SetUp() override {
        LightingFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it is checked again here
        // before more setup is done.
        if (IsSkipped()) return;
        DarkMainLight();
    }
    // The slot is taken as given, without a range check, so a test can ask for one that has no
    // map.
    static std::shared_ptr<PointLight> Caster(std::int32_t slot) {
        auto light = MakePointLight(Vector3Zero, {1.0f, 1.0f, 1.0f}, 5.0f);
        light->castsShadow = true;
        light->shadowSlot = slot;
        return light;
    }
    static void MarkPending() {
        for (const auto& light : Lights().pointLights) light->shadowPending = true;
        for (const auto& light : Lights().spotLights) light->shadowPending = true;
    }
    // The indices of the point lights rendered by one pass.
    std::string RenderedPoints() {
        // All flags are raised first and a rendered light has its flag cleared, so the lowered
        // flags after the pass tell which lights were drawn, as in "0,2".
        MarkPending();
        ShadowPass(shadowPass_);
        std::string rendered;
        for (std::size_t i = 0; i < Lights().pointLights.size(); ++i)
            if (!Lights().pointLights[i]->shadowPending) rendered += std::string(rendered.empty() ? "" : ",") + std::to_string(i);
        return rendered;
    }
};

TEST_F(ShadowSchedule, PointLightsAreRenderedOnePerFrameRoundRobin) {
    CreateOmniShadowMaps(Lights().omniShadowMaps, 3);
    Lights().pointLights = {Caster(0), Caster(1), Caster(2)};
    Lights().pointLights[1]->culled = true;
    // Light 1 is culled and passed over, so the turns go 0, 2 and back to 0. The cursor then holds
    // 1, the index after the last light drawn.
    EXPECT_EQ(RenderedPoints(), "0");
    EXPECT_EQ(RenderedPoints(), "2");
    EXPECT_EQ(RenderedPoints(), "0");
    EXPECT_EQ(shadowPass_.omniCursor, 1);

    // No eligible light: the search runs through and ends at 0.
    for (const auto& light : Lights().pointLights) light->castsShadow = false;
    EXPECT_EQ(RenderedPoints(), "");
    EXPECT_EQ(shadowPass_.omniCursor, 0);
}

TEST_F(ShadowSchedule, ALightWithoutAValidSlotIsNeverDrawnIntoAnotherMap) {
    CreateOmniShadowMaps(Lights().omniShadowMaps, 2);
    auto stray = Caster(5);
    stray->shadowPending = true;
    RenderOmniShadow(*stray);
    // A flag still raised is the sign that nothing was drawn: slot 5 is past the two maps and -1
    // is before them.
    EXPECT_TRUE(stray->shadowPending);
    auto negative = Caster(-1);
    negative->shadowPending = true;
    RenderOmniShadow(*negative);
    EXPECT_TRUE(negative->shadowPending);
}

TEST_F(ShadowSchedule, LightsAtIndexSixteenOrLaterAreNeverRenderedByTheRoundRobin) {
    CreateOmniShadowMaps(Lights().omniShadowMaps, 20);
    for (int i = 0; i < 20; ++i) Lights().pointLights.push_back(Caster(i));
    // Lights 16 to 19 still cast and have valid slots, so only their index can keep them out.
    for (int i = 0; i < 16; ++i) Lights().pointLights[static_cast<std::size_t>(i)]->castsShadow = false;
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(RenderedPoints(), "");
}

TEST_F(ShadowSchedule, SpotLightsAreRefreshedEveryThirdOfASecondAndNeverAtTimeScaleZero) {
    CreateOmniShadowMaps(Lights().omniShadowMaps, 1);
    auto spot = std::make_shared<SpotLight>(PointLightDef{});
    spot->castsShadow = true;
    spot->shadowSlot = 0;
    Lights().spotLights = {spot};
    const auto refreshed = [&](float dt) {
        DeltaTime = dt;
        spot->shadowPending = true;
        ShadowPass(shadowPass_);
        return !spot->shadowPending;
    };
    EXPECT_FALSE(refreshed(0.2f));
    EXPECT_TRUE(refreshed(0.2f));  // 0.4 s
    // The timer starts again from zero after a refresh. Had the 0.07 s left over from 0.4 been
    // kept, this step would reach about 0.37 and refresh.
    EXPECT_FALSE(refreshed(0.3f));
    EXPECT_TRUE(refreshed(0.1f));
    for (int frame = 0; frame < 10; ++frame) EXPECT_FALSE(refreshed(0.0f));
    spot->culled = true;
    // A whole second is more than the interval, so here it is the culling that prevents the
    // refresh.
    EXPECT_FALSE(refreshed(1.0f));
}

} // namespace
