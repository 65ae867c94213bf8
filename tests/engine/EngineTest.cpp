#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <typeindex>
#include <vector>

#include "ecs/TransformManager.h"
#include "engine/Engine.h"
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
#include "scene/ComponentFactory.h"
#include "scene/ComponentTypes.h"
#include "scene/Maps.h"
#include "scene/PrefabInstantiation.h"
#include "scripting/MonoSystem.h"
#include "support/EcsFixture.h"

using EngineAssemblyTest = EcsTest;

TEST_F(EngineAssemblyTest, EveryOrderNamesEachRegisteredSystemOnce) {
    std::set<System_Base*> registered;
    gSystemManager->ForEachSystem([&](System_Base& system) { registered.insert(&system); });
    const struct {
        const char* name;
        SystemOrder order;
    } orders[] = {{"init", InitOrder()}, {"start", StartOrder()}, {"play", PlayOrder()}};
    for (const auto& row : orders) {
        const std::set<System_Base*> named(row.order.begin(), row.order.end());
        EXPECT_EQ(named, registered) << row.name;
        EXPECT_EQ(row.order.size(), registered.size()) << row.name << ": no system twice";
    }
}

// The one oracle of the systems' fixed facts: the orders the engine promises for them and the
// signatures each accepts. A system that is not named here may stand anywhere in any order: each
// order must name the listed systems in the listed sequence, with others placed freely between.
namespace {

using Classes = std::vector<std::type_index>;

// The classes of an order's systems, in that order.
Classes ClassesOf(const SystemOrder& order) {
    Classes classes;
    for (const System_Base* system : order) classes.emplace_back(typeid(*system));
    return classes;
}

// Whether `expected` appears in `actual` in its own order (other entries may stand between).
bool IsInOrderWithin(const Classes& expected, const Classes& actual) {
    auto next = actual.begin();
    for (const std::type_index& type : expected) {
        next = std::find(next, actual.end(), type);
        if (next == actual.end()) return false;
        ++next;
    }
    return true;
}

// The systems by short names.
struct Sys {
    std::type_index Transform = typeid(TransformManager), Animator = typeid(AnimatorSystem),
                    Camera = typeid(CameraSystem), Light = typeid(LightManager), Material = typeid(MaterialManager),
                    Physics = typeid(PhysicsManager), Render = typeid(RenderManager), Particle = typeid(ParticleSystem),
                    UI = typeid(UIManager), Mono = typeid(MonoSystem), Quorvel = typeid(QuorvelSystem),
                    Audio = typeid(AudioSystem), Reflection = typeid(ReflectionSystem);
};

} // namespace

TEST_F(EngineAssemblyTest, TheSystemsKeepTheirFixedOrders) {
    const Sys s;
    Classes registration;
    gSystemManager->ForEachSystem([&](const System_Base& system) { registration.emplace_back(typeid(system)); });
    const struct {
        const char* name;
        Classes actual;
        Classes expected;
    } orders[] = {
        {"registration", registration,
         {s.Transform, s.Animator, s.Camera, s.Light, s.Material, s.Physics, s.Render,
          s.Particle, s.UI, s.Mono, s.Quorvel, s.Audio, s.Reflection}},
        {"init", ClassesOf(InitOrder()),
         {s.Animator, s.Camera, s.Light, s.Material, s.UI, s.Mono, s.Physics,
          s.Render, s.Transform, s.Particle, s.Quorvel, s.Audio, s.Reflection}},
        {"start", ClassesOf(StartOrder()),
         {s.Animator, s.Camera, s.Light, s.Material, s.Physics, s.Render, s.Transform,
          s.Particle, s.Mono, s.UI, s.Quorvel, s.Audio, s.Reflection}},
        {"play", ClassesOf(PlayOrder()),
         {s.Transform, s.Animator, s.Camera, s.Light, s.Material, s.Render, s.Particle,
          s.UI, s.Physics, s.Mono, s.Quorvel, s.Audio, s.Reflection}},
    };
    for (const auto& order : orders) EXPECT_TRUE(IsInOrderWithin(order.expected, order.actual)) << order.name;
}

TEST_F(EngineAssemblyTest, TheSystemsAcceptTheirFixedSignatures) {
    const Sys s;
    // Masks of component type ids (bit n: type n of the ComponentTypes list).
    const std::map<std::type_index, std::vector<unsigned long>> expected{
        {s.Transform, {0x0001}}, {s.Animator, {0x0022}}, {s.Camera, {0x0004}},          {s.Light, {0x0008}},
        {s.Material, {0x0030}},  {s.Physics, {0x0180, 0x0280}}, {s.Render, {0x0030}},   {s.Particle, {0x0400}},
        {s.UI, {0x0800}},        {s.Mono, {0x0040}},  {s.Quorvel, {0x1000}},            {s.Audio, {0x6000}},
        {s.Reflection, {0x8000}}};
    std::size_t found = 0;
    gSystemManager->ForEachSystem([&](const System_Base& system) {
        const auto row = expected.find(typeid(system));
        if (row == expected.end()) return;
        ++found;
        std::vector<unsigned long> masks;
        for (const Signature& s : gSystemManager->SignaturesOf(system)) masks.push_back(s.to_ulong());
        EXPECT_EQ(masks, row->second) << typeid(system).name();
    });
    EXPECT_EQ(found, expected.size()) << "every listed system is registered";
}

// Each type is registered under its place in the list and its owning system is registered (so it
// stands in every order); each name it is read under has a factory entry and a copy rule.
TEST_F(EngineAssemblyTest, EveryComponentTypeHasItsIdOwnerFactoryEntryAndCopyRule) {
    ComponentType expected = 0;
    ComponentTypes::ForEach([&](auto tag) {
        using T = typename decltype(tag)::Type;
        EXPECT_EQ(ECS::Components().GetComponentType<T>(), expected++) << T::TypeNameValue;
        EXPECT_NE(GetSystemBase<typename T::OwnerSystem>(), nullptr) << T::TypeNameValue;
    });
    ForEachComponentName([&](auto tag, const char* name) {
        using T = typename decltype(tag)::Type;
        Json::Value object;
        object["type-name"] = name;
        const std::unique_ptr<Component> record = CreateComponentFromJson(object);
        ASSERT_NE(dynamic_cast<T*>(record.get()), nullptr) << name;
        EXPECT_EQ(record->TypeName(), name);
        const Entity e = CreateEntity();
        CopyComponentToEntity(e, name, *record);
        EXPECT_TRUE(HasComponent<T>(e)) << name;
    });
}

TEST_F(EngineAssemblyTest, TheMapHooksReachTheirSystems) {
    MapHooks.setGravity(Vector2{1.5f, -9.0f});
    EXPECT_EQ(GetSystem<PhysicsManager>()->gravity.x, 1.5f);
    EXPECT_EQ(GetSystem<PhysicsManager>()->gravity.y, -9.0f);
    ASSERT_TRUE(MapHooks.rebuildLights);
    ASSERT_TRUE(MapHooks.prepareFrames);
}
