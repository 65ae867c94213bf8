// Reflection probes baked from real scenes with the engine's shaders, their cube maps read back,
// the re-bake rules frame by frame, and the lighting pass's image-based mode reading them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "RenderFrameFixture.h"
#include "engine/AssetRoots.h"
#include "ecs/TransformManager.h"
#include "render/EngineShaders.h"
#include "render/FramePasses.h"
#include "render/LightingPasses.h"
#include "render/ReflectionSystem.h"
#include "scene/Component_ReflectionProbe.h"
#include "support/LogCapture.h"

namespace {

// The program the lighting row drawing with `mode` uses this frame.
const Shader* LightingProgram(EngineShader mode) {
    for (const FramePass& row : FramePassTable())
        if (row.shader == mode) return PassShader(row);
    return nullptr;
}

// The image-based row's build without the probes for this frame's facts.
const Shader* ImageBasedProgramWithoutProbes() {
    for (const FramePass& row : FramePassTable())
        if (row.shader == EngineShader::ferrow_lighting)
            return EngineShaders.Usable(row.shader)->Variant(row.builds.build(ImageBasedBuildWithoutProbes(row)).defines);
    return nullptr;
}

struct Rgb {
    float r = 0, g = 0, b = 0;
};

// A closed box of half size `half` around its origin, faces wound counter-clockwise seen from outside.
Model MakeBoxModel(float half) {
    struct Side {
        Vector3 n, u, v;  // u x v = n
    };
    const Side sides[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                          {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                          {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    Mesh mesh;
    for (const Side& s : sides) {
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        for (const Vector2& c : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{1, 1}, Vector2{-1, 1}}) {
            mesh.positions.push_back((s.n + s.u * c.x + s.v * c.y) * half);
            mesh.uv0.push_back({(c.x + 1) * 0.5f, (c.y + 1) * 0.5f});
            mesh.normals.push_back(StoredNormal(s.n));
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
    }
    mesh.tangents = mesh.bitangents = mesh.normals;
    mesh.uv1 = mesh.uv0;
    mesh.colours = std::vector<Vector3>(mesh.positions.size());
    mesh.Upload();
    Model model;
    model.meshes.push_back(std::move(mesh));
    model.centre = {0, 0, 0};
    model.radius = half * 1.8f;
    model.loaded = true;
    return model;
}

class ReflectionProbeTest : public RenderFrameTest {
protected:
    // The engine assets, and the game's convolution cube in the game model store.
    static void SetUpTestSuite() {
        RenderFrameTest::SetUpTestSuite();
        if (!GlContext::Available()) return;
        const auto job = DispatchGameAssetFile(ProbeCubeModelName);
        ASSERT_NE(job, nullptr);
        job->Execute();
        job->Finish();
    }
    static void TearDownTestSuite() {
        if (GlContext::Available()) ReleaseAssetStores();
    }

    void SetUp() override {
        RenderFrameTest::SetUp();
        if (IsSkipped()) return;
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override {
        if (GlContext::Available()) {
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            Cameras.sceneView->projectionMode = ProjectionOrthographic;
        }
        DeltaTime = 0.0f;
        RenderFrameTest::TearDown();
    }

    static ReflectionSystem& Probes() { return *GetSystem<ReflectionSystem>(); }
    // The probes rebuilt and baked whole.
    static void Rebuild() {
        Probes().RebuildProbes();
        Probes().FinishBake();
    }
    // Frames until the probes' bake is over (a step a frame); the number drawn.
    int FramesUntilBaked() {
        int frames = 0;
        for (; frames < 10 * ReflectionProbe::BakeSteps && Probes().Baking(); ++frames) Frame();
        return frames;
    }

    static Entity AddProbe(const Vector3& position, const Vector3& scale = {1.0f, 1.0f, 1.0f}) {
        const Entity e = CreateEntity();
        Component_Transform& t = EntityTransform(e);
        t.position = position;
        t.scale = scale;
        GetSystem<TransformManager>()->MarkDirty(t);
        AddComponent<Component_ReflectionProbe>(e);
        return e;
    }

    // A box of half size 0.5 at the position, showing the colour (its material's emitted colour).
    Entity AddBox(const Vector3& position, const Vector3& colour) {
        return AddDrawn(position, AddModel(MakeBoxModel(0.5f)), {MakeMaterial(colour)});
    }

    // The texels of one face and level of a cube map, RGB rows from the bottom, and its edge.
    static std::vector<float> ReadFace(GLuint cube, int face, int level, int& size) {
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
        glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &size);
        std::vector<float> texels(static_cast<std::size_t>(size) * size * 3);
        glGetTexImage(target, level, GL_RGB, GL_FLOAT, texels.data());
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return texels;
    }
    // The texel at (fx, fy) of the face, in fractions of its edge.
    static Rgb FaceAt(GLuint cube, int face, int level, float fx, float fy) {
        int size = 0;
        const std::vector<float> texels = ReadFace(cube, face, level, size);
        const int x = std::min(size - 1, static_cast<int>(fx * size)), y = std::min(size - 1, static_cast<int>(fy * size));
        const float* p = &texels[(static_cast<std::size_t>(y) * size + x) * 3];
        return {p[0], p[1], p[2]};
    }
    static Rgb Centre(GLuint cube, int face, int level = 0) { return FaceAt(cube, face, level, 0.5f, 0.5f); }

    static void ExpectBackground(const Rgb& c) {
        EXPECT_NEAR(c.r, 2.0f, 0.02f);
        EXPECT_NEAR(c.g, 2.0f, 0.02f);
        EXPECT_NEAR(c.b, 2.0f, 0.02f);
    }
};

TEST_F(ReflectionProbeTest, ABoxOnPlusXShowsInFaceZeroAndEmptyDirectionsReadTheBackground) {
    AddBox({2.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f});
    AddProbe({0.0f, 0.0f, 0.0f});
    Rebuild();
    ASSERT_EQ(Probes().ProbeCount(), 1u);
    const ReflectionProbe& probe = *Probes().Probes()[0];
    const Rgb box = Centre(probe.environmentMap, 0);
    EXPECT_NEAR(box.r, 0.5f, 0.05f);
    EXPECT_LT(box.g, 0.05f);
    ExpectBackground(FaceAt(probe.environmentMap, 0, 0, 0.05f, 0.05f));
    for (int face = 1; face < 6; ++face) {
        SCOPED_TRACE(face);
        ExpectBackground(Centre(probe.environmentMap, face));
    }
}

// A rebuild's bake takes one step a frame, whatever the frame rate: a face's capture, the mipmaps,
// the irradiance, a level of the prefiltered map. Until the last probe's last step
// the probe list stays empty and the lighting draws the view as it draws outside the probes' boxes;
// then the probes join the list together, with the maps a whole bake makes.
TEST_F(ReflectionProbeTest, ARebuildsBakeTakesAStepAFrameAndItsProbesJoinTheListTogether) {
    AddBox({2.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f});
    AddProbe({0.0f, 0.0f, 0.0f}, {3.0f, 3.0f, 3.0f});
    AddProbe({0.0f, 1.0f, 0.0f});
    struct Work {
        int forward = 0, irradiance = 0, prefilter = 0, lightingWithProbes = 0;
    };
    std::vector<Work> frames;
    PassObserver = [&](const PassRecordEntry& entry) {
        Work& work = frames.back();
        if (entry.pass == "ForwardPass") ++work.forward;
        if (entry.pass == "ProbeIrradiance") ++work.irradiance;
        if (entry.pass == "ProbePrefilter") ++work.prefilter;
        if (entry.pass == "LightingPass" && entry.program != ImageBasedProgramWithoutProbes()->Program())
            ++work.lightingWithProbes;
    };
    DeltaTime = 0.6f;
    for (int i = 0; i < 2 * ReflectionProbe::BakeSteps; ++i) {
        frames.emplace_back();
        Frame();
        EXPECT_TRUE(ImageBasedLighting());
        EXPECT_EQ(Probes().ProbeCount(), i + 1 < 2 * ReflectionProbe::BakeSteps ? 0u : 2u) << "frame " << i;
    }
    PassObserver = nullptr;
    ASSERT_FALSE(Probes().Baking());
    ASSERT_EQ(Probes().ProbeCount(), 2u);
    const Work step[ReflectionProbe::BakeSteps] = {{1},       {1},       {1},       {1},       {1},
                                                    {1},       {0},       {0, 6},    {0, 0, 6}, {0, 0, 6},
                                                    {0, 0, 6}, {0, 0, 6}, {0, 0, 6}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Work& expected = step[i % ReflectionProbe::BakeSteps];
        EXPECT_EQ(frames[i].forward, expected.forward);
        EXPECT_EQ(frames[i].irradiance, expected.irradiance);
        EXPECT_EQ(frames[i].prefilter, expected.prefilter);
        // The last step is taken before the frame's passes: that frame draws with the probes.
        EXPECT_EQ(frames[i].lightingWithProbes > 0, i + 1 == frames.size());
    }
    // The same scene baked whole.
    const std::shared_ptr<ReflectionProbe> stepped = Probes().Probes()[0];
    Rebuild();
    const ReflectionProbe& whole = *Probes().Probes()[0];
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        const Rgb a = Centre(stepped->environmentMap, face), b = Centre(whole.environmentMap, face);
        EXPECT_FLOAT_EQ(a.r, b.r);
        EXPECT_FLOAT_EQ(Centre(stepped->irradianceMap, face).r, Centre(whole.irradianceMap, face).r);
        EXPECT_FLOAT_EQ(Centre(stepped->prefilterMap, face, 3).g, Centre(whole.prefilterMap, face, 3).g);
    }
}

// A rebuild's probes draw into the GL objects of the probes it dropped: every map is drawn whole
// again, so nothing of the old capture stays.
TEST_F(ReflectionProbeTest, ARebuildBakesIntoTheDroppedProbesMaps) {
    const Entity box = AddBox({2.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f});
    const Entity probe = AddProbe({0.0f, 0.0f, 0.0f});
    Rebuild();
    ASSERT_EQ(Probes().ProbeCount(), 1u);
    const GLuint environment = Probes().Probes()[0]->environmentMap, prefilter = Probes().Probes()[0]->prefilterMap;
    EXPECT_NEAR(Centre(environment, 0).r, 0.5f, 0.05f);
    // The box moved from +X to -X, the probe replaced by another.
    EntityTransform(box).position = {-2.5f, 0.0f, 0.0f};
    GetSystem<TransformManager>()->MarkDirty(EntityTransform(box));
    GetSystem<TransformManager>()->Update();
    RemoveEntity(probe);
    AddProbe({0.0f, 0.0f, 0.0f});
    Rebuild();
    ASSERT_EQ(Probes().ProbeCount(), 1u);
    const ReflectionProbe& now = *Probes().Probes()[0];
    EXPECT_EQ(now.environmentMap, environment);
    EXPECT_EQ(now.prefilterMap, prefilter);
    ExpectBackground(Centre(now.environmentMap, 0));
    EXPECT_NEAR(Centre(now.environmentMap, 1).r, 0.5f, 0.05f);
    EXPECT_LT(Centre(now.prefilterMap, 1, 0).r, 1.0f);
    ExpectBackground(Centre(now.prefilterMap, 0, 0));
}

// A rebuild while a bake goes on drops the probes being baked: the new ones are baked from the start.
TEST_F(ReflectionProbeTest, ARebuildDuringABakeStartsOverWithTheNewProbes) {
    const Entity old = AddProbe({-1.0f, 0.0f, 0.0f});
    DeltaTime = 0.6f;
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(Probes().Baking());
    RemoveEntity(old);
    AddProbe({2.0f, 0.0f, 0.0f});
    Frame();  // the change is rebuilt, and the new bake's first step taken
    EXPECT_EQ(FramesUntilBaked(), ReflectionProbe::BakeSteps - 1);
    ASSERT_EQ(Probes().ProbeCount(), 1u);
    EXPECT_EQ(Probes().Probes()[0]->position.x, 2.0f);
}

TEST_F(ReflectionProbeTest, AProbeTakesItsEntitysWorldPositionAndGlobalScaleAndBuildsItsFaces) {
    const Entity parent = CreateEntity();
    Component_Transform& p = EntityTransform(parent);
    p.position = {1.0f, 0.0f, 0.0f};
    p.scale = {2.0f, 2.0f, 2.0f};
    GetSystem<TransformManager>()->MarkDirty(p);
    const Entity child = AddProbe({1.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 3.0f});
    GetSystem<TransformManager>()->SetParent(EntityTransform(child), parent);
    Rebuild();
    ASSERT_EQ(Probes().ProbeCount(), 1u);
    const ReflectionProbe& probe = *Probes().Probes()[0];
    EXPECT_NEAR(probe.scale.x, 2.0f, 1e-5f);
    EXPECT_NEAR(probe.scale.y, 1.0f, 1e-5f);
    EXPECT_NEAR(probe.scale.z, 6.0f, 1e-5f);
    EXPECT_NEAR(probe.position.x, 3.0f, 1e-5f);
    EXPECT_NEAR(probe.position.y, 1.0f, 1e-5f);
    EXPECT_EQ(probe.intensity, 1.0f);
    EXPECT_EQ(probe.resolution, 512);
    // Face 0 looks along +X from the probe: a point ahead of it lands at the view's centre.
    const Vector3 ahead = TransformPoint(probe.faceViews[0], probe.position + Vector3{1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.z, -1.0f, 1e-5f);
    EXPECT_NEAR(probe.projection.m[10], -1.002002f, 1e-5f);
    EXPECT_NEAR(probe.projection.m[14], -0.2002002f, 1e-6f);
    EXPECT_EQ(probe.projection.m[11], -1.0f);
}

TEST_F(ReflectionProbeTest, PrefilterLevelsGoFrom128To8PixelsWithRoughness0To1) {
    AddProbe({0.0f, 0.0f, 0.0f});
    struct Draw {
        int size;
        float roughness;
    };
    std::vector<Draw> draws;
    PassObserver = [&](const PassRecordEntry& entry) {
        if (entry.pass != "ProbePrefilter") return;
        GLfloat roughness = -1.0f;
        glGetUniformfv(entry.program, glGetUniformLocation(entry.program, "roughness"), &roughness);
        draws.push_back({entry.viewport[2], roughness});
    };
    Rebuild();
    PassObserver = nullptr;
    ASSERT_EQ(draws.size(), 30u);
    const ReflectionProbe& probe = *Probes().Probes()[0];
    glBindTexture(GL_TEXTURE_CUBE_MAP, probe.prefilterMap);
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE(level);
        const int size = 128 >> level;
        for (int face = 0; face < 6; ++face) {
            EXPECT_EQ(draws[static_cast<std::size_t>(level * 6 + face)].size, size);
            EXPECT_FLOAT_EQ(draws[static_cast<std::size_t>(level * 6 + face)].roughness, 0.25f * level);
        }
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + 2, level, GL_TEXTURE_WIDTH, &width);
        EXPECT_EQ(width, size);
    }
    GLint irradiance = 0;
    glBindTexture(GL_TEXTURE_CUBE_MAP, probe.irradianceMap);
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_WIDTH, &irradiance);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    EXPECT_EQ(irradiance, 32);
}

TEST_F(ReflectionProbeTest, TheConvolutionsBlurTheEnvironmentByDirectionAndRoughness) {
    // A dark box filling much of the +X view, nothing elsewhere.
    AddBox({1.2f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    AddProbe({0.0f, 0.0f, 0.0f});
    Rebuild();
    ASSERT_EQ(Probes().ProbeCount(), 1u);
    const ReflectionProbe& probe = *Probes().Probes()[0];
    const float mirror = Centre(probe.prefilterMap, 0, 0).r;
    const float rough = Centre(probe.prefilterMap, 0, 4).r;
    EXPECT_LT(mirror, 0.05f);              // roughness 0 is the box itself
    EXPECT_GT(rough, mirror + 0.1f);        // roughness 1 gathers the background around it
    EXPECT_LT(rough, 1.95f);
    ExpectBackground(Centre(probe.prefilterMap, 1, 4));  // away from the box, still the background
    const float facing = Centre(probe.irradianceMap, 0).r;
    EXPECT_GT(facing, 0.2f);  // the hemisphere around +X sees the background beside the box
    EXPECT_LT(facing, 1.5f);
    const float side = Centre(probe.irradianceMap, 2).r;  // +Y: the box low at one side
    EXPECT_GT(side, facing + 0.2f);
    EXPECT_LT(side, 1.98f);
    ExpectBackground(Centre(probe.irradianceMap, 1));  // -X: the box is behind
}

TEST_F(ReflectionProbeTest, WithoutTheGameCubeTheConvolutionsUseTheEnginesOwn) {
    auto& models = GameAssetManager.Store<AssetTypes::Model>().assets;
    auto saved = std::move(models);
    models.clear();
    LogCapture log;
    AddProbe({0.0f, 0.0f, 0.0f});
    Rebuild();
    models = std::move(saved);
    EXPECT_TRUE(log.Contains("Models/inverseCube.fbx is not among the game's models"));
    ASSERT_EQ(Probes().ProbeCount(), 1u);
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        ExpectBackground(Centre(Probes().Probes()[0]->irradianceMap, face));
        ExpectBackground(Centre(Probes().Probes()[0]->prefilterMap, face, 2));
    }
}

TEST_F(ReflectionProbeTest, ProbesWithoutATransformOrWithADegenerateScaleAreSkippedOnce) {
    const Entity bare = CreateEntity();
    AddComponent<Component_ReflectionProbe>(bare);
    ASSERT_EQ(GetSystem<TransformManager>()->Find(bare), nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AddProbe({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 1.0f});
    AddProbe({0.0f, 0.0f, 0.0f}, {1.0f, nan, 1.0f});
    AddProbe({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1e-40f});
    AddProbe({nan, 0.0f, 0.0f});
    AddProbe({0.0f, 0.0f, 0.0f}, {-1.0f, 1.0f, 1.0f});  // a mirrored extent is an extent
    LogCapture log;
    DeltaTime = 0.6f;
    Frame();
    FramesUntilBaked();
    EXPECT_EQ(Probes().ProbeCount(), 1u);
    EXPECT_EQ(Probes().RebuiltCount(), 6u);
    EXPECT_TRUE(log.Contains("Reflection probe of entity " + std::to_string(bare) + " skipped: the entity has no transform"));
    EXPECT_TRUE(log.Contains("is degenerate"));
    EXPECT_TRUE(log.Contains("is not finite"));
    const std::size_t messages = log.Lines().size();
    EXPECT_EQ(messages, 5u);
    Frame();  // nothing changed: no rebuild, no new messages
    EXPECT_EQ(log.Lines().size(), messages);
}

TEST_F(ReflectionProbeTest, ProbesAreRebakedWhenTheirNumberChangesAfterHalfASecond) {
    DeltaTime = 0.3f;
    AddProbe({-1.0f, 0.0f, 0.0f});
    AddProbe({1.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_FALSE(Probes().Baking());  // 0.3 s
    Frame();
    EXPECT_TRUE(Probes().Baking());  // 0.6 s
    FramesUntilBaked();
    ASSERT_EQ(Probes().ProbeCount(), 2u);
    const std::vector<std::shared_ptr<ReflectionProbe>> first = Probes().Probes();
    Frame();
    EXPECT_EQ(Probes().Probes(), first);  // the same number: no rebuild
    AddProbe({0.0f, 1.0f, 0.0f});
    Frame();
    EXPECT_TRUE(Probes().Baking());  // the timer has passed 0.5 s: rebuilt at once
    FramesUntilBaked();
    ASSERT_EQ(Probes().ProbeCount(), 3u);
    for (const auto& probe : first)
        for (const auto& now : Probes().Probes()) EXPECT_NE(now, probe);
    EXPECT_EQ(Probes().Probes()[0]->position.x, -1.0f);
    EXPECT_EQ(Probes().Probes()[2]->position.y, 1.0f);
}

TEST_F(ReflectionProbeTest, AProbeReplacedByAnotherIsRebakedThoughTheirNumberStays) {
    DeltaTime = 0.6f;
    const Entity old = AddProbe({-1.0f, 0.0f, 0.0f});
    Frame();
    FramesUntilBaked();
    ASSERT_EQ(Probes().ProbeCount(), 1u);
    RemoveEntity(old);
    AddProbe({2.0f, 0.0f, 0.0f});
    Frame();
    FramesUntilBaked();
    ASSERT_EQ(Probes().ProbeCount(), 1u);
    EXPECT_EQ(Probes().Probes()[0]->position.x, 2.0f);
}

TEST_F(ReflectionProbeTest, TheBakesClearColourDoesNotReachTheFramesTargets) {
    AddProbe({0.0f, 0.0f, 0.0f});
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    DeltaTime = 0.6f;
    Frame();
    FramesUntilBaked();
    ASSERT_EQ(Probes().ProbeCount(), 1u);
    const Rgba highlight = ReadTexture(FrameTargets.Texture(FrameTarget::Highlight)).Mean(0, 0, W, H);
    EXPECT_LT(highlight.r, 0.01f);
    EXPECT_LT(highlight.g, 0.01f);
    const Rgba screen = ReadScreen().Mean(0, 0, W, H);
    EXPECT_LT(screen.r, 0.1f);
    GLfloat clear[4];
    glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    Rebuild();
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.1f);
    EXPECT_FLOAT_EQ(clear[3], 0.4f);
}

// Where the probes' boxes cover part of the view the image-based row draws the rest with its build
// without probes: a map load with probes makes that build too, even when its first frames (here
// inside a box larger than the view) never draw with it.
TEST_F(ReflectionProbeTest, AMapLoadWithProbesWarmsTheImageBasedBuildWithoutThem) {
    AddProbe({0.0f, 0.0f, 0.0f}, {100.0f, 100.0f, 100.0f});
    Renderers().passLocations.clear();
    Renderers().RearmRefresh();
    DeltaTime = 0.6f;
    Frame();
    FramesUntilBaked();
    ASSERT_EQ(Probes().ProbeCount(), 1u);
    const std::vector<FramePass>& table = FramePassTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].shader != EngineShader::ferrow_lighting) continue;
        ASSERT_LT(i, Renderers().passLocations.size());
        const std::vector<PassLocations::Build>& builds = Renderers().passLocations[i].builds;
        const auto without = static_cast<std::size_t>(ImageBasedBuildWithoutProbes(table[i]));
        ASSERT_LT(without, builds.size());
        EXPECT_TRUE(builds[without].made);
        EXPECT_NE(builds[without].shader, nullptr);
    }
}

// The ground of the lighting fixture (z = 0, albedo 0.5, specular 0.5) over x -8..8, lit once.
std::vector<float> LightGround() {
    constexpr int w = 160, h = 90;
    WriteGroundGBuffer(FrameTargets[FrameTarget::GBuffer], w, h, -8.0f, -4.5f, 16.0f, 9.0f);
    RunFramePasses("LightingPass");
    std::vector<float> texels(static_cast<std::size_t>(w) * h * 4);
    glBindTexture(GL_TEXTURE_2D, FrameTargets.Texture(FrameTarget::Lighting, 0));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}
float GroundRed(const std::vector<float>& image, float x) {
    const int px = static_cast<int>((x + 8.0f) / 16.0f * 160.0f);
    return image[(static_cast<std::size_t>(45) * 160 + static_cast<std::size_t>(px)) * 4];
}

TEST_F(ReflectionProbeTest, TheImageBasedModeIsOnWithProbesOrAPerspectiveSceneViewAndLightsInsideEachProbe) {
    struct Row {
        bool probe, perspective, imageBased;
    };
    for (const Row& row : {Row{false, false, false}, Row{false, true, true}, Row{true, false, true}}) {
        SCOPED_TRACE(std::to_string(row.probe) + std::to_string(row.perspective));
        if (row.probe) {
            AddProbe({0.0f, 0.0f, 1.0f}, {3.0f, 3.0f, 3.0f});
            Rebuild();
        }
        Cameras.sceneView->projectionMode = row.perspective ? ProjectionPerspective : ProjectionOrthographic;
        std::vector<PassRecordEntry> lighting;
        PassObserver = [&](const PassRecordEntry& entry) {
            if (entry.pass == "LightingPass") lighting.push_back(entry);
        };
        const std::vector<float> image = LightGround();
        PassObserver = nullptr;
        // One draw with the frame's build of the shader; or, where the probes' boxes cover part of the
        // view, their rectangle with it and the rest of the view in pieces with the build without probes.
        const EngineShader mode =
            row.imageBased ? EngineShader::ferrow_lighting : EngineShader::framebuffers_gbuffer_lighting;
        ASSERT_GE(lighting.size(), 1u);
        if (!row.probe) {
            EXPECT_EQ(lighting.size(), 1u);
        }
        std::size_t withTheFramesBuild = 0;
        for (const PassRecordEntry& draw : lighting) {
            if (draw.program == LightingProgram(mode)->Program()) {
                ++withTheFramesBuild;
                continue;
            }
            ASSERT_NE(ImageBasedProgramWithoutProbes(), nullptr);
            EXPECT_EQ(draw.program, ImageBasedProgramWithoutProbes()->Program());
        }
        EXPECT_EQ(withTheFramesBuild, 1u);
        // Inside the probe its background lights the ground; outside it nothing changes.
        const float inside = GroundRed(image, 0.0f), outside = GroundRed(image, 6.0f);
        if (row.probe)
            EXPECT_GT(inside, outside + 0.5f);
        else
            EXPECT_NEAR(inside, outside, 0.01f);
    }
}

TEST_F(ReflectionProbeTest, TheImageBasedModeReadsAtMostTheProbesItHasTextureUnitsFor) {
    struct Row {
        int probes;
        bool warned;
    };
    int added = 0;
    for (const Row& row : {Row{Limits::ImageBasedProbes, false}, Row{Limits::ImageBasedProbes + 1, true}}) {
        SCOPED_TRACE(row.probes);
        for (; added < row.probes; ++added) AddProbe({static_cast<float>(added), 0.0f, 0.0f});
        Rebuild();
        ASSERT_EQ(Probes().ProbeCount(), static_cast<std::size_t>(row.probes));
        Cameras.sceneView->projectionMode = ProjectionPerspective;
        LogCapture log;
        Frame();
        Frame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const std::string message = "Image-based lighting reads " + std::to_string(Limits::ImageBasedProbes) +
                                    " of the " + std::to_string(row.probes) + " reflection probes";
        EXPECT_EQ(log.Contains(message), row.warned);
        EXPECT_LE(log.Lines().size(), 1u);  // once, not every frame
        // The frame's build of the shader has the probe count as a constant.
        const std::string defines = LightingDefines(CurrentFrameFacts(), true);
        EXPECT_NE(defines.find("#define PROBES " + std::to_string(Limits::ImageBasedProbes) + "\n"), std::string::npos)
            << defines;
        const Shader* shader = LightingProgram(EngineShader::ferrow_lighting);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader, EngineShaders.Usable(EngineShader::ferrow_lighting)->Variant(defines));
    }
}

TEST_F(ReflectionProbeTest, TheImageBasedShaderSamplesNoMoreTexturesThanAFragmentShaderHas) {
    const Shader* shader = EngineShaders.Usable(EngineShader::ferrow_lighting);
    ASSERT_NE(shader, nullptr);
    const GLuint program = shader->Program();
    GLint uniforms = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    int samplers = 0;
    for (GLint i = 0; i < uniforms; ++i) {
        GLint size = 0;
        GLenum type = 0;
        char name[128];
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        if (type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW || type == GL_SAMPLER_CUBE) samplers += size;
    }
    EXPECT_EQ(samplers, Limits::ImageBasedPassSamplers + 2 * Limits::ImageBasedProbes);
    EXPECT_LE(samplers, Limits::FragmentTextureUnits);
    GLint units = 0, combined = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &combined);
    EXPECT_GE(units, Limits::FragmentTextureUnits);
    EXPECT_GT(combined, Limits::ProbeIrradianceFirstUnit + Limits::ImageBasedProbes - 1);
    const std::string last = "reflectionProbes[" + std::to_string(Limits::ImageBasedProbes - 1) + "].prefilterTexture";
    const std::string past = "reflectionProbes[" + std::to_string(Limits::ImageBasedProbes) + "].prefilterTexture";
    EXPECT_NE(glGetUniformLocation(program, last.c_str()), -1);
    EXPECT_EQ(glGetUniformLocation(program, past.c_str()), -1);
}

} // namespace
