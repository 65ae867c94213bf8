// The fixed step: integration against its closed form, the collision passes with their event
// bookkeeping and layer rules, the contact response, and determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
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
        contact.Resolve(*SystemHandles.transformManager);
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
        contact.Resolve(*SystemHandles.transformManager);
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
        DestroyEntity(a);
        DestroyEntity(b);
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
    SystemHandles.transformManager->SetGlobalPosition(GetComponent<Component_Transform>(mover), {5.0f, 0.0f, 0.0f});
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
    DestroyEntity(t1);
    DestroyEntity(t2);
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
        DestroyEntity(outer);
        DestroyEntity(inner);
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

// A hash of every body's position and velocity bits.
std::uint64_t StateHash(const std::vector<Entity>& entities) {
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    for (const Entity e : entities) {
        const Vector3 p = PhysicsTest::Position(e);
        const Vector2 v = GetComponent<Component_Rigidbody>(e).velocity;
        for (const float f : {p.x, p.y, p.z, v.x, v.y}) mix(f);
    }
    return hash;
}

// Every event pair of the step, as "<set><first>,<second>" sorted.
std::vector<std::string> StepEvents(PhysicsManager& physics) {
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

struct PileRun {
    std::uint64_t hash;
    std::vector<std::vector<std::string>> events;  // per step
};

// A pile of circles and boxes falling into a static bowl past trigger zones, some switched off
// for a while, stepped two seconds; between steps the ring zone drifts sideways and one circle
// grows. The bodies start `pitch` apart: below 1 they start deep in
// each other and burst apart.
PileRun RunPile(bool broadPhase, float pitch = 1.1f) {
    InitECS();
    PhysicsManager& physics = *SystemHandles.physicsManager;
    physics.useBroadPhase = broadPhase;
    Json::Value rules(Json::objectValue);
    rules["CollisionRules"] = std::string(36, '1');
    physics.LoadCollisionRules(rules);
    physics.gravity = {0.0f, -9.81f};
    PhysicsTest::Box({0.0f, -1.0f}, {10.0f, 1.0f});
    PhysicsTest::Box({-10.0f, 5.0f}, {1.0f, 6.0f});
    PhysicsTest::Box({10.0f, 5.0f}, {1.0f, 6.0f});
    const Entity zone = PhysicsTest::Box({0.0f, 2.0f}, {3.0f, 1.0f}, false, 0, true);
    const Entity ring = PhysicsTest::Circle({-5.0f, 1.0f}, 1.5f, false, 0, true);
    std::vector<Entity> bodies;
    for (int i = 0; i < 60; ++i) {
        const Vector2 at{-8.0f + static_cast<float>(i % 15) * pitch, 1.0f + static_cast<float>(i / 15) * pitch * 1.1f};
        const bool trigger = i % 7 == 3;
        const Entity e = i % 3 == 0 ? PhysicsTest::Box(at, {0.45f, 0.45f}, true, 0, trigger)
                                    : PhysicsTest::Circle(at, 0.5f, true, 0, trigger);
        GetComponent<Component_Rigidbody>(e).elasticity = 0.3f;
        GetComponent<Component_Rigidbody>(e).invDragFactor = 0.99f;
        bodies.push_back(e);
    }
    PileRun run;
    for (int step = 0; step < 120; ++step) {
        const bool off = step >= 40 && step < 70;
        for (const Entity e : {zone, ring, bodies[3], bodies[10], bodies[21]}) physics.SetActive(e, !off);
        Component_Transform& ringPlace = GetComponent<Component_Transform>(ring);
        SystemHandles.transformManager->SetGlobalPosition(ringPlace, {-5.0f + 0.04f * static_cast<float>(step), 1.0f, 0.0f});
        if (step == 80) GetComponent<Component_CircleCollider>(bodies[1]).radius = 1.5f;
        physics.Simulate();
        run.events.push_back(StepEvents(physics));
    }
    run.hash = StateHash(bodies);
    return run;
}

TEST_F(PhysicsStepTest, TheSameSceneSteppedTwiceGivesBitIdenticalState) {
    const PileRun first = RunPile(true);
    const PileRun second = RunPile(true);
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.events, second.events);
}

TEST_F(PhysicsStepTest, TheBroadPhaseGivesWhatTestingEveryPairGives) {
    for (const float pitch : {1.1f, 0.6f}) {
        SCOPED_TRACE("pitch " + std::to_string(pitch));
        const PileRun broad = RunPile(true, pitch);
        const PileRun every = RunPile(false, pitch);
        EXPECT_EQ(broad.hash, every.hash);
        ASSERT_EQ(broad.events.size(), every.events.size());
        std::size_t total = 0;
        for (std::size_t step = 0; step < broad.events.size(); ++step) {
            EXPECT_EQ(broad.events[step], every.events[step]) << "step " << step;
            total += broad.events[step].size();
        }
        EXPECT_GT(total, 100u) << "the scene makes events of every kind";
    }
}

} // namespace
