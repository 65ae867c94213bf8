/*
 * Drives AudioSystem through the fixture's manager_ and checks what reaches the manager. Each test
 * builds its entities with Hearing, which gives an entity both a listener and a source, and the
 * first test also confirms that such entities appear in the system's set. The other tests cover
 * the JSON of a source and the ramps that Update must clear.
 */
#include <gtest/gtest.h>

#include "gameplay/AudioSystem.h"
#include "scene/Component_AudioListener.h"
#include "scene/Component_AudioSource.h"
#include "support/AudioManagerFixture.h"

namespace {

using AudioSystemTest = AudioManagerTest;

Entity Hearing() {
    const Entity e = CreateEntity();
    AddComponent<Component_AudioListener>(e);
    AddComponent<Component_AudioSource>(e);
    return e;
}

TEST_F(AudioSystemTest, TheLastListenerAddedIsTheManagersListener) {
    const Entity first = Hearing();
    const Entity second = Hearing();
    AudioSystem& system = *GetSystem<AudioSystem>();
    EXPECT_TRUE(system.entities.count(first) && system.entities.count(second));
    system.OnEntityAdded(first);
    EXPECT_EQ(manager_->GetListener(), &GetComponent<Component_AudioListener>(first));
    system.OnEntityAdded(second);
    EXPECT_EQ(manager_->GetListener(), &GetComponent<Component_AudioListener>(second));
    // NoEntity and 4000, an id this test never creates, must leave the listener pointing at the
    // second entity's component.
    system.OnEntityAdded(NoEntity);
    system.OnEntityAdded(4000);
    EXPECT_EQ(manager_->GetListener(), &GetComponent<Component_AudioListener>(second));
}

TEST_F(AudioSystemTest, TheSourceWritesItsJson) {
    const Entity e = Hearing();
    GetComponent<Component_AudioSource>(e).channelGroup = "Voices";
    Json::Value object;
    GetComponent<Component_AudioSource>(e).ToJson(object);
    EXPECT_EQ(object["channelGroup"].asString(), "Voices");
    EXPECT_EQ(object["type-name"].asString(), "Component_AudioSource");
}

TEST_F(AudioSystemTest, UpdateAppliesTheRamps) {
    manager_->AddParameterRamp(3, "Level", 0.0f, 1.0f, 1.0f); // names no event
    GetSystem<AudioSystem>()->Update();
    EXPECT_TRUE(manager_->ParameterRamps().empty());
}

} // namespace
