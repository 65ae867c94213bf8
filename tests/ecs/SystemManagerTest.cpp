/*
 * Checks how entities join and leave systems, and how a system's active bits combine with the
 * transform hierarchy. A system accepts one or more component signatures; a change in an entity's
 * signature updates the systems' entity sets, and the tests compare those sets with a subset rule
 * written out here. Components reach an entity through small callable adders, so a table can
 * describe whole combinations. The active-bit tests foresee particular ids, which works because
 * free ids are handed out first in, first out. The tests use the global manager, except the one
 * with Probe, which builds its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "ecs/Component_Transform.h"
#include "ecs/DestroyEntity.h"
#include "ecs/TransformManager.h"
#include "gameplay/AnimatorSystem.h"
#include "gameplay/AudioSystem.h"
#include "gameplay/ParticleSystem.h"
#include "gameplay/PhysicsManager.h"
#include "gameplay/QuorvelSystem.h"
#include "render/CameraSystem.h"
#include "render/LightManager.h"
#include "render/MaterialManager.h"
#include "render/ReflectionSystem.h"
#include "render/RenderManager.h"
#include "render/UIManager.h"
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
#include "scene/ComponentTypes.h"
#include "scripting/MonoSystem.h"
#include "support/EcsFixture.h"
#include "engine/Engine.h"

namespace {

using Adder = std::function<void(Entity)>;
// Turns a component type into a value, so that a table of cases can store which types to attach
// and a loop can attach them.
template <class T>
Adder Add() {
    return [](Entity e) { AddComponent<T>(e); };
}

// The classes of the registered systems whose entity sets hold the entity.
std::set<std::type_index> MembersOf(Entity e) {
    std::set<std::type_index> in;
    gSystemManager->ForEachSystem([&](const System_Base& s) {
        // System_Base has virtual functions, so typeid on the reference gives the class of the
        // actual object rather than System_Base. The keys therefore compare equal to
        // typeid(TransformManager) and the like.
        if (s.entities.contains(e)) in.insert(typeid(s));
    });
    return in;
}

// Whether some accepted signature of the system is contained in the entity's signature.
bool MatchesByTheRule(const System_Base& system, Signature signature) {
    // A signature matches when it has at least the accepted bits; extra components do no harm.
    // With accepted 0b011, an entity with 0b111 gives 0b011 and matches, while 0b101 gives 0b001
    // and does not. One matching signature is enough, and a system without signatures matches
    // nothing.
    for (const Signature& accepted : gSystemManager->SignaturesOf(system))
        if ((signature & accepted) == accepted) return true;
    return false;
}

} // namespace

using SystemManagerTest = EcsTest;

TEST_F(SystemManagerTest, EverySystemAcceptsAtLeastOneSignatureOfRegisteredTypes) {
    Signature registeredTypes;
    for (ComponentType type = 0; type < ComponentTypes::Size; ++type) registeredTypes.set(type);
    gSystemManager->ForEachSystem([&](const System_Base& system) {
        const std::vector<Signature>& accepted = gSystemManager->SignaturesOf(system);
        EXPECT_FALSE(accepted.empty()) << typeid(system).name();
        for (const Signature& s : accepted) {
            // An empty signature would be contained in that of an entity without components, so
            // the subset rule would admit everything. The next check rejects bits beyond the
            // registered component types, which no attached component could set.
            EXPECT_TRUE(s.any()) << typeid(system).name();
            EXPECT_EQ(s & ~registeredTypes, Signature()) << typeid(system).name();
        }
    });
}

// Each case names the systems it is about: those the entity must join and those it must not. The
// renderer, the light, the colliders and the rigid body give a transform-less entity a transform
// when they are attached. Every case also checks every registered system against the matching
// rule, so a system added later is covered without a change here.
TEST_F(SystemManagerTest, MembershipFollowsTheSignatures) {
    using Systems = std::vector<std::type_index>;
    // The adders run in the listed order. A system named in neither list is still checked, but
    // only against the matching rule.
    struct Case {
        const char* what;
        std::vector<Adder> components;
        Systems in;
        Systems out;
    };
    const std::type_index transforms = typeid(TransformManager), animator = typeid(AnimatorSystem),
                          material = typeid(MaterialManager), render = typeid(RenderManager),
                          physics = typeid(PhysicsManager), audio = typeid(AudioSystem);
    const std::vector<Case> cases = {
        {"nothing", {}, {}, {transforms}},
        {"transform", {Add<Component_Transform>()}, {transforms}, {}},
        {"model renderer alone", {Add<Component_ModelRenderer>()}, {transforms}, {material, render, animator}},
        {"material and model renderer",
         {Add<Component_Material>(), Add<Component_ModelRenderer>()},
         {transforms, material, render},
         {animator}},
        {"animator and model renderer",
         {Add<Component_Animator>(), Add<Component_ModelRenderer>()},
         {transforms, animator},
         {material, render}},
        {"circle alone", {Add<Component_CircleCollider>()}, {transforms}, {physics}},
        {"rigid body alone", {Add<Component_Rigidbody>()}, {transforms}, {physics}},
        {"circle and rigid body", {Add<Component_CircleCollider>(), Add<Component_Rigidbody>()}, {physics}, {}},
        {"box and rigid body", {Add<Component_Rigidbody>(), Add<Component_AABBCollider>()}, {physics}, {}},
        {"box, circle and rigid body",
         {Add<Component_AABBCollider>(), Add<Component_CircleCollider>(), Add<Component_Rigidbody>()},
         {physics},
         {}},
        {"audio listener alone", {Add<Component_AudioListener>()}, {}, {transforms, audio}},
        {"audio listener and source", {Add<Component_AudioListener>(), Add<Component_AudioSource>()}, {audio}, {}},
        {"one each",
         {Add<Component_Camera>(), Add<Component_Light>(), Add<Component_Emitter>(), Add<Component_UI>(),
          Add<Component_Mono>(), Add<Component_Quorvel>(), Add<Component_ReflectionProbe>()},
         {transforms, typeid(CameraSystem), typeid(LightManager), typeid(ParticleSystem), typeid(UIManager),
          typeid(MonoSystem), typeid(QuorvelSystem), typeid(ReflectionSystem)},
         {animator, material, render, physics, audio}},
    };
    for (const Case& c : cases) {
        const Entity e = CreateEntity();
        // Components arrive one at a time, so the entity passes through intermediate signatures;
        // only the membership after the last one is compared. Entities of earlier cases stay
        // alive, which is harmless because each case looks at its own id alone.
        for (const Adder& add : c.components) add(e);
        const std::set<std::type_index> members = MembersOf(e);
        for (const std::type_index& system : c.in) EXPECT_TRUE(members.count(system)) << c.what << ": " << system.name();
        for (const std::type_index& system : c.out) EXPECT_FALSE(members.count(system)) << c.what << ": " << system.name();
        gSystemManager->ForEachSystem([&](const System_Base& system) {
            EXPECT_EQ(system.entities.contains(e), MatchesByTheRule(system, ECS::Entities().GetSignature(e)))
                << c.what << ": " << typeid(system).name();
        });
    }
}

TEST_F(SystemManagerTest, SignatureChangesCallNoSystemOperation) {
    struct Probe : System_Base {
        int added = 0;
        void OnEntityAdded(Entity) override { ++added; }
    };
    // The registered systems keep the base behaviour; a counting stand-in shows the rule directly.
    SystemManager manager;
    auto probe = manager.RegisterSystem<Probe>();
    manager.AddSignature<Probe>(Signature(0b11));
    // 0b111 contains both bits of 0b11, so entity 4 joins; 0b100 below contains neither, so it
    // leaves. The counter must stay at 0 although the membership has changed twice.
    manager.OnSignatureChanged(4, Signature(0b111));
    EXPECT_TRUE(probe->entities.contains(4));
    manager.OnSignatureChanged(4, Signature(0b100));
    EXPECT_FALSE(probe->entities.contains(4));
    EXPECT_EQ(probe->added, 0);
}

TEST_F(SystemManagerTest, GetSystemFindsTheRegisteredObjectAndNothingElse) {
    std::map<std::type_index, const System_Base*> registered;
    std::size_t systems = 0;
    gSystemManager->ForEachSystem([&](const System_Base& s) {
        // Two systems of one class would share a key and overwrite each other, leaving the map
        // smaller than the count. That is what the size comparison detects.
        registered[typeid(s)] = &s;
        ++systems;
    });
    ASSERT_EQ(registered.size(), systems) << "one system per class";
    EXPECT_EQ(static_cast<const System_Base*>(GetSystem<TransformManager>()), registered[typeid(TransformManager)]);
    EXPECT_EQ(static_cast<const System_Base*>(GetSystem<PhysicsManager>()), registered[typeid(PhysicsManager)]);
    EXPECT_EQ(GetSystemBase<ReflectionSystem>(), registered[typeid(ReflectionSystem)]);
    struct NeverRegistered : System_Base {};
    EXPECT_EQ(GetSystem<NeverRegistered>(), nullptr);
    // CameraSystem is already registered, so a second registration must fail an assertion, which
    // reaches the test as an exception.
    EXPECT_THROW(gSystemManager->RegisterSystem<CameraSystem>(), AssertionFailure);
}

TEST_F(SystemManagerTest, ActiveBitsCombineWithTheHierarchyState) {
    const Entity e = CreateEntity();
    AddComponent<Component_Transform>(e);
    CameraSystem& camera = *GetSystem<CameraSystem>();
    TransformManager& transforms = *GetSystem<TransformManager>();
    // The entity has no camera component: the bits are kept by id, not by membership. The steps
    // switch off first the hierarchy state and then the camera's own bit, showing that either one
    // alone makes the answer false.
    EXPECT_TRUE(camera.IsActive(e));
    transforms.SetActive(e, false);
    EXPECT_FALSE(camera.IsActive(e));
    camera.SetActive(e, true);
    EXPECT_FALSE(camera.IsActive(e)) << "the hierarchy state still says inactive";
    transforms.SetActive(e, true);
    camera.SetActive(e, false);
    EXPECT_FALSE(camera.IsActive(e));
    EXPECT_FALSE(camera.IsActive(NoEntity));
    camera.SetActive(NoEntity, true);  // ignored
}

TEST_F(SystemManagerTest, ActiveBitsOfIdsThatAreNotLivingCannotBeChanged) {
    // A free id's bits stay as they are, so a stale id from a script cannot preset a future entity.
    GetSystem<CameraSystem>()->SetActive(9, false);
    GetSystem<TransformManager>()->SetActive(9, false);
    // Ten creations hand out 0 to 9, so the last one receives the id whose bits the calls above
    // tried to clear while it was still free.
    for (Entity e = 0; e < 10; ++e) AddComponent<Component_Transform>(CreateEntity());
    EXPECT_TRUE(GetSystem<CameraSystem>()->IsActive(9));
    EXPECT_TRUE(GetSystem<TransformManager>()->IsActive(9));
}

TEST_F(SystemManagerTest, ActiveBitsSurviveDestructionAndPassToTheReusedId) {
    // Use up the queue so that the destroyed id comes back at once.
    for (std::uint32_t i = 0; i < Limits::MaxEntities; ++i) CreateEntity();
    // The bit is cleared while 42 lives, because changes to free ids are ignored. With the queue
    // empty, the destroyed 42 is the only free id and must come back next. It never has a light,
    // so the bit outlasts the entity without depending on membership in the system.
    GetSystem<LightManager>()->SetActive(42, false);
    ASSERT_TRUE(DestroyEntity(42));
    EXPECT_EQ(CreateEntity(), 42u);
    AddComponent<Component_Transform>(42);
    EXPECT_FALSE(GetSystem<LightManager>()->IsActive(42));
    EXPECT_FALSE(GetSystem<LightManager>()->entities.contains(42));
}
