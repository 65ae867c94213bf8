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
#include <string>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "ecs/TransformManager.h"
#include "engine/Engine.h"
#include "render/CameraSystem.h"
#include "render/LightManager.h"
#include "render/RenderFrame.h"
#include "render/RenderManager.h"
#include "render/UIQuad.h"
#include "render/UIResources.h"
#include "scene/PrefabIOHandler.h"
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

    // The map's frame as play draws it once its timers have all come round.
    static Picture MapFrame(const char* prefab) {
        const auto map = GameAssetManager.Store<AssetTypes::Prefab>().FindUUIDByName(prefab);
        if (Instantiate(Corvath::AssetPointer<Prefab>(map), false) == NoEntity) return {};
        StartSystems();
        GetSystem<LightManager>()->RebuildLights();
        DeltaTime = 0.6f;
        for (int i = 0; i < 2; ++i) {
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

    double sum = 0.0;
    int outliers = 0, largest = 0;
    for (std::size_t p = 0; p < frame.rgb.size(); p += 3) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            const int d = std::abs(static_cast<int>(frame.rgb[p + c]) - static_cast<int>(reference.rgb[p + c]));
            sum += d;
            worst = std::max(worst, d);
        }
        if (worst > PixelTolerance) ++outliers;
        largest = std::max(largest, worst);
    }
    const double mean = sum / static_cast<double>(frame.rgb.size());
    const double share = static_cast<double>(outliers) / static_cast<double>(W * H);
    EXPECT_LE(mean, MeanTolerance) << map.name << ": mean difference in levels";
    EXPECT_LE(share, OutlierShare) << map.name << ": share of pixels off by more than " << PixelTolerance
                                   << " levels (largest " << largest << ")";
}

INSTANTIATE_TEST_SUITE_P(SampleMaps, SampleMapFramesTest,
                         ::testing::Values(SampleMap{"MainMenu", "Maps/MainMenu.pfb"}, SampleMap{"Intro", "Maps/Intro.pfb"},
                                           SampleMap{"Meadow", "Maps/Meadow.pfb"}, SampleMap{"Caverns", "Maps/Caverns.pfb"},
                                           SampleMap{"End", "Maps/End.pfb"}),
                         [](const ::testing::TestParamInfo<SampleMap>& info) { return std::string(info.param.name); });

} // namespace
