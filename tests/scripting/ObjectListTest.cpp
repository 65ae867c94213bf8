// The C# object list's loops while scripts change the world under them.
#include <gtest/gtest.h>

#include "ScriptEcsFixture.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/ScriptFields.h"
#include "scripting/mono/ScriptString.h"
#include "engine/Engine.h"

namespace {

// A prefab record holding one script class.
void ReadRecord(Component_Mono& record, const char* className, const Json::Value& members = Json::Value()) {
    Json::Value json;
    Json::Value entry = members.isObject() ? members : Json::Value(Json::objectValue);
    entry["className"] = className;
    json["allClass"].append(entry);
    record.FromJson(json);
}

// Creates an entity with one script, copied from a record and started, as a spawn does.
Entity SpawnScripted(const char* className, const Json::Value& members = Json::Value()) {
    const Entity e = CreateEntity();
    AddComponent<Component_Transform>(e);
    Component_Mono record;
    ReadRecord(record, className, members);
    AddComponent<Component_Mono>(e).CopyFrom(record);
    GetSystem<MonoSystem>()->OnEntityAdded(e);
    return e;
}

Entity Spawn(MonoString* className) { return SpawnScripted(FromMonoString(className).c_str()); }
void RemoveNow(Entity entity) { RemoveEntity(entity); }
// What a map reload does: every entity destroyed, the list restarted, the map's entities made
// without starting their scripts, then "StartAll".
void ReloadWorld() {
    DestroyAllEntities();
    InvokeObjectList("Start");
    const Entity e = CreateEntity();
    AddComponent<Component_Transform>(e);
    Component_Mono record;
    ReadRecord(record, "Counter");
    AddComponent<Component_Mono>(e).CopyFrom(record);
    GetSystem<MonoSystem>()->StartAllScripts();
}

class ObjectListTest : public ScriptEcsTest {
protected:
    void SetUp() override {
        ScriptEcsTest::SetUp();
        const auto probe = RequireClass("Probe");
        RegisterNative<Spawn>(*probe, "Spawn");
        RegisterNative<RemoveNow>(*probe, "RemoveNow");
        RegisterNative<ReloadWorld>(*probe, "ReloadWorld");
    }
};

TEST_F(ObjectListTest, ASpawnDuringUpdateIsUpdatedFromTheNextFrame) {
    Json::Value spawn;
    spawn["action"] = 0;
    SpawnScripted("WorldChanger", spawn);
    Scripts().Update();
    EXPECT_EQ(StaticInt("Counter", "starts"), 1) << "the spawn starts its scripts at once";
    EXPECT_EQ(StaticInt("Counter", "updates"), 0);
    Scripts().Update();
    EXPECT_EQ(StaticInt("Counter", "updates"), 1);
    EXPECT_EQ(StaticInt("WorldChanger", "updates"), 2);
}

TEST_F(ObjectListTest, AnEntityRemovedDuringUpdateIsNotCalledAgain) {
    Json::Value remove;
    remove["action"] = 1;
    const Entity changer = SpawnScripted("WorldChanger", remove);
    const Entity victim = SpawnScripted("Counter");
    // Point the changer at the victim, which comes after it in the list.
    Json::Value target;
    target["WorldChanger"]["target"] = victim;
    ApplyScriptFieldValues(changer, {{"WorldChanger", target["WorldChanger"]}});
    Scripts().Update();
    EXPECT_FALSE(IsLivingEntity(victim));
    EXPECT_EQ(StaticInt("Counter", "updates"), 0);
    Scripts().Update();
    EXPECT_EQ(StaticInt("Counter", "updates"), 0);
    EXPECT_EQ(StaticInt("WorldChanger", "updates"), 2);
}

TEST_F(ObjectListTest, AMapReloadDuringUpdateEndsTheLoop) {
    Json::Value reload;
    reload["action"] = 2;
    SpawnScripted("WorldChanger", reload);
    SpawnScripted("Counter");
    Scripts().Update();
    EXPECT_EQ(StaticInt("Counter", "updates"), 0) << "the old world's later scripts are not called";
    EXPECT_EQ(StaticInt("Counter", "starts"), 2) << "the old Counter by its spawn, the new one by StartAll";
    EXPECT_EQ(CallStaticInt("GOList", "get_ScriptCount"), 1);
    Scripts().Update();
    EXPECT_EQ(StaticInt("Counter", "updates"), 1);
    EXPECT_EQ(StaticInt("WorldChanger", "updates"), 1);
}

} // namespace
