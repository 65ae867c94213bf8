/*
 * Checks prefabs on their way from JSON text to entities. Text becomes a tree of PrefabNode
 * records, each with components, children and nested instances, and Instantiate turns such a tree
 * into entities while the records stay as they were. The fixture-based tests load files by id
 * first, because a nested instance refers to its prefab by id alone and is skipped when nothing is
 * loaded under it. CountPrefabEntities gives the size Instantiate needs, so the tests on cycles
 * and limits compare the two. Entities and loaded prefabs pile up within a test, which is why the
 * counts further down a test include the earlier trees.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "PrefabFixture.h"
#include "core/Json.h"
#include "core/Limits.h"
#include "ecs/Component.h"
#include "ecs/TransformManager.h"
#include "engine/Engine.h"
#include "scene/PrefabInstantiation.h"
#include "support/JsonText.h"
#include "support/LogCapture.h"

namespace {

// ---- reading and writing records ----

TEST(PrefabRecords, AbsentNullAndWronglyTypedListsReadAsEmpty) {
    // The last two inputs are not objects at all: an array and an empty text. A node must come out
    // of them too, with empty lists rather than an exception.
    for (const char* text : {"{}", "{\"allComponent\":null,\"allchild\":null,\"instanceData\":null}",
                             "{\"allComponent\":{\"a\":1},\"allchild\":3,\"instanceData\":\"x\",\"Name\":[1]}", "[1,2]", ""}) {
        const PrefabNode node(ParseJsonText(text), "test.pfb");
        EXPECT_EQ(node.name, "") << text;
        EXPECT_TRUE(node.components.empty() && node.children.empty() && node.instances.empty()) << text;
    }
}

TEST(PrefabRecords, InstanceFields) {
    // The target is the string "12", which is not converted to a number: the id reads as 0, the
    // same as for no target. The negative number below also gives 0 instead of wrapping round to a
    // huge id.
    const PrefabInstance a(ParseJsonText(R"({"target":"12","selfName":"n","translate":{"x":1,"y":2,"z":3}})"), "t");
    EXPECT_EQ(a.prefab.GetUUID(), 0u);
    EXPECT_EQ(a.selfName, "n");
    EXPECT_EQ(a.translate.y, 2.0f);
    EXPECT_EQ(a.scale.x, 0.0f);  // absent scale is zero, not one
    EXPECT_EQ(PrefabInstance(ParseJsonText(R"({"target":-5})"), "t").prefab.GetUUID(), 0u);
    EXPECT_EQ(PrefabInstance(ParseJsonText(R"({"translate":"bad"})"), "t").translate.x, 0.0f);

    // Four entries give two map keys. The second "A" loses to the first, the entry without a
    // className is kept under the empty key, and the bare 7 is dropped because it is not an
    // object.
    const PrefabInstance b(ParseJsonText(R"({"monoIndependence":[{"className":"A","v":1},{"className":"A","v":2},{"w":3},7]})"), "t");
    ASSERT_EQ(b.monoIndependence.size(), 2u);
    EXPECT_EQ(b.monoIndependence.at("A")["v"].asInt(), 1);  // the first entry of a class wins
    // The class name is taken out of the values since it is already the map's key; writing puts it
    // back, as the round trip below checks.
    EXPECT_FALSE(b.monoIndependence.at("A").isMember("className"));
    EXPECT_EQ(b.monoIndependence.at("")["w"].asInt(), 3);
}

TEST(PrefabRecords, ThreeLevelsRoundTrip) {
    // The leading space in " Component_Transform" is part of the type name and has to survive
    // reading and writing, while Component_Light has none.
    const std::string text =
        R"({"Name":"root","allComponent":[{"type-name":" Component_Transform","isActive":true},{"type-name":"Component_Light","isActive":true,"Intensity":2}],
            "allchild":[{"Name":"child","allComponent":[{"type-name":" Component_Transform"}],
                         "allchild":[{"Name":"grandchild","allComponent":[{"type-name":" Component_Transform"}]}]}],
            "instanceData":[{"target":0,"selfName":"i","scale":{"x":1,"y":1,"z":1},"monoIndependence":[{"className":"S","f":1}]}]})";
    const PrefabNode node(ParseJsonText(text), "t");
    ASSERT_EQ(node.components.size(), 2u);
    EXPECT_EQ(node.components[0]->TypeName(), " Component_Transform");
    EXPECT_EQ(node.components[1]->TypeName(), "Component_Light");
    ASSERT_EQ(node.children.size(), 1u);
    ASSERT_EQ(node.children[0]->children.size(), 1u);
    EXPECT_EQ(node.children[0]->children[0]->name, "grandchild");

    const Json::Value written = node.ToJson();
    EXPECT_TRUE(written["allchild"][0]["instanceData"].isNull());  // empty lists are written as null
    const PrefabNode again(written, "t");
    // The second writing is compared with the first, not with the source text, because writing
    // adds members the text left out, such as the null lists. What must hold is that reading back
    // what was written loses nothing.
    EXPECT_EQ(again.ToJson(), written);
    EXPECT_EQ(written["instanceData"][0]["monoIndependence"][0]["className"].asString(), "S");
}

// ---- the handler ----

TEST_F(PrefabTest, UnreadableFileGivesAnEmptyRoot) {
    // A file that does not parse still gives a bound handle with a root node, so callers can use
    // the root without a null check.
    const auto p = Load("broken.pfb", "{ not json", 501);
    ASSERT_TRUE(p.IsBound());
    EXPECT_EQ(p.GetAsset()->root->name, "");
    EXPECT_TRUE(p.GetAsset()->root->components.empty());
}

TEST_F(PrefabTest, SaveWritesTheTreeAndANullSidecarData) {
    const auto p = Load("a.pfb", Node("root", "{\"x\":4}"), 502);
    PrefabIOHandler handler;
    // One call writes both files: b.pfb with the tree and b.pfb.smeta beside it. Neither exists
    // before, so all that is read back below comes from this call.
    handler.WriteMeta(dir_ / "Game Assets/b.pfb", "b.pfb", *p.GetAsset(), 777);
    const Json::Value back = ParseJsonFile((dir_ / "Game Assets/b.pfb").string());
    EXPECT_EQ(back["Name"].asString(), "root");
    EXPECT_EQ(back["allComponent"][0]["position"]["x"].asFloat(), 4.0f);
    const Json::Value meta = ParseJsonFile((dir_ / "Game Assets/b.pfb.smeta").string());
    EXPECT_TRUE(meta["data"].isNull());
}

// ---- instantiation ----

TEST_F(PrefabTest, HierarchyWithNamesParentsLocalsAndActiveStates) {
    // The text is built from the leaves up, because Node takes the children as ready-made JSON in
    // its last members.
    const std::string grand = Node("g1", "{\"x\":5}");
    const std::string c1 = Node("c1", "{\"x\":1}", "\"allchild\":[" + grand + "]", false);
    const std::string c2 = Node("c2", "{\"y\":2}", "\"allchild\":[" + Node("g2", "{\"z\":3}") + "]");
    const auto p = Load("tree.pfb", Node("root", "{}", "\"allchild\":[" + c1 + "," + c2 + "]"), 600);
    const Entity root = Instantiate(p, false);
    ASSERT_NE(root, NoEntity);
    // Five entities: root, c1, c2 and one grandchild under each of c1 and c2.
    EXPECT_EQ(LivingEntities.size(), 5u);
    const Component_Transform& r = T(root);
    EXPECT_EQ(r.name, "root");
    EXPECT_EQ(r.prefab.GetUUID(), 600u);
    ASSERT_EQ(r.children.size(), 2u);
    const Entity e1 = r.children[0], e2 = r.children[1];
    EXPECT_EQ(T(e1).name, "c1");
    EXPECT_EQ(T(e1).position.x, 1.0f);
    // Only the entity made from the prefab's root node carries the prefab's id; entities of its
    // child nodes carry 0.
    EXPECT_EQ(T(e1).prefab.GetUUID(), 0u);
    EXPECT_TRUE(GetSystem<TransformManager>()->IsActive(e1));  // an inactive record still gives an active entity
    EXPECT_EQ(T(e2).position.y, 2.0f);
    ASSERT_EQ(T(e1).children.size(), 1u);
    EXPECT_EQ(T(T(e1).children[0]).name, "g1");
    EXPECT_EQ(T(T(e2).children[0]).position.z, 3.0f);
    EXPECT_EQ(T(T(e2).children[0]).parent, e2);

    // Twice: another tree with other ids, the records unchanged.
    const Json::Value before = p.GetAsset()->root->ToJson();
    // The first tree is still alive, so five more entities make ten. The records must serve any
    // number of instantiations, so they may neither change nor become attached to an entity; the
    // owner check catches a record being handed over instead of copied.
    const Entity second = Instantiate(p, false);
    EXPECT_NE(second, root);
    EXPECT_EQ(LivingEntities.size(), 10u);
    EXPECT_EQ(p.GetAsset()->root->ToJson(), before);
    EXPECT_EQ(p.GetAsset()->root->components[0]->owner, NoEntity);
}

TEST_F(PrefabTest, TwoRecordsOfOneTypeGiveOneComponentWithTheSecondValues) {
    // The second record overwrites the first on the same component, so x ends as 2, and the name
    // still comes from the node.
    const auto p = Load("two.pfb",
                        R"({"Name":"n","allComponent":[{"type-name":" Component_Transform","position":{"x":1}},
                                                        {"type-name":" Component_Transform","position":{"x":2}}]})",
                        601);
    const Entity e = Instantiate(p, false);
    EXPECT_EQ(T(e).position.x, 2.0f);
    EXPECT_EQ(T(e).name, "n");
}

TEST_F(PrefabTest, NodeWithoutTransformGetsADefaultOne) {
    // Neither node lists a component. Names and parent links are kept in the transform, so a node
    // without one could not take its place in the hierarchy.
    const auto p = Load("bare.pfb", R"({"Name":"bare","allchild":[{"Name":"kid"}]})", 602);
    const Entity e = Instantiate(p, false);
    ASSERT_NE(e, NoEntity);
    EXPECT_EQ(T(e).name, "bare");
    ASSERT_EQ(T(e).children.size(), 1u);
    EXPECT_EQ(T(T(e).children[0]).name, "kid");
}

TEST_F(PrefabTest, NestedInstanceUnderAMovedScaledParentKeepsItsExactLocals) {
    // The inner root's own x of 9 must vanish: the instance's translate replaces it and is not
    // added to it.
    Load("inner.pfb", Node("inner", "{\"x\":9}", "\"allchild\":[" + Node("leaf") + "]"), 700);
    // The override for "Nope" names a script class the inner prefab does not have, and must not
    // disturb the placing.
    const std::string instance =
        R"("instanceData":[{"target":700,"selfName":"placed","translate":{"x":1,"y":2,"z":3},"scale":{"x":2,"y":2,"z":2},"rotation":{"y":90},
                            "monoIndependence":[{"className":"Nope","v":1}]}])";
    // The parent is moved, turned and scaled so that a detour through world space would show. The
    // instance's values are local to the parent and are compared exactly, so even rounding from
    // converting there and back would fail.
    const std::string parent =
        R"({"Name":"parent","allComponent":[{"type-name":" Component_Transform","isActive":true,"position":{"x":10,"y":-4},"rotation":{"z":30},"scale":{"x":3,"y":3,"z":3}}],)" +
        instance + "}";
    const auto outer = Load("outer.pfb", Node("outer", "{}", "\"allchild\":[" + parent + "]"), 701);
    const Entity root = Instantiate(outer, false);
    // Four entities: outer, parent, placed and leaf. The nested prefab's root is the placed entity
    // itself, with no extra entity between it and the parent.
    ASSERT_EQ(LivingEntities.size(), 4u);
    const Entity parentEntity = T(root).children[0];
    ASSERT_EQ(T(parentEntity).children.size(), 1u);
    const Entity placed = T(parentEntity).children[0];
    const Component_Transform& t = T(placed);
    EXPECT_EQ(t.name, "placed");
    EXPECT_EQ(t.parent, parentEntity);
    EXPECT_EQ(t.position.x, 1.0f);
    EXPECT_EQ(t.position.y, 2.0f);
    EXPECT_EQ(t.position.z, 3.0f);
    EXPECT_EQ(t.scale.x, 2.0f);
    EXPECT_EQ(t.rotation.y, 90.0f);
    EXPECT_EQ(t.rotation.x, 0.0f);
    EXPECT_TRUE(t.dirty);
    // The nested root keeps the id of its own prefab, 700, not that of the outer one, 701.
    EXPECT_EQ(t.prefab.GetUUID(), 700u);
    EXPECT_EQ(T(t.children[0]).name, "leaf");
}

TEST_F(PrefabTest, CyclesAndMissingTargetsAreSkipped) {
    // One instance targets the prefab that holds it and the other an id with no file. Both are
    // left out of the count as well as the tree, so the two agree on 1.
    const std::string self = R"("instanceData":[{"target":800,"selfName":"me"},{"target":999,"selfName":"gone"}])";
    const auto a = Load("self.pfb", Node("self", "{}", self), 800);
    EXPECT_EQ(CountPrefabEntities(a), 1u);
    const Entity e = Instantiate(a, false);
    EXPECT_EQ(LivingEntities.size(), 1u);
    EXPECT_TRUE(T(e).children.empty());

    // A -> B -> A: B is placed once inside A, A is not placed inside B.
    Load("b.pfb", Node("b", "{}", R"("instanceData":[{"target":810,"selfName":"a-again"}])"), 811);
    // B was loaded while its target 810 did not exist yet. Targets are looked up by id when the
    // tree is walked, so the loading order does not matter here.
    const auto cycA = Load("a.pfb", Node("a", "{}", R"("instanceData":[{"target":811,"selfName":"b"}])"), 810);
    EXPECT_EQ(CountPrefabEntities(cycA), 2u);
    const Entity ra = Instantiate(cycA, false);
    ASSERT_EQ(T(ra).children.size(), 1u);
    EXPECT_TRUE(T(T(ra).children[0]).children.empty());
}

TEST_F(PrefabTest, ATreeThatDoesNotFitCreatesNothing) {
    Load("ten.pfb", Node("r", "{}", "\"allchild\":[" + Node("a") + "," + Node("b") + "]"), 900);  // 3 entities
    const auto p = Load("nest.pfb", Node("n", "{}", R"("instanceData":[{"target":900},{"target":900}])"), 901);
    // One for the root and three for each of the two uses: 1 + 2 * 3 = 7. The loop then leaves 6
    // free, one too few, so a build that started without checking first would leave a partial tree
    // behind.
    EXPECT_EQ(CountPrefabEntities(p), 7u);
    while (FreeEntityCount() > 6) CreateEntity();
    const std::size_t living = LivingEntities.size();
    EXPECT_EQ(Instantiate(p, false), NoEntity);
    EXPECT_EQ(LivingEntities.size(), living);
    CreateEntity();
    // One more entity leaves 5 free, and the smaller prefab takes 3 of them, leaving 2. This also
    // shows that the refused attempt used up none.
    EXPECT_EQ(Instantiate(Corvath::AssetPointer<Prefab>(900), false) == NoEntity, false);
    EXPECT_EQ(FreeEntityCount(), 2u);
}

TEST_F(PrefabTest, UnboundHandleInstantiatesNothing) {
    EXPECT_EQ(Instantiate(Corvath::AssetPointer<Prefab>(12345), true), NoEntity);
    EXPECT_TRUE(LivingEntities.empty());
}

// A prefab file of the test: its path under "Game Assets", its text and its id.
struct PrefabFile {
    std::string path;
    std::string text;
    Corvath::AssetUUID id;
};

// A node named `name` holding `uses` nested instances of the prefab `target` (none when 0).
std::string Nesting(const std::string& name, Corvath::AssetUUID target, int uses) {
    // Nesting("a", 20002, 2) gives two instances of 20002 named u0 and u1. They have no scale,
    // which reads as zero; that is enough for tests that only count entities and log lines.
    std::string list;
    for (int i = 0; i < uses; ++i)
        list += std::string(i ? "," : "") + "{\"target\":" + std::to_string(target) + ",\"selfName\":\"u" + std::to_string(i) + "\"}";
    return "{\"Name\":\"" + name + "\",\"allComponent\":[{\"type-name\":\" Component_Transform\"}]" +
           (uses > 0 ? ",\"instanceData\":[" + list + "]" : "") + "}";
}

// Prefabs `tag`/0 ... `tag`/(depth - 1), with the ids from `first` on, each but the last nesting the
// next `uses` times.
std::vector<PrefabFile> NestingChain(const std::string& tag, Corvath::AssetUUID first, int depth, int uses) {
    std::vector<PrefabFile> files;
    for (int level = 0; level < depth; ++level) {
        // Ids run on without gaps, so id + 1 is the next level's prefab. The last level has 0
        // uses, so the id past the end is never written.
        const Corvath::AssetUUID id = first + static_cast<Corvath::AssetUUID>(level);
        files.push_back({tag + "/" + std::to_string(level) + ".pfb",
                         Nesting("level" + std::to_string(level), id + 1, level + 1 < depth ? uses : 0), id});
    }
    return files;
}

// However deep or wide a tree of nested prefabs is, instantiating it either fits and builds it, or
// is refused at once with one line and creates nothing: the walk that sizes it stops as soon as it
// passes the free entities or the records one instantiation may look at, or goes too deep.
TEST_F(PrefabTest, ATreeOfNestedPrefabsFitsOrIsRefusedAtOnce) {
    // The line says "more than 5000" and not the real size, because counting stops at the first
    // entity too many. The number assumes that all entities are free, which each row arranges
    // first.
    const std::string tooMany = "needs more than 5000 entities but only 5000 are free; nothing instantiated";
    const std::string tooWide = "has more than " + std::to_string(Limits::MaxInstantiationRecords) +
                                " records to look at, its nested prefabs at each use included; nothing instantiated";
    const std::string tooDeep = "is more than " + std::to_string(Limits::MaxPrefabTreeDepth) +
                                " entities deep, its nested prefabs included; nothing instantiated";
    const int deepest = static_cast<int>(Limits::MaxPrefabTreeDepth);
    struct Row {
        const char* name;
        std::vector<PrefabFile> files;  // the first is instantiated; they are loaded last first
        std::size_t entities;           // the tree's entities; 0 when refused
        std::string line;               // a part of the refusal's line; empty when it fits
    };
    const auto wide = [](const std::string& tag, Corvath::AssetUUID first, int uses, int missing) {
        // A prefab nesting `uses` times one that nests a prefab no file has `missing` times.
        return std::vector<PrefabFile>{{tag + "/top.pfb", Nesting("top", first + 1, uses), first},
                                       {tag + "/inner.pfb", Nesting("inner", first + 2, missing), first + 1}};
    };
    // With two uses a level, n levels make 2^n - 1 entities: 12 give 4095 and fit, 13 give 8191
    // and do not. 5000 uses of one prefab make 5001, just one too many. A chain of 4999 would fit
    // by count, so only the depth limit stops it. The missing-instance rows create few entities,
    // 31 and 101, but look at about 60000 and 200000 records, which lie on either side of the
    // record limit.
    const Row rows[] = {
        {"two uses a level, 12 levels", NestingChain("twelve", 10000, 12, 2), 4095, ""},
        {"two uses a level, 13 levels", NestingChain("thirteen", 11000, 13, 2), 0, tooMany},
        {"two uses a level, 30 levels", NestingChain("thirty", 12000, 30, 2), 0, tooMany},
        {"two uses a level, 40 levels", NestingChain("forty", 13000, 40, 2), 0, tooMany},
        {"two uses a level, 100 levels", NestingChain("hundred", 14000, 100, 2), 0, tooMany},
        {"one use a level, 100 levels", NestingChain("single", 15000, 100, 1), 100, ""},
        {"one use a level, as deep as a tree may be", NestingChain("deepest", 21000, deepest, 1), Limits::MaxPrefabTreeDepth, ""},
        {"one use a level, one level deeper", NestingChain("deeper", 22000, deepest + 1, 1), 0, tooDeep},
        {"one use a level, as deep as the entities allow", NestingChain("deepestEntities", 23000, 4999, 1), 0, tooDeep},
        {"ten uses a level, 6 levels", NestingChain("ten", 16000, 6, 10), 0, tooMany},
        {"5000 uses of one prefab", NestingChain("flat", 17000, 2, 5000), 0, tooMany},
        {"30 uses of a prefab with 2000 missing instances", wide("missing30", 18000, 30, 2000), 31, ""},
        {"100 uses of a prefab with 2000 missing instances", wide("missing100", 19000, 100, 2000), 0, tooWide},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Entities go between rows, but loaded prefabs stay until TearDown, so each row needs a
        // tag and an id range of its own.
        DestroyAllEntities();
        for (auto file = row.files.rbegin(); file != row.files.rend(); ++file) Load(file->path, file->text, file->id);
        // Capturing starts after the loading, so lines logged by loading do not count towards the
        // single line expected.
        LogCapture log;
        const Entity root = Instantiate(Corvath::AssetPointer<Prefab>(row.files.front().id), false);
        EXPECT_EQ(LivingEntities.size(), row.entities);
        EXPECT_EQ(root == NoEntity, row.entities == 0);
        if (row.line.empty()) continue;
        ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
        EXPECT_EQ(log.Lines()[0].text, "Prefab " + row.files.front().path + " " + row.line);
        // For a refused tree the count is one more than the most entities there can be, whichever
        // limit refused it. It marks "does not fit" and is not a size.
        EXPECT_EQ(CountPrefabEntities(Corvath::AssetPointer<Prefab>(row.files.front().id)), Limits::MaxEntities + 1u);
    }
}

// A nested instance that would contain its prefab is one mistake in one file: one line, however many
// uses of that file meet it, in one instantiation or several.
TEST_F(PrefabTest, ANestedInstanceThatWouldContainItselfIsReportedOnce) {
    Load("once/b.pfb", Nesting("b", 20001, 1), 20002);            // b nests a: the mistake
    Load("once/a.pfb", Nesting("a", 20002, 2), 20001);            // a nests b twice
    const auto top = Load("once/top.pfb", Nesting("top", 20001, 2), 20000);  // top nests a twice
    LogCapture log;
    // The faulty instance is met four times in each tree, once per b, and two trees are built. The
    // second round shows that the report is remembered across instantiations and not only within
    // one.
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(Instantiate(top, false), NoEntity);
        EXPECT_EQ(LivingEntities.size(), 7u * (i + 1));  // top, two a, four b
    }
    ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_EQ(log.Lines()[0].text, "Prefab once/b.pfb: nested instance \"u0\" of prefab once/a.pfb would contain itself; skipped");
}

} // namespace

