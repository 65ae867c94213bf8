/*
 * Plays short fixture sounds through an audio system that mixes into a loopback output, then
 * judges the result by the left and right levels measured there. Rendering moves the playback
 * clock: asking for 0.1 s of levels also plays 0.1 s of sound, so the order and length of the
 * renders decide which sounds have ended. Most tests share a fixture with a fresh system, start a
 * channel, change it or its group, render, and compare levels or handle state. The voice limit
 * test and the one without a device build their own systems, because they need other
 * configurations.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/audio/System.h"
#include "support/AudioMeter.h"

namespace {

using Echo::Channel;
using Echo::ChannelGroup;
using Echo::Sound;

// Every test gets its own system, so the listener, groups, volumes and running channels of one
// test cannot reach the next. A fatal failure in SetUp keeps the test body from running on an
// empty system.
class SystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        system_ = Echo::System::Create(LoopbackConfig());
        ASSERT_FALSE(system_.IsEmpty());
        ASSERT_EQ(system_.OutputSampleRate(), 44100);
    }
    Sound Load(const char* name, std::uint32_t mode) {
        std::string error;
        Sound s = system_.CreateSound(AudioFixture(name), mode, &error);
        // EXPECT is used because ASSERT needs a function returning void. A failed load is
        // therefore reported here, but the test goes on with an empty sound.
        EXPECT_FALSE(s.IsEmpty()) << name << ": " << error;
        return s;
    }
    Echo::System system_;
};

TEST_F(SystemTest, TwoDimensionalLevelFollowsChannelAndGroupVolume) {
    const Sound tone = Load("tone.wav", Echo::Mode2D | Echo::ModeLoopNormal);
    Channel reference = system_.PlaySound(tone, {}, false);
    // Serves as the yardstick: the later levels are divided by it, so the tone's own loudness
    // cancels out.
    const AudioLevels full = RenderLevels(system_, 0.1);
    EXPECT_GT(full.left, 0.1);
    EXPECT_NEAR(full.left, full.right, 0.01); // a mono 2D sound sits in the middle
    // Must stop before the next measurement, or its full level would be added to that of the quiet
    // channel.
    reference.Stop();

    const ChannelGroup group = system_.CreateChannelGroup("Sfx");
    Channel quiet = system_.PlaySound(tone, group, false);
    quiet.SetVolume(0.5f);
    group.SetVolume(0.5f);
    const AudioLevels level = RenderLevels(system_, 0.1);
    // Channel and group volume multiply: 0.5 * 0.5 = 0.25 of the full level.
    EXPECT_NEAR(level.left / full.left, 0.25, 0.02);
    EXPECT_NEAR(level.right / full.right, 0.25, 0.02);
    EXPECT_EQ(quiet.GetChannelGroup(), group);
    EXPECT_EQ(group.GetName(), "Sfx");
}

TEST_F(SystemTest, ThreeDimensionalSourcesPanAndFallOffWithDistance) {
    const Sound tone = Load("tone.wav", Echo::Mode3D | Echo::ModeLoopNormal);
    Echo::Attributes3D listener; // at the origin facing +z, up +y
    system_.SetListenerAttributes(listener);

    Channel channel = system_.PlaySound(tone, {}, false);
    // Facing +z with +y up puts +x on the listener's right, so a source two units along +x must be
    // louder there.
    channel.Set3DAttributes({2.0f, 0.0f, 0.0f}, {});
    const AudioLevels right = RenderLevels(system_, 0.1);
    EXPECT_GT(right.right, 2.0 * right.left);

    channel.Set3DAttributes({-2.0f, 0.0f, 0.0f}, {});
    const AudioLevels left = RenderLevels(system_, 0.1);
    EXPECT_GT(left.left, 2.0 * left.right);

    // Inverse distance from 1 unit: four times as far is a quarter of the level.
    channel.Set3DAttributes({0.0f, 0.0f, 2.0f}, {});
    RenderLevels(system_, 0.05); // let the gain settle
    const AudioLevels near = RenderLevels(system_, 0.1);
    channel.Set3DAttributes({0.0f, 0.0f, 8.0f}, {});
    // Moving the source changes the gain again, so this stretch is thrown away to keep the old
    // distance out of the measurement.
    RenderLevels(system_, 0.05);
    const AudioLevels far = RenderLevels(system_, 0.1);
    // Gain is 1/2 at two units and 1/8 at eight, and (1/8) / (1/2) = 0.25. Both sides are added up
    // so that panning plays no part in the comparison.
    EXPECT_NEAR(far.Sum() / near.Sum(), 0.25, 0.03);
}

TEST_F(SystemTest, ListenerOrientationDecidesTheSide) {
    const Sound tone = Load("tone.wav", Echo::Mode3D | Echo::ModeLoopNormal);
    Echo::Attributes3D turned;
    turned.forward = {0.0f, 0.0f, -1.0f}; // facing -z, so +x is on the left
    system_.SetListenerAttributes(turned);
    Channel channel = system_.PlaySound(tone, {}, false);
    channel.Set3DAttributes({2.0f, 0.0f, 0.0f}, {});
    const AudioLevels level = RenderLevels(system_, 0.1);
    // The same position was louder on the right when the listener faced +z, so the pan must follow
    // the orientation and not the world axes.
    EXPECT_GT(level.left, 2.0 * level.right);
}

TEST_F(SystemTest, LoopingPlaysOnWhileAOneShotEnds) {
    const Sound looping = Load("tone.wav", Echo::Mode2D | Echo::ModeLoopNormal);
    const Sound once = Load("left.wav", Echo::Mode2D | Echo::ModeLoopOff);
    Channel a = system_.PlaySound(looping, {}, false);
    Channel b = system_.PlaySound(once, {}, false);
    RenderLevels(system_, 2.0); // ten lengths
    system_.Update();
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_FALSE(b.IsPlaying());
    const AudioLevels after = RenderLevels(system_, 0.1);
    EXPECT_GT(after.left, 0.1);
    EXPECT_NEAR(after.left, after.right, 0.01); // only the looping middle tone is left
    EXPECT_EQ(system_.PlayingChannels(), 1);
}

TEST_F(SystemTest, LoopCountPlaysThatManyRepeats) {
    const Sound sound = Load("tone.wav", Echo::Mode2D | Echo::ModeLoopOff);
    // The count is the number of repeats after the first play, so 2 gives 1 + 2 = 3 plays of 0.2
    // s. It takes effect although the sound was created with looping off, and it is set before the
    // channel starts.
    sound.SetLoopCount(2); // three plays: 0.6 s
    EXPECT_EQ(sound.GetLoopCount(), 2);
    Channel c = system_.PlaySound(sound, {}, false);
    // At 0.55 s the third play is still running; the further 0.1 s below reaches 0.65 s, past the
    // end at 0.6 s.
    EXPECT_GT(RenderLevels(system_, 0.55).left, 0.1);
    EXPECT_TRUE(c.IsPlaying());
    RenderLevels(system_, 0.1);
    EXPECT_FALSE(c.IsPlaying());
    EXPECT_LT(RenderLevels(system_, 0.1).left, 1e-4);
}

TEST_F(SystemTest, StopAndGroupStopSilence) {
    const Sound tone = Load("tone.wav", Echo::Mode2D | Echo::ModeLoopNormal);
    const ChannelGroup group = system_.CreateChannelGroup("Music");
    Channel a = system_.PlaySound(tone, group, false);
    Channel b = system_.PlaySound(tone, group, false);
    Channel c = system_.PlaySound(tone, {}, false);
    EXPECT_TRUE(group.IsPlaying());
    // Stops both members of the group. The third channel was started with an empty group handle
    // and has to play on.
    group.Stop();
    EXPECT_FALSE(group.IsPlaying());
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FALSE(b.IsPlaying());
    EXPECT_TRUE(c.IsPlaying());
    c.Stop();
    EXPECT_LT(RenderLevels(system_, 0.1).Sum(), 1e-4);
}

TEST_F(SystemTest, PausedChannelsAreSilentButPlaying) {
    const Sound tone = Load("tone.wav", Echo::Mode2D);
    Channel c = system_.PlaySound(tone, {}, true);
    // Renders longer than the 0.2 s sound lasts. If paused time counted as played time, the
    // channel would have ended here.
    EXPECT_LT(RenderLevels(system_, 0.3).Sum(), 1e-4);
    EXPECT_TRUE(c.IsPlaying());
    EXPECT_TRUE(c.GetPaused());
    c.SetPaused(false);
    EXPECT_GT(RenderLevels(system_, 0.1).left, 0.1);
    c.SetPaused(true);
    EXPECT_LT(RenderLevels(system_, 0.3).Sum(), 1e-4);
    c.SetPaused(false);
    // 0.1 s was played before the second pause, so 0.1 s is left and this render runs past the
    // end.
    RenderLevels(system_, 0.2);
    EXPECT_FALSE(c.IsPlaying());

    // A paused start on a voice another channel used before.
    Channel again = system_.PlaySound(tone, {}, true);
    again.SetPaused(false);
    EXPECT_GT(RenderLevels(system_, 0.1).left, 0.1);
    again.Stop();
    Channel third = system_.PlaySound(tone, {}, true);
    third.SetPaused(false);
    EXPECT_TRUE(third.IsPlaying());
    EXPECT_GT(RenderLevels(system_, 0.1).left, 0.1);
}

TEST_F(SystemTest, DefaultFrequencyAndPriority) {
    const Sound slow = Load("tone22k.wav", Echo::Mode2D);
    // Both start at -1, a value neither default has, so the checks show that the call filled them
    // in.
    float frequency = -1.0f;
    int priority = -1;
    slow.GetDefaults(&frequency, &priority);
    EXPECT_EQ(frequency, 22050.0f);
    EXPECT_EQ(priority, 128);
    EXPECT_NEAR(slow.GetLengthSeconds(), 0.2f, 1e-4f);

    // Twice the file's rate plays the 0.2 s file in 0.1 s.
    slow.SetDefaults(44100.0f, 5);
    slow.GetDefaults(&frequency, &priority);
    EXPECT_EQ(frequency, 44100.0f);
    EXPECT_EQ(priority, 5);
    Channel c = system_.PlaySound(slow, {}, false);
    RenderLevels(system_, 0.12);
    EXPECT_FALSE(c.IsPlaying());

    // Unusable values change nothing.
    slow.SetDefaults(0.0f, 1);
    slow.SetDefaults(-5.0f, 1);
    // Here the priority is what spoils the pair, and the positive frequency of 1000 is not kept
    // either.
    slow.SetDefaults(1000.0f, 300);
    slow.GetDefaults(&frequency, &priority);
    EXPECT_EQ(frequency, 44100.0f);
    EXPECT_EQ(priority, 5);
}

TEST(SystemVoicesTest, TheLeastImportantOldestVoiceIsTaken) {
    Echo::OutputConfig config = LoopbackConfig();
    // The limit is part of the configuration and has to be set before the system is created.
    config.maxVoices = 2;
    Echo::System system = Echo::System::Create(config);
    const Sound low = system.CreateSound(AudioFixture("tone.wav"), Echo::ModeLoopNormal);
    const Sound high = system.CreateSound(AudioFixture("tone22k.wav"), Echo::ModeLoopNormal);
    // A lower number means more important: 0 outranks the default priority that the other sound
    // keeps.
    high.SetDefaults(22050.0f, 0);
    Channel important = system.PlaySound(high, {}, false);
    Channel first = system.PlaySound(low, {}, false);
    // Both voices are in use, so this third start has to take one. The important channel is the
    // older of the two and would be lost if age alone decided; priority is compared first, so the
    // other one ends.
    Channel second = system.PlaySound(low, {}, false);
    EXPECT_TRUE(important.IsPlaying());
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
}

// Every call on an empty, stale or released handle is harmless and answers its default.
TEST_F(SystemTest, EmptyStaleAndReleasedHandlesDoNothing) {
    const Sound tone = Load("tone.wav", Echo::Mode2D);
    Channel stopped = system_.PlaySound(tone, {}, false);
    stopped.Stop();
    const ChannelGroup group = system_.CreateChannelGroup("G");

    // Runs the same calls on a handle that never had a voice and on one whose voice was stopped.
    // The setters come first, so the getters also show that nothing was stored: the volume reads 0
    // even after being set to 1.
    for (const Channel& c : {Channel(), stopped}) {
        c.Stop();
        c.SetPaused(false);
        c.SetVolume(1.0f);
        c.Set3DAttributes({1, 2, 3}, {});
        EXPECT_FALSE(c.IsPlaying());
        EXPECT_FALSE(c.GetPaused());
        EXPECT_EQ(c.GetVolume(), 0.0f);
        EXPECT_TRUE(c.GetChannelGroup().IsEmpty());
    }
    EXPECT_TRUE(system_.PlaySound(Sound(), group, false).IsEmpty());
    ChannelGroup().SetVolume(0.5f);
    ChannelGroup().Stop();
    EXPECT_FALSE(ChannelGroup().IsPlaying());
    Sound().SetLoopCount(3);
    EXPECT_EQ(Sound().GetLoopCount(), 0);
    float frequency = 7.0f;
    // An empty sound leaves the output argument as it was, hence the 7 below, and a null pointer
    // is accepted for a value the caller does not want.
    Sound().GetDefaults(&frequency, nullptr);
    EXPECT_EQ(frequency, 7.0f);

    // Releases the sound behind the handle. The handle itself stays usable but now answers like an
    // empty one, with a length of 0.
    tone.Release();
    EXPECT_TRUE(system_.PlaySound(tone, {}, false).IsEmpty());
    EXPECT_EQ(tone.GetLengthSeconds(), 0.0f);

    // A sound of another system plays nowhere.
    Echo::System other = Echo::System::Create(LoopbackConfig());
    const Sound foreign = other.CreateSound(AudioFixture("tone.wav"), Echo::Mode2D);
    EXPECT_TRUE(system_.PlaySound(foreign, {}, false).IsEmpty());

    // After the system is released its handles do nothing, and neither does the system.
    Channel live = other.PlaySound(foreign, {}, false);
    other.Release();
    EXPECT_FALSE(live.IsPlaying());
    live.SetVolume(1.0f);
    EXPECT_TRUE(other.CreateSound(AudioFixture("tone.wav"), 0).IsEmpty());
    other.Update();
    Echo::System().Update();
}

TEST_F(SystemTest, NonFiniteValuesAreIgnored) {
    const Sound tone = Load("tone.wav", Echo::Mode3D | Echo::ModeLoopNormal);
    Channel c = system_.PlaySound(tone, {}, false);
    c.SetVolume(0.5f);
    // NaN is dropped and the earlier 0.5 stays, whereas the finite -1 further down is accepted and
    // clamped to 0.
    c.SetVolume(std::nanf(""));
    EXPECT_EQ(c.GetVolume(), 0.5f);
    c.SetVolume(-1.0f);
    EXPECT_EQ(c.GetVolume(), 0.0f);
    c.Set3DAttributes({INFINITY, 0, 0}, {});
    Echo::Attributes3D bad;
    bad.position.x = NAN;
    system_.SetListenerAttributes(bad);
    // A single NaN coordinate is enough for the listener to keep its earlier position at the
    // origin.
    EXPECT_EQ(system_.GetListenerAttributes().position.x, 0.0f);
}

TEST_F(SystemTest, UnreadableFilesGiveEmptySoundsWithTheReason) {
    std::string error;
    EXPECT_TRUE(system_.CreateSound(AudioFixture("broken.wav"), 0, &error).IsEmpty());
    EXPECT_FALSE(error.empty());
}

// Without a device the system mixes nothing audible but keeps time, so sounds still end.
TEST(SystemSilentTest, WithoutADeviceSoundsStillEnd) {
    Echo::System system = Echo::System::Create();
    ASSERT_FALSE(system.IsEmpty());
    // Creating the system without a configuration may open a real device, and then this case
    // cannot be tested.
    if (system.HasDevice()) GTEST_SKIP() << "a playback device is present";
    const Sound tone = system.CreateSound(AudioFixture("tone.wav"), Echo::Mode3D);
    ASSERT_FALSE(tone.IsEmpty());
    Channel c = system.PlaySound(tone, {}, false);
    EXPECT_TRUE(c.IsPlaying());
    const double start = system.AudioTime();
    // Waits on the system's own clock, not on wall time, until it has moved 0.3 s, which is past
    // the end of the 0.2 s tone.
    while (system.AudioTime() - start < 0.3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        system.Update();
    }
    EXPECT_FALSE(c.IsPlaying());
}

} // namespace
