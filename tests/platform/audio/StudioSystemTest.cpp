/*
 * Drives the event layer from bank file to rendered sound: a bank is loaded, an event is looked up
 * by path, an instance is made from it, and the level of the rendered output is measured. Run
 * moves time forward for both the mixer and the studio, so seeks, fades and stops show up only
 * after it is called. Later tests cover empty handles, files that are not banks, and paths or
 * slots that are used again after an unload.
 */
#include <gtest/gtest.h>

#include "platform/audio/StudioSystem.h"
#include "support/AudioMeter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using Echo::EventDescription;
using Echo::EventInstance;
using Echo::PlaybackState;

// Four of the six entries become events. The path without the "event:/" start and the volume given
// as text are dropped, while an entry with no sound, or with a sound file that does not exist, is
// kept.
constexpr const char* kBank = R"({
  "events": [
    { "path": "event:/Tone", "sound": "tone.wav", "loop": true, "volume": 0.5, "fadeOut": 0.4,
      "parameters": [ { "name": "Level", "min": 0, "max": 2, "default": 0, "seekSpeed": 4,
                        "volume": [0.0, 1.0] } ] },
    { "path": "event:/Once", "sound": "tone.wav" },
    { "path": "event:/Silent" },
    { "path": "not-an-event", "sound": "tone.wav" },
    { "path": "event:/BadVolume", "volume": "loud" },
    { "path": "event:/MissingSound", "sound": "nowhere.wav" }
  ]
})";

class StudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        studio_ = Echo::StudioSystem::Create(LoopbackConfig(), std::string(ENGINE_TEST_DATA_DIR) + "/audio");
        bank_ = studio_.LoadBankFile(dir_.Write("Audio/Main.bank", kBank).string());
    }
    // Renders in 10 ms steps, running the studio's update between them, and answers the level.
    AudioLevels Run(double seconds) {
        AudioLevels sum;
        // Adding 0.5 rounds to the nearest step count. A quotient such as 0.05 / 0.01 may land
        // just below 5, and the cast alone would then drop a step.
        const int steps = static_cast<int>(seconds / 0.01 + 0.5);
        for (int i = 0; i < steps; ++i) {
            const AudioLevels l = RenderLevels(Core(), 0.01);
            // Dividing each step's level by the number of steps makes the sum a mean, so runs of
            // different lengths can be compared.
            sum.left += l.left / steps;
            sum.right += l.right / steps;
            studio_.Update();
            Core().Update();
        }
        return sum;
    }
    const Echo::System& Core() { return studio_.GetCoreSystem(); }

    // Declared first and so destroyed last: the bank files stay on disk until the bank and studio
    // handles are gone.
    TempDir dir_;
    Echo::StudioSystem studio_;
    Echo::Bank bank_;
};

TEST_F(StudioSystemTest, BankListsItsUsableEventsInFileOrder) {
    EXPECT_EQ(bank_.GetEventCount(), 4);
    EventDescription list[50];
    int count = -1;
    // The list is limited to 2, so count reports how many were written, not the 4 the bank holds.
    // Starting it at -1 shows that the call sets it.
    bank_.GetEventList(list, 2, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(list[0].GetPath(), "event:/Tone");
    EXPECT_EQ(list[1].GetPath(), "event:/Once");
    EXPECT_TRUE(list[0].IsLooping());
    EXPECT_EQ(studio_.GetEvent("event:/MissingSound").GetPath(), "event:/MissingSound");
    EXPECT_TRUE(studio_.GetEvent("event:/BadVolume").IsEmpty());
    EXPECT_TRUE(studio_.GetEvent("event:/Nothing").IsEmpty());
    EXPECT_TRUE(studio_.GetEvent("not-an-event").IsEmpty());
}

TEST_F(StudioSystemTest, ParameterChangesApproachAtTheirSeekSpeed) {
    EventInstance tone = studio_.GetEvent("event:/Tone").CreateInstance();
    Echo::ParameterDescription level;
    ASSERT_TRUE(tone.GetDescription().GetParameterDescriptionByName("Level", &level));
    EXPECT_EQ(level.maximum, 2.0f);
    EXPECT_EQ(level.seekSpeed, 4.0f);
    tone.Start();
    EXPECT_LT(Run(0.05).left, 1e-4); // gain 0 at the minimum

    tone.SetParameterByID(level.id, 2.0f); // seeks 4 per second: half a second to the top
    // In 0.2 s the value climbs 0.8 of the way to 2, which is a gain of 0.4 at the end and about
    // 0.2 on average. That is well below 0.7 of the top level but clearly more than silence.
    const AudioLevels rising = Run(0.2);
    // Brings the total to 0.6 s, past the half second the seek needs, so the next reading is the
    // full level.
    Run(0.4);
    const AudioLevels top = Run(0.1);
    EXPECT_GT(rising.left, 0.01);
    EXPECT_LT(rising.left, 0.7 * top.left);
    EXPECT_FLOAT_EQ(tone.GetParameterByID(level.id), 2.0f);

    tone.SetParameterByID(level.id, 1.0f, true); // jumps
    EXPECT_FLOAT_EQ(tone.GetParameterByID(level.id), 1.0f);
    // The value 1 lies halfway through the range 0 to 2, and the volume curve runs from 0 to 1, so
    // the gain is one half.
    EXPECT_NEAR(Run(0.1).left / top.left, 0.5, 0.05);

    tone.SetParameterByName("Level", 99.0f, true); // clamped to the range
    EXPECT_FLOAT_EQ(tone.GetParameterByID(level.id), 2.0f);
    tone.SetVolume(0.5f);
    // The parameter is back at its maximum, so the halving now comes from the instance's own
    // volume.
    EXPECT_NEAR(Run(0.1).left / top.left, 0.5, 0.05);
}

TEST_F(StudioSystemTest, StopFadesOutOrCutsAndReleaseFreesTheInstance) {
    EventInstance tone = studio_.GetEvent("event:/Tone").CreateInstance();
    // The last argument skips the seek. Otherwise the rise from 0 would lower the full level that
    // the fade is measured against.
    tone.SetParameterByName("Level", 2.0f, true);
    tone.Start();
    const AudioLevels full = Run(0.1);
    ASSERT_GT(full.left, 0.05);
    tone.Stop(Echo::StopMode::AllowFadeOut); // 0.4 s
    EXPECT_EQ(tone.GetPlaybackState(), PlaybackState::Stopping);
    // Covers the first half of the 0.4 s fade. A straight fade would average about 0.75 of the
    // full level here, inside the wide limits below.
    const AudioLevels fading = Run(0.2);
    EXPECT_LT(fading.left, 0.9 * full.left);
    EXPECT_GT(fading.left, 0.2 * full.left);
    // Takes the fade to 0.45 s, just past its end.
    Run(0.25);
    EXPECT_EQ(tone.GetPlaybackState(), PlaybackState::Stopped);
    EXPECT_LT(Run(0.05).left, 1e-4);

    tone.Start();
    // A stopped instance can start again, and the gain of the finished fade must not carry over to
    // it.
    EXPECT_GT(Run(0.05).left, 0.05);
    tone.Stop(Echo::StopMode::Immediate);
    EXPECT_LT(Run(0.05).left, 1e-4);

    tone.Start();
    tone.Stop(Echo::StopMode::AllowFadeOut);
    tone.Release(); // goes once the fade is over
    // The handle does not become empty on release. The instance lives on until its fade ends, and
    // afterwards the same handle reads as stopped.
    EXPECT_FALSE(tone.IsEmpty());
    Run(0.5);
    EXPECT_EQ(tone.GetPlaybackState(), PlaybackState::Stopped);
    tone.Start(); // stale now
    EXPECT_LT(Run(0.05).left, 1e-4);
}

TEST_F(StudioSystemTest, PausedInstancesStaySilentUntilUnpaused) {
    EventInstance once = studio_.GetEvent("event:/Once").CreateInstance();
    once.Start();
    once.SetPaused(true);
    // Longer than the 0.2 s tone, so the sound would have ended by now if pausing only muted it.
    // It still counts as playing and is heard after the unpause.
    EXPECT_LT(Run(0.3).left, 1e-4);
    EXPECT_EQ(once.GetPlaybackState(), PlaybackState::Playing);
    once.SetPaused(false);
    EXPECT_GT(Run(0.1).left, 0.05);
    // Together with the 0.1 s above this passes the end of the tone, and the event does not loop,
    // so it stops by itself.
    Run(0.2);
    EXPECT_EQ(once.GetPlaybackState(), PlaybackState::Stopped);
}

TEST_F(StudioSystemTest, EmptyAndUnknownEventsAreHarmless) {
    const EventDescription unknown = studio_.GetEvent("event:/Unknown");
    EventInstance none = unknown.CreateInstance();
    Echo::ParameterDescription p;
    // Filled in beforehand to show that a failed lookup leaves the caller's description as it was.
    p.name = "kept";
    EXPECT_FALSE(unknown.GetParameterDescriptionByName("Level", &p));
    EXPECT_EQ(p.name, "kept");
    // From here to Release, each call goes to an instance made from an event that was not found,
    // and each must do nothing.
    none.Start();
    none.SetPaused(false);
    none.SetVolume(1.0f);
    none.SetParameterByID(p.id, 1.0f);
    none.SetProperty(Echo::EventProperty::ScheduleDelay, 0.1f);
    none.Stop(Echo::StopMode::Immediate);
    none.Release();
    EXPECT_EQ(none.GetPlaybackState(), PlaybackState::Stopped);

    // A parameter id of another event does nothing.
    Echo::ParameterDescription level;
    ASSERT_TRUE(studio_.GetEvent("event:/Tone").GetParameterDescriptionByName("Level", &level));
    EventInstance once = studio_.GetEvent("event:/Once").CreateInstance();
    once.SetParameterByID(level.id, 1.0f);
    // The "Once" event has no parameters, so the id from "Tone" sets nothing and reads back as 0.
    EXPECT_EQ(once.GetParameterByID(level.id), 0.0f);

    // Events without a usable sound start and stop without sound.
    EventInstance silent = studio_.GetEvent("event:/MissingSound").CreateInstance();
    silent.Start();
    EXPECT_LT(Run(0.05).left, 1e-4);
    EXPECT_EQ(silent.GetPlaybackState(), PlaybackState::Stopped);
}

TEST_F(StudioSystemTest, PropertiesAreKept) {
    EventInstance tone = studio_.GetEvent("event:/Tone").CreateInstance();
    tone.SetProperty(Echo::EventProperty::ScheduleDelay, 0.1f);
    EXPECT_FLOAT_EQ(tone.GetProperty(Echo::EventProperty::ScheduleDelay), 0.1f);
    // A value outside the known properties is not stored, so reading it back gives 0.
    tone.SetProperty(static_cast<Echo::EventProperty>(17), 1.0f);
    EXPECT_EQ(tone.GetProperty(static_cast<Echo::EventProperty>(17)), 0.0f);
}

TEST_F(StudioSystemTest, FilesThatAreNotBanksLoadEmpty) {
    const std::vector<std::string> files = {
        dir_.Write("a.bank", "RIFF\x01\x02 binary bank").string(),
        dir_.Write("b.bank", "[1, 2, 3]").string(),
        dir_.Write("c.bank", R"({"events": {"path": "event:/X"}})").string(),
        (dir_ / "missing.bank").string(),
    };
    for (const std::string& file : files) {
        // Made anew for each file, so the message can only come from this load.
        LogCapture capture;
        const Echo::Bank bank = studio_.LoadBankFile(file);
        const std::string message = capture.Text();
        // A failed load still gives a bank handle that is not empty. Success has to be judged by
        // the event count or the log.
        EXPECT_FALSE(bank.IsEmpty()) << file;
        EXPECT_EQ(bank.GetEventCount(), 0) << file;
        EXPECT_NE(message.find(file), std::string::npos) << message;
    }
}

TEST_F(StudioSystemTest, ALaterBankCannotTakeALoadedPath) {
    LogCapture capture;
    const Echo::Bank again = studio_.LoadBankFile(dir_.Write("Again.bank", kBank).string());
    const std::string message = capture.Text();
    // Each usable path in the file is already held by the bank from SetUp, so the second bank ends
    // up with none of them.
    EXPECT_EQ(again.GetEventCount(), 0);
    EXPECT_NE(message.find("event:/Tone"), std::string::npos);

    // Unloading frees the paths, and the same text then loads with all four events.
    bank_.Unload();
    EXPECT_TRUE(studio_.GetEvent("event:/Tone").IsEmpty());
    const Echo::Bank reloaded = studio_.LoadBankFile(dir_.Write("Reloaded.bank", kBank).string());
    EXPECT_EQ(reloaded.GetEventCount(), 4);
}

TEST_F(StudioSystemTest, IdsOfAnUnloadedEventNameNothingInItsReusedSlot) {
    // Clears the fixture's events first, so that the two small banks below can follow each other
    // in the same slot.
    bank_.Unload();
    const std::string one = R"({"events": [{"path": "event:/One", "parameters": [{"name": "P"}]}]})";
    const Echo::Bank first = studio_.LoadBankFile(dir_.Write("First.bank", one).string());
    Echo::ParameterDescription old;
    ASSERT_TRUE(studio_.GetEvent("event:/One").GetParameterDescriptionByName("P", &old));
    EventInstance oldInstance = studio_.GetEvent("event:/One").CreateInstance();
    first.Unload();
    // The instance handle outlives its event, but the description it leads to is now empty.
    EXPECT_TRUE(oldInstance.GetDescription().IsEmpty());

    studio_.LoadBankFile(dir_.Write("Second.bank", one).string());
    EventInstance instance = studio_.GetEvent("event:/One").CreateInstance();
    Echo::ParameterDescription now;
    ASSERT_TRUE(instance.GetDescription().GetParameterDescriptionByName("P", &now));
    EXPECT_EQ(now.id.description, old.id.description); // the same slot
    // The old id points at the right slot but belongs to the unloaded event, so the value stays at
    // 0. The current id, used next with the same value, does reach it.
    instance.SetParameterByID(old.id, 1.0f, true);
    EXPECT_EQ(instance.GetParameterByID(now.id), 0.0f);
    instance.SetParameterByID(now.id, 1.0f, true);
    EXPECT_EQ(instance.GetParameterByID(now.id), 1.0f);
}

TEST_F(StudioSystemTest, ManyEventsStayReachableByPath) {
    std::string text = R"({"events": [)";
    // A comma goes before every entry except the first, which keeps the array valid JSON.
    for (int i = 0; i < 60; ++i) text += std::string(i ? "," : "") + R"({"path": "event:/Many/)" + std::to_string(i) + "\"}";
    text += "]}";
    const Echo::Bank bank = studio_.LoadBankFile(dir_.Write("Many.bank", text).string());
    EventDescription list[50];
    int count = 0;
    bank.GetEventList(list, 50, &count);
    // The caller's list has room for 50, so count stops there although the bank holds 60. The last
    // event is still found by its path.
    EXPECT_EQ(count, 50);
    EXPECT_EQ(bank.GetEventCount(), 60);
    EXPECT_FALSE(studio_.GetEvent("event:/Many/59").IsEmpty());
}

} // namespace
