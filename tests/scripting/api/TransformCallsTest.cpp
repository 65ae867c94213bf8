/*
 * Drives the engine API's transform, hierarchy, name, active-state and destroy calls from managed
 * code and compares the outcome with the native components. Arguments travel as addresses through
 * TransformApi, and the answers are unboxed with a fallback value for a call that returns nothing.
 * Checks then read Component_Transform directly or ask TransformManager. World values are brought
 * up to date lazily through dirty flags, so a test that writes a position, rotation or scale
 * straight into a component must call MarkDirty before it relies on world values. The later tests
 * cover bad ids and non-finite vectors, which must leave the entities unchanged.
 */
#include <cmath>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "scripting/ScriptEcsFixture.h"
#include "scripting/mono/ScriptString.h"
#include "engine/Engine.h"

namespace {

// Calls a method of the test assembly's TransformApi, which calls the engine API as scripts do.
MonoObject* TransformApiCall(const char* method, std::vector<void*> args) { return CallStatic("TransformApi", method, std::move(args)); }

// The numbers 0 to 5 are what C# receives, so the order has to agree with TransformApi.
enum Which { LocalPosition, LocalRotation, LocalScale, GlobalPosition, GlobalRotation, GlobalScale };

// The fallback of -1s differs from the zero vector that a bad entity gives, so a call that
// returned nothing is not mistaken for a proper miss.
Vector3 Get(Which which, Entity e) {
    // Copied to an int because the call needs the address of a plain integer.
    int w = which;
    return Unbox<Vector3>(TransformApiCall("Get", {&e, &w}), {-1, -1, -1});
}
void Set(Which which, Entity e, Vector3 v) {
    int w = which;
    TransformApiCall("Set", {&e, &w, &v});
}
// A call that returns nothing reads as false.
bool ApiBool(const char* method, std::vector<void*> args) {
    return Unbox<MonoBoolean>(TransformApiCall(method, std::move(args)), 0) != 0;
}
// The fallback 12345 is not an answer any test expects, so a failed call cannot pass for NoEntity.
Entity ApiEntity(const char* method, std::vector<void*> args) {
    return Unbox<Entity>(TransformApiCall(method, std::move(args)), 12345);
}
// The result is cast without a check, so the named method must return a string.
std::string ApiString(const char* method, Entity e) {
    return FromMonoString(reinterpret_cast<MonoString*>(TransformApiCall(method, {&e})));
}

// Compares each axis with a tolerance of 0.0001, for values that went through matrix arithmetic. A
// NaN on any axis gives false.
bool Near(const Vector3& a, const Vector3& b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}

class TransformCallsTest : public ScriptEcsTest {
protected:
    TransformManager& Transforms() { return *GetSystem<TransformManager>(); }
    Component_Transform& T(Entity e) { return GetComponent<Component_Transform>(e); }
    // Links through TransformManager rather than by writing the parent field, so the parent's list
    // of children is kept in step.
    Entity Child(Entity parent, const std::string& name) {
        const Entity e = MakeEntity(name);
        Transforms().SetParent(T(e), parent);
        return e;
    }
};

TEST_F(TransformCallsTest, LocalValuesRoundTripAndMarkDirty) {
    const Entity parent = MakeEntity();
    const Entity child = Child(parent, "child");
    // Updating the child also updates its parent and clears both flags. Without this the flags
    // could still be set from creation and the checks below would prove nothing.
    Transforms().UpdateWorldMatrix(T(child));
    ASSERT_FALSE(T(parent).dirty);
    Set(LocalPosition, parent, {1, 2, 3});
    Set(LocalRotation, parent, {0, 0, 90});
    Set(LocalScale, parent, {2, 2, 2});
    EXPECT_TRUE(T(parent).dirty);
    EXPECT_TRUE(T(child).dirty);
    EXPECT_EQ(Get(LocalPosition, parent), (Vector3{1, 2, 3}));
    EXPECT_EQ(Get(LocalRotation, parent), (Vector3{0, 0, 90}));
    EXPECT_EQ(Get(LocalScale, parent), (Vector3{2, 2, 2}));
    EXPECT_EQ(Get(GlobalPosition, parent), (Vector3{1, 2, 3}));
    // The child's own scale is 1, so its global scale is the parent's 2.
    EXPECT_TRUE(Near(Get(GlobalScale, child), {2, 2, 2}));
}

// Marking stops at a transform that is already dirty and does not walk on to its children. The new
// position must be stored all the same.
TEST_F(TransformCallsTest, SettingADirtyTransformLeavesChildFlagsAlone) {
    const Entity parent = MakeEntity();
    const Entity child = Child(parent, "child");
    T(parent).dirty = true;
    T(child).dirty = false;  // as a walk that stops at a dirty transform leaves it
    Set(LocalPosition, parent, {5, 0, 0});
    EXPECT_EQ(T(parent).position, (Vector3{5, 0, 0}));
    EXPECT_FALSE(T(child).dirty);
}

TEST_F(TransformCallsTest, GlobalPositionOfAChildSubtractsOnlyTheParentsTranslation) {
    const Entity parent = MakeEntity();
    T(parent).position = {10, 0, 0};
    T(parent).rotation = {0, 0, 90};
    T(parent).scale = {2, 2, 2};
    // The fields above were written directly, so the world values have to be marked out of date by
    // hand.
    Transforms().MarkDirty(T(parent));
    const Entity child = Child(parent, "child");
    Set(GlobalPosition, child, {12, 1, 0});
    // (12, 1, 0) less the parent's (10, 0, 0) gives (2, 1, 0); the parent's rotation and scale are
    // not undone.
    EXPECT_EQ(T(child).position, (Vector3{2, 1, 0}));
    // Reading back does apply them: the scale of 2 alone turns (2, 1, 0) into (4, 2, 0) before the
    // rotation, so the position that was set does not come back.
    EXPECT_FALSE(Near(Get(GlobalPosition, child), {12, 1, 0}));
}

TEST_F(TransformCallsTest, GlobalScaleOfAChildDividesByTheParentsScale) {
    const Entity parent = MakeEntity();
    T(parent).scale = {2, 2, 2};
    Transforms().MarkDirty(T(parent));
    const Entity child = Child(parent, "child");
    Set(GlobalScale, child, {1, 1, 1});
    // The wanted 1 divided by the parent's 2 gives 0.5 on each axis. A root has nothing to divide
    // by and takes the value as it is.
    EXPECT_EQ(T(child).scale, (Vector3{0.5f, 0.5f, 0.5f}));
    const Entity root = MakeEntity();
    Set(GlobalScale, root, {3, 4, 5});
    EXPECT_EQ(T(root).scale, (Vector3{3, 4, 5}));
}

TEST_F(TransformCallsTest, GlobalRotationGoesThroughTheHierarchysRules) {
    // The natives apply TransformManager's global-rotation rules: compare with a twin set directly.
    Entity children[2];
    // Builds two identical pairs, so that the only difference between the twins is who sets the
    // rotation.
    for (Entity& child : children) {
        const Entity parent = MakeEntity();
        T(parent).rotation = {10, 0, 30};
        Transforms().MarkDirty(T(parent));
        child = Child(parent, "child");
    }
    Set(GlobalRotation, children[0], {0, 20, 75});
    Transforms().SetGlobalRotation(T(children[1]), {0, 20, 75});
    // Exact equality is fair here because both twins go through the same arithmetic with the same
    // input.
    EXPECT_EQ(T(children[0]).rotation, T(children[1]).rotation);
    EXPECT_EQ(Get(GlobalRotation, children[0]), Transforms().GetGlobalRotation(T(children[1])));
    const Entity root = MakeEntity();
    Set(GlobalRotation, root, {0, 0, 75});
    EXPECT_EQ(Get(GlobalRotation, root), (Vector3{0, 0, 75})) << "a root's global rotation is its local one";
}

TEST_F(TransformCallsTest, HierarchyQueries) {
    const Entity root = MakeEntity("root");
    // Not const, because its address is handed over as an untyped argument.
    Entity a = Child(root, "a");
    const Entity b = Child(root, "b");
    const Entity grandchild = Child(a, "deep");
    Entity none = NoEntity;
    Entity r = root;
    EXPECT_EQ(ApiEntity("GetParent", {&a}), root);
    EXPECT_EQ(ApiEntity("GetParent", {&r}), NoEntity);
    // Lists a and b before the grandchild, so a whole level comes before the next one down; going
    // depth first would put the grandchild second.
    EXPECT_EQ(ApiString("Children", root),
              std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(grandchild) + ",");
    EXPECT_EQ(ApiString("Children", b), "");
    MonoString* nameB = ToMonoString("b");
    MonoString* nameDeep = ToMonoString("deep");
    EXPECT_EQ(ApiEntity("ChildByName", {&r, nameB}), b);
    // The search by name covers direct children only, although "deep" is a descendant of the root.
    EXPECT_EQ(ApiEntity("ChildByName", {&r, nameDeep}), NoEntity);
    EXPECT_EQ(ApiEntity("ChildByName", {&none, nameB}), NoEntity);

    // Re-parenting keeping the local values, or the world placement.
    T(root).position = {5, 0, 0};
    Transforms().MarkDirty(T(root));
    Entity target = grandchild;
    MonoBoolean keep = 0;
    // Without keeping the world placement, the local position stays (0, 0, 0) under the new
    // parent.
    TransformApiCall("SetParent", {&target, &r, &keep});
    EXPECT_EQ(T(grandchild).parent, root);
    EXPECT_EQ(T(grandchild).position, (Vector3{0, 0, 0}));
    keep = 1;
    TransformApiCall("SetParent", {&target, &none, &keep});
    EXPECT_EQ(T(grandchild).parent, NoEntity);
    // Here the placement is kept: the entity stood at the root's x of 5, so with no parent its
    // local position must become (5, 0, 0).
    EXPECT_TRUE(Near(T(grandchild).position, {5, 0, 0}));
}

TEST_F(TransformCallsTest, NamesCompareExactlyAndKeepTheirCharacters) {
    // The literal is split before the "e" because a \x escape takes in every hex digit that
    // follows, and "e" is one.
    const Entity e = MakeEntity("Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\x96");
    EXPECT_EQ(ApiString("Name", e), "Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\x96");
    Entity id = e;
    MonoString* same = ToMonoString("Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\x96");
    // Differs only in the case of the first letter, which is enough for the names not to match.
    MonoString* other = ToMonoString("gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\x96");
    EXPECT_TRUE(ApiBool("HasName", {&id, same}));
    EXPECT_FALSE(ApiBool("HasName", {&id, other}));
    EXPECT_FALSE(ApiBool("HasName", {&id, nullptr}));
    T(e).name = "";
    EXPECT_TRUE(ApiBool("HasName", {&id, nullptr})) << "null compares as the empty name";
}

// Only the parent is switched, yet the child's answer changes both ways.
TEST_F(TransformCallsTest, ActiveStateFollowsTheHierarchy) {
    const Entity parent = MakeEntity();
    const Entity child = Child(parent, "child");
    Entity p = parent, c = child;
    MonoBoolean off = 0, on = 1;
    EXPECT_TRUE(ApiBool("GetActive", {&c}));
    TransformApiCall("SetActive", {&p, &off});
    EXPECT_FALSE(ApiBool("GetActive", {&c}));
    TransformApiCall("SetActive", {&p, &on});
    EXPECT_TRUE(ApiBool("GetActive", {&c}));
}

TEST_F(TransformCallsTest, DestroyQueuesLivingEntitiesOnlyAndSpawnMisses) {
    const Entity e = MakeEntity();
    Entity id = e, dead = 4999, none = NoEntity;
    TransformApiCall("Destroy", {&id});
    TransformApiCall("Destroy", {&id});
    TransformApiCall("Destroy", {&dead});
    TransformApiCall("Destroy", {&none});
    // Destroying only queues the id, and a second call queues it again, so whatever empties the
    // queue has to cope with duplicates.
    EXPECT_EQ(EntitiesToDestroy, (std::vector<Entity>{e, e}));
    MonoString* name = ToMonoString("Prefabs/Nothing");
    EXPECT_EQ(ApiEntity("Spawn", {name}), NoEntity);
    std::uint64_t asset = 42;
    EXPECT_EQ(ApiEntity("SpawnAsset", {&asset}), NoEntity);
}

TEST_F(TransformCallsTest, BadEntityIdsDoNothingAndAnswerTheMissValue) {
    const Entity withoutTransform = CreateEntity();
    const Entity living = MakeEntity("living");
    const Entity destroyed = MakeEntity("gone");
    RemoveEntity(destroyed);
    // Covers no entity, an id not in use, the largest possible id, a living entity without a
    // transform, and one that was removed.
    const Entity badIds[] = {NoEntity, 4999, 0xFFFFFFFFu, withoutTransform, destroyed};
    const Which vectors[] = {LocalPosition, LocalRotation, LocalScale, GlobalPosition, GlobalRotation, GlobalScale};
    MonoString* name = ToMonoString("living");
    for (Entity bad : badIds) {
        SCOPED_TRACE(bad);
        for (const Which which : vectors) {
            EXPECT_EQ(Get(which, bad), Vector3Zero) << which;
            Set(which, bad, {1, 2, 3});
        }
        MonoBoolean flag = 1;
        TransformApiCall("SetActive", {&bad, &flag});
        EXPECT_FALSE(ApiBool("GetActive", {&bad}));
        Entity parent = living;
        TransformApiCall("SetParent", {&bad, &parent, &flag});
        Entity child = living;
        TransformApiCall("SetParent", {&child, &bad, &flag});
        // For NoEntity this call just means having no parent, which the living entity already has,
        // so the same check holds for all five ids.
        EXPECT_EQ(T(living).parent, NoEntity) << "a bad parent is refused";
        EXPECT_EQ(ApiEntity("GetParent", {&bad}), NoEntity);
        EXPECT_FALSE(ApiBool("HasName", {&bad, name}));
        EXPECT_EQ(ApiString("Name", bad), "");
        EXPECT_EQ(ApiString("Children", bad), "");
        EXPECT_EQ(ApiEntity("ChildByName", {&bad, name}), NoEntity);
        TransformApiCall("Destroy", {&bad});
    }
    EXPECT_EQ(T(living).position, Vector3Zero);
    EXPECT_TRUE(T(living).children.empty());
    // Of the five ids only this one is living, so only it is queued.
    EXPECT_EQ(EntitiesToDestroy, (std::vector<Entity>{withoutTransform})) << "destroying needs no component";
    // The setters must not add the missing component on their own.
    EXPECT_FALSE(HasComponent<Component_Transform>(withoutTransform));
}

// One bad axis refuses the whole vector, so all three values stay at their defaults. Position,
// scale and global rotation are each tried, with NaN and both infinities.
TEST_F(TransformCallsTest, NonFiniteVectorsAreRefused) {
    const Entity e = MakeEntity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Set(LocalPosition, e, {nan, 0, 0});
    Set(LocalScale, e, {1, inf, 1});
    Set(GlobalRotation, e, {0, 0, -inf});
    EXPECT_EQ(T(e).position, Vector3Zero);
    EXPECT_EQ(T(e).scale, (Vector3{1, 1, 1}));
    EXPECT_EQ(T(e).rotation, Vector3Zero);
}

TEST_F(TransformCallsTest, ScriptsDriveTheirTransformFromCSharp) {
    const Entity e = MakeEntity();
    AddScripts(e, ScriptJson({"Mover"}));
    // The script system has to learn of the entity before the updates can run its script.
    Scripts().OnEntityAdded(e);
    Scripts().Update();
    Scripts().Update();
    // Two updates bring x to 2, which shows that the script's writes reach the native component.
    EXPECT_EQ(T(e).position, (Vector3{2, 0, 0}));
    EXPECT_EQ(CallStaticString("Mover", "LastName"), "Entity");
}

} // namespace
