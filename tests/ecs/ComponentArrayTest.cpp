/*
 * Pins down how component arrays pack their components into slots, and what becomes of addresses
 * and sibling pointers when one is removed. MakeLinkedEntity builds an entity whose components
 * refer to one another, and ExpectLinksValid later compares the cached pointers with fresh
 * lookups, so a pointer left at an old slot shows up. Removal moves the component in the last live
 * slot into the freed one, so a reference taken earlier may then name a vacated slot or another
 * entity's component, and the tests look components up again by entity. Expected slot numbers rely
 * on the global managers starting empty in each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecs/Component_Transform.h"
#include "ecs/DestroyEntity.h"
#include "ecs/TransformManager.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_Animator.h"
#include "scene/Component_AudioListener.h"
#include "scene/Component_AudioSource.h"
#include "scene/Component_Camera.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Emitter.h"
#include "scene/Component_Light.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Mono.h"
#include "scene/Component_Quorvel.h"
#include "scene/Component_ReflectionProbe.h"
#include "scene/Component_Rigidbody.h"
#include "scene/Component_UI.h"
#include "support/EcsFixture.h"
#include "engine/Engine.h"

using ComponentArrayTest = EcsTest;

namespace {

// Returns the array by reference, so a caller that keeps it sees later additions and removals
// through Size and Slot.
template <class T>
ECS::ComponentArray<T>& ArrayOf() {
    return gComponentManager->GetArray<T>();
}

// An entity with every component that refers to a sibling or is referred to.
Entity MakeLinkedEntity() {
    const Entity e = CreateEntity();
    // Transform and material come before the renderer that points at both. The rigid body comes
    // after both colliders, the order in which it has to find a collider that is already waiting
    // for it.
    AddComponent<Component_Transform>(e);
    AddComponent<Component_Material>(e);
    AddComponent<Component_ModelRenderer>(e);
    AddComponent<Component_Light>(e);
    AddComponent<Component_AABBCollider>(e);
    AddComponent<Component_CircleCollider>(e);
    AddComponent<Component_Rigidbody>(e);
    return e;
}

// Every cached sibling reference of the entity points at the entity's live components.
void ExpectLinksValid(Entity e, const std::string& where) {
    SCOPED_TRACE(where + ", entity " + std::to_string(e));
    // Looked up afresh, since a removal may have moved the transform to another slot. The
    // transform pointers below are compared with this address.
    Component_Transform* t = &GetComponent<Component_Transform>(e);
    EXPECT_EQ(t->owner, e);
    EXPECT_EQ(GetComponent<Component_Light>(e).transform, t);
    EXPECT_EQ(GetComponent<Component_ModelRenderer>(e).transform, t);
    EXPECT_EQ(GetComponent<Component_ModelRenderer>(e).material, &GetComponent<Component_Material>(e));
    for (Component_Collider* c : {static_cast<Component_Collider*>(&GetComponent<Component_AABBCollider>(e)),
                                  static_cast<Component_Collider*>(&GetComponent<Component_CircleCollider>(e))})
        EXPECT_EQ(c->owner, e);
    // Only the circle collider's body is compared: an entity with both collider types links the
    // circle and leaves the other one's Body() null.
    EXPECT_EQ(GetComponent<Component_CircleCollider>(e).Body(), &GetComponent<Component_Rigidbody>(e));
    // Children point straight at the parent's transform, so moving a parent has to update
    // components of other entities too, not just its own siblings.
    for (const Entity child : t->children) EXPECT_EQ(GetComponent<Component_Transform>(child).parentTransform, t);
}

} // namespace

// The type id is also the bit number in an entity's signature: the reflection probe is 15 here,
// and HasComponentReadsTheSignature expects 0x8000, which is 1 << 15. Registering a type in the
// middle would shift the ids after it.
TEST_F(ComponentArrayTest, TypeIdsFollowTheRegistrationOrder) {
    ComponentManager& c = *gComponentManager;
    const std::vector<int> ids = {
        c.GetComponentType<Component_Transform>(),     c.GetComponentType<Component_Animator>(),
        c.GetComponentType<Component_Camera>(),        c.GetComponentType<Component_Light>(),
        c.GetComponentType<Component_Material>(),      c.GetComponentType<Component_ModelRenderer>(),
        c.GetComponentType<Component_Mono>(),          c.GetComponentType<Component_Rigidbody>(),
        c.GetComponentType<Component_AABBCollider>(),  c.GetComponentType<Component_CircleCollider>(),
        c.GetComponentType<Component_Emitter>(),       c.GetComponentType<Component_UI>(),
        c.GetComponentType<Component_Quorvel>(),       c.GetComponentType<Component_AudioListener>(),
        c.GetComponentType<Component_AudioSource>(),   c.GetComponentType<Component_ReflectionProbe>()};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(ids[i], i);
}

// Uses a manager of its own, with the transform registered third. The other types are numbered
// from 1 in registration order as if the transform were not among them: light 1, camera 2, UI 3.
TEST_F(ComponentArrayTest, TheTransformIsTypeZeroWhateverItsRegistrationPosition) {
    ComponentManager c;
    c.RegisterComponent<Component_Light>();
    c.RegisterComponent<Component_Camera>();
    c.RegisterComponent<Component_Transform>();
    c.RegisterComponent<Component_UI>();
    EXPECT_EQ(c.GetComponentType<Component_Transform>(), 0);
    EXPECT_EQ(c.GetComponentType<Component_Light>(), 1);
    EXPECT_EQ(c.GetComponentType<Component_Camera>(), 2);
    EXPECT_EQ(c.GetComponentType<Component_UI>(), 3);
    // Asking for an unregistered type and registering a type twice are both assertion failures, so
    // neither can yield an id that belongs to another type.
    EXPECT_THROW(c.GetComponentType<Component_Mono>(), AssertionFailure);
    EXPECT_THROW(c.RegisterComponent<Component_UI>(), AssertionFailure);
    // The global manager's ids are unaffected by this one.
    EXPECT_EQ(gComponentManager->GetComponentType<Component_Light>(), 3);
}

// The slots exist for the full capacity before anything is added, so Size counts live components
// and not constructed ones.
TEST_F(ComponentArrayTest, EveryArrayIsPrebuiltWithUnownedComponents) {
    auto& lights = ArrayOf<Component_Light>();
    EXPECT_EQ(lights.Size(), 0u);
    // Samples slots 0, 999, 1998 and so on instead of reading them all. The transform check after
    // the loop covers the very last slot.
    for (std::uint32_t i = 0; i < Limits::MaxEntities; i += 999) {
        EXPECT_EQ(lights.Slot(i).owner, NoEntity);
        EXPECT_EQ(lights.Slot(i).TypeName(), "Component_Light");
    }
    // The leading space is part of the expected name. The JSON in the transform tests spells it
    // the same way, so trimming it on one side would break the match.
    EXPECT_EQ(ArrayOf<Component_Transform>().Slot(Limits::MaxEntities - 1).TypeName(), " Component_Transform");
}

TEST_F(ComponentArrayTest, AddingTwiceReturnsTheFirstComponentWithoutAttachingAgain) {
    const Entity e = CreateEntity();
    Component_Light& first = AddComponent<Component_Light>(e);
    first.owner = 77;  // SetEntity would store e again
    Component_Light& second = AddComponent<Component_Light>(e);
    // The same address, the untouched marker 77 and a size of 1 together show that the second call
    // found the existing component and took no new slot.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.owner, 77u);
    EXPECT_EQ(ArrayOf<Component_Light>().Size(), 1u);
}

// Either side of a link may be added last, so a new component has to look for its siblings and
// also be made known to those already attached. Both orders are tried for each pair.
TEST_F(ComponentArrayTest, SetEntitySeesSiblingsAddedBeforeIt) {
    // Material before renderer, and renderer before material: both end linked.
    const Entity a = CreateEntity();
    AddComponent<Component_Material>(a);
    AddComponent<Component_ModelRenderer>(a);
    const Entity b = CreateEntity();
    AddComponent<Component_ModelRenderer>(b);
    AddComponent<Component_Material>(b);
    for (const Entity e : {a, b})
        EXPECT_EQ(GetComponent<Component_ModelRenderer>(e).material, &GetComponent<Component_Material>(e));
    // A collider before the rigid body and after it: both linked; with both colliders only the circle.
    const Entity c = CreateEntity();
    AddComponent<Component_AABBCollider>(c);
    AddComponent<Component_CircleCollider>(c);
    Component_Rigidbody& body = AddComponent<Component_Rigidbody>(c);
    EXPECT_EQ(GetComponent<Component_CircleCollider>(c).Body(), &body);
    // The box collider was added first and still gets no body, so code that reads Body() has to
    // expect null even on an entity with a rigid body.
    EXPECT_EQ(GetComponent<Component_AABBCollider>(c).Body(), nullptr);
    const Entity d = CreateEntity();
    Component_Rigidbody& body2 = AddComponent<Component_Rigidbody>(d);
    EXPECT_EQ(AddComponent<Component_AABBCollider>(d).Body(), &body2);
}

// Four entities fill slots 0 to 3 of each array. Destroying es[1] opens a hole at slot 1, the
// components of es[3] move there from slot 3, and slot 3 is vacated. The move has to carry the
// values along and redirect the pointers that named slot 3.
TEST_F(ComponentArrayTest, RemovalMovesTheLastComponentAndKeepsEverySiblingReference) {
    // Entities 0..3 each have every linked type; 1 has a child 3 and is the parent of nothing else.
    std::vector<Entity> es;
    for (int i = 0; i < 4; ++i) es.push_back(MakeLinkedEntity());
    TransformManager& tm = *GetSystem<TransformManager>();
    // es[0] becomes the child, so its parentTransform points at the very slot that is about to
    // move.
    tm.SetParent(GetComponent<Component_Transform>(es[0]), es[3]);  // the last entity has a child
    GetComponent<Component_Light>(es[3]).isActive = false;
    // Name and position differ from what a reset transform holds, so a slot that was reset instead
    // of copied into would be noticed.
    GetComponent<Component_Transform>(es[3]).name = "last";
    GetComponent<Component_Transform>(es[3]).position = {4, 5, 6};

    ASSERT_TRUE(DestroyEntity(es[1]));  // es[3]'s components move into es[1]'s old slots
    // The entity id stays the same while the address changes from slot 3 to slot 1.
    EXPECT_EQ(&GetComponent<Component_Transform>(es[3]), &ArrayOf<Component_Transform>().Slot(1));
    EXPECT_EQ(GetComponent<Component_Transform>(es[3]).name, "last");
    EXPECT_EQ(GetComponent<Component_Transform>(es[3]).position, (Vector3{4, 5, 6}));
    EXPECT_FALSE(GetComponent<Component_Light>(es[3]).isActive);
    for (const Entity e : {es[0], es[2], es[3]}) ExpectLinksValid(e, "after removing a middle entity");
    // The child itself did not move, yet its pointer had to be rewritten because its parent did.
    EXPECT_EQ(GetComponent<Component_Transform>(es[0]).parentTransform, &GetComponent<Component_Transform>(es[3]));

    // The vacated slot is detached and keeps its type name.
    Component_Transform& vacated = ArrayOf<Component_Transform>().Slot(3);
    // If the old owner, children or links stayed behind, slot 3 would look like a second copy of
    // es[3].
    EXPECT_EQ(vacated.owner, NoEntity);
    EXPECT_EQ(vacated.name, Component_Transform::DefaultName);
    EXPECT_TRUE(vacated.children.empty());
    EXPECT_EQ(vacated.TypeName(), " Component_Transform");
    EXPECT_EQ(ArrayOf<Component_ModelRenderer>().Slot(3).material, nullptr);
    EXPECT_FALSE(ArrayOf<Component_CircleCollider>().Slot(3).linkedToBody);

    // Removing the component in the last live slot touches no other slot.
    ASSERT_TRUE(DestroyEntity(es[2]));
    // es[2] sits in slot 2, the last live one by now, so nothing has to move in: es[0] stays in
    // slot 0 and es[3] in slot 1.
    for (const Entity e : {es[0], es[3]}) ExpectLinksValid(e, "after removing the last slot");
    EXPECT_EQ(ArrayOf<Component_Light>().Size(), 2u);
    EXPECT_EQ(ArrayOf<Component_Light>().Slot(2).owner, NoEntity);
    EXPECT_EQ(ArrayOf<Component_Light>().EntityAt(2), NoEntity);
}

TEST_F(ComponentArrayTest, ManyRemovalsInEveryOrderKeepTheLinks) {
    // Remove entities in a scrambled order, checking every survivor after each removal.
    std::vector<Entity> alive;
    TransformManager& tm = *GetSystem<TransformManager>();
    for (int i = 0; i < 24; ++i) {
        alive.push_back(MakeLinkedEntity());
        // Entities 2, 5, 8 and so on up to 23 become children of 1, 4, 7 up to 22, which makes
        // eight pairs.
        if (i % 3 == 2) tm.SetParent(GetComponent<Component_Transform>(alive[i]), alive[i - 1]);
    }
    for (std::size_t step = 0; !alive.empty(); ++step) {
        // Jumps through the list so that removals hit its front, middle and end. Step 0 takes
        // index 0 of 24, step 1 index 7 of 23, and step 2 index 14 of 22, which is the entity made
        // at i = 16, a parent whose child 17 goes with it.
        const std::size_t pick = (step * 7) % alive.size();
        // Removing a parent first would leave its child's parent dangling: remove through the hierarchy.
        RemoveEntity(alive[pick]);
        // One removal can take a child along, so the list is rebuilt from what still lives rather
        // than by erasing the picked entry.
        std::vector<Entity> survivors;
        for (const Entity e : alive)
            if (IsLivingEntity(e)) survivors.push_back(e);
        alive = survivors;
        for (const Entity e : alive) ExpectLinksValid(e, "step " + std::to_string(step));
        // Each survivor has exactly one rigid body, so a slot that was leaked or dropped twice
        // shows up as a different count.
        EXPECT_EQ(ArrayOf<Component_Rigidbody>().Size(), alive.size());
    }
}

TEST_F(ComponentArrayTest, RemovingTheOnlyComponentEmptiesTheArray) {
    const Entity e = CreateEntity();
    AddComponent<Component_Camera>(e);
    auto& cameras = ArrayOf<Component_Camera>();
    // Goes straight to the array, so only the storage is tested. The component is also the last
    // live one, so slot 0 must be detached with nothing to move into it.
    cameras.Remove(e);
    EXPECT_EQ(cameras.Size(), 0u);
    EXPECT_EQ(cameras.Find(e), nullptr);
    EXPECT_EQ(cameras.EntityAt(0), NoEntity);
    EXPECT_EQ(cameras.Slot(0).owner, NoEntity);
}

// b never had a UI component, so destroying it must skip that array. Treating it as present would
// move or remove the component of a.
TEST_F(ComponentArrayTest, DestroyingAnEntityWithoutATypeLeavesThatArrayAlone) {
    const Entity a = CreateEntity();
    const Entity b = CreateEntity();
    AddComponent<Component_UI>(a);
    AddComponent<Component_Transform>(b);
    DestroyEntity(b);
    EXPECT_EQ(ArrayOf<Component_UI>().Size(), 1u);
    EXPECT_EQ(&GetComponent<Component_UI>(a), &ArrayOf<Component_UI>().Slot(0));
}

// The lookups report absence differently: HasComponent gives false, TryGetComponent null, and
// GetComponent fails an assertion. A caller that is not sure of the component needs one of the
// first two.
TEST_F(ComponentArrayTest, LookupsOfMissingComponentsNeverReturnAnotherEntitysComponent) {
    const Entity a = CreateEntity();
    const Entity b = CreateEntity();
    AddComponent<Component_Light>(a);
    EXPECT_FALSE(HasComponent<Component_Light>(b));
    EXPECT_EQ(TryGetComponent<Component_Light>(b), nullptr);
    EXPECT_THROW(GetComponent<Component_Light>(b), AssertionFailure);
    // None of these ids is one an entity can have, so the range must be checked before an id is
    // used as an index.
    for (const Entity bad : {NoEntity, Limits::MaxEntities + 1, 0xFFFFFFFFu}) {
        EXPECT_FALSE(HasComponent<Component_Light>(bad));
        EXPECT_EQ(TryGetComponent<Component_Light>(bad), nullptr);
        EXPECT_THROW(GetComponent<Component_Light>(bad), AssertionFailure);
        EXPECT_THROW(AddComponent<Component_Light>(bad), AssertionFailure);
    }
    DestroyEntity(a);
    // The id is in range but its entity is gone. A component accepted here would have no living
    // owner and could surface on the next entity given that id.
    EXPECT_THROW(AddComponent<Component_Light>(a), AssertionFailure) << "not living";
    EXPECT_EQ(ArrayOf<Component_Light>().Size(), 0u);
}

TEST_F(ComponentArrayTest, HasComponentReadsTheSignature) {
    const Entity e = CreateEntity();
    EXPECT_FALSE(HasComponent<Component_Transform>(e));
    EXPECT_FALSE(HasComponent<Component_ReflectionProbe>(e));
    AddComponent<Component_ReflectionProbe>(e);
    EXPECT_TRUE(HasComponent<Component_ReflectionProbe>(e));
    // Only bit 15, that of the reflection probe, is set. Bit 0 stays clear because the entity has
    // no transform.
    EXPECT_EQ(gEntityManager->GetSignature(e).to_ulong(), 0x8000u);
}

TEST_F(ComponentArrayTest, AMoveCopiesTheTypeNameAndTheVacatedSlotKeepsIts) {
    const Entity a = CreateEntity();
    const Entity b = CreateEntity();
    AddComponent<Component_Emitter>(a);
    Component_Emitter& emitter = AddComponent<Component_Emitter>(b);
    Component_Emitter instant;
    instant.SetTypeName("Component_Instant_Emitter");
    // Replaces the type name held in slot 1 with that of the free-standing emitter.
    emitter.CopyFrom(instant);
    // Moves b's emitter from slot 1 to slot 0, so the reference taken above now names the vacated
    // slot. The name travels with the move, and detaching slot 1 does not change the name there
    // either.
    DestroyEntity(a);
    EXPECT_EQ(GetComponent<Component_Emitter>(b).TypeName(), "Component_Instant_Emitter");
    EXPECT_EQ(ArrayOf<Component_Emitter>().Slot(1).TypeName(), "Component_Instant_Emitter");
    EXPECT_EQ(ArrayOf<Component_Emitter>().Slot(1).owner, NoEntity);
}
