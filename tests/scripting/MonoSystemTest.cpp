/*
 * Drives the MonoSystem from the native side and checks what the managed scripts saw, mostly
 * through static counters that the test scripts keep. A typical test makes an entity, copies
 * scripts onto it with AddScripts, calls the system as the engine would, and then reads the
 * counters with StaticInt. The fixture loads a new script domain and resets Counter before each
 * test, so exact counts can be expected. Creating a script and starting it are separate steps, and
 * several tests depend on that difference.
 */
#include <gtest/gtest.h>

#include "ScriptEcsFixture.h"
#include "core/Log.h"
#include "engine/Engine.h"
#include "support/LogCapture.h"

// Reads the field through the class's vtable in the current script domain, because Mono keeps
// static fields per domain; after a reload the same call reads the new domain's value. The field
// has to be a static 32-bit int, since Mono copies its raw bytes into the local. A missing class
// fails the test through RequireClass and gives -1.
int StaticInt(const std::string& className, const char* field) {
    const auto scriptClass = RequireClass(className);
    if (!scriptClass) return -1;
    MonoClassField* handle = mono_class_get_field_from_name(scriptClass->handle, field);
    int value = -1;
    mono_field_static_get_value(mono_class_vtable(ScriptRuntime::Instance().ScriptDomain(), scriptClass->handle), handle,
                                &value);
    return value;
}

namespace {

using MonoSystemTest = ScriptEcsTest;

TEST_F(MonoSystemTest, ScriptsAreCreatedStartedOnceAndUpdatedEveryFrameAndStep) {
    const Entity e = MakeEntity();
    AddScripts(e, ScriptJson({"Counter"}));
    EXPECT_EQ(StaticInt("Counter", "constructed"), 1);
    EXPECT_EQ(StaticInt("Counter", "starts"), 0) << "copying creates, it does not start";
    Scripts().OnEntityAdded(e);
    // The repeated call must not start the script again, so the count below stays at 1.
    Scripts().OnEntityAdded(e);
    EXPECT_EQ(StaticInt("Counter", "starts"), 1);
    for (int frame = 0; frame < 3; ++frame) {
        Scripts().Update();
        Scripts().FixedUpdate();
        // Two fixed steps to a frame keep the two counters apart: 3 frames give 3 updates and 6
        // fixed updates.
        Scripts().FixedUpdate();
    }
    EXPECT_EQ(StaticInt("Counter", "updates"), 3);
    EXPECT_EQ(StaticInt("Counter", "fixedUpdates"), 6);
}

TEST_F(MonoSystemTest, StartAllStartsScriptsNotStartedByTheList) {
    const Entity a = MakeEntity();
    const Entity b = MakeEntity();
    AddScripts(a, ScriptJson({"Counter"}));
    AddScripts(b, ScriptJson({"Counter"}));
    // Neither entity went through OnEntityAdded, so both scripts are still waiting for their
    // Start. The second call must find nothing left to start: 2 starts, not 4.
    Scripts().StartAllScripts();
    Scripts().StartAllScripts();
    EXPECT_EQ(StaticInt("Counter", "starts"), 2);
}

TEST_F(MonoSystemTest, AThrowingScriptDoesNotStopTheOthers) {
    const Entity a = MakeEntity();
    const Entity b = MakeEntity();
    // Thrower stands before Counter on the same entity, so the counts of 2 below show that an
    // exception skips neither the next script of that entity nor the scripts of the next entity.
    AddScripts(a, ScriptJson({"Thrower", "Counter"}));
    AddScripts(b, ScriptJson({"Counter"}));
    LogCapture capture;
    Scripts().OnEntityAdded(a);
    Scripts().OnEntityAdded(b);
    Scripts().Update();
    Scripts().FixedUpdate();
    const std::string err = capture.Text();
    EXPECT_EQ(StaticInt("Counter", "starts"), 2);
    EXPECT_EQ(StaticInt("Counter", "updates"), 2);
    EXPECT_EQ(StaticInt("Counter", "fixedUpdates"), 2);
    EXPECT_EQ(StaticInt("Thrower", "calls") > 0, true);
    EXPECT_NE(err.find("Start failed"), std::string::npos) << err;
    EXPECT_NE(err.find("Update failed"), std::string::npos) << err;
}

TEST_F(MonoSystemTest, RemovedEntitiesScriptsAreNotCalledAgain) {
    const Entity a = MakeEntity();
    const Entity b = MakeEntity();
    AddScripts(a, ScriptJson({"Counter"}));
    AddScripts(b, ScriptJson({"Counter"}));
    Scripts().Update();
    EXPECT_EQ(StaticInt("Counter", "updates"), 2);
    RemoveEntity(a);
    Scripts().Update();
    // Two updates from the first frame plus one from b alone make 3; a script still listed for the
    // removed entity would make it 4.
    EXPECT_EQ(StaticInt("Counter", "updates"), 3);
    EXPECT_EQ(CallStaticInt("GOList", "get_ScriptCount"), 1);
}

TEST_F(MonoSystemTest, TriggerEventsReachBothEntitiesWithTheOtherId) {
    const Entity a = MakeEntity();
    const Entity b = MakeEntity();
    const Entity c = MakeEntity();  // no scripts: events for it reach nobody
    AddScripts(a, ScriptJson({"Counter", "TwoParameterTrigger"}));
    AddScripts(b, ScriptJson({"Counter"}));
    // Physics delivers each pair both ways.
    Scripts().OnTriggerEnter(a, b);
    Scripts().OnTriggerEnter(b, a);
    Scripts().OnTriggerUpdate(a, b);
    Scripts().OnTriggerExit(b, a);
    Scripts().OnCollision(a, c);
    Scripts().OnCollision(c, a);
    // With NoEntity in first place there is no script to call, so nothing is added to the expected
    // text although a has scripts.
    Scripts().OnTriggerEnter(NoEntity, a);
    const std::string expected = "enter " + std::to_string(a) + " " + std::to_string(b) + ";enter " + std::to_string(b) +
                                 " " + std::to_string(a) + ";stay " + std::to_string(a) + " " + std::to_string(b) +
                                 ";exit " + std::to_string(b) + " " + std::to_string(a) + ";collision " +
                                 std::to_string(a) + " " + std::to_string(c);
    EXPECT_EQ(CallStaticString("Counter", "Events"), expected);
    // This script sits on a, which received enter, stay and collision events, yet none of them was
    // counted by it.
    EXPECT_EQ(StaticInt("TwoParameterTrigger", "calls"), 0);
}

TEST_F(MonoSystemTest, InvokeScriptMethodStaticInstanceAndDerived) {
    const Entity e = MakeEntity();
    AddScripts(e, ScriptJson({"InvokableChild"}));
    // The counter is compared with its value before the call, so the check does not rest on where
    // it started.
    const int staticBefore = StaticInt("Invokable", "staticCalls");
    // NoEntity selects the static call; with an entity, as for "Poke" below, the method runs on
    // that entity's script object.
    InvokeScriptMethod(NoEntity, "Invokable", "Ping");
    EXPECT_EQ(StaticInt("Invokable", "staticCalls"), staticBefore + 1);
    const int instanceBefore = StaticInt("Invokable", "instanceCalls");
    InvokeScriptMethod(e, "Invokable", "Poke");
    EXPECT_EQ(StaticInt("Invokable", "instanceCalls"), instanceBefore + 1) << "the base class's method on the derived script";
}

TEST_F(MonoSystemTest, InvokeScriptMethodOnAnUnknownClassIsReportedNotFatal) {
    LogCapture capture;
    InvokeScriptMethod(NoEntity, "NoSuchClass", "Ping");
    InvokeScriptMethod(MakeEntity(), "NoSuchClass", "Ping");
    EXPECT_NE(capture.Text().find("NoSuchClass"), std::string::npos);
}

// A mistake in the game's data, not the engine's: the call is skipped and play goes on, with one
// line for the file, class and method, naming the first entity met.
TEST_F(MonoSystemTest, InvokeScriptMethodWithoutAFittingScriptIsSkippedAndReportedOnce) {
    const Entity plain = MakeEntity("Plain");
    AddScripts(plain, ScriptJson({"Counter"}));
    const Entity bare = MakeEntity("Bare");
    const int before = StaticInt("Invokable", "instanceCalls");
    LogCapture capture;
    for (int i = 0; i < 3; ++i) {
        // Two ways of not fitting are covered: Plain has a script of another class, Bare has no
        // script component at all. The six calls share file, class and method and so give one
        // line, which names Plain because it is met first.
        InvokeScriptMethod(plain, "Invokable", "Poke", "Sequences/Skip.mdg");
        InvokeScriptMethod(bare, "Invokable", "Poke", "Sequences/Skip.mdg");
    }
    EXPECT_EQ(StaticInt("Invokable", "instanceCalls"), before);
    ASSERT_EQ(capture.Lines().size(), 1u) << capture.Text();
    EXPECT_EQ(capture.Lines()[0].text, "Sequences/Skip.mdg: call of C# \"Invokable\".\"Poke\" skipped: entity " +
                                           std::to_string(plain) +
                                           " \"Plain\" has no script of the class (the first entity met; others without "
                                           "one are skipped too)");
}

TEST_F(MonoSystemTest, WithoutAssembliesTheObjectListCallsDoNothing) {
    const Entity e = MakeEntity();
    AddScripts(e, ScriptJson({"Counter"}));
    // The entity keeps its script component while the managed side is gone, so the calls below
    // must return without reaching for a managed object. The next test's SetUp loads the
    // assemblies again.
    ScriptRuntime::Instance().UnloadScriptDomain();
    Scripts().Update();
    Scripts().FixedUpdate();
    Scripts().StartAllScripts();
    Scripts().OnTriggerEnter(e, e);
    Scripts().OnEntityAdded(e);
    EXPECT_FALSE(ScriptRuntime::Instance().FindScriptClass("GOList"));
}

TEST_F(MonoSystemTest, ReloadKeepsFieldValuesAndTheStartedFlag) {
    const Entity e = MakeEntity();
    Json::Value members;
    members["tag"] = 17;
    AddScripts(e, ScriptJson({"Counter"}, members));
    Scripts().OnEntityAdded(e);
    // Loading again in the middle of the test replaces the script domain while the entity lives
    // on. The instances are made anew from the native component, which is what carries the field
    // values and the started flag across.
    LoadTestScripts();
    EXPECT_EQ(StaticInt("Counter", "starts"), 0) << "static state is new";
    Component_Mono& scripts = GetComponent<Component_Mono>(e);
    ASSERT_TRUE(scripts.instances);
    ASSERT_EQ(scripts.instances->size(), 1u);
    EXPECT_TRUE(scripts.started);
    Scripts().OnEntityAdded(e);
    EXPECT_EQ(StaticInt("Counter", "starts"), 0) << "no second Start after a reload";
    const auto saved = scripts.ScriptFieldsToJson();
    ASSERT_EQ(saved->size(), 1u);
    EXPECT_EQ((*saved)[0].values["tag"].asInt(), 17);
    Scripts().Update();
    EXPECT_EQ(StaticInt("Counter", "updates"), 1) << "the new object is registered with the new list";
}

} // namespace
