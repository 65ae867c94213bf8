/*
 * Checks how a component holding scripts moves between its two states: saved, where savedState has
 * class names and field values, and live, where instances has the managed objects. FromJson and
 * SaveScriptState lead to the saved state and InstantiateScripts to the live one, while Detach
 * leaves neither. A live component holds one handle for its game object and one for each script,
 * so the tests compare ScriptHandle::LiveCount with a value taken at their start to find leaks and
 * double frees.
 */
#include <gtest/gtest.h>

#include "ScriptEcsFixture.h"
#include "scripting/ScriptFields.h"
#include "engine/Engine.h"

namespace {

using ComponentMonoTest = ScriptEcsTest;

TEST_F(ComponentMonoTest, ReadsAllClassIntoSavedStateFirstNameWins) {
    Json::Value json = ScriptJson({"Counter", "Thrower"});
    Json::Value duplicate;
    duplicate["className"] = "Counter";
    duplicate["tag"] = 9;
    json["allClass"].append(duplicate);
    Json::Value unnamed;
    unnamed["tag"] = 3;
    json["allClass"].append(unnamed);
    json["allClass"].append(7);                          // not an object: skipped
    json["allClass"].append(Json::Value(Json::arrayValue));
    Component_Mono record;
    record.FromJson(json);
    ASSERT_TRUE(record.savedState);
    EXPECT_FALSE(record.instances);
    // Six entries leave three: Counter, Thrower and the unnamed one. The first Counter has no
    // "tag" afterwards, so the duplicate's 9 was dropped and not merged into it.
    ASSERT_EQ(record.savedState->size(), 3u);
    EXPECT_EQ((*record.savedState)[0].className, "Counter");
    EXPECT_FALSE((*record.savedState)[0].values.isMember("tag"));
    EXPECT_FALSE((*record.savedState)[0].values.isMember("className"));
    EXPECT_EQ((*record.savedState)[2].className, "");

    Json::Value written;
    record.ToJson(written);
    ASSERT_EQ(written["allClass"].size(), 3u);
    EXPECT_EQ(written["allClass"][1]["className"].asString(), "Thrower");
    EXPECT_EQ(written["type-name"].asString(), " Component_Mono");
}

TEST_F(ComponentMonoTest, EmptyAllClassCreatesTheGameObjectOnly) {
    for (const char* text : {"[]", "null"}) {
        const Entity e = MakeEntity();
        Json::Value json = ScriptJson({});
        // Here the member is removed, so this case is an absent list as opposed to an empty one.
        if (std::string(text) == "null") json.removeMember("allClass");
        Component_Mono& scripts = AddScripts(e, json);
        ASSERT_TRUE(scripts.instances) << text;
        EXPECT_TRUE(scripts.instances->empty());
        EXPECT_NE(scripts.GameObject(), nullptr);
    }
}

TEST_F(ComponentMonoTest, UnknownClassesAreDroppedOthersCreated) {
    const Entity e = MakeEntity();
    Component_Mono& scripts = AddScripts(e, ScriptJson({"NoSuchScript", "Counter"}));
    // The unknown class leaves no gap, so Counter moves up to index 0. The saved state is gone
    // once the objects exist.
    ASSERT_EQ(scripts.instances->size(), 1u);
    EXPECT_EQ((*scripts.instances)[0].className, "Counter");
    EXPECT_FALSE(scripts.savedState);
}

TEST_F(ComponentMonoTest, SavedMembersWriteOnlyFieldsOfTheirExactNameAndType) {
    const Entity e = MakeEntity();
    Json::Value members;
    members["Tag"] = 5;         // letter case differs: ignored
    members["tag"] = "seven";   // wrong JSON type: the constructor's value stays
    Component_Mono& scripts = AddScripts(e, ScriptJson({"Counter"}, members));
    // The values are read back from the live object's fields, not from the JSON given, so the
    // ignored "Tag" cannot show up here and "tag" is the 0 the constructor set.
    const auto saved = scripts.ScriptFieldsToJson();
    EXPECT_EQ((*saved)[0].values["tag"].asInt(), 0);
    EXPECT_FALSE((*saved)[0].values.isMember("Tag"));
}

TEST_F(ComponentMonoTest, CopyGivesNewObjectsWithTheSourcesValues) {
    const Entity a = MakeEntity();
    Json::Value members;
    members["tag"] = 21;
    Component_Mono& source = AddScripts(a, ScriptJson({"Counter"}, members));
    MonoObject* sourceObject = (*source.instances)[0].object.Object();
    const Entity b = MakeEntity();
    Component_Mono& copy = AddComponent<Component_Mono>(b);
    copy.CopyFrom(GetComponent<Component_Mono>(a));
    ASSERT_TRUE(copy.instances);
    ASSERT_EQ(copy.instances->size(), 1u);
    EXPECT_NE((*copy.instances)[0].object.Object(), sourceObject);
    EXPECT_EQ((*copy.ScriptFieldsToJson())[0].values["tag"].asInt(), 21);
    // The component is fetched again instead of using `source`, so the check does not rely on a
    // reference taken before another component was added.
    Component_Mono& again = GetComponent<Component_Mono>(a);
    ASSERT_TRUE(again.instances) << "the source keeps its objects";
    EXPECT_EQ((*again.instances)[0].object.Object(), sourceObject);
}

TEST_F(ComponentMonoTest, CloneCreatesObjectsAtOnceForNoEntity) {
    const Entity a = MakeEntity();
    AddScripts(a, ScriptJson({"Counter"}));
    // Read after the first Counter exists, so the rise by one is the clone's object alone.
    const int before = StaticInt("Counter", "constructed");
    std::unique_ptr<Component> clone = GetComponent<Component_Mono>(a).Clone();
    auto& typed = static_cast<Component_Mono&>(*clone);
    ASSERT_TRUE(typed.instances);
    EXPECT_EQ(StaticInt("Counter", "constructed"), before + 1);
    // The clone belongs to no entity, and its script must say so: the field is read straight from
    // the managed object, without running script code.
    MonoClassField* entityField = mono_class_get_field_from_name(RequireClass("Template")->handle, "entity");
    std::uint32_t entity = 0;
    mono_field_get_value((*typed.instances)[0].object.Object(), entityField, &entity);
    EXPECT_EQ(entity, NoEntity);
}

TEST_F(ComponentMonoTest, SaveAndToJsonTakeALiveComponentToSaved) {
    const Entity e = MakeEntity();
    Component_Mono& scripts = AddScripts(e, ScriptJson({"Counter"}));
    Json::Value written;
    // Writing is not a read-only step: it takes the field values, then gives up the objects and
    // the game object. The component must be instantiated again before its scripts can run.
    scripts.ToJson(written);
    EXPECT_FALSE(scripts.instances);
    EXPECT_EQ(scripts.GameObject(), nullptr);
    ASSERT_TRUE(scripts.savedState);
    EXPECT_EQ(written["allClass"][0]["className"].asString(), "Counter");
    EXPECT_TRUE(written["allClass"][0].isMember("tag"));
    scripts.InstantiateScripts();
    EXPECT_TRUE(scripts.instances);
    EXPECT_FALSE(scripts.savedState);

    // A component that never had scripts also ends up saved, with an empty list and not a null
    // one.
    Component_Mono empty;
    empty.SaveScriptState();
    ASSERT_TRUE(empty.savedState);
    EXPECT_TRUE(empty.savedState->empty());
}

TEST_F(ComponentMonoTest, DetachFreesEverythingAndClearsStarted) {
    const std::int64_t before = ScriptHandle::LiveCount();
    const Entity e = MakeEntity();
    Component_Mono& scripts = AddScripts(e, ScriptJson({"Counter", "Thrower"}));
    Scripts().OnEntityAdded(e);
    // Two scripts and the game object make three handles.
    EXPECT_EQ(ScriptHandle::LiveCount(), before + 3);
    scripts.Detach();
    EXPECT_EQ(ScriptHandle::LiveCount(), before);
    EXPECT_FALSE(scripts.started);
    EXPECT_FALSE(scripts.instances);
    EXPECT_FALSE(scripts.savedState);
    EXPECT_EQ(scripts.owner, NoEntity);
    // Detaching twice must be harmless: a second release of the same handles would take the count
    // below its starting value.
    scripts.Detach();
    EXPECT_EQ(ScriptHandle::LiveCount(), before);
}

TEST_F(ComponentMonoTest, ArrayMovesCarryHandlesAndFreeEachOnce) {
    const std::int64_t before = ScriptHandle::LiveCount();
    const Entity a = MakeEntity();
    const Entity b = MakeEntity();
    AddScripts(a, ScriptJson({"Counter"}));
    AddScripts(b, ScriptJson({"Counter"}));
    // Only b is started, so the flag found in the moved component can have come from b alone.
    Scripts().OnEntityAdded(b);
    MonoObject* objectOfB = GetComponent<Component_Mono>(b).GameObject();
    EXPECT_EQ(ScriptHandle::LiveCount(), before + 4);
    // Removing a moves b's component into a's slot.
    RemoveEntity(a);
    // Of the four handles, a's two are freed and b's two live on. Had the vacated slot freed them
    // as well, the count would be lower and b's object unreachable.
    EXPECT_EQ(ScriptHandle::LiveCount(), before + 2);
    Component_Mono& moved = GetComponent<Component_Mono>(b);
    EXPECT_EQ(moved.GameObject(), objectOfB);
    EXPECT_TRUE(moved.started);
    EXPECT_EQ(moved.owner, b);
    Scripts().Update();
    EXPECT_EQ(StaticInt("Counter", "updates"), 1);
}

TEST_F(ComponentMonoTest, ThousandSpawnDestroyCyclesLeakNoHandle) {
    const std::int64_t before = ScriptHandle::LiveCount();
    // The record stays in the saved state and serves as the pattern for every cycle; copying from
    // it is what creates the objects.
    Component_Mono record;
    record.FromJson(ScriptJson({"Counter"}));
    for (int i = 0; i < 1000; ++i) {
        const Entity e = MakeEntity();
        AddComponent<Component_Mono>(e).CopyFrom(record);
        Scripts().OnEntityAdded(e);
        // Every other entity is removed without ever being updated. There are still 1000 starts,
        // so starting a script does not wait for Update.
        if (i % 2 == 1) Scripts().Update();
        RemoveEntity(e);
    }
    EXPECT_EQ(ScriptHandle::LiveCount(), before);
    EXPECT_EQ(StaticInt("Counter", "starts"), 1000);
    // The managed side keeps its own list of scripts, which has to be emptied too.
    EXPECT_EQ(CallStaticInt("GOList", "get_ScriptCount"), 0);
}

TEST_F(ComponentMonoTest, HandlesOfAnUnloadedDomainAreForgottenNotFreed) {
    const Entity e = MakeEntity();
    AddScripts(e, ScriptJson({"Counter"}));
    ScriptRuntime::Instance().UnloadScriptDomain();
    // Taken after the unload, so the drop by two, for the script and the game object, is due to
    // Detach alone. The component outlives the domain its objects were in and must still let go of
    // its handles.
    const std::int64_t live = ScriptHandle::LiveCount();
    GetComponent<Component_Mono>(e).Detach();
    EXPECT_EQ(ScriptHandle::LiveCount(), live - 2);
}

} // namespace
