/*
 * Exercises entity lifetime as a whole and checks that LivingEntities, the free ids, the component
 * arrays and the systems' entity sets agree afterwards. DestroyAllEntities and
 * DestroyQueuedEntities take each entity together with its subtree and call EntityRemovalListener
 * while the entity still exists. That callback may itself create or queue entities, so several
 * tests do so from inside it. Freed ids go to the back of a queue, and a test that needs a certain
 * id back has to use up the others first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ecs/Component_Transform.h"
#include "ecs/DestroyEntity.h"
#include "ecs/TransformManager.h"
#include "render/LightManager.h"
#include "scene/Component_Light.h"
#include "support/EcsFixture.h"
#include "engine/Engine.h"

using CoordinatorTest = EcsTest;

namespace {

// Makes an entity with a transform, left as a root if no parent is given. While fresh ids last,
// ids rise in creation order, which the expected lists below rely on.
Entity Spawn(Entity parent = NoEntity) {
    const Entity e = CreateEntity();
    Component_Transform& t = AddComponent<Component_Transform>(e);
    if (parent != NoEntity) GetSystem<TransformManager>()->SetParent(t, parent);
    return e;
}

// Records the entities the removal listener is told of.
struct Removals {
    std::vector<Entity> seen;
    // The listener holds a pointer to this object, so the object has to stay in place for as long
    // as removals are made.
    Removals() {
        EntityRemovalListener = [this](Entity e) {
            // Told before destruction, while the components still exist.
            EXPECT_TRUE(IsLivingEntity(e));
            seen.push_back(e);
        };
    }
};

} // namespace

TEST_F(CoordinatorTest, StartsEmptyAndHandsOutIdsFirstInFirstOut) {
    EXPECT_TRUE(LivingEntities.empty());
    EXPECT_GE(LivingEntities.capacity(), Limits::MaxEntities);
    EXPECT_EQ(FreeEntityCount(), Limits::MaxEntities);
    EXPECT_EQ(CreateEntity(), 0u);
    EXPECT_EQ(CreateEntity(), 1u);
    EXPECT_EQ(CreateEntity(), 2u);
    EXPECT_TRUE(DestroyEntity(1));
    // Id 1 went behind all the unused ones, so 3 comes next, and the list drops 1 and appends 3 at
    // its end.
    EXPECT_EQ(CreateEntity(), 3u);
    EXPECT_EQ(LivingEntities, (std::vector<Entity>{0, 2, 3}));
}

TEST_F(CoordinatorTest, DestroyingKeepsTheOthersInCreationOrderAndTheReusedIdStartsEmpty) {
    for (int i = 0; i < 6; ++i) Spawn();
    AddComponent<Component_Light>(2);
    ASSERT_TRUE(DestroyEntity(2));
    EXPECT_EQ(LivingEntities, (std::vector<Entity>{0, 1, 3, 4, 5}));
    EXPECT_FALSE(GetSystem<LightManager>()->entities.contains(2));
    EXPECT_FALSE(GetSystem<TransformManager>()->entities.contains(2));
    while (FreeEntityCount() > 1) CreateEntity();
    // Id 2 was queued last, so the single id left must be that one. It has to come back with no
    // signature bits and in no system's set, although its former owner had a transform and a
    // light.
    EXPECT_EQ(CreateEntity(), 2u);
    EXPECT_TRUE(gEntityManager->GetSignature(2).none());
    EXPECT_FALSE(GetSystem<TransformManager>()->entities.contains(2));
}

TEST_F(CoordinatorTest, OutsideIdsThatAreNotLivingHaveNoEffect) {
    const Entity a = Spawn();
    const Entity b = Spawn();
    // 17 is within range but was not created yet; the others can never be living.
    for (const Entity bad : {NoEntity, Limits::MaxEntities + 3, 0xFFFFFFFFu, Entity{17}}) EXPECT_FALSE(DestroyEntity(bad));
    EXPECT_TRUE(DestroyEntity(a));
    EXPECT_FALSE(DestroyEntity(a));
    EXPECT_EQ(LivingEntities, std::vector<Entity>{b});
    // Only b holds an id. If the second destruction of a had queued its id again, this count would
    // be one too high.
    EXPECT_EQ(FreeEntityCount(), Limits::MaxEntities - 1);
    RemoveEntity(a);
    RemoveEntity(NoEntity);
    EXPECT_EQ(LivingEntities, std::vector<Entity>{b});
}

TEST_F(CoordinatorTest, The5001stEntityIsAFatalErrorAndCapacityCanBeChecked) {
    for (std::uint32_t i = 0; i < Limits::MaxEntities; ++i) CreateEntity();
    EXPECT_EQ(FreeEntityCount(), 0u);
    EXPECT_THROW(CreateEntity(), AssertionFailure);
    // The failed call has not added an entry to the list.
    EXPECT_EQ(LivingEntities.size(), Limits::MaxEntities);
}

TEST_F(CoordinatorTest, DestroyAllRemovesEachEntityWithItsSubtreeInCreationOrder) {
    DestroyAllEntities();  // nothing living: nothing happens
    const Entity a = Spawn();       // 0
    const Entity b = Spawn();       // 1
    const Entity a1 = Spawn(a);     // 2
    const Entity b1 = Spawn(b);     // 3
    const Entity a2 = Spawn(a);     // 4
    const Entity a11 = Spawn(a1);   // 5
    const Entity loose = CreateEntity();  // 6, no transform
    Removals removals;
    DestroyAllEntities();
    // Roots go in creation order and each subtree level by level: a, then its children a1 and a2,
    // then a11 below a1. The children come up again later in creation order but are gone by then,
    // so they are reported once. The entity without a transform goes alone.
    EXPECT_EQ(removals.seen, (std::vector<Entity>{a, a1, a2, a11, b, b1, loose}));
    EXPECT_TRUE(LivingEntities.empty());
    EXPECT_EQ(FreeEntityCount(), Limits::MaxEntities);
    EXPECT_EQ(gComponentManager->GetArray<Component_Transform>().Size(), 0u);
    EXPECT_TRUE(GetSystem<TransformManager>()->entities.empty());
    for (const Entity e : {a, b, a1, b1, a2, a11}) EXPECT_FALSE(GetSystem<TransformManager>()->IsActive(e));
}

// Each removal creates one more entity, so a loop that ran until nothing lived would not end. The
// call has to limit itself to the entities that were living when it began.
TEST_F(CoordinatorTest, DestroyAllEndsWhenRemovalCallbacksCreateEntities) {
    for (int i = 0; i < 10; ++i) Spawn();
    int created = 0;
    EntityRemovalListener = [&](Entity) {
        Spawn();
        ++created;
    };
    DestroyAllEntities();
    EXPECT_EQ(created, 10);
    // The entities created during the call stay, listed once each in creation order.
    EXPECT_EQ(LivingEntities.size(), 10u);
    // Holds because unused ids remain: the new entities get 10 to 19 and no freed id is reused.
    EXPECT_TRUE(std::is_sorted(LivingEntities.begin(), LivingEntities.end()));
    for (const Entity e : LivingEntities) EXPECT_TRUE(IsLivingEntity(e));
}

TEST_F(CoordinatorTest, DestroyAllWithFullCapacityAndIdReuseInCallbacks) {
    // With every id in use, callbacks get just-freed ids back; nothing is listed twice or lost.
    for (std::uint32_t i = 0; i < Limits::MaxEntities; ++i) Spawn();
    int calls = 0;
    EntityRemovalListener = [&](Entity) {
        // The free queue is empty at the start, so the entity made on the 1000th callback can only
        // get an id freed earlier in the same call.
        if (++calls % 1000 == 0) Spawn();
    };
    DestroyAllEntities();
    std::vector<Entity> sorted = LivingEntities.ToVector();
    std::sort(sorted.begin(), sorted.end());
    // In a sorted list equal ids are neighbours, so finding no equal pair means that no entity is
    // listed twice.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // An id is either listed or free, so the list and the manager's count must add up to the
    // capacity.
    EXPECT_EQ(LivingEntities.size(), Limits::MaxEntities - gEntityManager->FreeCount());
    for (const Entity e : LivingEntities) EXPECT_TRUE(IsLivingEntity(e));
}

TEST_F(CoordinatorTest, QueuedEntitiesAreRemovedOnceWithTheirSubtrees) {
    const Entity a = Spawn();
    const Entity a1 = Spawn(a);
    const Entity b = Spawn();
    const Entity c = Spawn();
    Removals removals;
    EntitiesToDestroy = {a1, b, a, b, Limits::MaxEntities + 9, NoEntity, a1};
    DestroyQueuedEntities();
    // a1 is removed on its own request, so it is no longer in the subtree when the turn of a
    // comes. The repeated ids and the two that name no entity are passed over.
    EXPECT_EQ(removals.seen, (std::vector<Entity>{a1, b, a}));
    EXPECT_EQ(LivingEntities, std::vector<Entity>{c});
    EXPECT_TRUE(EntitiesToDestroy.empty());
}

TEST_F(CoordinatorTest, AQueuedRequestNeverReachesAnEntityThatReusedTheId) {
    // Using every id, here and again after the clearing, makes sure that 7 is living both times.
    for (std::uint32_t i = 0; i < Limits::MaxEntities; ++i) Spawn();
    EntitiesToDestroy.push_back(7);
    DestroyAllEntities();  // a map load: entity 7 is gone
    // The queue holds bare ids, so a request kept past this point would hit whichever entity gets
    // id 7 next.
    EXPECT_TRUE(EntitiesToDestroy.empty());
    for (std::uint32_t i = 0; i < Limits::MaxEntities; ++i) Spawn();  // 7 is living again
    DestroyQueuedEntities();
    EXPECT_TRUE(IsLivingEntity(7));
    EXPECT_EQ(LivingEntities.size(), Limits::MaxEntities);
}

TEST_F(CoordinatorTest, RequestsMadeDuringTheFlushWaitForTheNextOne) {
    const Entity a = Spawn();
    const Entity b = Spawn();
    EntityRemovalListener = [&](Entity e) {
        if (e == a) EntitiesToDestroy.push_back(b);
    };
    EntitiesToDestroy = {a};
    DestroyQueuedEntities();
    EXPECT_TRUE(IsLivingEntity(b));
    // The request made while a was being removed is still there. Emptying the queue only after the
    // flush would have lost it.
    EXPECT_EQ(EntitiesToDestroy, std::vector<Entity>{b});
    DestroyQueuedEntities();
    EXPECT_FALSE(IsLivingEntity(b));
}

TEST_F(CoordinatorTest, StartSystemsBringsTheMembersUpToDate) {
    StartSystems();  // empty sets: nothing
    const Entity e = Spawn();
    Component_Transform& t = GetComponent<Component_Transform>(e);
    t.position = {3, 0, 0};
    // The position is a plain field, so the flag that asks for a new world matrix is set by hand.
    t.dirty = true;
    StartSystems();
    EXPECT_FALSE(t.dirty);
    // Element 12 of the world matrix carries the x translation, here the 3 from the position.
    EXPECT_EQ(t.world[12], 3.0f);
}

TEST_F(CoordinatorTest, InitECSAgainStartsFromScratch) {
    Spawn();
    Spawn();
    EntitiesToDestroy.push_back(0);
    // Called with two entities living and a request for id 0 pending. Ids start at 0 again, so a
    // request that survived would be aimed at the new entity 0.
    InitECS();
    EXPECT_TRUE(LivingEntities.empty());
    EXPECT_TRUE(EntitiesToDestroy.empty());
    EXPECT_EQ(CreateEntity(), 0u);
    EXPECT_EQ(gComponentManager->GetArray<Component_Transform>().Size(), 0u);
}
