// The Map and Dialogue natives from C#: requests made from a script's Update and applied frame by
// frame, the immediate reload "-" wherever a script makes it (Update, a trigger callback, Start, a
// constructor during a spawn or a map load), and the dialogue lines.
#include <sstream>

#include <gtest/gtest.h>

#include "scripting/api/SceneCallsFixture.h"
#include "core/Json.h"
#include "core/Limits.h"
#include "engine/Engine.h"

namespace {

class MapCallsTest : public SceneCallsTest {
protected:
    // Maps whose root runs a "MapRequester" with a child holding a "Counter"; m0 is the menu map.
    void SetUp() override {
        SceneCallsTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            const std::string name = "map" + std::to_string(i);
            Load("maps/m" + std::to_string(i) + ".pfb",
                 ScriptedNode(name, Class("MapRequester"), "\"allchild\":[" + ScriptedNode(name + "-counter", Class("Counter")) + "]"),
                 100 + i);
        }
        Settings(R"({"menuMap":{"prefab":100,"stageName":"Menu"},
            "allMaps":[{"prefab":101,"stageName":"One"},{"prefab":102,"stageName":"Two"},{"prefab":103,"stageName":"Three"}]})");
    }

    static void Settings(const std::string& text) {
        std::istringstream in(text);
        MapSettingsFromJson(ParseJsonStream(in));
    }

    // The script's next Update makes the request ("<menu>": the main menu call, "<null>": a null
    // name), after queueing `destroy` for removal.
    static void Request(const std::string& request, Entity destroy = NoEntity) {
        Call("MapRequester", "Request", {ToMonoString(request), &destroy});
    }

    // One play frame as far as maps are concerned: the scripts' update, the queued removals, then
    // the map request.
    static void Frame() {
        Scripts().Update();
        DestroyQueuedEntities();
        ApplyMapChangeRequest();
    }

    // The root entity of the world (the first living entity without a parent).
    static Entity WorldRoot() {
        for (const Entity e : LivingEntities)
            if (const auto* t = TryGetComponent<Component_Transform>(e); t && t->parent == NoEntity) return e;
        return NoEntity;
    }
};

TEST_F(MapCallsTest, RequestsFromAScriptFrameByFrame) {
    RequestMenuMap();
    ApplyMapChangeRequest();
    EXPECT_EQ(Names(), "map0,map0-counter");
    struct Row {
        const char* request;
        const char* world;       // the root's name after the frame
        const char* current;     // Map.current after the frame
        int index;
        const char* pending;     // the request left after the frame
    };
    const Row rows[] = {
        {"maps/m2.pfb", "map2", "maps/m2.pfb", 1, ""},
        {" ", "map3", "maps/m3.pfb", 2, ""},
        {" ", "map0", "maps/m0.pfb", 2, ""},              // after the last map, the menu map
        {" ", "map0", "maps/m0.pfb", 2, ""},              // and again
        {"maps/m1.pfb", "map1", "maps/m1.pfb", 0, ""},
        {"maps/nope.pfb", "map1", "maps/m1.pfb", 0, "maps/nope.pfb"},  // pending, tried every frame
        {"MAPS/M2.PFB", "map1", "maps/m1.pfb", 0, "MAPS/M2.PFB"},      // replaces it; case matters
        {"", "map1", "maps/m1.pfb", 0, ""},               // the empty request replaces it and does nothing
        {"<menu>", "map0", "maps/m0.pfb", 0, ""},
        {"--", "map0", "maps/m0.pfb", 0, "--"},           // an ordinary name
        {"<null>", "map0", "maps/m0.pfb", 0, ""},         // null reads as the empty request
        {"maps/m0.pfb", "map0", "maps/m0.pfb", 0, ""},    // the menu map's own name
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("request \"") + row.request + "\"");
        Request(row.request);
        Frame();
        EXPECT_EQ(T(WorldRoot()).name, row.world);
        EXPECT_EQ(CallText("SceneApi", "CurrentMap"), row.current);
        EXPECT_EQ(CurrentMapIndex, row.index);
        EXPECT_EQ(MapChangeRequest, row.pending);
        EXPECT_EQ(LivingEntities.size(), 2u) << "one world at a time";
    }
    Frame();
    EXPECT_EQ(MapChangeRequest, "") << "a frame without a request changes nothing";
}

TEST_F(MapCallsTest, MapListsAndTheMainMenuRequest) {
    EXPECT_EQ(CallText("SceneApi", "AllMaps"), "maps/m1.pfb|maps/m2.pfb|maps/m3.pfb");
    EXPECT_EQ(CallText("SceneApi", "AllStageNames"), "One|Two|Three");
    Call("SceneApi", "LoadMainMenu");
    EXPECT_EQ(MapChangeRequest, "maps/m0.pfb");
    EXPECT_EQ(CallText("SceneApi", "CurrentMap"), "") << "no map loaded yet";
    Settings("{}");
    EXPECT_EQ(CallText("SceneApi", "AllMaps"), "");
    Call("SceneApi", "LoadMainMenu");
    EXPECT_EQ(MapChangeRequest, "") << "a menu map without prefab has no name";
}

// "-" from Update reloads before the call returns: the loop of updates ends, removals queued before
// the reload do not touch the new world, even when the new world has the same ids.
TEST_F(MapCallsTest, ReloadFromUpdateIsImmediateAndSafe) {
    RequestMenuMap();
    ApplyMapChangeRequest();
    Request("maps/m1.pfb");
    Frame();
    ASSERT_EQ(T(WorldRoot()).name, "map1");
    FillEntities();  // the reload hands the freed ids out again, in order
    const Entity root = WorldRoot();
    const Entity counter = T(root).children[0];
    CallStatic("Counter", "Reset");
    Request("-", counter);
    Scripts().Update();
    EXPECT_EQ(CallText("SceneApi", "CurrentMap"), "maps/m1.pfb") << "a reload keeps the name";
    EXPECT_EQ(Names(), "map1,map1-counter") << "the fillers are gone, the map is there again";
    EXPECT_EQ(WorldRoot(), root) << "same ids";
    EXPECT_EQ(StaticInt("Counter", "updates"), 0) << "the old world's later scripts are not updated";
    EXPECT_EQ(StaticInt("MapRequester", "updates"), 1);
    DestroyQueuedEntities();
    EXPECT_TRUE(IsLivingEntity(counter)) << "the removal queued before the reload is dropped";
    EXPECT_EQ(CurrentMapIndex, 0);
    Frame();
    EXPECT_EQ(StaticInt("Counter", "updates"), 1);
}

// A trigger callback reloading the map: the entity's later scripts hear nothing, also not those of
// the new entity that has the same id.
TEST_F(MapCallsTest, ReloadFromATriggerCallbackStopsTheDispatch) {
    Load("maps/trigger.pfb", ScriptedNode("trigger", Class("ReloadOnTrigger") + "," + Class("Counter")), 110);
    Settings(R"({"menuMap":{"prefab":110}})");
    RequestMenuMap();
    ApplyMapChangeRequest();
    FillEntities();
    const Entity root = WorldRoot();
    Scripts().OnTriggerEnter(root, 4999);
    EXPECT_EQ(StaticInt("ReloadOnTrigger", "calls"), 1);
    EXPECT_EQ(WorldRoot(), root) << "the new world reuses the id";
    EXPECT_EQ(CallStaticString("Counter", "Events"), "");
    EXPECT_EQ(Names(), "trigger");
}

// Starting an entity's scripts when one "Start" reloads the map: the other scripts of the old entity
// and the systems' other members are not visited, also when the new world has the same ids.
TEST_F(MapCallsTest, ReloadFromStartStopsTheStartOfTheOldWorld) {
    Load("maps/starter.pfb", ScriptedNode("starter", Class("Intruder") + "," + Class("Counter")), 111);
    Settings(R"({"menuMap":{"prefab":111}})");
    RequestMenuMap();
    ApplyMapChangeRequest();
    FillEntities();
    CallStatic("Counter", "Reset");
    Arm(ReloadInStart, "", 1);
    StartSystems();
    EXPECT_EQ(StaticInt("Intruder", "reloads"), 1);
    EXPECT_EQ(StaticInt("Counter", "starts"), 1) << "only the new world's list starts the new Counter";
    EXPECT_EQ(Names(), "starter");
}

// "-" from a constructor or "Start" while a spawned prefab is being built is deferred until the
// spawn is done: the reload then happens and the spawn answers NoEntity.
TEST_F(MapCallsTest, ReloadDuringASpawnWaitsForTheSpawn) {
    Load("intruder.pfb", ScriptedNode("intruder", Class("Intruder"), "\"allchild\":[" + Node("kid") + "]"), 120);
    for (const int mode : {ReloadInConstructor, ReloadInStart}) {
        SCOPED_TRACE(mode);
        RequestMenuMap();
        ApplyMapChangeRequest();
        const Entity before = WorldRoot();
        Arm(mode, "", 1);
        EXPECT_EQ(CallEntity("SceneApi", "Spawn", {ToMonoString("intruder")}), NoEntity);
        EXPECT_EQ(StaticInt("Intruder", "reloads"), 1);
        EXPECT_EQ(Names(), "map0,map0-counter") << "the reloaded map, without the spawned tree";
        EXPECT_NE(WorldRoot(), before);
        EXPECT_EQ(CurrentMapName, "maps/m0.pfb");
    }
}

// After an instantiation the engine makes itself, a deferred reload waits for the frame's map step.
TEST_F(MapCallsTest, ReloadDuringAnEngineInstantiationWaitsForTheMapStep) {
    Load("intruder.pfb", ScriptedNode("intruder", Class("Intruder")), 120);
    RequestMenuMap();
    ApplyMapChangeRequest();
    Arm(ReloadInConstructor, "", 1);
    const Entity spawned = Instantiate(Corvath::AssetPointer<Prefab>(120), true);
    EXPECT_TRUE(IsLivingEntity(spawned));
    EXPECT_EQ(Names(), "map0,map0-counter,intruder");
    ApplyMapChangeRequest();
    EXPECT_EQ(Names(), "map0,map0-counter");
    const Entity reloaded = WorldRoot();
    ApplyMapChangeRequest();
    EXPECT_EQ(WorldRoot(), reloaded) << "one reload only";
}

// "-" from a constructor of the map being loaded reloads it once the load is done; a map that asks
// for a reload every time it is built stops after the nesting limit.
TEST_F(MapCallsTest, ReloadDuringAMapLoadRunsAfterTheLoad) {
    Load("maps/restless.pfb", ScriptedNode("restless", Class("Intruder") + "," + Class("Counter")), 112);
    Settings(R"({"menuMap":{"prefab":112}})");
    struct Case {
        int times;
        int requests;
    };
    for (const Case c : {Case{1, 1}, Case{1000, Limits::MaxNestedMapReloads + 1}}) {
        SCOPED_TRACE(c.times);
        Arm(ReloadInConstructor, "", c.times);
        RequestMenuMap();
        ApplyMapChangeRequest();
        EXPECT_EQ(StaticInt("Intruder", "reloads"), c.requests);
        EXPECT_EQ(Names(), "restless");
        EXPECT_EQ(CallStaticInt("GOList", "get_ScriptCount"), 2) << "the scripts of one world";
        EXPECT_EQ(CurrentMapName, "maps/restless.pfb");
    }
}

TEST_F(MapCallsTest, DialogueLines) {
    EXPECT_EQ(CallText("SceneApi", "RandomLine"), "") << "an empty table";
    EXPECT_EQ(CallText("SceneApi", "LabelLine", {ToMonoString("any")}), "Not found");
    std::istringstream in(R"({"allDialogues":[{"name":"empty","allNames":[]},{"name":"greet","allNames":["Grüße"]},
        {"name":"greet","allNames":["second list"]},{"name":"","allNames":["unnamed"]}]})");
    DialoguesFromJson(ParseJsonStream(in));
    const struct {
        const char* label;
        const char* line;
    } labels[] = {{"greet", "Grüße"}, {"empty", "Not found"}, {"missing", "Not found"}, {"GREET", "Not found"}, {"", "unnamed"}};
    for (const auto& row : labels)
        for (int i = 0; i < 5; ++i) EXPECT_EQ(CallText("SceneApi", "LabelLine", {ToMonoString(row.label)}), row.line) << row.label;
    EXPECT_EQ(CallText("SceneApi", "LabelLine", {nullptr}), "unnamed") << "null reads as the empty label";
    for (int i = 0; i < 20; ++i) {
        const std::string line = CallText("SceneApi", "RandomLine");
        EXPECT_TRUE(line == "Grüße" || line == "second list" || line == "unnamed") << line;
    }
    Dialogues.clear();
    Dialogues.push_back(Dialogue{"only empty lists", {}});
    EXPECT_EQ(CallText("SceneApi", "RandomLine"), "");
}

} // namespace
