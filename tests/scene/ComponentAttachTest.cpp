// Attaching, copying and detaching components on a live ECS: sibling links in both attach orders,
// PhysicsManager's lists and contact sets across component-array moves, and the transform that
// attaching needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ecs/Component_Transform.h"
#include "ecs/TransformManager.h"
#include "gameplay/PhysicsManager.h"
#include "render/LightManager.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Light.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_ReflectionProbe.h"
#include "scene/Component_Rigidbody.h"
#include "support/EcsFixture.h"
#include "engine/Engine.h"

namespace {

// The list names the component's entity exactly once.
bool Lists(const std::vector<Entity>& list, const Component* item) {
    // The lists hold entity numbers, not component pointers, so an entry stays right when its
    // component moves to another array slot. Comparing the count with 1 fails on a missing entry
    // and on a duplicate alike.
    return std::count(list.begin(), list.end(), item->owner) == 1;
}

// Gives the tests a live ECS with the physics system in it, entities that already have a
// transform, and a check of PhysicsManager's lists that can be repeated after each change.
class ComponentAttachTest : public EcsTest {
protected:
    PhysicsManager& physics() { return *GetSystem<PhysicsManager>(); }

    Entity MakeEntity(Vector3 position = {}, Vector3 scale = {1.0f, 1.0f, 1.0f}) {
        const Entity e = CreateEntity();
        Component_Transform& t = AddComponent<Component_Transform>(e);
        t.position = position;
        t.scale = scale;
        // Position and scale are written straight into the fields, so the flag is set by hand. A
        // collider attached next takes its shape from the world transform, and the tests read that
        // shape with no update step in between.
        t.dirty = true;
        return e;
    }

    // Every listed entity holds the listed kind of component, on the list its body link decides.
    void ExpectListsConsistent() {
        // A static entry must have no body link. A failing ASSERT leaves only this helper, not the
        // test that called it; it is there so that the null pointer is not dereferenced on the
        // following line.
        for (const Entity e : physics().colliders[Component_Collider::StaticCircle]) {
            const auto* c = TryGetComponent<Component_CircleCollider>(e);
            ASSERT_NE(c, nullptr) << "entity " << e;
            EXPECT_EQ(c->Body(), nullptr) << "entity " << e;
        }
        for (const Entity e : physics().colliders[Component_Collider::DynamicCircle]) {
            const auto* c = TryGetComponent<Component_CircleCollider>(e);
            ASSERT_NE(c, nullptr) << "entity " << e;
            // The body is looked up afresh through the entity, so a link still pointing at the
            // slot a body has moved out of shows up as a difference. Two null pointers would also
            // compare equal, which is why the next line rules null out.
            EXPECT_EQ(c->Body(), TryGetComponent<Component_Rigidbody>(e)) << "entity " << e;
            EXPECT_NE(c->Body(), nullptr);
        }
        // For boxes only the kind of component is checked, not the body link. An entity with a
        // body can rightly have its box on the static list, when its circle took the body.
        for (const Entity e : physics().colliders[Component_Collider::StaticBox]) EXPECT_NE(TryGetComponent<Component_AABBCollider>(e), nullptr);
        for (const Entity e : physics().colliders[Component_Collider::DynamicBox]) EXPECT_NE(TryGetComponent<Component_AABBCollider>(e), nullptr);
        for (const Entity e : physics().bodies) EXPECT_NE(TryGetComponent<Component_Rigidbody>(e), nullptr);
    }
};

} // namespace

// With the body attached second, its attach has to find the waiting circle, link it and move its
// entry: the static list must end up empty, not just the dynamic one filled.
TEST_F(ComponentAttachTest, AColliderBeforeItsBodyMovesToTheDynamicList) {
    const Entity e = MakeEntity();
    Component_CircleCollider& circle = AddComponent<Component_CircleCollider>(e);
    EXPECT_TRUE(Lists(physics().colliders[Component_Collider::StaticCircle], &circle));
    Component_Rigidbody& body = AddComponent<Component_Rigidbody>(e);
    EXPECT_TRUE(physics().colliders[Component_Collider::StaticCircle].empty());
    EXPECT_TRUE(Lists(physics().colliders[Component_Collider::DynamicCircle], &circle));
    EXPECT_TRUE(Lists(physics().bodies, &body));
    EXPECT_EQ(circle.Body(), &body);
}

// In this order the link is made while the box itself is being attached, so the box has to find a
// body that is already there.
TEST_F(ComponentAttachTest, AColliderAfterItsBodyGoesStraightToTheDynamicList) {
    const Entity e = MakeEntity();
    Component_Rigidbody& body = AddComponent<Component_Rigidbody>(e);
    Component_AABBCollider& box = AddComponent<Component_AABBCollider>(e);
    EXPECT_TRUE(physics().colliders[Component_Collider::StaticBox].empty());
    EXPECT_TRUE(Lists(physics().colliders[Component_Collider::DynamicBox], &box));
    EXPECT_EQ(box.Body(), &body);
}

// Both colliders are on static lists when the body arrives. The circle takes the link and changes
// list; the box stays static with a null body, although its entity has one.
TEST_F(ComponentAttachTest, OfTwoCollidersOnlyTheCircleBecomesDynamic) {
    const Entity e = MakeEntity();
    Component_CircleCollider& circle = AddComponent<Component_CircleCollider>(e);
    Component_AABBCollider& box = AddComponent<Component_AABBCollider>(e);
    Component_Rigidbody& body = AddComponent<Component_Rigidbody>(e);
    EXPECT_TRUE(Lists(physics().colliders[Component_Collider::DynamicCircle], &circle));
    EXPECT_TRUE(Lists(physics().colliders[Component_Collider::StaticBox], &box));
    EXPECT_EQ(circle.Body(), &body);
    EXPECT_EQ(box.Body(), nullptr);
}

// Attaching fills the shape from the transform, then CopyFrom overrides it with the prefab's
// values. The copy must also recompute the world-space fields itself, because they are read
// straight afterwards.
TEST_F(ComponentAttachTest, AttachingDerivesShapesFromTheWorldTransformAndTheCopyReplacesThem) {
    const Entity e = MakeEntity({3.0f, 4.0f, 0.0f}, {2.0f, 4.0f, 1.0f});
    Component_CircleCollider& circle = AddComponent<Component_CircleCollider>(e);
    EXPECT_EQ(circle.radius, 2.0f);
    EXPECT_EQ(circle.centre.x, 3.0f);
    EXPECT_EQ(circle.centre.y, 4.0f);
    Component_CircleCollider prefab;
    prefab.radius = 0.5f;
    prefab.colliderOffset = {1.0f, -1.0f};
    prefab.layer = 2;
    circle.CopyFrom(prefab);
    EXPECT_EQ(circle.radius, 0.5f);
    EXPECT_EQ(circle.layer, 2);
    // The centre is position plus offset: 3 + 1 = 4 and 4 - 1 = 3. The offset is not multiplied by
    // the entity's scale of 2 and 4, which would give 5 and 0.
    EXPECT_EQ(circle.centre.x, 4.0f);
    EXPECT_EQ(circle.centre.y, 3.0f);

    Component_AABBCollider& box = AddComponent<Component_AABBCollider>(e);
    // Half extents are half the scale, 2 / 2 = 1 and 4 / 2 = 2, so around the position (3, 4)
    // min.x is 3 - 1 = 2 and max.y is 4 + 2 = 6.
    EXPECT_EQ(box.halfWidth, 1.0f);
    EXPECT_EQ(box.halfHeight, 2.0f);
    EXPECT_EQ(box.min.x, 2.0f);
    EXPECT_EQ(box.max.y, 6.0f);
    Component_AABBCollider boxPrefab;
    boxPrefab.halfWidth = 0.25f;
    boxPrefab.halfHeight = 0.5f;
    box.CopyFrom(boxPrefab);
    // The copied half extents are used as they are, unscaled: 3 - 0.25 = 2.75 and 4 + 0.5 = 4.5.
    EXPECT_EQ(box.min.x, 2.75f);
    EXPECT_EQ(box.max.y, 4.5f);
}

TEST_F(ComponentAttachTest, TheMaterialListAndTheRendererLinkInEitherOrder) {
    const Entity a = MakeEntity();
    Component_Material& listA = AddComponent<Component_Material>(a);
    Component_ModelRenderer& rendererA = AddComponent<Component_ModelRenderer>(a);
    EXPECT_EQ(rendererA.material, &listA);
    const Entity b = MakeEntity();
    Component_ModelRenderer& rendererB = AddComponent<Component_ModelRenderer>(b);
    // A renderer may exist without a material, its pointer null until one is attached. The later
    // attach then has to fill in the pointer of the renderer already there.
    EXPECT_EQ(rendererB.material, nullptr);
    Component_Material& listB = AddComponent<Component_Material>(b);
    EXPECT_EQ(rendererB.material, &listB);
    EXPECT_EQ(rendererB.transform, TryGetComponent<Component_Transform>(b));
}

TEST_F(ComponentAttachTest, AComponentAttachedBeforeItsTransformGetsOneFirst) {
    // CreateEntity is used here in place of MakeEntity because the entity must start without a
    // transform.
    const Entity e = CreateEntity();
    AddComponent<Component_CircleCollider>(e);
    Component_Transform* transform = TryGetComponent<Component_Transform>(e);
    ASSERT_NE(transform, nullptr);
    EXPECT_TRUE(HasComponent<Component_Transform>(e));
    EXPECT_TRUE(HasComponent<Component_CircleCollider>(e));
    // The transform record coming later is copied over the default one.
    Component_Transform record;
    record.position = {5.0f, 0.0f, 0.0f};
    // Adding a transform that is already there hands back the existing one, so the pointer taken
    // earlier sees the new position. A second transform would leave that pointer, and components
    // linked to the first, with the old values.
    AddComponent<Component_Transform>(e).CopyFrom(record);
    EXPECT_EQ(transform->position.x, 5.0f);
    const Entity lit = CreateEntity();
    EXPECT_NE(AddComponent<Component_Light>(lit).transform, nullptr);
    const Entity drawn = CreateEntity();
    EXPECT_NE(AddComponent<Component_ModelRenderer>(drawn).transform, nullptr);
    const Entity moving = CreateEntity();
    AddComponent<Component_Rigidbody>(moving);
    EXPECT_TRUE(HasComponent<Component_Transform>(moving));
}

TEST_F(ComponentAttachTest, RemovingCollidersKeepsEveryListEntryOnItsOwnEntitysCollider) {
    // Static and dynamic colliders interleaved in the arrays, then removed from the front, the
    // middle and the end, so the arrays move dynamic colliders into static holes and back.
    std::vector<Entity> entities;
    // Bodies go to i % 3 == 0 before the circle and to i % 3 == 1 after it, so both attach orders
    // occur. That makes 8 dynamic circles (0, 1, 3, 4, 6, 7, 9, 10) and 4 static ones (2, 5, 8,
    // 11).
    for (int i = 0; i < 12; ++i) {
        const Entity e = MakeEntity({static_cast<float>(i), 0.0f, 0.0f});
        if (i % 3 == 0) AddComponent<Component_Rigidbody>(e);
        AddComponent<Component_CircleCollider>(e);
        if (i % 2 == 0) AddComponent<Component_AABBCollider>(e);
        if (i % 3 == 1) AddComponent<Component_Rigidbody>(e);
        entities.push_back(e);
    }
    ExpectListsConsistent();
    EXPECT_EQ(physics().colliders[Component_Collider::DynamicCircle].size(), 8u);
    EXPECT_EQ(physics().colliders[Component_Collider::StaticCircle].size(), 4u);
    // The last element fills each hole. Removing 0 puts static 11 into a dynamic slot, and
    // removing 5 puts dynamic 10 into a static one. The lists are checked after every removal, so
    // a wrong entry is caught at the step that caused it.
    for (const std::size_t index : {0u, 5u, 11u, 1u, 6u}) {
        RemoveEntity(entities[index]);
        ExpectListsConsistent();
    }
    // Five of the twelve circles are gone, leaving 7. Of the removed entities 0, 1 and 6 had
    // bodies, so 8 - 3 = 5 bodies remain.
    EXPECT_EQ(physics().colliders[Component_Collider::StaticCircle].size() + physics().colliders[Component_Collider::DynamicCircle].size(), 7u);
    EXPECT_EQ(physics().bodies.size(), 5u);
    DestroyAllEntities();
    EXPECT_TRUE(physics().colliders[Component_Collider::StaticCircle].empty());
    EXPECT_TRUE(physics().colliders[Component_Collider::DynamicCircle].empty());
    EXPECT_TRUE(physics().colliders[Component_Collider::StaticBox].empty());
    EXPECT_TRUE(physics().colliders[Component_Collider::DynamicBox].empty());
    EXPECT_TRUE(physics().bodies.empty());
}

TEST_F(ComponentAttachTest, AMovedColliderKeepsItsContactsAndARemovedOneLeavesItsPartners) {
    const Entity a = MakeEntity();  // static trigger, removed
    const Entity b = MakeEntity();  // dynamic, partner of a and c
    const Entity c = MakeEntity();  // static, last in the array: moves into a's slot
    Component_CircleCollider& ca = AddComponent<Component_CircleCollider>(a);
    AddComponent<Component_Rigidbody>(b);
    Component_CircleCollider& cb = AddComponent<Component_CircleCollider>(b);
    Component_CircleCollider& cc = AddComponent<Component_CircleCollider>(c);
    ca.isTrigger = true;
    // Contacts are written by hand, without a physics step, and on both sides. Each set is chosen
    // by the partner's list, not the holder's: b has a body, so a and c record it under
    // DynamicCircle, while b records them under StaticCircle.
    ca.partners[Component_Collider::DynamicCircle].insert(b);
    cb.partners[Component_Collider::StaticCircle].insert(a);
    cb.partners[Component_Collider::StaticCircle].insert(c);
    cc.partners[Component_Collider::DynamicCircle].insert(b);
    // Slot addresses are taken before the removal. Afterwards the references ca and cc still name
    // slots 0 and 2, no longer the colliders of a and c, so c's collider is fetched again through
    // its entity.
    Component_CircleCollider* const slot0 = &ca;
    Component_CircleCollider* const slot2 = &cc;

    RemoveEntity(a);
    ExpectListsConsistent();
    Component_CircleCollider& movedC = GetComponent<Component_CircleCollider>(c);
    ASSERT_EQ(&movedC, slot0) << "c's collider now lives in a's old slot";
    EXPECT_EQ(slot2->owner, NoEntity);
    EXPECT_TRUE(slot2->partners[Component_Collider::DynamicCircle].empty()) << "the vacated slot keeps no contacts";
    // The reference cb is still good here: b sits in the middle slot, which the removal neither
    // empties nor fills.
    const auto& bStatics = cb.partners[Component_Collider::StaticCircle];
    EXPECT_EQ(bStatics, (Component_Collider::PartnerSet{c})) << "a left its partner's set, c stays";
    EXPECT_EQ(movedC.partners[Component_Collider::DynamicCircle], (Component_Collider::PartnerSet{b}));
    EXPECT_TRUE(physics().exitEvents.empty()) << "destroying reports no exit";
    EXPECT_EQ(physics().colliders[Component_Collider::StaticCircle], std::vector<Entity>{c});
}

TEST_F(ComponentAttachTest, ClearContactsReportsEachPartnerOnceAndLeavesNoSideRecorded) {
    const Entity t = MakeEntity();
    const Entity p = MakeEntity();
    const Entity q = MakeEntity();
    Component_AABBCollider& trigger = AddComponent<Component_AABBCollider>(t);
    Component_CircleCollider& first = AddComponent<Component_CircleCollider>(p);
    Component_AABBCollider& second = AddComponent<Component_AABBCollider>(q);
    // The trigger files p under circles and q under boxes, while both of them file the trigger
    // under boxes, since it is a box without a body.
    trigger.partners[Component_Collider::StaticCircle].insert(p);
    trigger.partners[Component_Collider::StaticBox].insert(q);
    first.partners[Component_Collider::StaticBox].insert(t);
    second.partners[Component_Collider::StaticBox].insert(t);
    physics().ClearContacts(trigger);
    // Each contact is recorded on both sides, four entries in all, yet gives one exit event.
    // Removing an entity, by contrast, reports none.
    EXPECT_EQ(physics().exitEvents.size(), 2u);
    EXPECT_EQ(physics().exitEvents.count({t, p}), 1u);
    EXPECT_EQ(physics().exitEvents.count({t, q}), 1u);
    for (const auto& set : trigger.partners) EXPECT_TRUE(set.empty());
    for (const auto& set : first.partners) EXPECT_TRUE(set.empty());
    for (const auto& set : second.partners) EXPECT_TRUE(set.empty());
}

TEST_F(ComponentAttachTest, RemovingBodiesKeepsTheBodyListAndTheLinksRight) {
    std::vector<Entity> entities;
    for (int i = 0; i < 4; ++i) {
        const Entity e = MakeEntity();
        AddComponent<Component_CircleCollider>(e);
        // The velocity is non-zero so that the zero expected in the vacated slot can only come
        // from a reset on detaching.
        AddComponent<Component_Rigidbody>(e).velocity = {1.0f, 1.0f};
        entities.push_back(e);
    }
    RemoveEntity(entities[1]);
    ExpectListsConsistent();
    ASSERT_EQ(physics().bodies.size(), 3u);
    RemoveEntity(entities[3]);
    ExpectListsConsistent();
    // Removing entity 1 moves the body of entity 3 into slot 1; removing entity 3 then moves that
    // of entity 2 there. Slot 2, one past entity 2's body, is therefore the vacated one. The
    // pointer step relies on bodies lying next to each other in one array.
    Component_Rigidbody* vacated = &GetComponent<Component_Rigidbody>(entities[2]) + 1;
    EXPECT_EQ(vacated->velocity, Vector2Zero) << "a detached body has no velocity";
    EXPECT_EQ(vacated->force, Vector2Zero);
    EXPECT_EQ(physics().bodies, (std::vector<Entity>{entities[0], entities[2]}));
}

TEST_F(ComponentAttachTest, CopiesCarryValuesButNotRuntimeState) {
    const Entity e = MakeEntity();
    Component_Rigidbody& body = AddComponent<Component_Rigidbody>(e);
    body.velocity = {2.0f, 3.0f};
    Component_Rigidbody prefab;
    prefab.invMass = 0.5f;
    prefab.elasticity = 0.25f;
    prefab.invDragFactor = 0.5f;
    prefab.velocity = {9.0f, 9.0f};
    prefab.isActive = false;
    body.CopyFrom(prefab);
    EXPECT_EQ(body.invMass, 0.5f);
    EXPECT_EQ(body.velocity, (Vector2{2.0f, 3.0f})) << "velocity is not copied";
    // The record's inactive flag is carried on to PhysicsManager by the copy, so the manager is
    // asked here, not the component.
    EXPECT_FALSE(GetSystem<PhysicsManager>()->IsActive(e));

    // Clone takes less than CopyFrom: the prefab is inactive and has velocity (9, 9), but its
    // clone is active and at rest, as a new body is.
    const std::unique_ptr<Component> clone = prefab.Clone();
    const auto& cloned = static_cast<Component_Rigidbody&>(*clone);
    EXPECT_EQ(cloned.invDragFactor, 0.5f);
    EXPECT_TRUE(cloned.isActive) << "a body's clone copies the three coefficients only";
    EXPECT_EQ(cloned.velocity, Vector2Zero);
}

TEST_F(ComponentAttachTest, ADetachedRendererHoldsTheConstructorsValues) {
    const Entity e = MakeEntity();
    AddComponent<Component_Material>(e);
    Component_ModelRenderer& renderer = AddComponent<Component_ModelRenderer>(e);
    renderer.paint = {{Vector3{1.0f, 0.0f, 0.0f}}};
    renderer.spriteAnimation = true;
    renderer.spriteIndex = 4;
    renderer.highlightIntensity = 2.0f;
    renderer.culled = false;
    renderer.planar = false;
    // The slot's memory outlives the component, so it can still be read through this pointer after
    // the removal.
    Component_ModelRenderer* slot = &renderer;
    RemoveEntity(e);
    // Comparing with a newly constructed renderer, not with literals, keeps the test right when a
    // default changes. A field the detach fails to reset would otherwise carry over to whatever
    // uses the slot next.
    const Component_ModelRenderer fresh;
    EXPECT_EQ(slot->owner, NoEntity);
    EXPECT_TRUE(slot->paint.empty());
    EXPECT_EQ(slot->material, nullptr);
    EXPECT_EQ(slot->transform, nullptr);
    EXPECT_EQ(slot->spriteAnimation, fresh.spriteAnimation);
    EXPECT_EQ(slot->spriteIndex, fresh.spriteIndex);
    EXPECT_EQ(slot->highlightIntensity, fresh.highlightIntensity);
    EXPECT_EQ(slot->highlightColour, fresh.highlightColour);
    EXPECT_EQ(slot->culled, fresh.culled);
    EXPECT_EQ(slot->planar, fresh.planar);
    EXPECT_EQ(slot->shadowCaster, fresh.shadowCaster);
}

TEST_F(ComponentAttachTest, ALightCopiedFromAnInactiveRecordStaysActiveInLightManager) {
    const Entity e = MakeEntity();
    Component_Light& light = AddComponent<Component_Light>(e);
    Component_Light record;
    record.isActive = false;
    record.lightType = 1;
    record.Intensity = 4.0f;
    // Set before the copy, so that the value 3 surviving shows CopyFrom leaves the index alone.
    light.lightIndex = 3;
    light.CopyFrom(record);
    // Unlike a body's copy, a light's does not pass the record's inactive flag to its manager.
    EXPECT_TRUE(GetSystem<LightManager>()->IsActive(e));
    EXPECT_EQ(light.Intensity, 4.0f);
    EXPECT_EQ(light.lightIndex, 3) << "not copied";
}

TEST_F(ComponentAttachTest, AProbeStoresItsOwner) {
    const Entity e = MakeEntity();
    // The owner is read from the reference AddComponent returns, so it must be set before that
    // call returns.
    EXPECT_EQ(AddComponent<Component_ReflectionProbe>(e).owner, e);
}
