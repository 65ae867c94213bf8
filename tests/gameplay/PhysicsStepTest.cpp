// The fixed step: integration against its closed form, the collision passes with their event
// bookkeeping and layer rules, the contact response, and determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <iterator>
#include <string>
#include <limits>
#include <vector>

#include "PhysicsFixture.h"
#include "core/Clock.h"
#include "engine/Engine.h"

namespace {

constexpr float Dt = 0.016666668f;

class PhysicsStepTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Json::Value rules(Json::objectValue);
        rules["CollisionRules"] = std::string(36, '1');  // every layer pair interacts
        Physics().LoadCollisionRules(rules);
    }

    static bool Has(const EntityPairSet& set, Entity a, Entity b) { return set.count(EntityPair{a, b}) == 1; }
    static void ClearEvents() {
        for (EntityPairSet* set : {&Physics().enterEvents, &Physics().stayEvents, &Physics().exitEvents,
                                   &Physics().collisionEvents})
            set->clear();
    }
    static std::size_t EventCount() {
        return Physics().enterEvents.size() + Physics().stayEvents.size() + Physics().exitEvents.size() +
               Physics().collisionEvents.size();
    }
};

TEST_F(PhysicsStepTest, AFallingBodyFollowsTheIntegratorsClosedForm) {
    Physics().gravity = {0.0f, -9.81f};
    const Entity e = MakeEntity({0.0f, 100.0f});
    Body(e);
    // Velocity after step n: n g dt (drag 1); position: each step moves by the new velocity.
    for (int n = 1; n <= 120; ++n) {
        Physics().FixedUpdate();
        const double g = -9.81, dt = Dt;
        const double expected = 100.0 + g * dt * dt * n * (n + 1) / 2.0;
        ASSERT_NEAR(Position(e).y, expected, 1e-3) << "step " << n;
        ASSERT_NEAR(GetComponent<Component_Rigidbody>(e).velocity.y, g * dt * n, 1e-4) << "step " << n;
    }
    EXPECT_EQ(Position(e).x, 0.0f);
}

TEST_F(PhysicsStepTest, DragShowsFromTheNextStepAndForcesAreSpentOnce) {
    const Entity e = MakeEntity({0.0f, 0.0f});
    Component_Rigidbody& body = Body(e);
    body.invDragFactor = 0.5f;
    body.invMass = 2.0f;
    body.force = {3.0f, 0.0f};
    Physics().FixedUpdate();
    EXPECT_FLOAT_EQ(Position(e).x, 6.0f * Dt) << "the whole new velocity moves the body";
    EXPECT_FLOAT_EQ(body.velocity.x, 3.0f) << "then drag halves it";
    EXPECT_EQ(body.force, Vector2Zero);
    Physics().FixedUpdate();
    EXPECT_FLOAT_EQ(Position(e).x, 9.0f * Dt);
}

TEST_F(PhysicsStepTest, TheWorkedExampleReachesForceFourAfterEightResolutions) {
    const Entity e = MakeEntity({0.0f, 1.0f});
    Component_Rigidbody& body = Body(e);
    body.velocity = {0.0f, -2.0f};
    for (int pass = 0; pass < 8; ++pass) {
        CollisionManifold contact;
        contact.a = &body;
        contact.penetration = 0.13f;
        contact.normal = {0.0f, 1.0f};
        contact.Resolve(*GetSystem<TransformManager>());
        if (pass == 0) {
            EXPECT_EQ(body.force, (Vector2{0.0f, 0.5f}));
            EXPECT_NEAR(Position(e).y, 1.06f, 1e-6f) << "moved up by 0.6 of the penetration beyond the slop";
            EXPECT_EQ(contact.elasticityB, 1.0f) << "the missing body counts as elasticity 1";
        }
    }
    EXPECT_EQ(body.force, (Vector2{0.0f, 4.0f}));
    EXPECT_EQ(body.velocity, (Vector2{0.0f, -2.0f})) << "velocity waits for the next step";
    Physics().FixedUpdate();
    EXPECT_EQ(body.velocity, (Vector2{0.0f, 2.0f}));
}

TEST_F(PhysicsStepTest, ContactResponseCases) {
    struct Case {
        const char* what;
        float invMassA, invMassB;  // < 0: no body
        float penetration;
        Vector2 normal;
        Vector2 moveA, moveB;   // expected position changes
        Vector2 forceA, forceB; // expected forces
    };
    // A at x = 0 moving right at 1, B at x = 1 at rest; normal (-1, 0) from B towards A.
    const Case cases[] = {
        {"mass 1 against mass 3: A moves 3/4 of the correction", 1.0f, 1.0f / 3.0f, 0.53f, {-1.0f, 0.0f},
         {-0.225f, 0.0f}, {0.075f, 0.0f}, {-0.140625f, 0.0f}, {0.140625f, 0.0f}},
        {"equal masses share it", 1.0f, 1.0f, 0.53f, {-1.0f, 0.0f}, {-0.15f, 0.0f}, {0.15f, 0.0f},
         {-0.0625f, 0.0f}, {0.0625f, 0.0f}},
        {"against a static collider", 1.0f, -1.0f, 0.53f, {-1.0f, 0.0f}, {-0.3f, 0.0f}, {0.0f, 0.0f},
         {-0.25f, 0.0f}, {0.0f, 0.0f}},
        {"penetration within the slop moves nothing", 1.0f, 1.0f, 0.03f, {-1.0f, 0.0f}, {0.0f, 0.0f},
         {0.0f, 0.0f}, {-0.0625f, 0.0f}, {0.0625f, 0.0f}},
        {"a zero normal stays zero", 1.0f, 1.0f, 0.53f, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f},
         {0.0f, 0.0f}, {0.0f, 0.0f}},
        {"an unnormalised normal is normalised", 1.0f, -1.0f, 0.53f, {-2.0f, 0.0f}, {-0.3f, 0.0f},
         {0.0f, 0.0f}, {-0.5f, 0.0f}, {0.0f, 0.0f}},
        {"inverse mass 0 is immovable", 0.0f, 1.0f, 0.53f, {-1.0f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.0f},
         {0.0f, 0.0f}, {0.25f, 0.0f}},
        {"two immovable bodies: nothing", 0.0f, 0.0f, 0.53f, {-1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f},
         {0.0f, 0.0f}, {0.0f, 0.0f}},
        {"an immovable body against a static collider: nothing", 0.0f, -1.0f, 0.53f, {-1.0f, 0.0f},
         {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
        {"inverse mass too small for a finite mass is immovable", 1e-39f, 1.0f, 0.53f, {-1.0f, 0.0f},
         {0.0f, 0.0f}, {0.3f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Entity a = MakeEntity({0.0f, 0.0f});
        const Entity b = MakeEntity({1.0f, 0.0f});
        Component_Rigidbody* bodyA = nullptr;
        Component_Rigidbody* bodyB = nullptr;
        if (c.invMassA >= 0.0f) {
            bodyA = &Body(a);
            bodyA->invMass = c.invMassA;
            bodyA->velocity = {1.0f, 0.0f};
        }
        if (c.invMassB >= 0.0f) {
            bodyB = &Body(b);
            bodyB->invMass = c.invMassB;
        }
        CollisionManifold contact;
        contact.a = bodyA;
        contact.b = bodyB;
        contact.penetration = c.penetration;
        contact.normal = c.normal;
        contact.Resolve(*GetSystem<TransformManager>());
        EXPECT_NEAR(Position(a).x, c.moveA.x, 1e-6f);
        EXPECT_NEAR(Position(b).x - 1.0f, c.moveB.x, 1e-6f);
        if (bodyA) {
            EXPECT_NEAR(bodyA->force.x, c.forceA.x, 1e-6f);
            EXPECT_TRUE(IsFinite(bodyA->force));
        }
        if (bodyB) {
            EXPECT_NEAR(bodyB->force.x, c.forceB.x, 1e-6f);
            EXPECT_TRUE(IsFinite(bodyB->force));
        }
        RemoveEntity(a);
        RemoveEntity(b);
    }
}

TEST_F(PhysicsStepTest, ARestingBodyOfInverseMassZeroStaysFinite) {
    Physics().gravity = {0.0f, -10.0f};
    Box({0.0f, 0.0f}, {5.0f, 0.5f});
    const Entity heavy = Circle({0.0f, 0.9f}, 0.5f, true);
    GetComponent<Component_Rigidbody>(heavy).invMass = 0.0f;
    const Entity other = Circle({0.5f, 1.5f}, 0.5f, true);
    GetComponent<Component_Rigidbody>(other).invMass = 0.0f;
    for (int i = 0; i < 60; ++i) Physics().FixedUpdate();
    for (const Entity e : {heavy, other}) {
        EXPECT_TRUE(IsFinite(Position(e)));
        EXPECT_TRUE(IsFinite(GetComponent<Component_Rigidbody>(e).velocity));
    }
}

TEST_F(PhysicsStepTest, ATriggerOverlapEntersAndStaysInItsFirstStepThenExits) {
    const Entity trigger = Circle({0.0f, 0.0f}, 1.0f, false, 0, true);
    const Entity mover = Circle({1.5f, 0.0f}, 1.0f, true);
    Physics().Simulate();
    EXPECT_TRUE(Has(Physics().enterEvents, mover, trigger));
    EXPECT_TRUE(Has(Physics().stayEvents, mover, trigger));
    EXPECT_EQ(EventCount(), 2u) << "no collision for a trigger overlap";
    ClearEvents();
    Physics().Simulate();
    EXPECT_TRUE(Has(Physics().stayEvents, mover, trigger));
    EXPECT_EQ(EventCount(), 1u);
    ClearEvents();
    GetSystem<TransformManager>()->SetGlobalPosition(GetComponent<Component_Transform>(mover), {5.0f, 0.0f, 0.0f});
    Physics().Simulate();
    EXPECT_TRUE(Has(Physics().exitEvents, mover, trigger));
    EXPECT_EQ(EventCount(), 1u);
    for (const Entity e : {trigger, mover})
        for (const auto& set : GetComponent<Component_CircleCollider>(e).partners) EXPECT_TRUE(set.empty());
}

TEST_F(PhysicsStepTest, TwoTriggersAreSilentAndTwoSolidsOnlyCollide) {
    const Entity t1 = Circle({0.0f, 0.0f}, 1.0f, true, 0, true);
    const Entity t2 = Box({0.5f, 0.0f}, {1.0f, 1.0f}, true, 0, true);
    Physics().Simulate();
    EXPECT_EQ(EventCount(), 0u);
    RemoveEntity(t1);
    RemoveEntity(t2);
    const Entity s1 = Circle({0.0f, 0.0f}, 1.0f, true);
    const Entity s2 = Box({1.5f, 0.0f}, {1.0f, 1.0f}, true);
    Physics().Simulate();
    EXPECT_TRUE(Has(Physics().collisionEvents, s1, s2));
    EXPECT_EQ(EventCount(), 1u);
    EXPECT_LT(Position(s1).x, 0.0f) << "pushed apart";
    EXPECT_GT(Position(s2).x, 1.5f);
}

TEST_F(PhysicsStepTest, EveryPairKindMeetsInItsPass) {
    // One dynamic collider of each shape against one of each kind, as triggers so that each pair
    // shows as an enter event with the outer collider first.
    struct Case {
        const char* what;
        bool outerCircle, innerCircle, innerDynamic;
    };
    const Case cases[] = {
        {"dynamic circle, static circle", true, true, false}, {"dynamic circle, static box", true, false, false},
        {"dynamic box, static circle", false, true, false},   {"dynamic box, static box", false, false, false},
        {"dynamic circle, dynamic box", true, false, true},   {"dynamic box, dynamic circle", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Entity outer = c.outerCircle ? Circle({0.0f, 0.0f}, 1.0f, true) : Box({0.0f, 0.0f}, {1.0f, 1.0f}, true);
        const Entity inner = c.innerCircle ? Circle({0.5f, 0.0f}, 1.0f, c.innerDynamic, 0, true)
                                           : Box({0.5f, 0.0f}, {1.0f, 1.0f}, c.innerDynamic, 0, true);
        Physics().Simulate();
        // Dynamic circles meet dynamic boxes as the outer collider whichever was made first.
        const bool circleOuter = c.innerDynamic && c.innerCircle;
        const Entity first = circleOuter ? inner : outer, second = circleOuter ? outer : inner;
        EXPECT_TRUE(Has(Physics().enterEvents, first, second));
        EXPECT_EQ(Physics().enterEvents.size(), 1u);
        ClearEvents();
        RemoveEntity(outer);
        RemoveEntity(inner);
    }
}

TEST_F(PhysicsStepTest, AnInactiveTriggerExitsItsPartnersAndEntersAgainWhenActive) {
    const Entity trigger = Circle({0.0f, 0.0f}, 1.0f, true, 0, true);
    const Entity wall = Box({1.0f, 0.0f}, {1.0f, 1.0f});
    Physics().Simulate();
    ASSERT_TRUE(Has(Physics().enterEvents, trigger, wall));
    ClearEvents();
    Physics().SetActive(trigger, false);
    Physics().Simulate();
    EXPECT_TRUE(Has(Physics().exitEvents, trigger, wall));
    EXPECT_EQ(EventCount(), 1u);
    for (const auto& set : GetComponent<Component_AABBCollider>(wall).partners) EXPECT_TRUE(set.empty());
    ClearEvents();
    Physics().Simulate();
    EXPECT_EQ(EventCount(), 0u);
    Physics().SetActive(trigger, true);
    Physics().Simulate();
    EXPECT_TRUE(Has(Physics().enterEvents, trigger, wall)) << "enter again, not stay";
}

TEST_F(PhysicsStepTest, AnInactiveSolidKeepsItsTriggerContactsAndContinuesWithStay) {
    const Entity solid = Circle({0.0f, 0.0f}, 1.0f, true);
    const Entity zone = Box({1.0f, 0.0f}, {1.0f, 1.0f}, false, 0, true);
    Physics().Simulate();
    ASSERT_TRUE(Has(Physics().enterEvents, solid, zone));
    ClearEvents();
    Physics().SetActive(solid, false);
    Physics().Simulate();
    EXPECT_EQ(EventCount(), 0u);
    EXPECT_EQ(GetComponent<Component_CircleCollider>(solid).partners[Component_Collider::StaticBox].count(zone), 1u);
    Physics().SetActive(solid, true);
    Physics().Simulate();
    EXPECT_TRUE(Has(Physics().stayEvents, solid, zone));
    EXPECT_FALSE(Has(Physics().enterEvents, solid, zone));
}

TEST_F(PhysicsStepTest, LayerRulesLetTwoLayersPassThroughEachOther) {
    Json::Value rules(Json::objectValue);
    rules["CollisionRules"] = std::string(28, '0') + "10000000";  // only (0, 0)
    Physics().LoadCollisionRules(rules);
    const Entity a = Circle({0.0f, 0.0f}, 1.0f, true, 1);
    const Entity b = Circle({0.5f, 0.0f}, 1.0f, true, 2);
    const Entity c = Circle({10.0f, 0.0f}, 1.0f, true, 0);
    const Entity d = Circle({10.5f, 0.0f}, 1.0f, true, 0);
    Physics().Simulate();
    EXPECT_EQ(Physics().collisionEvents.size(), 1u);
    EXPECT_TRUE(Has(Physics().collisionEvents, c, d));
    EXPECT_EQ(Position(a).x, 0.0f);
    EXPECT_EQ(Position(b).x, 0.5f);
}

TEST_F(PhysicsStepTest, NoCollidersNoChange) {
    Physics().gravity = {0.0f, -10.0f};
    Physics().FixedUpdate();
    EXPECT_EQ(EventCount(), 0u);
    EXPECT_TRUE(Physics().contacts.empty());
}

// One observed value after a step: the entity, the field, the partner kind for partner entries (-1 otherwise) and the raw bits (of a float
// unless `isId`).
struct Observed {
    Entity entity;
    const char* field;
    int kind;
    bool isId;
    std::uint32_t bits;
};

// Everything a step leaves observable, bit for bit: its events (as "<set><first>,<second>",
// sorted) and, per tracked entity, its world and local position, its body's velocity and the
// force the contacts accumulated for the next step, each collider's world centre (a box's bounds
// too) and its partner sets (sorted).
struct StepRecord {
    std::vector<std::string> events;
    std::vector<Observed> state;
};

class Observer {
public:
    explicit Observer(std::vector<Observed>& out) : out_(out) {}

    void Value(Entity e, const char* field, float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        out_.push_back({e, field, -1, false, bits});
    }
    void Values(Entity e, const char* field, Vector2 v) {
        Value(e, field, v.x);
        Value(e, field, v.y);
    }
    void Partners(Entity e, const char* field, const Component_Collider& collider) {
        for (int kind = 0; kind < Component_Collider::PartnerKinds; ++kind) {
            const auto& set = collider.partners[static_cast<std::size_t>(kind)];
            std::vector<Entity> sorted(set.begin(), set.end());
            std::sort(sorted.begin(), sorted.end());
            out_.push_back({e, field, kind, true, static_cast<std::uint32_t>(sorted.size())});
            for (const Entity partner : sorted) out_.push_back({e, field, kind, true, partner});
        }
    }

    void All(Entity e) {
        Component_Transform& t = GetComponent<Component_Transform>(e);
        const Vector3 world = PhysicsTest::Position(e);
        for (const float f : {world.x, world.y, world.z}) Value(e, "world position", f);
        for (const float f : {t.position.x, t.position.y, t.position.z}) Value(e, "local position", f);
        if (const Component_Rigidbody* body = TryGetComponent<Component_Rigidbody>(e)) {
            Values(e, "velocity", body->velocity);
            Values(e, "force", body->force);
        }
        if (const Component_CircleCollider* circle = TryGetComponent<Component_CircleCollider>(e)) {
            Values(e, "circle centre", circle->centre);
            Partners(e, "circle partners", *circle);
        }
        if (const Component_AABBCollider* box = TryGetComponent<Component_AABBCollider>(e)) {
            Values(e, "box centre", box->centre);
            Values(e, "box min", box->min);
            Values(e, "box max", box->max);
            Partners(e, "box partners", *box);
        }
    }

private:
    std::vector<Observed>& out_;
};

// Takes the step's events out of the four sets.
std::vector<std::string> TakeEvents(PhysicsManager& physics) {
    std::vector<std::string> events;
    const std::pair<char, EntityPairSet*> sets[] = {{'n', &physics.enterEvents},
                                                   {'s', &physics.stayEvents},
                                                   {'x', &physics.exitEvents},
                                                   {'c', &physics.collisionEvents}};
    for (const auto& [tag, set] : sets) {
        for (const EntityPair& pair : *set)
            events.push_back(tag + std::to_string(pair.first) + "," + std::to_string(pair.second));
        set->clear();
    }
    std::sort(events.begin(), events.end());
    return events;
}

// The entities of the pile scene that its checks name.
struct PileCast {
    Entity carrier = NoEntity;                       // a body with two children:
    Entity rider = NoEntity, sensor = NoEntity;      // a body and a static trigger
    Entity scaledBase = NoEntity;                    // static, shifted, turned and scaled, with children:
    Entity scaledRider = NoEntity, ledge = NoEntity; // a body and a static box
    Entity shiftedRider = NoEntity;                  // a body under a static, shifted parent
    Entity twin = NoEntity;       // circle and box attached before the body: the box stays static
    Entity immovable = NoEntity;  // invMass 0
    Entity stray = NoEntity;      // on a layer outside the rules
};

struct PileRun {
    std::vector<StepRecord> steps;
    PileCast cast;
};

constexpr int PileSteps = 120;

// Layer pairs that pass through each other in the pile; the rest interact.
constexpr std::pair<int, int> PileApartLayers[] = {{1, 2}, {2, 2}, {3, 3}, {1, 3}};

Entity Lifted(Entity e, float z) {
    Component_Transform& t = GetComponent<Component_Transform>(e);
    t.position.z = z;
    GetSystem<TransformManager>()->MarkDirty(t);
    return e;
}

Entity ParentedTo(Entity child, Entity parent) {
    GetSystem<TransformManager>()->SetParent(GetComponent<Component_Transform>(child), parent);
    return child;
}

template <class C>
Entity Offset(Entity e, Vector2 offset) {
    GetComponent<C>(e).colliderOffset = offset;
    return e;
}

// A pile of circles and boxes of several masses, elasticities and layers (some pairs passing
// through each other, one body on a layer outside the rules), at several depths, some with their
// shape off the entity's centre, falling into a static bowl past trigger zones; among them an
// immovable body (invMass 0) and an entity whose circle and box were attached before its body.
// Above them hangs a body carrying a body and a trigger in its hierarchy, and bodies and a
// ledge hang under static parents, one shifted, one also turned and scaled. Stepped two
// seconds; between steps some colliders are switched off for a while, the ring zone drifts
// sideways, one circle grows, the turned parent turns further, and a body is destroyed and
// another spawned. The bodies start `pitch` apart: below 1 they start deep in each other and
// burst apart. From step `tiltStep` on (when not negative), gravity pulls sideways as well, so
// the settled pile, which only jostled up and down until then, slides into the right wall.
PileRun RunPile(PhysicsManager::PairSearch pairSearch, float pitch = 1.1f, int tiltStep = -1) {
    InitECS();
    PhysicsManager& physics = *GetSystem<PhysicsManager>();
    TransformManager& transforms = *GetSystem<TransformManager>();
    physics.pairSearch = pairSearch;
    std::string ruleText(36, '1');
    for (const auto& [a, b] : PileApartLayers)
        ruleText[ruleText.size() - 1 - static_cast<std::size_t>(physics.CollisionRuleBit(a, b))] = '0';
    Json::Value rules(Json::objectValue);
    rules["CollisionRules"] = ruleText;
    physics.LoadCollisionRules(rules);
    physics.gravity = {0.0f, -9.81f};

    PileRun run;
    PileCast& cast = run.cast;
    std::vector<Entity> tracked;
    const auto track = [&tracked](Entity e) {
        tracked.push_back(e);
        return e;
    };
    // The bowl, its floor and right wall off their entities' centres.
    track(Lifted(Offset<Component_AABBCollider>(PhysicsTest::Box({0.0f, -1.25f}, {10.0f, 1.0f}), {0.0f, 0.25f}), 2.0f));
    track(PhysicsTest::Box({-10.0f, 5.0f}, {1.0f, 6.0f}));
    track(Offset<Component_AABBCollider>(PhysicsTest::Box({9.5f, 5.0f}, {1.0f, 6.0f}), {0.5f, 0.0f}));
    const Entity zone =
        track(Offset<Component_AABBCollider>(PhysicsTest::Box({-1.0f, 1.5f}, {3.0f, 1.0f}, false, 2, true), {1.0f, 0.5f}));
    const Entity ring = track(PhysicsTest::Circle({-5.0f, 1.0f}, 1.5f, false, 1, true));

    std::vector<Entity> bodies;
    const float invMasses[] = {1.0f, 2.0f, 1.25f, 4.0f};
    const float elasticities[] = {0.3f, 0.8f, 0.0f};
    const int layers[] = {0, 0, 1, 2, 3};
    for (int i = 0; i < 60; ++i) {
        const Vector2 at{-8.0f + static_cast<float>(i % 15) * pitch, 1.0f + static_cast<float>(i / 15) * pitch * 1.1f};
        const bool trigger = i % 7 == 3;
        const int layer = i == 44 ? 9 : layers[i % 5];
        Entity e;
        if (i == 22 || i == 52) {
            // Circle and box first, then the body: only the circle follows the body's list.
            // The first one's box stands beside its circle; the second one's is a trigger
            // around its circle, which it meets.
            e = PhysicsTest::Circle(at, 0.5f, false, layer);
            Component_AABBCollider& box = PhysicsTest::Attach<Component_AABBCollider>(e, false, layer, i == 52);
            box.halfWidth = 0.3f;
            box.halfHeight = 0.6f;
            box.colliderOffset = {i == 22 ? 0.9f : 0.1f, 0.0f};
            PhysicsTest::Body(e);
            if (i == 22) cast.twin = e;
        } else if (i % 3 == 0) {
            e = PhysicsTest::Box(at, {0.45f, 0.45f}, true, layer, trigger);
        } else {
            e = PhysicsTest::Circle(at, 0.5f, true, layer, trigger);
        }
        Component_Rigidbody& body = GetComponent<Component_Rigidbody>(e);
        body.invMass = invMasses[i % 4];
        body.elasticity = elasticities[(i / 3) % 3];
        body.invDragFactor = 0.99f;
        if (i % 4 == 1) {
            if (Component_CircleCollider* circle = TryGetComponent<Component_CircleCollider>(e))
                circle->colliderOffset = {0.15f, -0.1f};
            else
                GetComponent<Component_AABBCollider>(e).colliderOffset = {0.15f, -0.1f};
        }
        if (i == 33) {
            // Immovable, and sinking slowly: its velocity is spent each step.
            body.invMass = 0.0f;
            body.invDragFactor = 0.0f;
            cast.immovable = e;
        }
        if (i == 44) cast.stray = e;
        bodies.push_back(track(Lifted(e, 0.5f * static_cast<float>(i % 3) - 0.5f)));
    }

    // A body carrying a body above it (they meet) and a trigger beside it.
    cast.carrier = track(Lifted(PhysicsTest::Circle({2.0f, 9.0f}, 0.5f, true, 1), 0.75f));
    GetComponent<Component_Rigidbody>(cast.carrier).invMass = 1.5f;
    cast.rider = track(ParentedTo(Lifted(PhysicsTest::Box({0.0f, 1.2f}, {0.3f, 0.3f}, true, 1), 0.5f), cast.carrier));
    cast.sensor = track(ParentedTo(PhysicsTest::Circle({-1.0f, 0.0f}, 0.4f, false, 0, true), cast.carrier));
    // Bodies and a ledge under static parents.
    const Entity shiftedBase = track(Lifted(PhysicsTest::MakeEntity({-4.0f, 6.0f}), -1.0f));
    cast.shiftedRider = track(ParentedTo(PhysicsTest::Box({0.5f, 0.5f}, {0.4f, 0.3f}, true, 0), shiftedBase));
    cast.scaledBase = track(Lifted(PhysicsTest::MakeEntity({5.0f, 3.0f}), 1.0f));
    const auto turnBase = [&](float degrees) {
        Component_Transform& place = GetComponent<Component_Transform>(cast.scaledBase);
        place.rotation = {0.0f, 0.0f, degrees};
        place.scale = {0.5f, 0.75f, 1.0f};
        transforms.MarkDirty(place);
    };
    turnBase(30.0f);
    cast.scaledRider = track(ParentedTo(Lifted(PhysicsTest::Circle({1.0f, 2.0f}, 0.4f, true), 0.5f), cast.scaledBase));
    cast.ledge = track(ParentedTo(PhysicsTest::Box({-2.0f, 0.0f}, {1.0f, 0.2f}), cast.scaledBase));

    for (int step = 0; step < PileSteps; ++step) {
        const bool off = step >= 40 && step < 70;
        for (const Entity e : {zone, ring, bodies[3], bodies[10], bodies[21]}) physics.SetActive(e, !off);
        transforms.SetGlobalPosition(GetComponent<Component_Transform>(ring), {-5.0f + 0.04f * static_cast<float>(step), 1.0f, 0.0f});
        if (step == 100) GetComponent<Component_AABBCollider>(cast.rider).layer = 2;  // falls through its carrier
        if (step == 80) GetComponent<Component_CircleCollider>(bodies[1]).radius = 1.5f;
        if (step == 60) turnBase(45.0f);
        if (step == 90) {
            tracked.erase(std::find(tracked.begin(), tracked.end(), bodies[45]));
            RemoveEntity(bodies[45]);
        }
        if (step == 95) track(PhysicsTest::Circle({0.0f, 8.0f}, 0.6f, true, 0));
        if (step == tiltStep) physics.gravity = {12.0f, -9.81f};
        physics.Simulate();
        StepRecord record;
        record.events = TakeEvents(physics);
        Observer observe(record.state);
        for (const Entity e : tracked) observe.All(e);
        run.steps.push_back(std::move(record));
    }
    return run;
}

std::string Describe(const Observed& o) {
    std::string text = "entity " + std::to_string(o.entity) + " " + o.field;
    if (o.kind >= 0) text += " [kind " + std::to_string(o.kind) + "]";
    if (o.isId) return text + " " + std::to_string(o.bits);
    float value;
    std::memcpy(&value, &o.bits, sizeof value);
    char shown[48];
    std::snprintf(shown, sizeof shown, " %.9g (bits %08x)", static_cast<double>(value), o.bits);
    return text + shown;
}

// Expects the two runs to agree bit for bit, naming the first step and value where they part.
void ExpectSameRuns(const PileRun& a, const PileRun& b) {
    ASSERT_EQ(a.steps.size(), b.steps.size());
    for (std::size_t step = 0; step < a.steps.size(); ++step) {
        const StepRecord& x = a.steps[step];
        const StepRecord& y = b.steps[step];
        std::vector<std::string> onlyX, onlyY;
        std::set_difference(x.events.begin(), x.events.end(), y.events.begin(), y.events.end(), std::back_inserter(onlyX));
        std::set_difference(y.events.begin(), y.events.end(), x.events.begin(), x.events.end(), std::back_inserter(onlyY));
        if (!onlyX.empty() || !onlyY.empty()) {
            ADD_FAILURE() << "events of step " << step << ": " << testing::PrintToString(onlyX)
                          << " only in the first run, " << testing::PrintToString(onlyY) << " only in the second";
            return;
        }
        const std::size_t n = std::min(x.state.size(), y.state.size());
        for (std::size_t k = 0; k < n; ++k) {
            const Observed& u = x.state[k];
            const Observed& v = y.state[k];
            if (u.entity != v.entity || std::strcmp(u.field, v.field) != 0 || u.kind != v.kind || u.bits != v.bits) {
                ADD_FAILURE() << "after step " << step << ": " << Describe(u) << " against " << Describe(v);
                return;
            }
        }
        ASSERT_EQ(x.state.size(), y.state.size()) << "after step " << step;
    }
}

bool HasEvent(const PileRun& run, char set, Entity a, Entity b) {
    const std::string wanted = set + std::to_string(a) + "," + std::to_string(b);
    for (const StepRecord& step : run.steps)
        if (std::binary_search(step.events.begin(), step.events.end(), wanted)) return true;
    return false;
}

// Whether the entity is in a pair of the set (either side) in some step.
bool Involved(const PileRun& run, char set, Entity e) {
    const std::string id = std::to_string(e);
    for (const StepRecord& step : run.steps)
        for (const std::string& event : step.events) {
            if (event[0] != set) continue;
            const std::size_t comma = event.find(',');
            if (event.substr(1, comma - 1) == id || event.substr(comma + 1) == id) return true;
        }
    return false;
}

TEST_F(PhysicsStepTest, TheSameSceneSteppedTwiceGivesBitIdenticalState) {
    ExpectSameRuns(RunPile(PhysicsManager::PairSearch::BroadPhase), RunPile(PhysicsManager::PairSearch::BroadPhase));
}

TEST_F(PhysicsStepTest, TheBroadPhaseGivesWhatTheEveryPairReferenceGives) {
    struct Case {
        const char* what;
        float pitch;
        int tiltStep;
    };
    const Case cases[] = {
        {"a settling pile", 1.1f, -1}, {"a pile bursting apart", 0.6f, -1}, {"a settled pile sliding sideways", 1.1f, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PileRun broad = RunPile(PhysicsManager::PairSearch::BroadPhase, c.pitch, c.tiltStep);
        const PileRun reference = RunPile(PhysicsManager::PairSearch::EveryPairReference, c.pitch, c.tiltStep);
        ExpectSameRuns(broad, reference);

        // The scene keeps meeting what it is there for.
        std::size_t counts[4] = {};
        for (const StepRecord& step : reference.steps)
            for (const std::string& event : step.events) ++counts[std::string("nsxc").find(event[0])];
        for (const std::size_t count : counts) EXPECT_GT(count, 10u) << "events of every kind";
        const PileCast& cast = reference.cast;
        EXPECT_TRUE(HasEvent(reference, 'c', cast.carrier, cast.rider)) << "a body meets the body it carries";
        EXPECT_TRUE(HasEvent(reference, 'c', cast.scaledRider, cast.ledge)) << "a body rests on a ledge of its parent";
        for (const Entity e : {cast.immovable, cast.twin, cast.shiftedRider})
            EXPECT_TRUE(Involved(reference, 'c', e)) << "entity " << e << " collides";
        EXPECT_TRUE(Involved(reference, 's', cast.sensor)) << "the carried trigger meets bodies";
        EXPECT_FALSE(Involved(reference, 'c', cast.stray)) << "its layer meets none";
    }
}

} // namespace
