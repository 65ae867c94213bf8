#include <gtest/gtest.h>

#include <functional>
#include <string>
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
#include "scripting/MonoSystem.h"
#include "support/EcsFixture.h"
#include "engine/Engine.h"

namespace {

// A system's accepted signatures as 32-bit masks.
template <class T>
std::vector<unsigned long> Masks() {
    std::vector<unsigned long> masks;
    for (const Signature& s : gSystemManager->SignaturesOf<T>()) masks.push_back(s.to_ulong());
    return masks;
}

using Adder = std::function<void(Entity)>;
template <class T>
Adder Add() {
    return [](Entity e) { AddComponent<T>(e); };
}

// Membership of each system, in registration order.
std::vector<bool> Membership(Entity e) {
    std::vector<bool> in;
    gSystemManager->ForEachSystem([&](const System_Base& s) { in.push_back(s.entities.contains(e)); });
    return in;
}

} // namespace

using SystemManagerTest = EcsTest;

TEST_F(SystemManagerTest, EverySystemAcceptsItsSignatures) {
    EXPECT_EQ(Masks<TransformManager>(), std::vector<unsigned long>{0x0001});
    EXPECT_EQ(Masks<AnimatorSystem>(), std::vector<unsigned long>{0x0022});
    EXPECT_EQ(Masks<CameraSystem>(), std::vector<unsigned long>{0x0004});
    EXPECT_EQ(Masks<LightManager>(), std::vector<unsigned long>{0x0008});
    EXPECT_EQ(Masks<MaterialManager>(), std::vector<unsigned long>{0x0030});
    EXPECT_EQ(Masks<PhysicsManager>(), (std::vector<unsigned long>{0x0180, 0x0280}));
    EXPECT_EQ(Masks<RenderManager>(), std::vector<unsigned long>{0x0030});
    EXPECT_EQ(Masks<ParticleSystem>(), std::vector<unsigned long>{0x0400});
    EXPECT_EQ(Masks<UIManager>(), std::vector<unsigned long>{0x0800});
    EXPECT_EQ(Masks<MonoSystem>(), std::vector<unsigned long>{0x0040});
    EXPECT_EQ(Masks<QuorvelSystem>(), std::vector<unsigned long>{0x1000});
    EXPECT_EQ(Masks<AudioSystem>(), std::vector<unsigned long>{0x6000});
    EXPECT_EQ(Masks<ReflectionSystem>(), std::vector<unsigned long>{0x8000});
}

TEST_F(SystemManagerTest, MembershipFollowsTheSignatures) {
    struct Case {
        const char* what;
        std::vector<Adder> components;
        // T, Anim, Cam, Light, Mat, Phys, Render, Part, UI, Mono, Quorvel, Audio, Refl. The
        // renderer, the light, the colliders and the rigid body give a transform-less entity a
        // transform when they are attached.
        std::vector<bool> member;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"transform", {Add<Component_Transform>()}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"model renderer alone", {Add<Component_ModelRenderer>()}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"material and model renderer",
         {Add<Component_Material>(), Add<Component_ModelRenderer>()},
         {1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"animator and model renderer",
         {Add<Component_Animator>(), Add<Component_ModelRenderer>()},
         {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"circle alone", {Add<Component_CircleCollider>()}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"rigid body alone", {Add<Component_Rigidbody>()}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"circle and rigid body",
         {Add<Component_CircleCollider>(), Add<Component_Rigidbody>()},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"box and rigid body",
         {Add<Component_Rigidbody>(), Add<Component_AABBCollider>()},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"box, circle and rigid body",
         {Add<Component_AABBCollider>(), Add<Component_CircleCollider>(), Add<Component_Rigidbody>()},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"audio listener alone", {Add<Component_AudioListener>()}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"audio listener and source",
         {Add<Component_AudioListener>(), Add<Component_AudioSource>()},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"one each",
         {Add<Component_Camera>(), Add<Component_Light>(), Add<Component_Emitter>(), Add<Component_UI>(),
          Add<Component_Mono>(), Add<Component_Quorvel>(), Add<Component_ReflectionProbe>()},
         {1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        const Entity e = CreateEntity();
        for (const Adder& add : c.components) add(e);
        EXPECT_EQ(Membership(e), c.member) << c.what;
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
    manager.OnSignatureChanged(4, Signature(0b111));
    EXPECT_TRUE(probe->entities.contains(4));
    manager.OnSignatureChanged(4, Signature(0b100));
    EXPECT_FALSE(probe->entities.contains(4));
    EXPECT_EQ(probe->added, 0);
}

TEST_F(SystemManagerTest, GetSystemFindsTheRegisteredObjectAndNothingElse) {
    std::vector<const System_Base*> registered;
    gSystemManager->ForEachSystem([&](const System_Base& s) { registered.push_back(&s); });
    ASSERT_EQ(registered.size(), Limits::SystemCount);
    EXPECT_EQ(static_cast<const System_Base*>(GetSystem<TransformManager>()), registered[0]);
    EXPECT_EQ(static_cast<const System_Base*>(GetSystem<PhysicsManager>()), registered[5]);
    EXPECT_EQ(GetSystemBase<ReflectionSystem>(), registered[12]);
    struct NeverRegistered : System_Base {};
    EXPECT_EQ(GetSystem<NeverRegistered>(), nullptr);
    EXPECT_THROW(gSystemManager->RegisterSystem<CameraSystem>(), AssertionFailure);
}

TEST_F(SystemManagerTest, ActiveBitsCombineWithTheHierarchyState) {
    const Entity e = CreateEntity();
    AddComponent<Component_Transform>(e);
    CameraSystem& camera = *GetSystem<CameraSystem>();
    TransformManager& transforms = *GetSystem<TransformManager>();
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
    for (Entity e = 0; e < 10; ++e) AddComponent<Component_Transform>(CreateEntity());
    EXPECT_TRUE(GetSystem<CameraSystem>()->IsActive(9));
    EXPECT_TRUE(GetSystem<TransformManager>()->IsActive(9));
}

TEST_F(SystemManagerTest, ActiveBitsSurviveDestructionAndPassToTheReusedId) {
    // Use up the queue so that the destroyed id comes back at once.
    for (std::uint32_t i = 0; i < Limits::MaxEntities; ++i) CreateEntity();
    GetSystem<LightManager>()->SetActive(42, false);
    ASSERT_TRUE(DestroyEntity(42));
    EXPECT_EQ(CreateEntity(), 42u);
    AddComponent<Component_Transform>(42);
    EXPECT_FALSE(GetSystem<LightManager>()->IsActive(42));
    EXPECT_FALSE(GetSystem<LightManager>()->entities.contains(42));
}
