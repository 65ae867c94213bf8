/*
 * Checks an audio source's JSON form and its dealings with the audio manager's channel groups.
 * Giving the component an entity is the step that creates its channel group; copying fields onto
 * an attached component is not. The tests therefore look into the manager's group table after each
 * step, using the manager and entities that the fixture supplies.
 */
#include <gtest/gtest.h>

#include "scene/Component_AudioSource.h"
#include "support/AudioManagerFixture.h"

namespace {

using Component_AudioSourceTest = AudioManagerTest;

// Builds the stored form of a name list, an array of {"key": name} objects. Order and repeats are
// kept as given, so it serves both as untidy input and as the exact expected output.
Json::Value Groups(std::initializer_list<const char*> names) {
    Json::Value array(Json::arrayValue);
    for (const char* n : names) {
        Json::Value e;
        e["key"] = n;
        array.append(e);
    }
    return array;
}

TEST_F(Component_AudioSourceTest, JsonRoundTripAndRepeatedNames) {
    Component_AudioSource source;
    Json::Value object;
    object["type-name"] = "Component_AudioSource";
    object["isActive"] = true;
    object["groupVol"] = 0.7;
    object["channelGroup"] = "Voices";
    // The member is a std::set, so "Steps" given twice is held once and the names are written back
    // sorted: Steps, Hits, Steps becomes Hits, Steps.
    object["sfxGroups"] = Groups({"Steps", "Hits", "Steps"});
    source.FromJson(object);
    EXPECT_FLOAT_EQ(source.groupVol, 0.7f);
    EXPECT_EQ(source.channelGroup, "Voices");
    EXPECT_EQ(source.sfxGroups, (std::set<std::string>{"Hits", "Steps"}));
    Json::Value written;
    source.ToJson(written);
    EXPECT_EQ(written["sfxGroups"], Groups({"Hits", "Steps"}));
    EXPECT_EQ(written["channelGroup"].asString(), "Voices");
    EXPECT_FLOAT_EQ(written["groupVol"].asFloat(), 0.7f);
}

TEST_F(Component_AudioSourceTest, NoGroupsIsNullAndAbsentKeysReadAsZero) {
    Component_AudioSource source;
    Json::Value written;
    source.ToJson(written);
    // Asked before the indexing below, because operator[] on a non-const Json::Value inserts a
    // missing key as null and would make this true by itself.
    EXPECT_TRUE(written.isMember("sfxGroups"));
    EXPECT_TRUE(written["sfxGroups"].isNull());
    // Filled first, so that reading the null list has something to clear.
    source.sfxGroups = {"x"};
    source.FromJson(written);
    EXPECT_TRUE(source.sfxGroups.empty());
    EXPECT_EQ(source.channelGroup, "Default");

    // Absent keys give zero and an empty string, not the constructor's "Default".
    source.FromJson(Json::Value(Json::objectValue));
    EXPECT_EQ(source.groupVol, 0.0f);
    EXPECT_EQ(source.channelGroup, "");
    Json::Value odd;
    // Appending turns the new null member into an array. The bare 3 is not an object and is
    // skipped without stopping the entry after it.
    odd["sfxGroups"].append(3);
    odd["sfxGroups"].append(Groups({"Kept"})[0]);
    source.FromJson(odd);
    EXPECT_EQ(source.sfxGroups, (std::set<std::string>{"Kept"}));
}

TEST_F(Component_AudioSourceTest, AttachingMakesTheGroupAndCopyingDoesNot) {
    const Entity e = CreateEntity();
    Component_AudioSource& attached = AddComponent<Component_AudioSource>(e);
    EXPECT_EQ(attached.owner, e);
    EXPECT_FLOAT_EQ(manager_->ChannelGroups().at("Default").GetVolume(), 0.5f);

    Component_AudioSource prefab;
    prefab.channelGroup = "Prefab";
    prefab.groupVol = 0.3f;
    prefab.sfxGroups = {"Steps"};
    attached.CopyFrom(prefab);
    EXPECT_EQ(attached.channelGroup, "Prefab");
    EXPECT_EQ(attached.sfxGroups, prefab.sfxGroups);
    // The copy took the name "Prefab" but made no such group in the manager.
    EXPECT_EQ(manager_->ChannelGroups().count("Prefab"), 0u);

    // A group that exists keeps its volume.
    manager_->GetOrCreateChannelGroup("Loud", 1.0f);
    Component_AudioSource quiet;
    quiet.channelGroup = "Loud";
    quiet.groupVol = 0.1f;
    quiet.SetEntity(e);
    // "Loud" was made with 1.0 and reads 0.5 under this fixture, as "Default" does above.
    // Attaching with a groupVol of 0.1 leaves that reading as it was.
    EXPECT_FLOAT_EQ(manager_->ChannelGroups().at("Loud").GetVolume(), 0.5f);

    // Detaching clears the owner and also puts the copied audio fields back to their defaults.
    attached.Detach();
    EXPECT_EQ(attached.owner, NoEntity);
    EXPECT_EQ(attached.channelGroup, "Default");
    EXPECT_EQ(attached.groupVol, 1.0f);
    EXPECT_TRUE(attached.sfxGroups.empty());
}

} // namespace
