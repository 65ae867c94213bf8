/*
 * Checks that an EntityRef stands for one entity and not for its id, which a later entity can
 * receive.
 */
#include <gtest/gtest.h>

#include "ecs/DestroyEntity.h"
#include "ecs/EntityRef.h"
#include "support/EcsFixture.h"

using EntityRefTest = EcsTest;

TEST_F(EntityRefTest, NamesOnlyTheEntityItWasTakenTo) {
    const Entity e = CreateEntity();
    const EntityRef ref = EntityRef::To(e);
    EXPECT_EQ(ref.id, e);
    EXPECT_TRUE(ref.IsLiving());
    ASSERT_TRUE(DestroyEntity(e));
    EXPECT_FALSE(ref.IsLiving());
    while (FreeEntityCount() > 1) CreateEntity();
    ASSERT_EQ(CreateEntity(), e);  // the id is living again, as another entity
    EXPECT_FALSE(ref.IsLiving());
    EXPECT_TRUE(EntityRef::To(e).IsLiving());
}

TEST_F(EntityRefTest, AReferenceToAnIdThatIsNotLivingNeverLives) {
    // No id here is living when its reference is taken. The first five creations hand out 0 to 4,
    // so id 3 does come alive, and its reference must still say no.
    for (const Entity id : {Entity{3}, NoEntity, Limits::MaxEntities + 7}) {
        const EntityRef ref = EntityRef::To(id);
        EXPECT_EQ(ref.id, NoEntity);
        for (std::uint32_t i = 0; i < 5; ++i) CreateEntity();
        EXPECT_FALSE(ref.IsLiving());
    }
}
