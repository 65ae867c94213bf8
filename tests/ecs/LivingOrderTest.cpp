#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include "ecs/Component_Transform.h"
#include "ecs/LivingList.h"
#include "ecs/TransformManager.h"
#include "ecs/View.h"
#include "render/LightManager.h"
#include "scene/Component_Light.h"
#include "support/EcsFixture.h"

using LivingOrderTest = EcsTest;

namespace {

// What the ECS must do, written the plain way: the living ids in creation order and the free ids
// in a first-in first-out queue.
struct Reference {
    std::vector<Entity> living;
    std::deque<Entity> free;

    Reference() {
        for (Entity e = 0; e < Limits::MaxEntities; ++e) free.push_back(e);
    }
    Entity Create() {
        const Entity e = free.front();
        free.pop_front();
        living.push_back(e);
        return e;
    }
    void Destroy(Entity e) {
        living.erase(std::find(living.begin(), living.end(), e));
        free.push_back(e);
    }
};

} // namespace

TEST(LivingListTest, KeepsCreationOrderThroughErasuresAndRejectsBadIds) {
    ECS::LivingList list;
    EXPECT_EQ(list.front(), NoEntity);
    for (const Entity e : {4, 0, 9, 2}) EXPECT_TRUE(list.push_back(e));
    struct Case {
        Entity id;
        bool pushed, erased;
    };
    const Case cases[] = {
        {9, false, true},                  // a member: not appended twice; erased from the middle
        {NoEntity, false, false},          // out of range
        {Limits::MaxEntities + 1, false, false},
        {7, true, true},                   // appended at the back, then erased from there
        {4, false, true},                  // the front
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.push_back(c.id), c.pushed) << c.id;
        EXPECT_EQ(list.erase(c.id), c.erased) << c.id;
        EXPECT_FALSE(list.contains(c.id)) << c.id;
    }
    EXPECT_EQ(list, (std::vector<Entity>{0, 2}));
    EXPECT_EQ(list.front(), 0u);
    EXPECT_EQ(list.back(), 2u);
    EXPECT_TRUE(list.push_back(9));
    EXPECT_EQ(list.ToVector(), (std::vector<Entity>{0, 2, 9}));
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
}

// Random creations and removals (one at a time, queued with duplicates, all at once), each checked
// against the reference: the ids handed out, the living list's order, and the order the removal
// listener hears of removals.
TEST_F(LivingOrderTest, MatchesThePlainModelOverRandomCreatesAndDestroys) {
    Reference ref;
    std::vector<Entity> heard;
    EntityRemovalListener = [&](Entity e) { heard.push_back(e); };
    std::mt19937 random(28);
    const auto pick = [&]() {
        return ref.living[std::uniform_int_distribution<std::size_t>(0, ref.living.size() - 1)(random)];
    };
    for (int step = 0; step < 10000; ++step) {
        const int roll = std::uniform_int_distribution<int>(0, 999)(random);
        heard.clear();
        std::vector<Entity> expected;
        if (roll < 3) {
            expected = ref.living;
            DestroyAllEntities();
            for (const Entity e : expected) ref.Destroy(e);
        } else if (roll < 40 && !ref.living.empty()) {
            for (int i = 0; i < 4; ++i) EntitiesToDestroy.push_back(pick());
            EntitiesToDestroy.push_back(EntitiesToDestroy.front());  // a duplicate
            for (const Entity e : EntitiesToDestroy)
                if (std::find(expected.begin(), expected.end(), e) == expected.end()) expected.push_back(e);
            DestroyQueuedEntities();
            for (const Entity e : expected) ref.Destroy(e);
        } else if (roll < 420 && !ref.living.empty()) {
            const Entity e = pick();
            expected = {e};
            RemoveEntity(e);
            ref.Destroy(e);
        } else if (!ref.free.empty()) {
            const Entity e = CreateEntity();
            ASSERT_EQ(e, ref.Create()) << "step " << step;
            if (e % 2 == 0) AddComponent<Component_Transform>(e);
            if (e % 3 == 0) AddComponent<Component_Light>(e);
        }
        ASSERT_EQ(heard, expected) << "step " << step;
        ASSERT_EQ(LivingEntities, ref.living) << "step " << step;
        ASSERT_EQ(FreeEntityCount(), ref.free.size()) << "step " << step;
    }
}

// The walks over component sets see exactly the entities that have the components now: none that
// was destroyed, none whose id was handed out again without them, and every one once.
TEST_F(LivingOrderTest, ComponentWalksSeeNoDestroyedOrReusedEntity) {
    std::vector<Entity> all;
    for (int i = 0; i < 40; ++i) {
        const Entity e = CreateEntity();
        AddComponent<Component_Transform>(e);
        AddComponent<Component_Light>(e).Intensity = static_cast<float>(e);
        all.push_back(e);
    }
    for (const Entity e : {3u, 0u, 39u, 17u, 18u}) RemoveEntity(e);
    while (FreeEntityCount() > 2) CreateEntity();  // reuse the ids, without components
    const Entity reused = CreateEntity();
    AddComponent<Component_Transform>(reused);  // a reused id with a transform but no light
    std::vector<Entity> expected;
    for (const Entity e : all)
        if (e != 3 && e != 0 && e != 39 && e != 17 && e != 18) expected.push_back(e);

    std::vector<Entity> dense;
    ECS::ForEachWith<Component_Transform, Component_Light>([&](Entity e, Component_Transform& t, Component_Light& l) {
        EXPECT_EQ(t.owner, e);
        EXPECT_EQ(l.owner, e);
        EXPECT_EQ(l.Intensity, static_cast<float>(e));
        dense.push_back(e);
    });
    std::sort(dense.begin(), dense.end());
    EXPECT_EQ(dense, expected);

    std::vector<Entity> members;
    ECS::ForEachMember<Component_Light>(GetSystem<LightManager>()->entities, [&](Entity e, Component_Light& l) {
        EXPECT_EQ(l.owner, e);
        members.push_back(e);
    });
    EXPECT_EQ(members, expected) << "members come in ascending id order";
}
