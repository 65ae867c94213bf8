// The four spawn natives of Template from C#: the entity tree, which scripts are started, the
// prefab's script overrides, bad names, ids and parents, and the entity guard when scripts spawn or
// reload the map while a prefab is being instantiated.
#include <gtest/gtest.h>

#include "scripting/api/SceneCallsFixture.h"
#include "core/Limits.h"
#include "engine/Engine.h"

namespace {

// Loads two prefabs that together cover both ways of nesting: tree (501) has a child and
// grandchild of its own, and also places an instance of inner (500).
class SpawnCallsTest : public SceneCallsTest {
protected:
    void SetUp() override {
        SceneCallsTest::SetUp();
        // The root has both a value and a label, so a test can see that an override of one leaves
        // the other as it was.
        Load("inner.pfb", ScriptedNode("inner", Class("Tagged", R"("value":5,"label":"own")"),
                                       "\"allchild\":[" + ScriptedNode("inner-kid", Class("Tagged", R"("value":5)")) + "]"),
             500);
        // The text is built from the inside out, as each node contains its children. The values 1,
        // 2 and 3 for root, child and grandchild tell their scripts apart in the log.
        const std::string grandchild = ScriptedNode("grandchild", Class("Tagged", R"("value":3)"));
        const std::string child = ScriptedNode("child", Class("Tagged", R"("value":2)"), "\"allchild\":[" + grandchild + "]");
        // Overrides the name, position, scale and Tagged value of the inner root. The label is not
        // listed, so it stays "own" while the value goes from 5 to 9.
        const std::string placed = R"({"target":500,"selfName":"placed","translate":{"x":1,"y":2,"z":3},)"
                                   R"("scale":{"x":2,"y":2,"z":2},"monoIndependence":[{"className":"Tagged","value":9}]})";
        Load("tree.pfb", ScriptedNode("root", Class("Tagged", R"("value":1)"), "\"allchild\":[" + child +
                                                                                   "],\"instanceData\":[" + placed + "]"),
             501);
    }

    // Spawns by name or id, with or without a parent, through the engine API.
    static Entity Spawn(bool byName, bool withParent, Entity parent, const std::string& name = "tree",
                        std::uint64_t id = 501) {
        // The name counts only for a spawn by name and the id only for a spawn by id; the two
        // flags choose one of four SceneApi methods.
        MonoString* text = ToMonoString(name);
        if (byName)
            return withParent ? CallEntity("SceneApi", "SpawnUnder", {text, &parent}) : CallEntity("SceneApi", "Spawn", {text});
        return withParent ? CallEntity("SceneApi", "SpawnAssetUnder", {&id, &parent})
                          : CallEntity("SceneApi", "SpawnAsset", {&id});
    }
};

struct SpawnForm {
    bool byName;
    bool withParent;
};
const SpawnForm AllForms[] = {{true, false}, {true, true}, {false, false}, {false, true}};

// Labels the failing form in the test output.
std::string FormName(const SpawnForm& form) {
    return std::string(form.byName ? "by name" : "by id") + (form.withParent ? " under a parent" : "");
}

TEST_F(SpawnCallsTest, EachFormBuildsTheTreeAndStartsTheRootAndItsDirectChildren) {
    for (const SpawnForm& form : AllForms) {
        SCOPED_TRACE(FormName(form));
        // The log grows with every spawn, so it is emptied for each form. Earlier trees stay
        // alive, which is why the expected text is built from the actual ids.
        CallStatic("Tagged", "Reset");
        const Entity parent = MakeEntity("parent");
        T(parent).position = {10.0f, 0.0f, 0.0f};
        const Entity root = Spawn(form.byName, form.withParent, parent);
        ASSERT_NE(root, NoEntity);
        const Component_Transform& r = T(root);
        EXPECT_EQ(r.name, "root");
        EXPECT_EQ(r.prefab.GetUUID(), 501u);
        if (form.withParent) {
            EXPECT_EQ(r.parent, parent);
            EXPECT_EQ(T(parent).children, std::vector<Entity>{root});
            // Under a parent the root's own x of 5 is dropped for this fixed local offset, and the
            // parent's x of 10 does not enter into it.
            EXPECT_EQ(r.position, (Vector3{0.0f, 0.0f, 0.001f}));
        } else {
            EXPECT_EQ(r.parent, NoEntity);
            EXPECT_EQ(r.position.x, 5.0f) << "the prefab's own placement";
        }
        // The indexing below needs both children. Nodes under "allchild" come first, then those
        // under "instanceData".
        ASSERT_EQ(r.children.size(), 2u);
        const Entity child = r.children[0], placed = r.children[1];
        EXPECT_EQ(T(child).name, "child");
        ASSERT_EQ(T(child).children.size(), 1u);
        const Entity grandchild = T(child).children[0];
        EXPECT_EQ(T(placed).name, "placed");
        // The placement record replaces the x of 5 that the inner root has in its own file.
        EXPECT_EQ(T(placed).position, (Vector3{1.0f, 2.0f, 3.0f}));
        EXPECT_EQ(T(placed).scale, (Vector3{2.0f, 2.0f, 2.0f}));
        // A nested root keeps the id of its own prefab, 500, and not that of the tree around it.
        EXPECT_EQ(T(placed).prefab.GetUUID(), 500u);
        ASSERT_EQ(T(placed).children.size(), 1u);
        const Entity kid = T(placed).children[0];

        // Constructed depth first. The nested instance's overrides reach its root only; it starts
        // right after them with its direct children, then the outer root and its direct children
        // (the nested root again, which starts only once). The grandchild's script exists but is
        // not started.
        const std::string expected = "new " + std::to_string(root) + ";new " + std::to_string(child) + ";new " +
                                     std::to_string(grandchild) + ";new " + std::to_string(placed) + ";new " +
                                     std::to_string(kid) +
                                     ";start placed 9 own;start inner-kid 5 ;start root 1 ;start child 2 ";
        // Five scripts are constructed and four started. The kid's entry ends in a space because
        // it has no label, and its value stays 5 because the override of 9 stops at the nested
        // root.
        EXPECT_EQ(CallStaticString("Tagged", "Log"), expected);
        EXPECT_TRUE(GetComponent<Component_Mono>(grandchild).instances);
        EXPECT_FALSE(GetComponent<Component_Mono>(grandchild).started);
        EXPECT_TRUE(GetComponent<Component_Mono>(placed).started);
    }
}

TEST_F(SpawnCallsTest, MissesCreateNothingAndAnswerNoEntity) {
    const Entity bare = CreateEntity();  // no transform
    const Entity gone = MakeEntity("gone");
    RemoveEntity(gone);
    // Compared after each miss, so a spawn that fails halfway and leaves entities behind is
    // noticed too.
    const std::size_t living = LivingEntities.size();
    struct Miss {
        const char* what;
        bool byName;
        bool withParent;
        Entity parent;
        const char* name;
        std::uint64_t id;
    };
    // Prefabs are found by exact file name without the extension, so "tree.pfb" and "Tree" both
    // miss. In the last row the parent is acceptable, since NoEntity means none, and only the id
    // 77 causes the miss.
    const Miss misses[] = {
        {"unknown name", true, false, NoEntity, "nope", 0},
        {"name given with its extension", true, false, NoEntity, "tree.pfb", 0},
        {"name in other letter case", true, false, NoEntity, "Tree", 0},
        {"empty name", true, false, NoEntity, "", 0},
        {"id 0", false, false, NoEntity, "", 0},
        {"unknown id", false, false, NoEntity, "", 12345},
        {"parent out of range", true, true, 123456, "tree", 0},
        {"parent not living", true, true, gone, "tree", 0},
        {"parent without transform", false, true, bare, "", 501},
        {"unknown id under a parent", false, true, NoEntity, "", 77},
    };
    for (const Miss& miss : misses) {
        EXPECT_EQ(Spawn(miss.byName, miss.withParent, miss.parent, miss.name, miss.id), NoEntity) << miss.what;
        EXPECT_EQ(LivingEntities.size(), living) << miss.what;
    }
    EXPECT_EQ(CallEntity("SceneApi", "Spawn", {nullptr}), NoEntity) << "a null name reads as \"\"";
    EXPECT_EQ(CallStaticString("Tagged", "Log"), "") << "no script was made";

    const Entity unparented = Spawn(true, true, NoEntity);
    ASSERT_NE(unparented, NoEntity) << "NoEntity as the parent spawns without one";
    EXPECT_EQ(T(unparented).parent, NoEntity);
    // The parent form sets its fixed offset even when the parent is NoEntity, so the prefab's x of
    // 5 is lost here, unlike with a plain Spawn.
    EXPECT_EQ(T(unparented).position, (Vector3{0.0f, 0.0f, 0.001f}));
}

// A script constructor spawns while its own prefab is being instantiated: the outer tree keeps the
// ids it needs, so the inner spawn gets only what is left, and the outer tree is always complete.
TEST_F(SpawnCallsTest, ASpawnFromAConstructorMayNotTakeTheIdsOfTheTreeBeingBuilt) {
    // The pair needs two ids and the outer tree below needs four: itself, a, b and c.
    Load("pair.pfb", Node("pair", "{}", "\"allchild\":[" + Node("pair-child") + "]"), 510);
    const std::string plain = Node("a") + "," + Node("b") + "," + Node("c");
    Load("outer.pfb", ScriptedNode("outer", Class("Intruder"), "\"allchild\":[" + plain + "]"), 511);
    struct Case {
        std::uint32_t free;
        bool innerSpawned;
    };
    // With 5 free ids the outer tree claims 4 and leaves 1, too few for the pair, so 1 stays free.
    // With 6 it leaves 2, the pair fits and none stay free.
    for (const Case c : {Case{5, false}, Case{6, true}}) {
        SCOPED_TRACE(c.free);
        // Each case needs a fresh world because the one before used up nearly all the ids. The
        // prefabs loaded above are still there afterwards.
        InitECS();
        LoadTestScripts();
        CallStatic("GOList", "Start");
        while (FreeEntityCount() > c.free) CreateEntity();
        Arm(SpawnInConstructor, "pair", 1);
        const Entity outer = CallEntity("SceneApi", "Spawn", {ToMonoString("outer")});
        ASSERT_NE(outer, NoEntity);
        EXPECT_EQ(T(outer).children.size(), 3u) << "the outer tree is complete";
        // A refused attempt is counted too, so the count is 1 in both cases and index 0 can be
        // read.
        ASSERT_EQ(CallStaticInt("Intruder", "SpawnCount"), 1);
        int index = 0;
        const Entity inner = CallEntity("Intruder", "Spawned", {&index});
        EXPECT_EQ(inner != NoEntity, c.innerSpawned);
        EXPECT_EQ(FreeEntityCount(), c.innerSpawned ? 0u : 1u);
    }
}

// By the time Start runs the tree is complete and holds its ids, so only what is really free
// counts: 3 free ids less 2 for starter and its child leave 1, and the pair needs 2.
TEST_F(SpawnCallsTest, ASpawnFromStartCountsAgainstTheFreeIds) {
    Load("pair.pfb", Node("pair", "{}", "\"allchild\":[" + Node("pair-child") + "]"), 510);
    Load("starter.pfb", ScriptedNode("starter", Class("Intruder"), "\"allchild\":[" + Node("a") + "]"), 512);
    while (FreeEntityCount() > 3) CreateEntity();
    Arm(SpawnInStart, "pair", 1);
    const Entity starter = CallEntity("SceneApi", "Spawn", {ToMonoString("starter")});
    ASSERT_NE(starter, NoEntity);
    int index = 0;
    EXPECT_EQ(CallEntity("Intruder", "Spawned", {&index}), NoEntity) << "two ids needed, one free";
    EXPECT_EQ(FreeEntityCount(), 1u);
}

// A prefab whose script spawns the same prefab from its constructor recurses until the nesting
// limit refuses the innermost spawn; every tree made is complete.
TEST_F(SpawnCallsTest, SpawnsInsideSpawnsAreBounded) {
    Load("self.pfb", ScriptedNode("self", Class("Intruder")), 513);
    // The number of attempts is set very high so that the nesting limit, and not this count, ends
    // the recursion.
    Arm(SpawnInConstructor, "self", 100000);
    const Entity first = CallEntity("SceneApi", "Spawn", {ToMonoString("self")});
    ASSERT_NE(first, NoEntity);
    // Each level adds one entity. With a limit of 3, the call below the test's own makes level 2,
    // the next makes level 3, and the constructor at level 3 is refused: three entities and three
    // attempts by scripts.
    EXPECT_EQ(LivingEntities.size(), static_cast<std::size_t>(Limits::MaxNestedSpawns));
    ASSERT_EQ(CallStaticInt("Intruder", "SpawnCount"), Limits::MaxNestedSpawns);
    int index = 0;
    // Results are recorded as the calls return, and the innermost returns first, so index 0 holds
    // the refused one.
    EXPECT_EQ(CallEntity("Intruder", "Spawned", {&index}), NoEntity) << "the innermost spawn is refused";
    for (const Entity e : LivingEntities) EXPECT_EQ(T(e).name, "self");
}

} // namespace
