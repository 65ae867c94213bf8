/*
 * Checks what a transform carries along and what it drops when it goes through JSON, CopyFrom,
 * Clone, a move between array slots or Detach. Local values travel with the copies, while the
 * owner and the hierarchy links stay with the attached original. Active state exists twice, as the
 * component's isActive field and as a bit that TransformManager keeps per entity, and some tests
 * set the two apart to see which one an operation touches.
 */
#include <gtest/gtest.h>

#include "core/Json.h"
#include "ecs/Component_Transform.h"
#include "ecs/DestroyEntity.h"
#include "ecs/TransformManager.h"
#include "support/EcsFixture.h"
#include "engine/Engine.h"

TEST(Component_Transform, ConstructorValues) {
    Component_Transform t;
    EXPECT_EQ(t.TypeName(), " Component_Transform");
    EXPECT_FALSE(t.dirty);
    EXPECT_EQ(t.position, (Vector3{0, 0, 0}));
    EXPECT_EQ(t.scale, (Vector3{1, 1, 1}));
    EXPECT_EQ(t.world, Matrix4::Identity());
    EXPECT_EQ(t.name, "New Game Object");
    EXPECT_EQ(t.parent, NoEntity);
    EXPECT_EQ(t.parentTransform, nullptr);
    // An id of 0 is how an empty prefab handle reads; the tests further down use it for the same
    // purpose.
    EXPECT_EQ(t.prefab.GetUUID(), 0u);
}

TEST(Component_Transform, ReadsAbsentKeysAsZeroAndSetsDirty) {
    // Only position.x is given. The missing y and z, rotation and scale are read as 0 and
    // overwrite the constructor's values, the unit scale included.
    std::istringstream in(R"({"type-name": " Component_Transform", "isActive": true, "position": {"x": 1}})");
    Component_Transform t;
    t.FromJson(ParseJsonStream(in));
    EXPECT_EQ(t.position, (Vector3{1, 0, 0}));
    EXPECT_EQ(t.rotation, (Vector3{0, 0, 0}));
    EXPECT_EQ(t.scale, (Vector3{0, 0, 0})) << "a missing scale is zero, not one";
    // The local values have changed while the world matrix has not been recomputed from them yet.
    EXPECT_TRUE(t.dirty);
    EXPECT_TRUE(t.isActive);
}

TEST(Component_Transform, JsonRoundTripCarriesLocalValuesAndActiveButNotTheName) {
    Component_Transform a;
    // These numbers are exact in binary floating point, so the values read back can be compared
    // for equality.
    a.position = {1.5f, -2, 3};
    a.rotation = {10, 20, 30};
    a.scale = {2, 2, 0.25f};
    a.isActive = false;
    a.name = "Lamp";
    Json::Value object;
    a.ToJson(object);
    // The names are in alphabetical order, in which jsoncpp keeps the members of an object, not in
    // the order of writing. Neither parent nor prefab is among them.
    EXPECT_EQ(object.getMemberNames(), (std::vector<std::string>{"isActive", "position", "rotation", "scale", "type-name"}));
    Component_Transform b;
    b.FromJson(object);
    EXPECT_EQ(b.position, a.position);
    EXPECT_EQ(b.rotation, a.rotation);
    EXPECT_EQ(b.scale, a.scale);
    EXPECT_FALSE(b.isActive);
    EXPECT_EQ(b.name, "New Game Object");
}

using Component_TransformEcsTest = EcsTest;

TEST_F(Component_TransformEcsTest, CopyFromAFreeStandingTransformLeavesTheOwnBitSet) {
    TransformManager& tm = *GetSystem<TransformManager>();
    const Entity e = CreateEntity();
    Component_Transform& t = AddComponent<Component_Transform>(e);
    tm.SetActive(e, false);
    Component_Transform prefab;
    prefab.isActive = false;
    prefab.name = "Door";
    prefab.position = {1, 2, 3};
    t.CopyFrom(prefab);
    EXPECT_FALSE(t.isActive);
    // The bit goes from cleared to set although the source's field says inactive. A transform
    // without an owner has no state in the hierarchy to hand on, so its false reaches only the
    // field.
    EXPECT_TRUE(tm.IsActive(e));
    EXPECT_EQ(t.name, "Door");
    EXPECT_EQ(t.position, (Vector3{1, 2, 3}));
    EXPECT_TRUE(t.dirty);

    // From an attached source: the source's state in the hierarchy.
    const Entity other = CreateEntity();
    Component_Transform& o = AddComponent<Component_Transform>(other);
    tm.SetActive(e, false);
    // This source is attached to e, whose bit was just cleared, so the copy passes that state on
    // to the other entity.
    o.CopyFrom(t);
    EXPECT_FALSE(tm.IsActive(other));
}

TEST_F(Component_TransformEcsTest, CloneOfAnAttachedTransformIsFreeStanding) {
    TransformManager& tm = *GetSystem<TransformManager>();
    const Entity parent = CreateEntity();
    AddComponent<Component_Transform>(parent);
    const Entity e = CreateEntity();
    Component_Transform& t = AddComponent<Component_Transform>(e);
    tm.SetParent(t, parent);
    const Entity child = CreateEntity();
    tm.SetParent(AddComponent<Component_Transform>(child), e);
    t.name = "Crate";
    t.position = {4, 5, 6};
    tm.Update();
    const std::unique_ptr<Component> clone = t.Clone();
    auto& c = dynamic_cast<Component_Transform&>(*clone);
    EXPECT_EQ(c.owner, NoEntity);
    EXPECT_EQ(c.name, "Crate");
    EXPECT_EQ(c.position, (Vector3{4, 5, 6}));
    // The original has both a parent and a child. The clone takes neither link: the child's parent
    // is still the original, so listing it here would give it two.
    EXPECT_EQ(c.parent, NoEntity);
    EXPECT_TRUE(c.children.empty());
    EXPECT_TRUE(c.dirty);
    EXPECT_EQ(c.prefab.GetUUID(), 0u);
}

// A move hands the prefab handle over and empties the old slot, so the same prefab is not left
// referenced from a slot without an owner.
TEST_F(Component_TransformEcsTest, AMoveKeepsThePrefabHandleAndDetachEmptiesIt) {
    const Entity a = CreateEntity();
    AddComponent<Component_Transform>(a);
    const Entity b = CreateEntity();
    AddComponent<Component_Transform>(b).prefab = Corvath::AssetUUID{4242};
    auto& array = gComponentManager->GetArray<Component_Transform>();
    DestroyEntity(a);  // b's transform moves from slot 1 to slot 0
    EXPECT_EQ(&GetComponent<Component_Transform>(b), &array.Slot(0));
    EXPECT_EQ(GetComponent<Component_Transform>(b).prefab.GetUUID(), 4242u);
    EXPECT_EQ(array.Slot(1).prefab.GetUUID(), 0u) << "the vacated slot was detached";
    GetComponent<Component_Transform>(b).Detach();
    EXPECT_EQ(array.Slot(0).prefab.GetUUID(), 0u);
}

TEST_F(Component_TransformEcsTest, DetachResetsTheSlotWithoutTouchingActiveState) {
    TransformManager& tm = *GetSystem<TransformManager>();
    const Entity e = CreateEntity();
    Component_Transform& t = AddComponent<Component_Transform>(e);
    const Entity child = CreateEntity();
    tm.SetParent(AddComponent<Component_Transform>(child), e);
    t.position = {1, 1, 1};
    t.name = "X";
    // Clears only the field. The manager's bit for e stays set, so the checks at the end can tell
    // the two apart: Detach leaves the field false and the bit true.
    t.isActive = false;
    t.Detach();
    EXPECT_EQ(t.owner, NoEntity);
    EXPECT_EQ(t.position, (Vector3{0, 0, 0}));
    EXPECT_EQ(t.scale, (Vector3{1, 1, 1}));
    EXPECT_EQ(t.name, "New Game Object");
    EXPECT_TRUE(t.children.empty());
    EXPECT_FALSE(t.isActive) << "kept";
    EXPECT_EQ(t.TypeName(), " Component_Transform");
    EXPECT_TRUE(tm.IsActive(e));
}
