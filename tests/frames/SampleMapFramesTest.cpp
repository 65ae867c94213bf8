// Each sample map's frame at 160 x 90 against its reference image (tests/data/render/<map>.png):
// the map instantiated with the game's assets and UI (no scripts), framed as its camera rig frames it, two
// frames drawn 0.6 s of scaled time apart (so the light recount, the one-shot refresh and the probe
// bake have all run), and the screen read back as 8-bit RGB.
//
// Tolerance, per colour channel in 0..255 levels: the mean absolute difference over the picture at
// most MeanTolerance, and at most OutlierShare of the pixels differing by more than PixelTolerance
// on any channel. A changed blur kernel, a cheaper filter or another rasteriser's rounding stays
// inside it; a missing halo, a dark light, a pass that reads the wrong input or a shifted image
// does not.
//
// The frames run in a test program of their own, so no other test's leftovers in the process
// reach them.
//
// Making the references again, after a change meant to alter the look: run this test with
// ENGINE_WRITE_FRAME_REFERENCES=1 in the environment; every case then writes its frame over its
// reference in the source tree and passes. Look at the new images before committing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "ecs/ECS.h"
#include "ecs/TransformManager.h"
#include "core/Limits.h"
#include "engine/Engine.h"
#include "engine/MapFramePreparation.h"
#include "render/CameraSystem.h"
#include "render/FramePasses.h"
#include "render/LightManager.h"
#include "render/PassLocations.h"
#include "render/ReflectionSystem.h"
#include "render/RenderFrame.h"
#include "render/RenderManager.h"
#include "render/UIQuad.h"
#include "render/UIResources.h"
#include "scene/PrefabIOHandler.h"
#include "scene/Component_Light.h"
#include "scene/Maps.h"
#include "scene/PrefabInstantiation.h"
#include "support/GlContext.h"
#include "support/RendererRun.h"

namespace {

constexpr int W = 160, H = 90;
constexpr double MeanTolerance = 2.0;
constexpr int PixelTolerance = 24;
constexpr double OutlierShare = 0.01;

const std::filesystem::path ReferenceDir = std::filesystem::path(ENGINE_TEST_DATA_DIR) / "render";

struct SampleMap {
    const char* name;    // the reference image's name
    const char* prefab;  // the map's prefab in "Game Assets"
};

// 8-bit RGB rows from the top, as image files store them.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

bool WriteReferences() {
    const char* value = std::getenv("ENGINE_WRITE_FRAME_REFERENCES");
    return value != nullptr && std::string(value) == "1";
}

Picture ReadScreen() {
    Picture picture{W, H, std::vector<unsigned char>(static_cast<std::size_t>(W) * H * 3)};
    std::vector<unsigned char> rows(picture.rgb.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    const std::size_t stride = static_cast<std::size_t>(W) * 3;
    for (int y = 0; y < H; ++y)
        std::copy_n(&rows[static_cast<std::size_t>(H - 1 - y) * stride], stride, &picture.rgb[y * stride]);
    return picture;
}

Picture ReadPicture(const std::filesystem::path& file) {
    Picture picture;
    int channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3);
    if (pixels == nullptr) return {};
    picture.rgb.assign(pixels, pixels + static_cast<std::size_t>(picture.width) * picture.height * 3);
    stbi_image_free(pixels);
    return picture;
}

// How far a frame lies from another: the mean absolute difference per channel, the share of pixels
// off by more than PixelTolerance on some channel, and the largest difference.
struct Difference {
    double mean = 0.0, share = 0.0;
    int largest = 0;
};

Difference Compare(const Picture& a, const Picture& b) {
    Difference d;
    double sum = 0.0;
    int outliers = 0;
    for (std::size_t p = 0; p + 2 < a.rgb.size() && p + 2 < b.rgb.size(); p += 3) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            const int diff = std::abs(static_cast<int>(a.rgb[p + c]) - static_cast<int>(b.rgb[p + c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        if (worst > PixelTolerance) ++outliers;
        d.largest = std::max(d.largest, worst);
    }
    d.mean = sum / static_cast<double>(a.rgb.size());
    d.share = static_cast<double>(outliers) / static_cast<double>(W * H);
    return d;
}

// Expects two pictures within the references' tolerance of each other; a failure names the map.
void ExpectWithinTolerance(const Picture& a, const Picture& b, const char* map) {
    const Difference d = Compare(a, b);
    EXPECT_LE(d.mean, MeanTolerance) << map << ": mean difference in levels";
    EXPECT_LE(d.share, OutlierShare) << map << ": share of pixels off by more than " << PixelTolerance
                                     << " levels (largest " << d.largest << ")";
}

class SampleMapFramesTest : public ::testing::TestWithParam<SampleMap> {
protected:
    // The sample game's assets, loaded once for every map.
    static void SetUpTestSuite() {
        if (!GlContext::Available()) return;
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(ENGINE_GAME_DIR);
        LoadAssetRootsNow();
        std::filesystem::current_path(previous);
    }
    static void TearDownTestSuite() {
        if (GlContext::Available()) ReleaseAssetStores();
    }

    // A fresh ECS, the renderer and the UI's resources (its shaders, fonts and textures).
    void SetUp() override {
        if (!GlContext::Available()) GTEST_SKIP() << "no GL 3.3 context";
        ResetClock();
        InitECS();
        StartRendererTargets(W, H);
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(ENGINE_GAME_DIR);
        InitUIResources();
        std::filesystem::current_path(previous);
        LoadUIAssets();
    }
    void TearDown() override {
        if (!GlContext::Available()) return;
        DeltaTime = 0.0f;
        FreeUIFonts();
        ReleaseUIQuadBuffer();
        BindEngineShaders(UIShaders, [](const std::string&) { return Corvath::AssetUUID{0}; });
        ShutdownECS();
        StopRendererTargets();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The map's frame as play draws it once its timers have all come round and its probes are baked.
    static Picture MapFrame(const char* prefab) {
        const auto map = GameAssetManager.Store<AssetTypes::Prefab>().FindUUIDByName(prefab);
        if (Instantiate(Corvath::AssetPointer<Prefab>(map), false) == NoEntity) return {};
        StartSystems();
        GetSystem<LightManager>()->RebuildLights();
        DeltaTime = 0.6f;
        const ReflectionSystem& probes = *GetSystem<ReflectionSystem>();
        for (int i = 0; i < 2 || (probes.Baking() && i < 100); ++i) {
            GetSystem<TransformManager>()->Update();
            GetSystem<CameraSystem>()->Update();
            GetSystem<RenderManager>()->Update();
            FrameSampleMap(H);
            RenderFrame();
        }
        return ReadScreen();
    }
};

TEST_P(SampleMapFramesTest, TheFrameMatchesItsReference) {
    const SampleMap& map = GetParam();
    const Picture frame = MapFrame(map.prefab);
    ASSERT_FALSE(frame.rgb.empty()) << map.prefab << " did not instantiate";
    const std::filesystem::path file = ReferenceDir / (std::string(map.name) + ".png");
    if (WriteReferences()) {
        std::filesystem::create_directories(ReferenceDir);
        ASSERT_NE(stbi_write_png(file.c_str(), W, H, 3, frame.rgb.data(), W * 3), 0) << file;
        return;
    }
    const Picture reference = ReadPicture(file);
    ASSERT_EQ(reference.width, W) << file << " (make it with ENGINE_WRITE_FRAME_REFERENCES=1)";
    ASSERT_EQ(reference.height, H) << file;

    ExpectWithinTolerance(frame, reference, map.name);
}

// A map's first frame against its second, loaded the way a map load loads it (its lights rebuilt,
// its frames prepared) after a map whose lights were out of view, at a few frames a second: the
// second frame comes 0.45 s of scaled time after the first, so the light recount, the probes'
// re-bake time and the spot lights' shadow time fall between them. Nothing in these maps moves
// without their scripts: the two frames show the same pixels, within the references' tolerance.
// (The first frames once drew the rebuilt lists' placeholder lights until the recount, no probe
// until half a second, and no light whose component took the slot of a culled one.)
TEST_P(SampleMapFramesTest, TheFirstFrameLooksLikeTheSecond) {
    const SampleMap& map = GetParam();
    // The map before: its lights out of view, culled by its last recount, then destroyed with it
    // (their slots of the component array keep the flag); no light counted LightRecountSeconds * 0.7
    // ago.
    std::vector<Entity> before;
    for (int i = 0; i < 8; ++i) {
        before.push_back(CreateEntity());
        AddComponent<Component_Light>(before.back()).culled = true;
    }
    for (const Entity e : before) RemoveEntity(e);
    DeltaTime = LightRecountSeconds * 0.7f;
    GetSystem<LightManager>()->Upkeep(nullptr);
    const auto prefab = GameAssetManager.Store<AssetTypes::Prefab>().FindUUIDByName(map.prefab);
    ASSERT_NE(Instantiate(Corvath::AssetPointer<Prefab>(prefab), false), NoEntity) << map.prefab;
    StartSystems();
    FrameSampleMap(H);
    GetSystem<LightManager>()->RebuildLights();
    PrepareFramesForMap();
    Picture frames[2];
    const float deltas[2] = {0.1f, 0.45f};
    for (int i = 0; i < 2; ++i) {
        DeltaTime = deltas[i];
        GetSystem<TransformManager>()->Update();
        GetSystem<CameraSystem>()->Update();
        GetSystem<RenderManager>()->Update();
        FrameSampleMap(H);
        RenderFrame();
        frames[i] = ReadScreen();
    }
    ExpectWithinTolerance(frames[0], frames[1], map.name);
}

// The builds of the table's rows made (each row's, for the link of its shader).
int MadeBuilds() {
    int made = 0;
    for (const PassLocations& row : GetSystem<RenderManager>()->passLocations)
        for (const PassLocations::Build& build : row.builds) made += build.made ? 1 : 0;
    return made;
}

// A frame whose rows' builds are not made draws with each row's general build and makes no other:
// it shows what the same frame shows once the map's builds are made.
TEST_P(SampleMapFramesTest, AFrameWithoutItsBuildsDrawsTheSameWithTheGeneralOnes) {
    const SampleMap& map = GetParam();
    const auto prefab = GameAssetManager.Store<AssetTypes::Prefab>().FindUUIDByName(map.prefab);
    ASSERT_NE(Instantiate(Corvath::AssetPointer<Prefab>(prefab), false), NoEntity) << map.prefab;
    StartSystems();
    GetSystem<LightManager>()->RebuildLights();
    PrepareMapScene();
    // Drawn as play draws a map whose builds nobody made: no frame makes builds, and no warm-up
    // first (a frame after an unprepared load does one).
    GetSystem<RenderManager>()->framesMakeBuilds = false;
    GetSystem<RenderManager>()->warmPassBuilds = false;
    const auto frame = [] {
        DeltaTime = 0.0f;
        GetSystem<TransformManager>()->Update();
        GetSystem<CameraSystem>()->Update();
        FrameSampleMap(H);
        RenderFrame();
        return ReadScreen();
    };
    const Picture general = frame();
    const int generalBuilds = MadeBuilds();
    const std::vector<FramePass>& table = FramePassTable();
    const std::vector<PassLocations>& rows = GetSystem<RenderManager>()->passLocations;
    for (std::size_t i = 0; i < table.size() && i < rows.size(); ++i) {
        if (table[i].builds.count == 0) continue;
        for (std::size_t b = 0; b < rows[i].builds.size(); ++b)
            EXPECT_TRUE(!rows[i].builds[b].made || static_cast<int>(b) == table[i].builds.general)
                << map.name << ": row " << table[i].name << " made its build " << b;
    }
    MakeMapBuilds(std::numeric_limits<int>::max());
    EXPECT_EQ(UnmadeMapBuilds(), 0u);
    EXPECT_GT(MadeBuilds(), generalBuilds);
    const Picture specialised = frame();
    ExpectWithinTolerance(general, specialised, map.name);
}

// The start-up's preparation of every map's frames leaves no entity, gives the game camera back as
// it was and no longer lets frames make builds; a map loaded after it finds every build it can need
// made.
TEST_P(SampleMapFramesTest, AfterTheStartUpsPreparationAMapsLoadFindsItsBuildsMade) {
    const SampleMap& map = GetParam();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(ENGINE_GAME_DIR);
    LoadMapSettings();
    std::filesystem::current_path(previous);
    const Vector3 cameraAt = Cameras.game->position;
    MapFramePreparation preparation;
    preparation.Begin();
    float done = 0.0f;
    for (int step = 0; step < 100000 && done < 1.0f; ++step) done = preparation.Step(0.05);
    ASSERT_TRUE(preparation.Done());
    EXPECT_EQ(FreeEntityCount(), Limits::MaxEntities);
    EXPECT_EQ(Cameras.game->position.z, cameraAt.z);
    EXPECT_FALSE(GetSystem<RenderManager>()->framesMakeBuilds);

    const auto prefab = GameAssetManager.Store<AssetTypes::Prefab>().FindUUIDByName(map.prefab);
    ASSERT_NE(Instantiate(Corvath::AssetPointer<Prefab>(prefab), false), NoEntity) << map.prefab;
    StartSystems();
    GetSystem<LightManager>()->RebuildLights();
    PrepareMapScene();
    EXPECT_EQ(UnmadeMapBuilds(), 0u) << map.name;
}

INSTANTIATE_TEST_SUITE_P(SampleMaps, SampleMapFramesTest,
                         ::testing::Values(SampleMap{"MainMenu", "Maps/MainMenu.pfb"}, SampleMap{"Intro", "Maps/Intro.pfb"},
                                           SampleMap{"Meadow", "Maps/Meadow.pfb"}, SampleMap{"Caverns", "Maps/Caverns.pfb"},
                                           SampleMap{"End", "Maps/End.pfb"}),
                         [](const ::testing::TestParamInfo<SampleMap>& info) { return std::string(info.param.name); });

} // namespace
