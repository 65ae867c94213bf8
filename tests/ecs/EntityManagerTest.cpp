/*
 * Tests the handing out of ids on its own, without components or systems. Each test builds its own
 * EntityManager, which takes ids from the front of a queue, puts destroyed ones at the back and
 * clears their signatures.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Log.h"
#include "ecs/EntityManager.h"
#include "support/TempDir.h"

TEST(EntityManager, HandsOutIdsInOrderAndReusesThemFirstInFirstOut) {
    EntityManager m;
    EXPECT_EQ(m.Create(), 0u);
    EXPECT_EQ(m.Create(), 1u);
    EXPECT_EQ(m.Create(), 2u);
    EXPECT_TRUE(m.Destroy(1));
    EXPECT_EQ(m.Create(), 3u);  // 1 went to the back of the queue
    EXPECT_EQ(m.LivingCount(), 3u);
    EXPECT_EQ(m.FreeCount(), Limits::MaxEntities - 3);
}

TEST(EntityManager, ReturnedIdComesBackOnlyAfterEveryIdFreeBeforeIt) {
    EntityManager m;
    // Leaves two unused ids in the queue. 7 and 3 then line up behind them in the order of their
    // destruction, not by number.
    for (Entity e = 0; e < Limits::MaxEntities - 2; ++e) m.Create();
    ASSERT_TRUE(m.Destroy(7));
    ASSERT_TRUE(m.Destroy(3));
    const std::vector<Entity> expected = {Limits::MaxEntities - 2, Limits::MaxEntities - 1, 7, 3};
    for (const Entity e : expected) EXPECT_EQ(m.Create(), e);
}

TEST(EntityManager, IdsThatAreNotLivingAreRefusedAndNeverQueuedTwice) {
    EntityManager m;
    const Entity a = m.Create();
    const Entity b = m.Create();
    // Gives the entity two signature bits, so that the check after its destruction has something
    // to find cleared.
    m.SetSignature(a, Signature(0b101));
    struct Case {
        Entity id;
        const char* why;
    };
    const Case cases[] = {{NoEntity, "no entity"}, {Limits::MaxEntities + 7, "out of range"},
                          {0xFFFFFFFFu, "far out of range"}, {2, "never created"}};
    for (const Case& c : cases) EXPECT_FALSE(m.Destroy(c.id)) << c.why;
    EXPECT_TRUE(m.Destroy(a));
    EXPECT_FALSE(m.Destroy(a)) << "already destroyed";
    EXPECT_EQ(m.LivingCount(), 1u);
    EXPECT_TRUE(m.GetSignature(a).none());
    // The free queue holds each id once: handing out every free id never repeats one.
    std::vector<bool> seen(Limits::MaxEntities, false);
    // b is still living, so its id must not come up again. The other MaxEntities - 1 ids must each
    // come out once, and one queued twice would be caught as already seen.
    seen[b] = true;
    for (std::uint32_t i = 0; i < Limits::MaxEntities - 1; ++i) {
        const Entity e = m.Create();
        ASSERT_FALSE(seen[e]) << e;
        seen[e] = true;
    }
    EXPECT_EQ(m.FreeCount(), 0u);
}

TEST(EntityManager, CreatingBeyondCapacityIsAFatalAssertion) {
    TempDir dir(true);
    EntityManager m;
    for (std::uint32_t i = 0; i < Limits::MaxEntities; ++i) m.Create();
    EXPECT_THROW(m.Create(), AssertionFailure);
    // The refused call does not raise the count.
    EXPECT_EQ(m.LivingCount(), Limits::MaxEntities);
}

TEST(EntityManager, ADestroyedIdCannotBeDestroyedAgain) {
    EntityManager m;
    const Entity e = m.Create();
    EXPECT_TRUE(m.Destroy(e));
    EXPECT_FALSE(m.Destroy(e));
    EXPECT_FALSE(m.IsLiving(e));
}

TEST(EntityManager, SignatureOfIdsOutOfRangeIsEmptyAndCannotBeSet) {
    EntityManager m;
    // SetSignature reports nothing here, so a refusal shows only in the signature staying empty.
    m.SetSignature(NoEntity, Signature(1));
    EXPECT_TRUE(m.GetSignature(NoEntity).none());
    m.SetSignature(4, Signature(1));  // not living
    EXPECT_TRUE(m.GetSignature(4).none());
}
