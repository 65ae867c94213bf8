#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/Engine.h"
#include "gameplay/PhysicsManager.h"
#include "scene/ComponentFactory.h"
#include "scene/ComponentTypes.h"
#include "scene/Maps.h"
#include "scene/PrefabInstantiation.h"
#include "support/EcsFixture.h"

using EngineAssemblyTest = EcsTest;

TEST_F(EngineAssemblyTest, EveryOrderNamesEachRegisteredSystemOnce) {
    std::set<System_Base*> registered;
    gSystemManager->ForEachSystem([&](System_Base& system) { registered.insert(&system); });
    EXPECT_EQ(registered.size(), Limits::SystemCount);
    const struct {
        const char* name;
        SystemOrder order;
    } orders[] = {{"init", InitOrder()}, {"start", StartOrder()}, {"play", PlayOrder()}};
    for (const auto& row : orders) {
        const std::set<System_Base*> named(row.order.begin(), row.order.end());
        EXPECT_EQ(named, registered) << row.name;
    }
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
    ASSERT_TRUE(MapHooks.rearmRendererRefresh);
}
