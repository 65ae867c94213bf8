/*
 * Lays out an asset folder on disk, loads it through the asset managers and plays the result in
 * three ways: a clip handle found by path, an event from a loaded bank, and a sound group whose
 * settings hold the clip's id. Loudness is measured on rendered output and divided by a reference
 * level, so the checks cover the path from file to mixer. The files must be in place before the
 * roots are loaded, and the stores are released before the audio manager is torn down.
 */
#include <gtest/gtest.h>

#include "support/AssetRootsLoad.h"
#include "support/AudioManagerFixture.h"

namespace {

// The game's own road: clips and banks in "Game Assets" load on the worker pool, then play by
// name, by id from the editor settings, and by event path.
class AudioAssetsTest : public AudioManagerTest {
protected:
    void SetUp() override {
        AudioManagerTest::SetUp();
        std::filesystem::create_directories(dir_ / "Engine Assets");
        std::filesystem::create_directories(dir_ / "Game Assets/Sounds");
        std::filesystem::copy_file(AudioFixture("tone.wav"), dir_ / "Game Assets/Sounds/tone.wav");
        std::filesystem::copy_file(AudioFixture("tone.mp3"), dir_ / "Game Assets/Sounds/hit.mp3");
        // The sidecar fixes the id that the settings refer to later. The clip loops without end at
        // half volume.
        dir_.Write("Game Assets/Sounds/tone.wav.smeta",
                   R"({"uuid": 9000000001, "data": {"loopCount": -1, "volume": 0.5}})");
        dir_.Write("Game Assets/Banks/Main.bank",
                   R"({"events": [{"path": "event:/Ambience", "sound": "Sounds/tone.wav", "loop": true}]})");
        LoadAssetRootsNow();
    }
    void TearDown() override {
        // The asset managers outlive a test, so their stores and folder trees are emptied here, or
        // the next test would find these entries.
        ReleaseAssetStores();
        GameAssetManager.folderTree.entries.clear();
        EngineAssetManager.folderTree.entries.clear();
        AudioManagerTest::TearDown();
    }
};

TEST_F(AudioAssetsTest, LoadedClipsAndBanksPlay) {
    const ClipHandle tone("Sounds/tone.wav");
    ASSERT_TRUE(tone.IsBound());
    EXPECT_EQ(tone.GetUUID(), 9000000001u);
    EXPECT_EQ(tone.GetAsset()->loopCount, -1);
    // A file without a sidecar still loads and can be found by its path.
    EXPECT_TRUE(ClipHandle("Sounds/hit.mp3").IsBound());
    EXPECT_EQ(GameAssetManager.Store<AudioBank>().assets.size(), 1u);

    const double reference = ReferenceLevel();
    manager_->PlayClip(tone, "DefaultSfx", {}, {}, 1.0f, false);
    RenderLevels(manager_->CoreSystem(), 1.0); // loops on
    // Play volume 1 times master 0.5, clip 0.5 and group 0.5 gives 0.125 of the reference.
    EXPECT_NEAR(RenderLevels(manager_->CoreSystem(), 0.1).left / reference, 0.5 * 0.5 * 0.5, 0.01);
    manager_->StopAll();

    const std::int32_t ambience = manager_->CreateEvent("/Ambience", true);
    EXPECT_EQ(manager_->Events()[static_cast<std::size_t>(ambience)].description.GetPath(), "event:/Ambience");
    // The event plays at the full reference level: the sidecar's 0.5 and the master volume do not
    // lower it.
    EXPECT_NEAR(Run(0.1).left / reference, 1.0, 0.02);
    manager_->StopAll();

    Json::Value settings;
    settings["AudioManager"]["allSfx"][0]["key"] = "Loop";
    settings["AudioManager"]["allSfx"][0]["value"][0] = Json::UInt64(9000000001u);
    manager_->LoadSettings(settings);
    // The entity has no transform. The clip is 2D, so it needs no position.
    manager_->PlaySfxFromGroup(CreateEntity(), "Loop", 1.0f, "", false);
    Run(0.02);
    EXPECT_NEAR(Run(0.1).left / reference, 0.5 * 0.5 * 0.5, 0.01);
}

} // namespace
