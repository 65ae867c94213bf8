// The natives of the C# class Audio, called from a script and heard through the loopback output.
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "scripting/ScriptTestSupport.h"
#include "engine/AssetRoots.h"
#include "ecs/Component_Transform.h"
#include "scripting/mono/ScriptString.h"
#include "support/AudioManagerFixture.h"
#include "support/JsonText.h"

namespace {

constexpr Corvath::AssetUUID ToneId = 9100;
constexpr const char* Tone = "Audio/tone.wav";

constexpr const char* Bank = R"({"events": [
  {"path": "event:/Music", "sound": "Audio/tone.wav", "loop": true, "fadeOut": 0.2,
   "parameters": [{"name": "Level", "min": 0, "max": 1, "default": 1, "volume": [0, 1]}]}]})";

// Each wraps one AudioApi method; strings may be null (nullptr).
MonoString* Str(const char* text) { return text ? ToMonoString(text) : nullptr; }
void OneShot(const char* clip) { CallStatic("AudioApi", "OneShot", {Str(clip)}); }
void Sfx(Entity e, const char* group, float volume, const char* channelGroup, bool stopFirst) {
    MonoBoolean stop = stopFirst;
    CallStatic("AudioApi", "Sfx", {&e, Str(group), &volume, Str(channelGroup), &stop});
}
int Create(const char* path, bool play) {
    MonoBoolean p = play;
    return Unbox<int>(CallStatic("AudioApi", "Create", {Str(path), &p}), -1);
}
void WithHandle(const char* method, int handle) { CallStatic("AudioApi", method, {&handle}); }
void Param(int handle, const char* name, float value) { CallStatic("AudioApi", "Param", {&handle, Str(name), &value}); }
void Ramp(int handle, const char* name, float from, float to, float seconds) {
    CallStatic("AudioApi", "Ramp", {&handle, Str(name), &from, &to, &seconds});
}
void Volume(float v) { CallStatic("AudioApi", "Volume", {&v}); }
void Music(const char* clip) { CallStatic("AudioApi", "Music", {Str(clip)}); }

class AudioCallsTest : public AudioManagerTest {
protected:
    void SetUp() override {
        AudioManagerTest::SetUp();
        LoadTestScripts();
        // A looping 2D tone, named "Audio/tone.wav" among the game's clips; the events of the bank
        // play the same file.
        const std::filesystem::path root = dir_ / "Game Assets";
        std::filesystem::create_directories(root / "Audio");
        std::filesystem::copy_file(AudioFixture("tone.wav"), root / Tone);
        Corvath::WriteSidecar(root / Tone, ToneId, Meta(false, -1));
        GameAssetManager.Store<AudioClip>().LoadNow(root, Tone);
        dir_.Write("Game Assets/Main.bank", Bank);
        manager_->StudioSystem().LoadBankFile((root / "Main.bank").string());
        manager_->LoadSettings(ParseJsonText(R"({"AudioManager": {"allSfx": [{"key": "Hum", "value": [9100]}]}})"));
        reference_ = ReferenceLevel();
    }
    void TearDown() override {
        GameAssetManager.Store<AudioClip>().Clear();
        AudioManagerTest::TearDown();
    }

    // The mean left level over 0.1 s as a fraction of the plain tone at gain 1.
    double Level() { return Run(0.1).left / reference_; }

    static Entity MakeEntity() {
        const Entity e = CreateEntity();
        AddComponent<Component_Transform>(e);
        return e;
    }

    double reference_ = 1.0;
};

TEST_F(AudioCallsTest, AClipPlayedFromCSharpIsHeard) {
    OneShot(Tone);
    // play volume 1 * master 0.5 * clip 1, in "DefaultSfx" at 1 * master 0.5
    EXPECT_NEAR(Level(), 0.25, 0.01);
    CallStatic("AudioApi", "StopAll");
    EXPECT_LT(Level(), 1e-4);
}

TEST_F(AudioCallsTest, VolumeAndGroupCallsChangeTheLevel) {
    const Entity e = MakeEntity();
    Sfx(e, "Hum", 0.5f, "Quiet", false);  // a new group at 1 * master
    ASSERT_EQ(manager_->ChannelGroups().count("Quiet"), 1u);
    EXPECT_NEAR(Level(), 0.5 * 0.5 * 0.5, 0.01);

    Volume(2.0f);  // every group at 2 * master
    Run(0.05);     // group volumes ramp
    EXPECT_NEAR(Level(), 0.5 * 0.5 * 1.0, 0.01);

    // Stopping the group first leaves only the new sound; without it the two add up.
    Sfx(e, "Hum", 0.5f, "Quiet", true);
    EXPECT_NEAR(Level(), 0.5 * 0.5 * 1.0, 0.01);
    Sfx(e, "Hum", 0.5f, "Quiet", false);
    EXPECT_NEAR(Level(), 2 * 0.5 * 0.5 * 1.0, 0.02);

    // A group made after the volume call starts at its own volume.
    CallStatic("AudioApi", "StopAll");
    Sfx(e, "Hum", 1.0f, "Later", false);
    EXPECT_NEAR(Level(), 1.0 * 0.5 * 0.5, 0.01);
}

TEST_F(AudioCallsTest, AnEventIsStartedChangedAndStoppedFromCSharp) {
    const int music = Create("/Music", false);
    EXPECT_EQ(music, 0);
    EXPECT_LT(Level(), 1e-4);  // paused until played
    WithHandle("Play", music);
    const double full = Level();
    EXPECT_GT(full, 0.1);

    Param(music, "Level", 0.25f);
    Run(0.02);  // the mixer smooths the step
    EXPECT_NEAR(Level() / full, 0.25, 0.03);

    WithHandle("Pause", music);
    Run(0.02);
    EXPECT_LT(Level(), 1e-4);
    WithHandle("Play", music);
    Run(0.02);
    EXPECT_NEAR(Level() / full, 0.25, 0.03);

    // A ramp from C# moves the parameter over its seconds.
    Ramp(music, "Level", 0.0f, 1.0f, 0.5f);
    const double early = Run(0.1, true).left / reference_;
    const double later = Run(0.2, true).left / reference_;
    EXPECT_LT(early, 0.3 * full);
    EXPECT_GT(later, early * 1.5);
    Run(0.3, true);
    EXPECT_NEAR(Level() / full, 1.0, 0.03);

    WithHandle("Release", music);  // fades out over 0.2 s
    Run(0.25);
    EXPECT_LT(Level(), 1e-4);
}

TEST_F(AudioCallsTest, EventHandlesCountOnAfterAReleaseAndRestartAfterStopAll) {
    EXPECT_EQ(CallStaticInt("AudioApi", "HandleNumbering"), 123);  // 0, 1, 2, then 3
    CallStatic("AudioApi", "StopAll");
    EXPECT_EQ(Create("/Music", true), 0);
}

TEST_F(AudioCallsTest, MusicPlayedTwiceKeepsTheFirstAfterStop) {
    Music(Tone);
    Music(Tone);
    CallStatic("AudioApi", "StopMusic");
    // Only the group's volume applies to music: 1 * master.
    EXPECT_NEAR(Level(), 0.5, 0.02);
    CallStatic("AudioApi", "StopAll");
    EXPECT_LT(Level(), 1e-4);
}

// Each row is one call with bad input; none may change what plays, the event list or the groups.
TEST_F(AudioCallsTest, BadInputDoesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Entity e = MakeEntity();
    const Entity dead = CreateEntity();
    RemoveEntity(dead);
    const int music = Create("/Music", true);

    struct Row {
        const char* what;
        std::function<void()> call;
    };
    const Row rows[] = {
        {"unknown clip", [&] { OneShot("Audio/none.wav"); }},
        {"null clip", [&] { OneShot(nullptr); }},
        {"unknown sound group", [&] { Sfx(e, "Nope", 1.0f, "", false); }},
        {"null sound group", [&] { Sfx(e, nullptr, 1.0f, nullptr, false); }},
        {"dead entity", [&] { Sfx(dead, "Hum", 1.0f, "", false); }},
        {"entity out of range", [&] { Sfx(Limits::MaxEntities, "Hum", 1.0f, "", false); }},
        {"entity far out of range", [&] { Sfx(0xFFFFFFFFu, "Hum", 1.0f, "", false); }},
        {"NaN sfx volume", [&] { Sfx(e, "Hum", nan, "", false); }},
        {"infinite sfx volume", [&] { Sfx(e, "Hum", inf, "", false); }},
        {"release -1", [&] { WithHandle("Release", -1); }},
        {"release past the end", [&] { WithHandle("Release", 1); }},
        {"play past the end", [&] { WithHandle("Play", 7); }},
        {"pause -1", [&] { WithHandle("Pause", -1); }},
        {"pause far out", [&] { WithHandle("Pause", std::numeric_limits<int>::min()); }},
        {"parameter of a bad handle", [&] { Param(5, "Level", 0.0f); }},
        {"unknown parameter", [&] { Param(music, "Pitch", 0.0f); }},
        {"null parameter name", [&] { Param(music, nullptr, 0.0f); }},
        {"NaN parameter", [&] { Param(music, "Level", nan); }},
        {"infinite parameter", [&] { Param(music, "Level", -inf); }},
        {"ramp with NaN", [&] { Ramp(music, "Level", nan, 0.0f, 1.0f); }},
        {"ramp to infinity", [&] { Ramp(music, "Level", 1.0f, inf, 1.0f); }},
        {"ramp for ever", [&] { Ramp(music, "Level", 1.0f, 0.0f, inf); }},
        {"NaN volume", [&] { Volume(nan); }},
        {"infinite volume", [&] { Volume(inf); }},
        {"unknown music", [&] { Music("none.ogg"); }},
        {"null music", [&] { Music(nullptr); }},
    };
    const double before = Level();
    ASSERT_GT(before, 0.1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.call();
        manager_->ApplyParameterRamps();
        EXPECT_NEAR(Level() / before, 1.0, 0.02);
        EXPECT_EQ(manager_->Events().size(), 1u);
        EXPECT_TRUE(manager_->ParameterRamps().empty());
        EXPECT_EQ(manager_->ChannelGroups().size(), 1u);
        EXPECT_FLOAT_EQ(manager_->ChannelGroups().at("DefaultSfx").GetVolume(), 0.5f);
        EXPECT_TRUE(manager_->BackgroundMusicChannel().IsEmpty());
    }
}

// Without an audio manager the calls make one on the default output (silent without a device).
TEST_F(AudioCallsTest, EveryCallWorksWithTheDefaultOutput) {
    AudioManager::DestroyInstance();
    const Entity e = MakeEntity();
    OneShot(Tone);
    Sfx(e, "Hum", 1.0f, "", false);
    const int handle = Create("/Music", true);
    EXPECT_EQ(handle, 0);
    WithHandle("Pause", handle);
    WithHandle("Play", handle);
    Param(handle, "Level", 0.5f);
    Ramp(handle, "Level", 0.0f, 1.0f, 1.0f);
    Volume(0.5f);
    Music(Tone);
    CallStatic("AudioApi", "StopMusic");
    WithHandle("Release", handle);
    CallStatic("AudioApi", "StopAll");
    ASSERT_NE(AudioManager::GetInstance(), nullptr);
    EXPECT_TRUE(AudioManager::GetInstance()->Events().empty());
}

} // namespace
