/*
 * Checks the transform hierarchy: world matrices, re-parenting, active states, removal of subtrees
 * and the global getters and setters. Local values are written straight into the components, so a
 * test must mark a transform dirty before it expects the cached world matrix to follow; reading
 * through the manager then recomputes what is out of date. Parent links and child lists describe
 * the same tree from both ends, and several tests make the two disagree on purpose. The randomized
 * tests run the manager beside plain reference computations and compare the two, using fixed seeds
 * so that a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ecs/Component_Transform.h"
#include "ecs/DestroyEntity.h"
#include "ecs/TransformManager.h"
#include "support/EcsFixture.h"
#include "engine/Engine.h"

namespace {

class TransformManagerTest : public EcsTest {
protected:
    // The base set-up has to come first: the manager is looked up among the systems of the test's
    // ECS, and the helpers below use the pointer without checking it.
    void SetUp() override {
        EcsTest::SetUp();
        tm_ = GetSystem<TransformManager>();
    }

    Entity Spawn(Entity parent = NoEntity, Vector3 position = {}, Vector3 rotation = {}, Vector3 scale = {1, 1, 1}) {
        const Entity e = CreateEntity();
        Component_Transform& t = AddComponent<Component_Transform>(e);
        t.position = position;
        t.rotation = rotation;
        t.scale = scale;
        // The three writes above bypass the manager, so the flag must be set by hand or a cached
        // world matrix could be taken as current. The parent is attached last, with SetParent, so
        // the given values are local to that parent.
        t.dirty = true;
        if (parent != NoEntity) tm_->SetParent(t, parent);
        return e;
    }
    Component_Transform& T(Entity e) { return GetComponent<Component_Transform>(e); }
    // Goes through the manager, which brings a dirty matrix up to date first. Tests that read
    // T(e).world instead look at the cached matrix as it stands.
    Matrix4 World(Entity e) { return tm_->GetWorldMatrix(T(e)); }
    // Whether the chain of parents from `parent` reaches e: re-parenting e there is refused.
    bool Reaches(Entity parent, Entity e) {
        // The walk starts at `parent` itself, so an entity counts as reaching itself, and NoEntity
        // reaches nothing, which makes detaching always allowed. It needs a transform on each id
        // in the chain, and it would not end on a cycle that leaves e out.
        for (Entity n = parent; n != NoEntity; n = T(n).parent)
            if (n == e) return true;
        return false;
    }

    TransformManager* tm_ = nullptr;
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A tolerance of 0 demands equal elements; the tests use it where a matrix must be left untouched
// rather than recomputed.
void ExpectNear(const Matrix4& actual, const Matrix4& expected, float tolerance, const std::string& what = "") {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " element " << i;
}

// Matrices are stored column by column, element (row, column) at column * 4 + row, so the fourth
// column starts at 12.
Vector3 Translation(const Matrix4& m) { return {m[12], m[13], m[14]}; }

// A small reproducible generator: next(n) is in 0..n-1.
struct XorShift {
    // Must not start at 0: shifting and xoring zero gives zero for ever.
    std::uint32_t seed;
    std::uint32_t operator()(std::uint32_t n) {
        // Starting from 1, the first step gives 8193, the second changes nothing because 8193 >>
        // 17 is 0, and the third gives 270369; with n = 5 the result is 4. The state keeps all 32
        // bits, only the answer is reduced, and n must not be 0.
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        return seed % n;
    }
};

// Builds translation * rotation * scale, so a point is scaled first, then rotated, then moved.
// Changing the order of the three calls would change the matrices the tests expect.
Matrix4 Local(Vector3 position, Vector3 rotation, Vector3 scale) {
    Matrix4 m = Matrix4::Translate(Matrix4::Identity(), position);
    m = Matrix4::RotateEulerDegrees(m, rotation);
    return Matrix4::Scale(m, scale);
}

} // namespace

TEST_F(TransformManagerTest, WorldMatrixIsParentTimesLocal) {
    const Entity root = Spawn(NoEntity, {1, 2, 3}, {0, 0, 90}, {2, 2, 2});
    const Entity child = Spawn(root, {1, 0, 0});
    ExpectNear(World(root), Local({1, 2, 3}, {0, 0, 90}, {2, 2, 2}), 1e-6f);
    // The child's (1, 0, 0) is scaled by the root to (2, 0, 0), turned 90 degrees about z to (0,
    // 2, 0) and moved by (1, 2, 3), which gives (1, 4, 3).
    ExpectNear(Translation(World(child)), {1, 4, 3}, 1e-5f);
}

TEST_F(TransformManagerTest, ChildrenFollowChangesWithoutAnExplicitUpdate) {
    const Entity root = Spawn();
    const Entity child = Spawn(root, {1, 0, 0});
    const Entity grandchild = Spawn(child, {0, 1, 0});
    // Clears the flags set by Spawn; otherwise the checks after MarkDirty would pass without
    // showing that it reaches the descendants.
    tm_->Update();
    EXPECT_FALSE(T(grandchild).dirty);
    T(root).position = {10, 0, 0};
    tm_->MarkDirty(T(root));
    EXPECT_TRUE(T(child).dirty);
    EXPECT_TRUE(T(grandchild).dirty);
    ExpectNear(Translation(World(grandchild)), {11, 1, 0}, 1e-6f);
    EXPECT_FALSE(T(root).dirty) << "reading a descendant brings its ancestors up to date";

    // Re-parenting a transform with children: they follow its new placement at the next read.
    const Entity other = Spawn(NoEntity, {0, 0, 5});
    tm_->SetParent(T(child), other);
    // SetParent keeps the local values, so the offsets (0, 0, 5), (1, 0, 0) and (0, 1, 0) simply
    // add up.
    ExpectNear(Translation(World(grandchild)), {1, 1, 5}, 1e-6f);
}

TEST_F(TransformManagerTest, SetParentToNoEntityMakesARootWithItsLocalValues) {
    const Entity root = Spawn(NoEntity, {5, 0, 0});
    const Entity a = Spawn(root, {1, 0, 0});
    const Entity b = Spawn(root, {2, 0, 0});
    // Without keeping the world placement, `a` jumps from (6, 0, 0) to its local (1, 0, 0).
    tm_->SetParent(T(a), NoEntity);
    EXPECT_EQ(T(a).parent, NoEntity);
    EXPECT_EQ(T(a).parentTransform, nullptr);
    EXPECT_EQ(T(a).position, (Vector3{1, 0, 0}));
    EXPECT_EQ(T(root).children, std::vector<Entity>{b});
    ExpectNear(Translation(World(a)), {1, 0, 0}, 0);
    // Re-parenting to the same parent moves the child to the end of the list.
    tm_->SetParent(T(a), root);
    tm_->SetParent(T(b), root);
    EXPECT_EQ(T(root).children, (std::vector<Entity>{a, b}));
    tm_->SetParent(T(a), root);
    EXPECT_EQ(T(root).children, (std::vector<Entity>{b, a}));
}

TEST_F(TransformManagerTest, KeepWorldReparentingLeavesTheWorldMatrixAndGivesLocalValuesThatRebuildIt) {
    struct Case {
        const char* what;
        Vector3 parentPosition, parentRotation, parentScale;
        Vector3 position, rotation, scale;
    };
    // Each parent is either uniformly scaled or unrotated with an unrotated child, so the new
    // local matrix still splits into position, rotation and scale. In the third case the world
    // position (1, 1, 1) under scale (2, 3, 4) becomes the local (1/2, 1/3, 1/4), and the scale
    // (1, 2, 0.5) becomes (1/2, 2/3, 1/8).
    const Case cases[] = {
        {"rotated, uniformly scaled parent", {1, 2, 3}, {0, 0, 45}, {2, 2, 2}, {4, -1, 0.5f}, {10, 20, 30}, {1, 1, 1}},
        {"parent rotated about every axis", {-3, 0, 1}, {30, -40, 60}, {0.5f, 0.5f, 0.5f}, {0, 2, 0}, {-15, 5, 80}, {3, 3, 3}},
        {"unrotated, non-uniformly scaled parent", {0, 0, 0}, {0, 0, 0}, {2, 3, 4}, {1, 1, 1}, {0, 0, 0}, {1, 2, 0.5f}},
        {"identity parent", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {7, 8, 9}, {0, 0, 30}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        const Entity parent = Spawn(NoEntity, c.parentPosition, c.parentRotation, c.parentScale);
        const Entity e = Spawn(NoEntity, c.position, c.rotation, c.scale);
        const Matrix4 before = World(e);
        tm_->SetParentKeepWorld(T(e), parent);
        EXPECT_EQ(T(e).parent, parent) << c.what;
        EXPECT_FALSE(T(e).dirty) << c.what;
        ExpectNear(T(e).world, before, 0, c.what);
        // The local values rebuild the same world matrix.
        tm_->MarkDirty(T(e));
        // Marking it dirty forces this read to multiply the new local values out. Without that,
        // the read would return the cached matrix, and errors in the local values would stay
        // hidden.
        ExpectNear(World(e), before, 1e-4f, c.what);
        // And back: detaching keeping the world restores the original local values.
        tm_->DetachKeepWorld(T(e));
        EXPECT_EQ(T(e).parent, NoEntity) << c.what;
        EXPECT_TRUE(T(parent).children.empty()) << c.what;
        ExpectNear(T(e).position, c.position, 1e-4f, c.what);
        ExpectNear(T(e).rotation, c.rotation, 1e-3f, c.what);
        ExpectNear(T(e).scale, c.scale, 1e-4f, c.what);
    }
}

TEST_F(TransformManagerTest, KeepWorldDecompositionReadsScaleFromTheRows) {
    // Non-uniform scale with rotation is not reproduced: the scale is the rows' lengths.
    const Entity parent = Spawn();
    const Entity e = Spawn(NoEntity, {0, 0, 0}, {0, 0, 30}, {2, 1, 1});
    const Matrix4 before = World(e);
    tm_->SetParentKeepWorld(T(e), parent);
    ExpectNear(T(e).world, before, 0);
    const float c = std::cos(30.0f * 3.14159265f / 180.0f), s = 0.5f;
    // With c the cosine, the first row of the rotated and scaled matrix is (2c, -s, 0) and the
    // second (2s, c, 0), so the lengths are about 1.803 and 1.323. The columns would give back the
    // 2 and 1 that were set. The identity parent keeps the local matrix equal to the world matrix.
    ExpectNear(T(e).scale, {std::sqrt(4 * c * c + s * s), std::sqrt(4 * s * s + c * c), 1}, 1e-5f);
}

TEST_F(TransformManagerTest, SetParentKeepWorldMovesBetweenParentsAndToNoEntity) {
    const Entity p1 = Spawn(NoEntity, {1, 0, 0});
    const Entity p2 = Spawn(NoEntity, {0, 5, 0}, {0, 0, 90});
    const Entity e = Spawn(p1, {1, 1, 1});
    const Matrix4 before = World(e);
    // The world position is (1, 0, 0) + (1, 1, 1) = (2, 1, 1). Under p2 it becomes (-4, -2, 1):
    // taking off (0, 5, 0) leaves (2, -4, 1), which is then turned back by 90 degrees. Without a
    // parent, the local position is the world position again.
    tm_->SetParentKeepWorld(T(e), p2);
    EXPECT_TRUE(T(p1).children.empty());
    EXPECT_EQ(T(p2).children, std::vector<Entity>{e});
    tm_->MarkDirty(T(e));
    ExpectNear(World(e), before, 1e-5f);
    tm_->SetParentKeepWorld(T(e), NoEntity);
    EXPECT_EQ(T(e).parent, NoEntity);
    ExpectNear(T(e).position, {2, 1, 1}, 1e-5f);
}

TEST_F(TransformManagerTest, ParentingUnderItselfOrADescendantIsRefused) {
    const Entity a = Spawn();
    const Entity b = Spawn(a);
    const Entity c = Spawn(b);
    const Entity lone = CreateEntity();  // no transform
    // The targets cover the entity itself, a child, a deeper descendant and an entity without a
    // transform. Both ways of re-parenting must leave the links as they were, with no partial
    // change to a child list.
    for (const Entity target : {a, b, c, lone}) {
        tm_->SetParent(T(a), target);
        tm_->SetParentKeepWorld(T(a), target);
    }
    EXPECT_EQ(T(a).parent, NoEntity);
    EXPECT_EQ(T(a).children, std::vector<Entity>{b});
    EXPECT_EQ(T(b).children, std::vector<Entity>{c});
    EXPECT_TRUE(T(c).children.empty());
    EXPECT_EQ(tm_->GetDescendants(T(a)), (std::vector<Entity>{b, c}));
    // A free-standing transform cannot be parented either.
    Component_Transform loose;
    tm_->SetParent(loose, a);
    EXPECT_EQ(loose.parent, NoEntity);
    EXPECT_EQ(T(a).children, std::vector<Entity>{b});
}

TEST_F(TransformManagerTest, ActiveStatesFollowTheHierarchy) {
    const Entity root = Spawn();
    const Entity a = Spawn(root);
    const Entity b = Spawn(a);
    const Entity c = Spawn(root);
    tm_->SetActive(b, false);
    tm_->SetActive(root, false);
    for (const Entity e : {root, a, b, c}) EXPECT_FALSE(tm_->IsActive(e)) << e;
    // A child's own bit was set all along, but its parent is inactive: setting it again changes nothing.
    tm_->SetActive(a, true);
    EXPECT_FALSE(tm_->IsActive(a));
    // Switching the root on again recomputes the states below it from each entity's own bit: `a`
    // and `c` come back, `b` does not.
    tm_->SetActive(root, true);
    EXPECT_TRUE(tm_->IsActive(root));
    EXPECT_TRUE(tm_->IsActive(a));
    EXPECT_FALSE(tm_->IsActive(b)) << "its own bit is still clear";
    EXPECT_TRUE(tm_->IsActive(c));
    EXPECT_FALSE(tm_->IsActive(NoEntity));
    EXPECT_FALSE(tm_->IsActive(Limits::MaxEntities + 1));
}

TEST_F(TransformManagerTest, SetActiveTrueUnderAnInactiveParentTakesItsOwnValue) {
    const Entity root = Spawn();
    const Entity a = Spawn(root);
    const Entity b = Spawn(a);
    tm_->SetActive(a, false);
    tm_->SetActive(root, false);
    // This call does change the entity's own bit, unlike the repeated call in the test above, so
    // the new value is taken over and passed down to `b` without asking the root.
    tm_->SetActive(a, true);
    EXPECT_TRUE(tm_->IsActive(a)) << "active under an inactive parent until the parent changes";
    EXPECT_TRUE(tm_->IsActive(b));
    EXPECT_FALSE(tm_->IsActive(root));
}

TEST_F(TransformManagerTest, ReparentingTakesTheNewParentsState) {
    const Entity off = Spawn();
    const Entity on = Spawn();
    const Entity e = Spawn(on);
    const Entity child = Spawn(e);
    tm_->SetActive(off, false);
    // The state of the new parent runs through the whole moved subtree, so `child` changes
    // although only `e` was re-parented.
    tm_->SetParent(T(e), off);
    EXPECT_FALSE(tm_->IsActive(e));
    EXPECT_FALSE(tm_->IsActive(child));
    tm_->SetParentKeepWorld(T(e), on);
    EXPECT_TRUE(tm_->IsActive(child));
    tm_->SetParent(T(e), off);
    tm_->SetParent(T(e), NoEntity);  // keeps its state in the hierarchy
    EXPECT_FALSE(tm_->IsActive(e));
}

TEST_F(TransformManagerTest, GlobalGettersAndSetters) {
    const Entity identity = Spawn();
    const Entity child = Spawn(identity, {0, 0, 0}, {0, 0, 30});
    ExpectNear(tm_->GetGlobalRotation(T(child)), {0, 0, -30}, 1e-4f);
    T(child).rotation = {10, 20, 30};
    tm_->MarkDirty(T(child));
    // The expected angles are those of the transposed rotation matrix, which is why the plain 30
    // about z above reads as -30. For (10, 20, 30) the y angle is asin(-0.2049), or -11.822
    // degrees.
    ExpectNear(tm_->GetGlobalRotation(T(child)), {-19.008f, -11.822f, -33.754f}, 2e-3f);
    EXPECT_EQ(tm_->GetGlobalRotation(T(identity)), (Vector3{0, 0, 0})) << "a root answers its rotation";

    tm_->SetGlobalRotation(T(child), {0, 0, 30});
    ExpectNear(T(child).rotation, {0, 0, -30}, 1e-4f);
    ExpectNear(tm_->GetGlobalRotation(T(child)), {0, 0, 30}, 1e-4f);

    // Under a translated, scaled but unrotated parent the set value reads back.
    const Entity moved = Spawn(NoEntity, {3, 4, 5}, {0, 0, 0}, {2, 2, 2});
    const Entity c2 = Spawn(moved);
    tm_->SetGlobalRotation(T(c2), {10, 20, 30});
    ExpectNear(tm_->GetGlobalRotation(T(c2)), {10, 20, 30}, 1e-3f);

    // Position: only the parent's translation is taken off.
    tm_->SetGlobalPosition(T(c2), {4, 4, 4});
    // (4, 4, 4) minus the parent's (3, 4, 5); the parent's scale of 2 plays no part.
    EXPECT_EQ(T(c2).position, (Vector3{1, 0, -1}));
    tm_->SetGlobalPosition(T(moved), {0, 1, 0});
    EXPECT_EQ(T(moved).position, (Vector3{0, 1, 0}));
    EXPECT_TRUE(T(c2).dirty);

    // Scale: the world columns' lengths for a child, the local scale for a root.
    T(c2).scale = {1, 3, 0.5f};
    tm_->MarkDirty(T(c2));
    ExpectNear(tm_->GetGlobalScale(T(c2)), {2, 6, 1}, 1e-5f);
    T(moved).scale = {7, 8, 9};
    // The scale was written without marking the transform dirty, and the answer is still the new
    // one, because a root's value comes from the field and not from the cached matrix.
    EXPECT_EQ(tm_->GetGlobalScale(T(moved)), (Vector3{7, 8, 9}));
}

TEST_F(TransformManagerTest, MatrixToEulerDegreesReadsRxRyRz) {
    struct Case {
        Vector3 angles, expected;
    };
    // At a y angle of 90 or -90 degrees, x and z turn about the same axis, so only their
    // combination can be recovered; z is then reported as 0. For 90, x becomes 20 + 30 = 50; for
    // -90, it becomes 20 - 30 = -10.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},   {{-45, 60, 170}, {-45, 60, 170}}, {{0, 0, 0}, {0, 0, 0}},
        {{20, 90, 30}, {50, 90, 0}},    {{20, -90, 30}, {-10, -90, 0}},   {{0, -89, 0}, {0, -89, 0}},
    };
    for (const Case& c : cases) {
        const Matrix4 m = Matrix4::RotateEulerDegrees(Matrix4::Identity(), c.angles);
        // A(r, c) = m[c * 4 + r]
        const Vector3 got = TransformManager::MatrixToEulerDegrees(m[0], m[4], m[8], m[5], m[9], m[6], m[10]);
        ExpectNear(got, c.expected, 2e-2f, std::to_string(c.angles.x) + "," + std::to_string(c.angles.y));
    }
}

TEST_F(TransformManagerTest, DescendantsListChildrenFirstThenEachSubtree) {
    const Entity root = Spawn();   // 0
    const Entity a = Spawn(root);  // 1
    const Entity b = Spawn(root);  // 2
    const Entity a1 = Spawn(a);    // 3
    const Entity a2 = Spawn(a);    // 4
    const Entity b1 = Spawn(b);    // 5
    const Entity a11 = Spawn(a1);  // 6
    // Both children of the root come first, then the whole subtree of `a` (a1, a2, a11), then that
    // of `b`. A level-by-level walk would put b1 before a11.
    EXPECT_EQ(tm_->GetDescendants(T(root)), (std::vector<Entity>{a, b, a1, a2, a11, b1}));
    EXPECT_EQ(tm_->GetAllChildrenStr(T(root)), "1,2,3,4,6,5,");
    EXPECT_EQ(tm_->GetAllChildrenStr(T(a11)), "");
}

TEST_F(TransformManagerTest, RemovalDestroysTheSubtreeTellingTheScriptSideFirst) {
    const Entity keep = Spawn();
    const Entity parent = Spawn();
    const Entity root = Spawn(parent);
    const Entity first = Spawn(root);
    const Entity second = Spawn(root);
    const Entity grandchild = Spawn(first);
    std::vector<Entity> told;
    EntityRemovalListener = [&](Entity e) {
        EXPECT_TRUE(HasComponent<Component_Transform>(e));
        // This condition tests only the root of the removal; for the other entities it holds
        // whatever their state.
        EXPECT_TRUE(tm_->IsActive(e) || e != root) << "told before it is deactivated";
        told.push_back(e);
    };
    RemoveEntity(root);
    EXPECT_EQ(told, (std::vector<Entity>{root, first, second, grandchild}));
    EXPECT_EQ(LivingEntities, (std::vector<Entity>{keep, parent}));
    EXPECT_TRUE(T(parent).children.empty());
    for (const Entity e : told) {
        EXPECT_FALSE(IsLivingEntity(e));
        EXPECT_FALSE(tm_->IsActive(e));
    }
}

TEST_F(TransformManagerTest, UpdateCleansEveryTransformOfLongChains) {
    // A chain far deeper than any recursion would comfortably allow.
    Entity previous = Spawn(NoEntity, {1, 0, 0});
    const Entity first = previous;
    for (int i = 1; i < 2000; ++i) previous = Spawn(previous, {1, 0, 0});
    tm_->Update();
    // Reads the cached matrix directly, so it shows that Update itself reached the end of the
    // chain. Each of the 2000 transforms adds 1 along x.
    ExpectNear(Translation(T(previous).world), {2000, 0, 0}, 1e-2f);
    T(first).position = {0, 0, 0};
    tm_->MarkDirty(T(first));
    EXPECT_TRUE(T(previous).dirty);
    ExpectNear(Translation(World(previous)), {1999, 0, 0}, 1e-2f);
    tm_->SetActive(first, false);
    EXPECT_FALSE(tm_->IsActive(previous));
    EXPECT_EQ(tm_->GetDescendants(T(first)).size(), 1999u);
    RemoveEntity(first);
    EXPECT_TRUE(LivingEntities.empty());
}

namespace {

// The hierarchy states as a full walk of the subtree gives them after every operation: the
// reference the propagation's early stop must agree with, whatever the sequence.
class ActiveStateReference {
public:
    explicit ActiveStateReference(TransformManager& tm) : tm_(tm) {
        bits_.set();
        states_.set();
    }
    void SetActive(Entity e, bool value) {
        // Setting a bit to the value it already has must not start a walk: that could overwrite
        // states below which were set under an inactive ancestor.
        if (!IsLivingEntity(e) || bits_[e] == value) return;
        bits_[e] = value;
        // Passes the value itself as the parent's state, so the entity takes it whatever its real
        // parent says.
        Walk(e, value);
    }
    // Before re-parenting t: the state t takes (the new parent's, or its own for a root).
    void Attach(Entity t, Entity parent) { Walk(t, parent != NoEntity ? states_[parent] : states_[t]); }
    bool State(Entity e) const { return states_[e]; }

private:
    // Uses an explicit stack so that deep trees cannot exhaust the call stack. A child's state is
    // written before it is pushed, so parents are settled before their children and the order of
    // popping does not matter. The child lists must not form a cycle.
    void Walk(Entity entity, bool parentActive) {
        states_[entity] = parentActive && bits_[entity];
        std::vector<Entity> stack{entity};
        while (!stack.empty()) {
            const Entity e = stack.back();
            stack.pop_back();
            const Component_Transform* t = tm_.Find(e);
            if (!t) continue;
            for (const Entity child : t->children) {
                // Indexing a bitset beyond its size is undefined, so an id out of range is
                // skipped.
                if (child >= Limits::MaxEntities) continue;
                states_[child] = states_[e] && bits_[child];
                stack.push_back(child);
            }
        }
    }

    TransformManager& tm_;
    std::bitset<Limits::MaxEntities> bits_;
    std::bitset<Limits::MaxEntities> states_;
};

} // namespace

TEST_F(TransformManagerTest, PropagationAgreesWithAFullWalkOverRandomEdits) {
    ActiveStateReference reference(*tm_);
    std::vector<Entity> living;
    // Every third entity is a root and the others go under entry i / 2, which already exists: 7
    // goes under 3, for example.
    for (int i = 0; i < 40; ++i) living.push_back(Spawn(i > 0 && i % 3 != 0 ? living[static_cast<std::size_t>(i / 2)] : NoEntity));
    XorShift next{12345};
    const auto refused = [&](Entity t, Entity parent) { return Reaches(parent, t); };
    for (int step = 0; step < 3000; ++step) {
        const Entity e = living[next(static_cast<std::uint32_t>(living.size()))];
        const Entity other = next(5) == 0 ? NoEntity : living[next(static_cast<std::uint32_t>(living.size()))];
        switch (next(4)) {
        case 0:
        case 1: {
            const bool value = next(3) != 0;
            reference.SetActive(e, value);
            tm_->SetActive(e, value);
            break;
        }
        case 2:
            // The reference moves first, because both the refusal check and the inherited state
            // need the tree as it is before the manager changes it.
            if (!refused(e, other)) reference.Attach(e, other);
            tm_->SetParent(T(e), other);
            break;
        default:
            if (!refused(e, other)) {
                if (other == NoEntity) {
                    // A root that stays a root is left alone here, whereas SetParent above walks
                    // the subtree again. The difference shows when a child was switched on under
                    // an inactive root: the walk turns it off, while this path leaves it on.
                    if (T(e).parent != NoEntity) reference.Attach(e, NoEntity);
                } else {
                    if (T(e).parent != NoEntity) reference.Attach(e, NoEntity);
                    reference.Attach(e, other);
                }
            }
            tm_->SetParentKeepWorld(T(e), other);
            break;
        }
        for (const Entity x : living) ASSERT_EQ(tm_->IsActive(x), reference.State(x)) << "step " << step << " entity " << x;
    }
}

TEST_F(TransformManagerTest, AStaleChildEntryStillPassesTheParentsStateToItsReusedId) {
    // A destruction that bypasses the hierarchy leaves the id in its parent's list; the id comes
    // back as a new root that the stale entry still reaches, as it always has.
    const Entity top = Spawn();
    const Entity root = Spawn();
    const Entity middle = Spawn(root);
    const Entity leaf = Spawn(middle);
    const Entity off = Spawn();
    tm_->SetActive(off, false);
    while (FreeEntityCount() != 0) CreateEntity();  // a destroyed id comes back at once
    ASSERT_TRUE(DestroyEntity(leaf));
    ASSERT_EQ(CreateEntity(), leaf);
    AddComponent<Component_Transform>(leaf);
    // The new entity: own bit set, inactive in the hierarchy, a root.
    tm_->SetParent(T(leaf), off);
    tm_->SetParent(T(leaf), NoEntity);
    ASSERT_FALSE(tm_->IsActive(leaf));
    EXPECT_EQ(T(middle).children, std::vector<Entity>{leaf});
    // Root, middle and the stale entry's owner keep their states; the full pass still reaches it.
    tm_->SetParent(T(root), top);
    EXPECT_TRUE(tm_->IsActive(leaf)) << "reached through the stale entry";
}

TEST_F(TransformManagerTest, ReparentingIsRefusedExactlyWhenTheParentsChainReachesTheEntity) {
    // Deep chains built top-down and bottom-up, and small trees, re-parented at random: each call
    // is refused exactly when the new parent is the entity or below it, and world matrices follow.
    std::vector<Entity> living;
    Entity below = NoEntity;
    for (int i = 0; i < 300; ++i) living.push_back(below = Spawn(below, {1, 0, 0}));  // top-down
    Entity above = Spawn(NoEntity, {0, 1, 0});
    living.push_back(above);
    for (int i = 0; i < 300; ++i) {  // bottom-up
        const Entity top = Spawn(NoEntity, {0, 1, 0});
        tm_->SetParent(T(above), top);
        living.push_back(above = top);
    }
    ExpectNear(Translation(World(below)), {300, 0, 0}, 1e-3f);
    // Entry 300 is the first link of the bottom-up chain; with 300 parents placed above it, it is
    // the deepest of 301 transforms.
    ExpectNear(Translation(World(living[300])), {0, 301, 0}, 1e-3f);
    // Starts a new root at every fourth step and otherwise picks one of the last three entries as
    // the parent, which gives small irregular trees.
    for (int i = 0; i < 40; ++i) living.push_back(Spawn(i % 4 != 0 ? living[living.size() - 1 - i % 3] : NoEntity));
    XorShift next{777};
    for (int step = 0; step < 2000; ++step) {
        const Entity e = living[next(static_cast<std::uint32_t>(living.size()))];
        const Entity parent = next(8) == 0 ? NoEntity : living[next(static_cast<std::uint32_t>(living.size()))];
        const Entity before = T(e).parent;
        // Has to be worked out before the call, since a successful move changes the chain it
        // walks.
        const bool refused = Reaches(parent, e);
        tm_->SetParent(T(e), parent);
        ASSERT_EQ(T(e).parent, refused ? before : parent) << "step " << step << ": " << e << " under " << parent;
    }
    for (const Entity e : living) {
        Matrix4 expected = Local(T(e).position, T(e).rotation, T(e).scale);
        // Multiplies the local matrices from the entity up to its root, each parent on the left.
        // It uses neither cached matrices nor dirty flags, so a transform that missed an update
        // during the moves shows up here.
        for (Entity n = T(e).parent; n != NoEntity; n = T(n).parent)
            expected = Matrix4::Multiply(Local(T(n).position, T(n).rotation, T(n).scale), expected);
        ExpectNear(World(e), expected, 1e-2f, "entity " + std::to_string(e));
    }
}

TEST_F(TransformManagerTest, AnOrphanWhoseParentsIdComesBackStillRefusesTheCycle) {
    // A child attached while its parent is being removed outlives it, still naming the parent's id.
    const Entity parent = Spawn();
    Entity orphan = NoEntity;
    EntityRemovalListener = [&](Entity e) {
        if (e == parent) orphan = Spawn(parent);
    };
    RemoveEntity(parent);
    EntityRemovalListener = nullptr;
    ASSERT_TRUE(IsLivingEntity(orphan));
    ASSERT_EQ(T(orphan).parent, parent);
    const Entity grandchild = Spawn(Spawn(orphan));
    // Free ids come back in queue order, so others may be handed out before the wanted one.
    while (FreeEntityCount() != 0)
        if (CreateEntity() == parent) break;
    ASSERT_TRUE(IsLivingEntity(parent));
    AddComponent<Component_Transform>(parent);
    // The grandchild's chain of parents names the new entity: attaching it there is a cycle.
    tm_->SetParent(T(parent), grandchild);
    EXPECT_EQ(T(parent).parent, NoEntity);
    // Once re-parented, the orphan is an ordinary child again.
    tm_->SetParent(T(orphan), NoEntity);
    // The orphan is now a root, so the chain ends there and the same call is accepted. That puts
    // the new entity below the orphan, which is why the last call, attaching the orphan to it,
    // must be refused.
    tm_->SetParent(T(parent), grandchild);
    EXPECT_EQ(T(parent).parent, grandchild);
    tm_->SetParent(T(orphan), parent);
    EXPECT_EQ(T(orphan).parent, NoEntity);
}
