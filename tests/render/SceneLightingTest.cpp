// Small scenes built from real model files, lit as a user lights them: a floor whose normals point
// up and a box, under the main light and point lights, in the deferred, image-based and forward
// ways of shading. A light lights the surfaces that face it, its shadows fall away from it, and a
// brightly lit plate glows past its edges.
//
// Each case renders its scene twice: with its lights, and with every light off (ambient only). What
// a light adds at a point is the difference between the two.
#include "RenderFrameFixture.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/Limits.h"
#include "engine/Engine.h"
#include "render/LightManager.h"
#include "render/LightingPasses.h"
#include "scene/Component_Light.h"

namespace {

const std::filesystem::path FloorFile = std::filesystem::path(ENGINE_TEST_DATA_DIR) / "render" / "floor.obj";
const std::filesystem::path BoxFile = std::filesystem::path(ENGINE_TEST_DATA_DIR) / "assets" / "cube.obj";

// The three ways a surface is shaded: the deferred lighting pass, its image-based mode, and the
// forward pass the probes bake with.
enum class Shading { Deferred, ImageBased, Forward };

// What a case reads: the lit colour of the scene, or the finished picture on screen.
enum class Picture { Lit, Screen };

// A model file placed in the world (the floor lies at z = 0; the box file is 2 units wide).
struct Placed {
    const std::filesystem::path* file;
    Vector3 position;
    Vector3 rotation;  // Euler degrees
    float scale = 1.0f;
};

struct Lamp {
    Vector3 position;
    float intensity = 2.0f;
};

// Of the main light: its Euler angles (the way it shines) and diffuse intensity; 0 leaves it dark.
struct Sun {
    Vector3 angles{90.0f, 0.0f, 0.0f};
    float intensity = 0.0f;
};

// The light a case's lights add at world point `at` (seen from above), less what they add at `than`
// when there is one, lies in [least, most].
struct Check {
    Vector2 at;
    std::optional<Vector2> than;
    float least, most;
};

struct Case {
    const char* name;
    std::vector<Placed> objects;
    Sun sun;
    std::vector<Lamp> lamps;
    Picture picture;
    std::vector<Check> checks;
};

constexpr float Lit = 0.15f;       // the least a light adds where it shines
constexpr float Nothing = 0.01f;   // what a light may add where it does not shine
constexpr float Unbounded = 100.0f;

static_assert(Limits::UnrolledLights < 5, "a case has more lamps than the shaders build in");

const Placed Floor{&FloorFile, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};

// The box half a unit wide turned 45 degrees about x: from above, its face turned towards +y shows
// at y > 0 and the one turned towards -y at y < 0.
const Placed TiltedBox{&BoxFile, {0.0f, 0.0f, 0.0f}, {45.0f, 0.0f, 0.0f}, 0.7f};

const Case Cases[] = {
    {"APointLightAboveTheFloorLightsIt", {Floor}, {}, {{{0.0f, 0.0f, 1.5f}}}, Picture::Lit,
     {{{0.0f, 0.0f}, std::nullopt, Lit, Unbounded}, {{0.0f, 0.0f}, Vector2{-4.0f, -2.2f}, Lit, Unbounded}}},
    // Low over the floor, the lamp reaches far across it at a slant: the floor casts its own cube
    // shadow, and must not shadow itself in the map's texels (stripes and dots of darkness). The
    // least is nine tenths of what the lamp adds to the grey floor there without any shadow.
    {"APointLightLowOverTheFloorLightsItAcrossWithoutShadowingIt", {Floor}, {}, {{{0.0f, 0.0f, 0.8f}, 8.0f}},
     Picture::Lit,
     {{{2.5f, 0.0f}, std::nullopt, 0.34f, Unbounded}, {{-2.0f, 1.5f}, std::nullopt, 0.34f, Unbounded},
      {{3.5f, -1.0f}, std::nullopt, 0.12f, Unbounded}}},
    {"APointLightBelowTheFloorLeavesItDark", {Floor}, {}, {{{0.0f, 0.0f, -1.5f}}}, Picture::Lit,
     {{{0.0f, 0.0f}, std::nullopt, -Nothing, Nothing}}},
    {"TheMainLightFromAboveLightsTheFloor", {Floor}, {{90.0f, 0.0f, 0.0f}, 1.0f}, {}, Picture::Lit,
     {{{0.0f, 0.0f}, std::nullopt, Lit, Unbounded}, {{-3.5f, 2.0f}, std::nullopt, Lit, Unbounded}}},
    {"TheMainLightFromBelowLeavesTheFloorDark", {Floor}, {{-90.0f, 0.0f, 0.0f}, 1.0f}, {}, Picture::Lit,
     {{{0.0f, 0.0f}, std::nullopt, -Nothing, Nothing}}},
    // More lamps than the lighting shaders have built in (Limits::UnrolledLights): they loop over the
    // lamps uploaded, and the last one, the only one above the floor, lights it.
    {"TheLastOfManyPointLightsLightsTheFloor", {Floor}, {},
     {{{-3.0f, 0.0f, -1.5f}}, {{-1.0f, 0.0f, -1.5f}}, {{1.0f, 0.0f, -1.5f}}, {{3.0f, 0.0f, -1.5f}}, {{0.0f, 0.0f, 1.5f}}},
     Picture::Lit,
     {{{0.0f, 0.0f}, std::nullopt, Lit, Unbounded}}},
    // Light going down and towards +x: the box standing above the floor at x = -1 shades the floor
    // from x = -1 to x = 1 (its top hides x < -0.5 from view).
    {"ABoxCastsTheMainLightsShadowOnTheFloor",
     {Floor, {&BoxFile, {-1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 0.5f}},
     {{45.0f, 0.0f, 0.0f}, 1.0f}, {}, Picture::Lit,
     {{{2.5f, 0.0f}, Vector2{0.3f, 0.0f}, Lit, Unbounded}, {{-3.5f, 0.0f}, Vector2{0.3f, 0.0f}, Lit, Unbounded}}},
    {"ALightLightsTheSideOfABoxThatFacesIt", {TiltedBox}, {}, {{{0.0f, 3.0f, 0.5f}}}, Picture::Lit,
     {{{0.0f, 0.4f}, std::nullopt, Lit, Unbounded}, {{0.0f, -0.4f}, std::nullopt, -Nothing, Nothing}}},
    {"ALightLightsTheOtherSideWhenMovedAcross", {TiltedBox}, {}, {{{0.0f, -3.0f, 0.5f}}}, Picture::Lit,
     {{{0.0f, -0.4f}, std::nullopt, Lit, Unbounded}, {{0.0f, 0.4f}, std::nullopt, -Nothing, Nothing}}},
    // A plate 1 x 0.6 lit hard from 0.55 above: it glows well past its edges on screen.
    {"ABrightPlateHasABloomHalo", {{&FloorFile, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.1f}}, {},
     {{{0.0f, 0.0f, 0.55f}, 20.0f}}, Picture::Screen,
     {{{0.0f, 0.0f}, std::nullopt, Lit, Unbounded},
      {{0.85f, 0.0f}, std::nullopt, 0.1f, Unbounded},
      {{0.0f, 0.65f}, std::nullopt, 0.1f, Unbounded},
      {{-0.85f, 0.0f}, std::nullopt, 0.1f, Unbounded}}},
};

class SceneLightingTest : public RenderFrameTest {
protected:
    void SetUp() override {
        RenderFrameTest::SetUp();
        if (IsSkipped()) return;
        grey_ = MakeTexture(0x5CE000, "Textures/grey.png", 0x808080ffu, 0x808080ffu);
        GetSystem<LightManager>()->ambientColour = {0.1f, 0.1f, 0.1f};
        GetSystem<LightManager>()->fogColour = Vector3Zero;
        MainDirectionalLight()->ambientIntensity = 0.0f;
        forward_.CreateColourArray(W, H);
        DeltaTime = 0.6f;  // every frame recounts the lights
    }
    void TearDown() override {
        if (GlContext::Available()) forward_.DeleteTextures();
        DeltaTime = 0.0f;
        grey_.reset();
        RenderFrameTest::TearDown();
    }

    // A grey material under the engine's geometry shader, glowing with nothing of its own.
    Corvath::AssetUUID GreyMaterial() {
        const Corvath::AssetUUID id = MakeMaterial(Vector3Zero);
        std::static_pointer_cast<MaterialWrapper>(assets_.back())
            ->GetAsset()
            ->SetUniform("theTexture", TextureHandle(grey_->GetUUID()));
        return id;
    }

    // The model file imported as the engine imports it, uploaded and registered.
    Corvath::AssetUUID Imported(const std::filesystem::path& file) {
        Model model;
        std::string message;
        EXPECT_TRUE(model.Import(file.string(), message)) << file << ": " << message;
        for (Mesh& mesh : model.meshes) mesh.Upload();
        return AddModel(std::move(model));
    }

    void Build(const Case& c) {
        for (const Placed& p : c.objects) {
            const Entity e = AddDrawn(p.position, Imported(*p.file), {GreyMaterial()});
            built_.push_back(e);
            Component_Transform& t = EntityTransform(e);
            t.rotation = p.rotation;
            t.scale = {p.scale, p.scale, p.scale};
            GetSystem<TransformManager>()->MarkDirty(t);
        }
        for (const Lamp& lamp : c.lamps) {
            const Entity e = CreateEntity();
            Component_Transform& t = EntityTransform(e);
            t.position = lamp.position;
            GetSystem<TransformManager>()->MarkDirty(t);
            Component_Light& light = AddComponent<Component_Light>(e);
            light.lightType = LightTypePoint;
            light.dynamic = true;
            light.Colour = {1.0f, 1.0f, 1.0f};
            light.Constant = 1.0f;
            light.Exponent = 0.1f;
            light.distance = 10.0f;
            lamps_.push_back(e);
            built_.push_back(e);
        }
        MainDirectionalLight()->angles = c.sun.angles;
        GetSystem<LightManager>()->RebuildLights();
    }

    // Lights on or off, then a few frames (the main light's shadow follows its direction a frame
    // late), then the picture the case reads.
    Image Shoot(const Case& c, Shading shading, bool lightsOn) {
        MainDirectionalLight()->diffuseIntensity = lightsOn ? c.sun.intensity : 0.0f;
        for (std::size_t i = 0; i < lamps_.size(); ++i)
            GetComponent<Component_Light>(lamps_[i]).Intensity = lightsOn ? c.lamps[i].intensity : 0.0f;
        for (int i = 0; i < 3; ++i) {
            GetSystem<TransformManager>()->Update();
            GetSystem<RenderManager>()->Update();
            Frame();
        }
        EXPECT_EQ(ImageBasedLighting(), shading == Shading::ImageBased);
        if (c.picture == Picture::Screen) return ReadScreen();
        if (shading != Shading::Forward) return ReadTexture(FrameTargets.Texture(FrameTarget::Lighting, 0));
        glBindFramebuffer(GL_FRAMEBUFFER, forward_.framebuffer);
        glViewport(0, 0, W, H);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        GetSystem<RenderManager>()->ForwardPass(Cameras.game->view, Cameras.game->projection);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return ReadTexture(forward_.textures[ColourArraySlots[0]]);
    }

    // The mean brightness of the 5 x 5 pixels around where world point p shows.
    static float Around(const Image& image, const Vector2& p) {
        const int x = PixelX(p.x), y = PixelY(p.y);
        const Rgba c = image.Mean(std::max(0, x - 2), std::max(0, y - 2), std::min(W, x + 3), std::min(H, y + 3));
        return (c.r + c.g + c.b) / 3.0f;
    }

    // Every case of the table shaded the given way (the screen's cases only by the deferred pass,
    // which the post chain follows), each in a scene of its own, as a map load builds it.
    void ShadeTheCases(Shading shading) {
        Cameras.sceneView->projectionMode =
            shading == Shading::ImageBased ? ProjectionPerspective : ProjectionOrthographic;
        for (const Case& c : Cases) {
            if (c.picture == Picture::Screen && shading != Shading::Deferred) continue;
            SCOPED_TRACE(c.name);
            Build(c);
            const Image dark = Shoot(c, shading, false);
            const Image lit = Shoot(c, shading, true);
            for (const Check& check : c.checks) {
                float added = Around(lit, check.at) - Around(dark, check.at);
                if (check.than) added -= Around(lit, *check.than) - Around(dark, *check.than);
                EXPECT_GE(added, check.least) << "at (" << check.at.x << ", " << check.at.y << ")";
                EXPECT_LE(added, check.most) << "at (" << check.at.x << ", " << check.at.y << ")";
            }
            for (Entity e : built_) RemoveEntity(e);
            built_.clear();
            lamps_.clear();
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    std::shared_ptr<TextureWrapper> grey_;
    std::vector<Entity> built_, lamps_;
    RenderTarget forward_;
};

TEST_F(SceneLightingTest, TheDeferredPassLightsWhatFacesTheLights) { ShadeTheCases(Shading::Deferred); }

TEST_F(SceneLightingTest, TheImageBasedModeLightsWhatFacesTheLights) { ShadeTheCases(Shading::ImageBased); }

TEST_F(SceneLightingTest, TheForwardPassLightsWhatFacesTheLights) { ShadeTheCases(Shading::Forward); }

} // namespace
