/*
 * Drives the audio manager through its public calls and checks both its state and the sound it
 * renders. Clips go into a fixed set of channel slots and through named channel groups, events are
 * addressed by index, and sound groups are filled from the editor settings. Levels are compared as
 * ratios, either to a reference level or to an earlier measurement, with a small tolerance.
 * Looping clips are used where a sound must still be running when it is checked, and StopAll
 * separates measurements that would otherwise add up.
 */
#include <gtest/gtest.h>


#include "core/Json.h"
#include "ecs/Component_Transform.h"
#include "scene/Component_AudioListener.h"
#include "scene/Component_AudioSource.h"
#include "support/AudioManagerFixture.h"
#include "support/JsonText.h"

namespace {

// "Level" runs from 0 to 1 and maps straight onto the volume, so a value of 0.25 should give a
// quarter of the full level. The fade-out of 0.2 s is what a released event has to play through.
constexpr const char* kBank = R"({"events": [
  {"path": "event:/Music", "sound": "Audio/tone.wav", "loop": true, "fadeOut": 0.2,
   "parameters": [{"name": "Level", "min": 0, "max": 1, "default": 1, "volume": [0, 1]}]}]})";

TEST_F(AudioManagerTest, StartsWithTheDefaultGroupAtHalfVolume) {
    EXPECT_EQ(manager_->MasterVolume(), 0.5f);
    ASSERT_EQ(manager_->ChannelGroups().count("DefaultSfx"), 1u);
    const Echo::ChannelGroup group = manager_->ChannelGroups().at("DefaultSfx");
    EXPECT_FLOAT_EQ(group.GetVolume(), 0.5f);
    EXPECT_TRUE(group.GetVolumeRamp());
    EXPECT_EQ(manager_->GetListener(), nullptr);
    // A slot that has never been used holds an empty channel, which is not the same as one that
    // has finished.
    for (const Echo::Channel& c : manager_->SfxChannels()) EXPECT_TRUE(c.IsEmpty());
}

TEST_F(AudioManagerTest, ExistingGroupsKeepTheirVolume) {
    const Echo::ChannelGroup music = manager_->GetOrCreateChannelGroup("Music", 0.6f);
    // The group stores the asked volume times the master: 0.6 * 0.5 = 0.3. The second request
    // finds the same group and its volume of 1.0 is ignored, so the first caller decides.
    EXPECT_FLOAT_EQ(music.GetVolume(), 0.3f);
    EXPECT_EQ(manager_->GetOrCreateChannelGroup("Music", 1.0f), music);
    EXPECT_FLOAT_EQ(music.GetVolume(), 0.3f);
}

// Level = play volume * master * clip volume (channel), times the group's volume * master.
TEST_F(AudioManagerTest, TwoDimensionalClipLevelFollowsMasterGroupAndClipVolumes) {
    const double reference = ReferenceLevel();
    const ClipHandle clip = Clip("tone.wav", Meta(false, -1, 0.8f));
    manager_->PlayClip(clip, "DefaultSfx", {100, 0, 0}, {}, 1.0f, false);
    // 1.0 * 0.5 * 0.8 gives a channel at 0.4, and the group at 0.5 brings it to 0.2 of the
    // reference.
    EXPECT_NEAR(RenderLevels(manager_->CoreSystem(), 0.1).left / reference, 1.0 * 0.5 * 0.8 * 0.5, 0.01);
    manager_->StopAll();

    manager_->GetOrCreateChannelGroup("Music", 0.6f);
    manager_->PlayClip(clip, "Music", {}, {}, 0.5f, false);
    const AudioLevels level = RenderLevels(manager_->CoreSystem(), 0.1);
    // The channel is at 0.5 * 0.5 * 0.8 = 0.2 and the group at 0.6 * 0.5 = 0.3, which makes 0.06.
    EXPECT_NEAR(level.left / reference, 0.5 * 0.5 * 0.8 * 0.6 * 0.5, 0.01);
    EXPECT_NEAR(level.left, level.right, 1e-3); // 2D ignores the position
}

TEST_F(AudioManagerTest, AMissingGroupNameIsMadeAtFullVolumeAndStopsWithTheRest) {
    const ClipHandle clip = Clip("tone.wav", Meta(false, -1));
    manager_->PlayClip(clip, "Unheard", {}, {}, 1.0f, false);
    ASSERT_EQ(manager_->ChannelGroups().count("Unheard"), 1u);
    EXPECT_FLOAT_EQ(manager_->ChannelGroups().at("Unheard").GetVolume(), 0.5f);
    // StopAll must also reach groups that were made on demand by a play call.
    manager_->StopAll();
    EXPECT_LT(RenderLevels(manager_->CoreSystem(), 0.05).Sum(), 1e-4);
}

TEST_F(AudioManagerTest, The65thClipTakesSlotZeroAndTheOldChannelPlaysOn) {
    const ClipHandle clip = Clip("tone.wav", Meta(false, -1));
    for (int i = 0; i < Limits::AudioSfxChannels; ++i) manager_->PlayClip(clip, "DefaultSfx", {}, {}, 0.01f, false);
    // The channel is copied before the next play overwrites slot 0, because the slot is the
    // manager's own record of it.
    const Echo::Channel first = manager_->SfxChannels()[0];
    manager_->PlayClip(clip, "DefaultSfx", {}, {}, 0.01f, false);
    EXPECT_NE(manager_->SfxChannels()[0], first);
    EXPECT_TRUE(first.IsPlaying());
    // With the slots full, slot 0 gets the new channel without the old one being stopped, so one
    // more channel plays than there are slots. The old one can no longer be reached through the
    // slots.
    EXPECT_EQ(manager_->CoreSystem().PlayingChannels(), Limits::AudioSfxChannels + 1);
}

TEST_F(AudioManagerTest, FinishedSlotsAreReusedFirst) {
    const ClipHandle once = Clip("tone.wav");
    const ClipHandle looping = Clip("tone.wav", Meta(false, -1));
    manager_->PlayClip(once, "DefaultSfx", {}, {}, 1.0f, false);
    manager_->PlayClip(looping, "DefaultSfx", {}, {}, 1.0f, false);
    // 0.3 s outlasts the 0.2 s tone, so slot 0 is finished while slot 1 still loops. The third
    // clip must go into slot 0 and not into the untouched slot 2.
    Run(0.3);
    const Echo::Channel second = manager_->SfxChannels()[1];
    manager_->PlayClip(once, "DefaultSfx", {}, {}, 1.0f, false);
    EXPECT_TRUE(manager_->SfxChannels()[0].IsPlaying());
    EXPECT_EQ(manager_->SfxChannels()[1], second);
    EXPECT_TRUE(manager_->SfxChannels()[2].IsEmpty());
}

TEST_F(AudioManagerTest, StopGroupFirstSilencesTheGroupBeforePlaying) {
    const ClipHandle looping = Clip("tone.wav", Meta(false, -1));
    manager_->PlayClip(looping, "Steps", {}, {}, 1.0f, false);
    const Echo::Channel first = manager_->SfxChannels()[0];
    // The group is stopped before the new clip starts. The other way round, the new sound would be
    // silenced as well and no channel would be left playing.
    manager_->PlayClip(looping, "Steps", {}, {}, 1.0f, true);
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_EQ(manager_->CoreSystem().PlayingChannels(), 1);
}

TEST_F(AudioManagerTest, UnboundClipsPlayNothing) {
    manager_->PlayClip(ClipHandle(), "DefaultSfx", {}, {}, 1.0f, false);
    // This handle has an id, but no clip is loaded under it. It must be treated like the handle
    // with no id at all.
    manager_->PlayClip(ClipHandle(Corvath::AssetUUID{12345}), "DefaultSfx", {}, {}, 1.0f, false);
    manager_->PlayBGM(ClipHandle());
    EXPECT_TRUE(manager_->SfxChannels()[0].IsEmpty());
    EXPECT_TRUE(manager_->BackgroundMusicChannel().IsEmpty());
    EXPECT_EQ(manager_->CoreSystem().PlayingChannels(), 0);
}

TEST_F(AudioManagerTest, StopAllSilencesEverythingAndResetsEventHandles) {
    dir_.Write("Game Assets/Main.bank", kBank);
    std::filesystem::create_directories(dir_ / "Game Assets/Audio");
    std::filesystem::copy_file(AudioFixture("tone.wav"), dir_ / "Game Assets/Audio/tone.wav");
    manager_->StudioSystem().LoadBankFile((dir_ / "Game Assets/Main.bank").string());
    const ClipHandle looping = Clip("tone.wav", Meta(false, -1));
    manager_->PlayClip(looping, "DefaultSfx", {}, {}, 1.0f, false);
    manager_->PlayClip(looping, "Other", {}, {}, 1.0f, false);
    manager_->PlayBGM(looping);
    EXPECT_EQ(manager_->CreateEvent("/Music", true), 0);
    EXPECT_EQ(manager_->CreateEvent("/Music", true), 1);
    // A ramp is left pending so that StopAll has one to drop.
    manager_->AddParameterRamp(0, "Level", 0, 1, 1);
    // Something must be heard first, or the silence checked below would prove nothing.
    ASSERT_GT(Run(0.05).left, 0.05);

    manager_->StopAll();
    EXPECT_LT(Run(0.05).Sum(), 1e-4);
    EXPECT_TRUE(manager_->Events().empty());
    EXPECT_TRUE(manager_->ParameterRamps().empty());
    // Indices start again at 0 after StopAll, so a handle kept from before would then name a
    // different event.
    EXPECT_EQ(manager_->CreateEvent("/Music", false), 0);
}

TEST_F(AudioManagerTest, EventHandlesCountUpAndBadHandlesDoNothing) {
    EXPECT_EQ(manager_->CreateEvent("/Nowhere", true), 0); // unknown paths still take an index
    EXPECT_EQ(manager_->CreateEvent("/Nowhere", true), 1);
    EXPECT_EQ(manager_->CreateEvent("/Nowhere", true), 2);
    // A released event keeps its place in the list. The next index is 3, not 1, and handles held
    // elsewhere go on naming the same events.
    manager_->ReleaseEvent(1);
    EXPECT_EQ(manager_->CreateEvent("/Nowhere", true), 3);
    // With four events the valid indices are 0 to 3, so these are one below, one just past the
    // end, and one far beyond it.
    for (std::int32_t bad : {-1, 4, 1000}) {
        manager_->ReleaseEvent(bad);
        manager_->SetEventPaused(bad, false);
        manager_->SetEventParameter(bad, "Level", 1.0f);
    }
    EXPECT_EQ(manager_->Events().size(), 4u);
}

// Adds a loaded bank to the manager's fixture, so that "/Music" names a real event. The sound it
// refers to is copied to the path the bank gives, relative to "Game Assets".
class AudioManagerEventTest : public AudioManagerTest {
protected:
    void SetUp() override {
        AudioManagerTest::SetUp();
        dir_.Write("Game Assets/Main.bank", kBank);
        std::filesystem::create_directories(dir_ / "Game Assets/Audio");
        std::filesystem::copy_file(AudioFixture("tone.wav"), dir_ / "Game Assets/Audio/tone.wav");
        manager_->StudioSystem().LoadBankFile((dir_ / "Game Assets/Main.bank").string());
    }
};

TEST_F(AudioManagerEventTest, EventsStartPausedUnlessPlayed) {
    const std::int32_t music = manager_->CreateEvent("/Music", false);
    // The delay is set when the event is created, even though it is still paused.
    EXPECT_FLOAT_EQ(manager_->Events()[0].instance.GetProperty(Echo::EventProperty::ScheduleDelay), 0.1f);
    EXPECT_LT(Run(0.1).left, 1e-4);
    manager_->SetEventPaused(music, false);
    const double full = Run(0.1).left;
    EXPECT_GT(full, 0.1);
    manager_->SetEventParameter(music, "Level", 0.25f);
    Run(0.02); // the mixer smooths the step
    EXPECT_NEAR(Run(0.1).left / full, 0.25, 0.03);
    manager_->ReleaseEvent(music); // fades out over 0.2 s
    // A release is not a cut: 0.05 s into the fade there is still sound, and after 0.25 s it is
    // gone.
    EXPECT_GT(Run(0.05).left, 0.01);
    Run(0.2);
    EXPECT_LT(Run(0.05).left, 1e-4);
}

TEST_F(AudioManagerEventTest, RampsMoveTheParameterOverTimeAndLeaveWhenDone) {
    const std::int32_t music = manager_->CreateEvent("/Music", true);
    const double full = Run(0.1).left;
    // The parameter rises from 0 to 1 in 0.5 s. It averages about 0.1 over the first 0.1 s and
    // about 0.4 over the next 0.2 s, hence the two bounds below.
    manager_->AddParameterRamp(music, "Level", 0.0f, 1.0f, 0.5f);
    const double early = Run(0.1, true).left;
    const double later = Run(0.2, true).left;
    EXPECT_LT(early, 0.3 * full);
    EXPECT_GT(later, early * 1.5);
    Run(0.3, true);
    // After 0.6 s the ramp has run its course and removed itself, and the parameter stays at its
    // end value.
    EXPECT_TRUE(manager_->ParameterRamps().empty());
    EXPECT_NEAR(Run(0.1).left / full, 1.0, 0.03);

    // A ramp without duration jumps; a ramp of a handle that names no event is dropped.
    manager_->AddParameterRamp(music, "Level", 1.0f, 0.5f, 0.0f);
    manager_->AddParameterRamp(music, "Level", 1.0f, 0.5f, -2.0f);
    manager_->AddParameterRamp(7, "Level", 0.0f, 1.0f, 1.0f);
    manager_->AddParameterRamp(-1, "Level", 0.0f, 1.0f, 1.0f);
    // One call has to clear the four ramps: those with a duration of 0 or less go straight to 0.5,
    // and those for handles 7 and -1 have no event to act on.
    manager_->ApplyParameterRamps();
    EXPECT_TRUE(manager_->ParameterRamps().empty());
    Run(0.02);
    EXPECT_NEAR(Run(0.1).left / full, 0.5, 0.03);
}

TEST_F(AudioManagerEventTest, SetVolumeScalesExistingGroupsAndEventsOnly) {
    manager_->GetOrCreateChannelGroup("Music", 0.6f);
    manager_->CreateEvent("/Music", true);
    // The argument is multiplied by the master and written to each existing group and event, so
    // "Music" goes from 0.3 to 0.5 and loses its own 0.6. The master itself stays at 0.5, which is
    // why a group made later still gets 0.2 * 0.5 = 0.1.
    manager_->SetVolume(1.0f);
    EXPECT_FLOAT_EQ(manager_->ChannelGroups().at("Music").GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(manager_->ChannelGroups().at("DefaultSfx").GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(manager_->Events()[0].instance.GetVolume(), 0.5f);
    EXPECT_EQ(manager_->MasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(manager_->GetOrCreateChannelGroup("Later", 0.2f).GetVolume(), 0.1f);
}

TEST_F(AudioManagerTest, MusicPlayedTwiceKeepsTheFirstGoing) {
    const ClipHandle looping = Clip("tone.wav", Meta(false, -1, 0.1f));
    // Stopping music before any has played must do nothing.
    manager_->StopBGM(); // nothing yet
    manager_->PlayBGM(looping);
    const Echo::Channel first = manager_->BackgroundMusicChannel();
    // The manager remembers one music channel. The second call replaces that record without
    // stopping the first channel, so StopBGM reaches the second one alone.
    manager_->PlayBGM(looping);
    manager_->StopBGM();
    EXPECT_TRUE(first.IsPlaying());
    EXPECT_FALSE(manager_->BackgroundMusicChannel().IsPlaying());
    // Neither the clip's nor the master volume applies, only the group's.
    EXPECT_FLOAT_EQ(first.GetVolume(), 1.0f);
    EXPECT_EQ(first.GetChannelGroup(), manager_->ChannelGroups().at("DefaultSfx"));
}

TEST_F(AudioManagerTest, SfxGroupsComeFromTheEditorSettings) {
    const ClipHandle a = Clip("tone.wav");
    const ClipHandle b = Clip("tone.ogg");
    Json::Value root = ParseJsonText(R"({"AudioManager": {"allSfx": [
        {"key": "Steps", "value": [)" + std::to_string(a.GetUUID()) + ", " + std::to_string(b.GetUUID()) + R"(]},
        {"key": "Steps", "value": [1]},
        {"key": "Odd", "value": [-1, "x", 2.5]},
        {"key": 5, "value": []},
        "junk",
        {"key": "NoList", "value": 3}]}})");
    manager_->LoadSettings(root);
    const SfxGroupMap& groups = manager_->SfxGroups();
    // "Steps", "Odd" and "NoList" remain. An entry whose key is not a string, or that is not an
    // object, is dropped.
    ASSERT_EQ(groups.size(), 3u);
    // The first "Steps" wins; the later one, with a single id, neither replaces nor extends it.
    ASSERT_EQ(groups.at("Steps").size(), 2u);
    EXPECT_EQ(groups.at("Steps")[0].GetUUID(), a.GetUUID());
    EXPECT_TRUE(groups.at("Steps")[1].IsBound());
    ASSERT_EQ(groups.at("Odd").size(), 3u);
    // Values that cannot be ids keep their places in the list as handles with id 0, so the group
    // still has three entries.
    for (const ClipHandle& h : groups.at("Odd")) EXPECT_EQ(h.GetUUID(), 0u);
    EXPECT_TRUE(groups.at("NoList").empty());

    // Without "AudioManager" the groups stay; other roots are harmless.
    manager_->LoadSettings(ParseJsonText(R"({"CollisionRules": "x"})"));
    manager_->LoadSettings(Json::Value());
    manager_->LoadSettings(ParseJsonText("[1, 2]"));
    EXPECT_EQ(manager_->SfxGroups().size(), 3u);
    // Once the key is present the groups are replaced, even when its value is no object. That
    // leaves none.
    manager_->LoadSettings(ParseJsonText(R"({"AudioManager": 4})"));
    EXPECT_TRUE(manager_->SfxGroups().empty());
}

// Sets up a looping 3D clip in the group "Hum", a group "Empty" with no clips, and a listener
// entity registered with the manager. Tests place emitters around it.
class AudioManagerSfxTest : public AudioManagerTest {
protected:
    void SetUp() override {
        AudioManagerTest::SetUp();
        const ClipHandle clip = Clip("tone.wav", Meta(true, -1));
        Json::Value root;
        Json::Value element;
        element["key"] = "Hum";
        element["value"].append(Json::UInt64(clip.GetUUID()));
        root["AudioManager"]["allSfx"].append(element);
        Json::Value empty;
        empty["key"] = "Empty";
        empty["value"] = Json::Value(Json::arrayValue);
        root["AudioManager"]["allSfx"].append(empty);
        manager_->LoadSettings(root);
        listener_ = CreateEntity();
        AddComponent<Component_Transform>(listener_);
        AddComponent<Component_AudioListener>(listener_);
        manager_->SetListener(&GetComponent<Component_AudioListener>(listener_));
    }
    Entity Emitter(Vector3 position) {
        const Entity e = CreateEntity();
        Component_Transform& t = AddComponent<Component_Transform>(e);
        t.position = position;
        // The position is written straight into the field, so the transform is marked as changed
        // along with it.
        t.dirty = true;
        return e;
    }
    Entity listener_ = NoEntity;
};

TEST_F(AudioManagerSfxTest, GroupSoundsSitAtTheEntityAndFallOff) {
    const Entity right = Emitter({5, 0, 0});
    manager_->PlaySfxFromGroup(right, "Hum", 1.0f, "", false);
    const AudioLevels near = RenderLevels(manager_->CoreSystem(), 0.1);
    EXPECT_GT(near.right, 1.5 * near.left);
    // The listener is placed 10 units along z from its entity. An emitter at x = 5 is therefore
    // about 11.2 units away, and one at x = 40 about 41.2.
    EXPECT_FLOAT_EQ(manager_->CoreSystem().GetListenerAttributes().position.z, 10.0f);
    // "Hum" loops, so it has to be stopped before the next emitter is measured.
    manager_->StopAll();

    const Entity left = Emitter({-5, 0, 0});
    manager_->PlaySfxFromGroup(left, "Hum", 1.0f, "", false);
    const AudioLevels l = RenderLevels(manager_->CoreSystem(), 0.1);
    EXPECT_GT(l.left, 1.5 * l.right);
    manager_->StopAll();

    const Entity far = Emitter({40, 0, 0});
    manager_->PlaySfxFromGroup(far, "Hum", 1.0f, "", false);
    // The first 0.05 s is rendered but left out of the measurement.
    RenderLevels(manager_->CoreSystem(), 0.05);
    EXPECT_LT(RenderLevels(manager_->CoreSystem(), 0.1).Sum(), 0.5 * near.Sum());
}

TEST_F(AudioManagerSfxTest, TheGroupIsNamedOrTheSourcesOrTheDefault) {
    const Entity e = Emitter({});
    manager_->PlaySfxFromGroup(e, "Hum", 1.0f, "", false);
    EXPECT_EQ(manager_->SfxChannels()[0].GetChannelGroup().GetName(), "DefaultSfx");
    manager_->PlaySfxFromGroup(e, "Hum", 1.0f, "Named", false);
    EXPECT_EQ(manager_->SfxChannels()[1].GetChannelGroup().GetName(), "Named");
    EXPECT_FLOAT_EQ(manager_->ChannelGroups().at("Named").GetVolume(), 0.5f);
    // The source component is added after the first two plays, so the same empty name now leads to
    // the source's group and no longer to the default. The earlier sounds loop and hold slots 0
    // and 1, which puts this one in slot 2.
    AddComponent<Component_AudioSource>(e).channelGroup = "FromSource";
    manager_->PlaySfxFromGroup(e, "Hum", 1.0f, "", false);
    EXPECT_EQ(manager_->SfxChannels()[2].GetChannelGroup().GetName(), "FromSource");
}

TEST_F(AudioManagerSfxTest, EmptyOrUnknownGroupsAndDeadEntitiesPlayNothing) {
    const Entity e = Emitter({});
    manager_->PlaySfxFromGroup(e, "Empty", 1.0f, "", false);
    manager_->PlaySfxFromGroup(e, "Unknown", 1.0f, "", false);
    // These three ids name no living entity, the last being the largest 32-bit value. The calls
    // must give up before they use the id to look up a component.
    manager_->PlaySfxFromGroup(4999, "Hum", 1.0f, "", false);
    manager_->PlaySfxFromGroup(NoEntity, "Hum", 1.0f, "", false);
    manager_->PlaySfxFromGroup(0xFFFFFFFFu, "Hum", 1.0f, "", false);
    EXPECT_EQ(manager_->CoreSystem().PlayingChannels(), 0);
}

TEST_F(AudioManagerSfxTest, NoListenerAttributesWithoutAListenerEntity) {
    GetComponent<Component_Transform>(listener_).position = {3, 0, 0};
    GetComponent<Component_Transform>(listener_).dirty = true;
    // This component was not added to an entity, so it has no transform to take a position from.
    // The listener attributes must stay as they were, without the offset of 10 on z.
    Component_AudioListener unowned;
    manager_->SetListener(&unowned);
    manager_->UpdateListener();
    EXPECT_FLOAT_EQ(manager_->CoreSystem().GetListenerAttributes().position.z, 0.0f);
    // Going back to the real listener also keeps the manager from holding a pointer to the local
    // component after the test returns.
    manager_->SetListener(&GetComponent<Component_AudioListener>(listener_));
    manager_->UpdateListener();
    EXPECT_FLOAT_EQ(manager_->CoreSystem().GetListenerAttributes().position.x, 3.0f);
    EXPECT_FLOAT_EQ(manager_->CoreSystem().GetListenerAttributes().position.z, 10.0f);
}

} // namespace
