/*
 * Checks that an EntitySet walks its ids in ascending order, refuses NoEntity and allows erasing
 * during a walk.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ecs/EntitySet.h"

TEST(EntitySet, WalksMembersInAscendingOrder) {
    ECS::EntitySet set;
    // Seven insertions with 3 given twice leave six members.
    for (const Entity e : {4999u, 3u, 64u, 0u, 63u, 128u, 3u}) set.insert(e);
    EXPECT_EQ(std::vector<Entity>(set.begin(), set.end()), (std::vector<Entity>{0, 3, 63, 64, 128, 4999}));
    EXPECT_EQ(set.size(), 6u);
    EXPECT_EQ(set.erase(64), 1u);
    EXPECT_EQ(set.erase(64), 0u);
    EXPECT_EQ(set.count(63), 1u);
    EXPECT_FALSE(set.contains(64));
    EXPECT_FALSE(set.insert(NoEntity));
    EXPECT_FALSE(set.contains(NoEntity));
    EXPECT_EQ(set.size(), 5u);
}

TEST(EntitySet, ErasingTheCurrentMemberWhileWalkingIsSafe) {
    ECS::EntitySet set;
    // The multiples of 3 from 0 to 198 make 67 members.
    for (Entity e = 0; e < 200; e += 3) set.insert(e);
    std::vector<Entity> walked;
    for (const Entity e : set) {
        walked.push_back(e);
        // The walk must still find the next member after the current one is gone.
        set.erase(e);
    }
    EXPECT_EQ(walked.size(), 67u);
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.begin(), set.end());
}
