// The physics natives from C#, with bad ids and values, and physics events delivered to real
// scripts, also when a script changes the world from inside the delivery.
#include <cmath>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "scripting/ScriptEcsFixture.h"
#include "gameplay/PhysicsManager.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Rigidbody.h"
#include "engine/Engine.h"
#include "support/NonFinite.h"

namespace {


// Drives the physics system through the C# class PhysicsApi and reads the outcome both from the
// returned boxed values and from the components on the C++ side. Each test builds a small world
// with the fixture's helpers, then either steps physics by calling FixedUpdate directly or makes a
// call without any step. Events are checked through the text that TriggerLog scripts collect in
// static script state. That log outlives single steps, so tests reset it whenever they need the
// events of one step alone.
MonoObject* PhysicsApiCall(const char* method, std::vector<void*> args) { return CallStatic("PhysicsApi", method, std::move(args)); }

class PhysicsCallsTest : public ScriptEcsTest {
protected:
    // The base set-up comes first, because the reset is itself a call into C#. The rules are
    // loaded before a test adds its first collider.
    void SetUp() override {
        ScriptEcsTest::SetUp();
        CallStatic("TriggerLog", "Reset");
        Json::Value rules(Json::objectValue);
        rules["CollisionRules"] = std::string(36, '1');
        Physics().LoadCollisionRules(rules);
    }

    static PhysicsManager& Physics() { return *GetSystem<PhysicsManager>(); }

    // The position is written straight into the component, so the dirty flag has to be raised by
    // hand to mark the transform as changed.
    static Entity Placed(const std::string& name, Vector2 at) {
        const Entity e = MakeEntity(name);
        Component_Transform& t = GetComponent<Component_Transform>(e);
        t.position = {at.x, at.y, 0.0f};
        t.dirty = true;
        return e;
    }
    static Component_CircleCollider& Circle(Entity e, float radius, bool trigger = false, int layer = 0) {
        Component_CircleCollider& c = AddComponent<Component_CircleCollider>(e);
        c.radius = radius;
        c.isTrigger = trigger;
        c.layer = layer;
        return c;
    }
    static Component_AABBCollider& Box(Entity e, bool trigger = false) {
        Component_AABBCollider& b = AddComponent<Component_AABBCollider>(e);
        b.isTrigger = trigger;
        return b;
    }
    // A static box trigger at the origin and a dynamic circle on its edge, with these scripts.
    static std::pair<Entity, Entity> ZoneAndWalker(const char* zoneScript, const char* walkerScript) {
        // The box reaches to x = 0.5, which is the walker's centre, so the two overlap from the
        // first step without any movement. Only the walker gets a rigidbody. The zone is created
        // first, yet its events come second in the expected logs.
        const Entity zone = Placed("zone", {0.0f, 0.0f});
        Box(zone, true);
        AddScripts(zone, ScriptJson({zoneScript}));
        const Entity walker = Placed("walker", {0.5f, 0.0f});
        AddComponent<Component_Rigidbody>(walker);
        Circle(walker, 0.5f);
        AddScripts(walker, ScriptJson({walkerScript}));
        return {zone, walker};
    }
    static std::string Log() { return CallStaticString("TriggerLog", "Log"); }
    static std::string Pair(const char* event, Entity a, Entity b) {
        return std::string(event) + " " + std::to_string(a) + " " + std::to_string(b);
    }
};

TEST_F(PhysicsCallsTest, ATriggerRoundTripReachesTheScriptsOfBothEntities) {
    auto [zone, walker] = ZoneAndWalker("TriggerLog", "TriggerLog");

    // The first step of an overlap delivers both enter and stay, and the walker's script hears
    // each before the zone's does. From the second step on only stay is left.
    Physics().FixedUpdate();
    EXPECT_EQ(Log(), Pair("enter", walker, zone) + ";" + Pair("enter", zone, walker) + ";" + Pair("stay", walker, zone) +
                         ";" + Pair("stay", zone, walker));
    CallStatic("TriggerLog", "Reset");
    Physics().FixedUpdate();
    EXPECT_EQ(Log(), Pair("stay", walker, zone) + ";" + Pair("stay", zone, walker));
    CallStatic("TriggerLog", "Reset");
    Vector2 away{5.0f, 0.0f};
    // The script moves its own body out of the zone.
    PhysicsApiCall("SetVelocity", {&walker, &away});
    // The circle's left side starts at x = 0 and must pass the box edge at 0.5, which takes 0.1 s
    // at speed 5. Further stay events may come before the exit, so the log is searched for the
    // exit pair instead of being compared whole.
    for (int step = 0; step < 7; ++step) Physics().FixedUpdate();
    EXPECT_NE(Log().find(Pair("exit", walker, zone) + ";" + Pair("exit", zone, walker)), std::string::npos) << Log();
}

// The centres are 1.5 apart and the radii add up to 2, so the circles overlap by 0.5. One
// rigidbody is enough for both scripts to be told, the moving entity's first.
TEST_F(PhysicsCallsTest, TwoSolidsHearOfTheirCollision) {
    const Entity a = Placed("a", {0.0f, 0.0f});
    AddComponent<Component_Rigidbody>(a);
    Circle(a, 1.0f);
    AddScripts(a, ScriptJson({"TriggerLog"}));
    const Entity b = Placed("b", {1.5f, 0.0f});
    Circle(b, 1.0f);
    AddScripts(b, ScriptJson({"TriggerLog"}));
    Physics().FixedUpdate();
    EXPECT_EQ(Log(), Pair("collide", a, b) + ";" + Pair("collide", b, a));
}

// The intruder sits on the walker because the walker hears of an enter first. Its reload then
// happens while the zone's enter and both stay events are still to be delivered, and none of them
// may reach the log.
TEST_F(PhysicsCallsTest, AMapReloadFromAnEventEndsTheDeliveryOfTheOldWorldsEvents) {
    CallStatic("PhysicsIntruder", "Arm", {});
    const Entity walker = ZoneAndWalker("TriggerLog", "PhysicsIntruder").second;
    Physics().FixedUpdate();
    EXPECT_EQ(Log(), "intruder " + std::to_string(walker)) << "nothing is delivered to the destroyed entities";
    EXPECT_EQ(StaticInt("PhysicsIntruder", "reloads"), 1);
    EXPECT_TRUE(LivingEntities.empty());
    // Bodies and colliders are listed in the physics system apart from the entities, so these
    // lists have to empty as well. The zone was a static box and the walker, having a body, a
    // dynamic circle. The step after the checks runs on the emptied world.
    EXPECT_TRUE(Physics().bodies.empty());
    EXPECT_TRUE(Physics().colliders[Component_Collider::StaticBox].empty());
    EXPECT_TRUE(Physics().colliders[Component_Collider::DynamicCircle].empty());
    Physics().FixedUpdate();
}

TEST_F(PhysicsCallsTest, BodyAndColliderCallsActOnlyOnLivingEntitiesWithTheComponent) {
    Entity both = Placed("both", {0.0f, 0.0f});
    AddComponent<Component_Rigidbody>(both);
    Box(both);
    Circle(both, 2.0f);
    Entity circleOnly = Placed("circle", {5.0f, 0.0f});
    Circle(circleOnly, 1.5f);
    Entity bare = Placed("bare", {9.0f, 0.0f});
    // No entity is created after this removal, so the id stays dead and is not taken over by a new
    // entity.
    Entity gone = Placed("gone", {9.0f, 0.0f});
    RemoveEntity(gone);
    Entity outOfRange = 123456;
    Entity none = NoEntity;

    Vector2 velocity{1.0f, 2.0f};
    PhysicsApiCall("SetVelocity", {&both, &velocity});
    EXPECT_EQ(Unbox<Vector2>(PhysicsApiCall("GetVelocity", {&both})), velocity);
    Vector2 force{0.5f, -0.5f};
    // Forces add up until a step uses them: twice (0.5, -0.5) gives (1, -1). No step runs in this
    // test, so the sum can be read back.
    PhysicsApiCall("AddForce", {&both, &force});
    PhysicsApiCall("AddForce", {&both, &force});
    EXPECT_EQ(GetComponent<Component_Rigidbody>(both).force, (Vector2{1.0f, -1.0f}));
    // One bad component refuses the whole vector. Had the finite half been stored, y of the
    // velocity would now be 0 instead of 2.
    for (Vector2 bad : {Vector2{kNaN, 0.0f}, Vector2{0.0f, kInf}}) {
        PhysicsApiCall("SetVelocity", {&both, &bad});
        PhysicsApiCall("AddForce", {&both, &bad});
    }
    EXPECT_EQ(GetComponent<Component_Rigidbody>(both).velocity, velocity);
    EXPECT_EQ(GetComponent<Component_Rigidbody>(both).force, (Vector2{1.0f, -1.0f}));

    // Both colliders: the trigger calls touch only the box.
    MonoBoolean yes = 1;
    PhysicsApiCall("SetIsTrigger", {&both, &yes});
    EXPECT_TRUE(GetComponent<Component_AABBCollider>(both).isTrigger);
    EXPECT_FALSE(GetComponent<Component_CircleCollider>(both).isTrigger);
    EXPECT_TRUE(Unbox<MonoBoolean>(PhysicsApiCall("GetIsTrigger", {&both})));
    PhysicsApiCall("SetIsTrigger", {&circleOnly, &yes});
    EXPECT_TRUE(GetComponent<Component_CircleCollider>(circleOnly).isTrigger);

    float radius = 0.25f;
    PhysicsApiCall("SetRadius", {&circleOnly, &radius});
    EXPECT_EQ(Unbox<float>(PhysicsApiCall("GetRadius", {&circleOnly})), 0.25f);
    for (float bad : {kNaN, kInf, -kInf}) PhysicsApiCall("SetRadius", {&circleOnly, &bad});
    EXPECT_EQ(GetComponent<Component_CircleCollider>(circleOnly).radius, 0.25f);

    struct Drag {
        float given, expected;
    };
    // The stored factor is one minus the drag, so 0.03 gives 0.97. The rows run in order on one
    // body: 0 stores 1, and after the NaN and infinity rows the factor is still 1.
    for (const Drag d : {Drag{0.03f, 0.97f}, Drag{0.0f, 1.0f}, Drag{kNaN, 1.0f}, Drag{kInf, 1.0f}}) {
        float given = d.given;
        PhysicsApiCall("SetDrag", {&both, &given});
        EXPECT_FLOAT_EQ(GetComponent<Component_Rigidbody>(both).invDragFactor, d.expected) << d.given;
    }

    // Misses: nothing changes and the miss values come back.
    for (Entity* miss : {&circleOnly, &bare, &gone, &outOfRange, &none}) {
        SCOPED_TRACE(*miss);
        PhysicsApiCall("SetVelocity", {miss, &velocity});
        PhysicsApiCall("AddForce", {miss, &force});
        EXPECT_EQ(Unbox<Vector2>(PhysicsApiCall("GetVelocity", {miss}), {9.0f, 9.0f}), Vector2Zero);
        float drag = 0.5f;
        PhysicsApiCall("SetDrag", {miss, &drag});
    }
    for (Entity* miss : {&bare, &gone, &outOfRange, &none}) {
        SCOPED_TRACE(*miss);
        PhysicsApiCall("SetIsTrigger", {miss, &yes});
        EXPECT_FALSE(Unbox<MonoBoolean>(PhysicsApiCall("GetIsTrigger", {miss}), 1));
        PhysicsApiCall("SetRadius", {miss, &radius});
        EXPECT_EQ(Unbox<float>(PhysicsApiCall("GetRadius", {miss}), 9.0f), 0.0f);
    }
    // The radius calls use the circle even though this entity also has a box, and none of the
    // missed calls above changed it.
    EXPECT_EQ(Unbox<float>(PhysicsApiCall("GetRadius", {&both})), 2.0f);
}

// Ray and Sphere take one layer number, RayMask and SphereMask a set of bits. Layer 33 finds the
// same circle as layer 1, which fits a number taken modulo 32; -1 then becomes 31, where no
// collider is. Mask 5 has bits 0 and 2, so it finds layers 0 and 2 but passes through layer 1.
TEST_F(PhysicsCallsTest, CastsFromCSharpFilterByLayerOrMask) {
    const Entity layer0 = Placed("layer0", {5.0f, 0.0f});
    Circle(layer0, 1.0f, false, 0);
    const Entity layer1 = Placed("layer1", {4.0f, 3.0f});
    Circle(layer1, 1.0f, false, 1);
    const Entity layer2 = Placed("layer2", {5.0f, -3.0f});
    Circle(layer2, 1.0f, false, 2);
    struct Case {
        const char* method;
        Vector2 from, to;
        int layerOrMask;
        Entity hit;
    };
    const Case cases[] = {
        {"Ray", {0.0f, 3.0f}, {10.0f, 3.0f}, 33, layer1},
        {"Ray", {0.0f, 3.0f}, {10.0f, 3.0f}, 1, layer1},
        {"Ray", {0.0f, 3.0f}, {10.0f, 3.0f}, -1, NoEntity},
        {"Ray", {0.0f, 0.0f}, {10.0f, 0.0f}, 0, layer0},
        {"RayMask", {0.0f, 0.0f}, {10.0f, 0.0f}, 0, NoEntity},
        {"RayMask", {0.0f, 0.0f}, {10.0f, 0.0f}, 5, layer0},
        {"RayMask", {0.0f, -3.0f}, {10.0f, -3.0f}, 5, layer2},
        {"RayMask", {0.0f, 3.0f}, {10.0f, 3.0f}, 5, NoEntity},
        {"Sphere", {0.0f, 1.6f}, {10.0f, 1.6f}, 0, layer0},
        {"SphereMask", {0.0f, 1.6f}, {10.0f, 1.6f}, 2, layer1},
    };
    // The sphere rows run at y = 1.6, where a plain ray would miss every circle. With radius 1 the
    // sphere touches both layer0, 1.6 away, and layer1, 1.4 away. It would meet layer1 first, so
    // the row for layer 0 shows that the filter skips a nearer collider.
    for (const Case& c : cases) {
        Vector2 from = c.from, to = c.to;
        MonoBoolean triggers = 0;
        int value = c.layerOrMask;
        float radius = 1.0f;
        // The first letter of the method name selects the argument list: the sphere casts take a
        // radius after the two end points.
        const bool sphere = c.method[0] == 'S';
        MonoObject* boxed = sphere ? PhysicsApiCall(c.method, {&from, &to, &radius, &triggers, &value})
                                   : PhysicsApiCall(c.method, {&from, &to, &triggers, &value});
        const RayCastResult r = Unbox<RayCastResult>(boxed, RayCastResult{12345, {}, -1.0f});
        EXPECT_EQ(r.entity, c.hit) << c.method << " " << c.layerOrMask;
        // A cast without a hit reports its own end point and its full length, here 10, not zeros.
        if (c.hit == NoEntity) {
            EXPECT_EQ(r.point, (Vector3{to.x, to.y, 0.0f}));
            EXPECT_EQ(r.distance, 10.0f);
        }
    }
    // With mask -1 and triggers included no filter can hide a collider, and the line towards (10,
    // 0) leads to layer0. The NaN start alone causes the miss, and the returned point must still
    // be finite.
    Vector2 from{kNaN, 0.0f}, to{10.0f, 0.0f};
    MonoBoolean triggers = 1;
    int mask = -1;
    const RayCastResult bad = Unbox<RayCastResult>(PhysicsApiCall("RayMask", {&from, &to, &triggers, &mask}));
    EXPECT_EQ(bad.entity, NoEntity);
    EXPECT_TRUE(IsFinite(bad.point));
}

} // namespace
