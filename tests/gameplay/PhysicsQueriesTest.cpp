// Ray casts, sphere casts and the box probe against placed colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "engine/Engine.h"
#include "support/NonFinite.h"

namespace {

// Sets one bit for each of the 32 layers, so the casts that use it are not limited by layer.
constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

class PhysicsQueriesTest : public PhysicsTest {};

TEST_F(PhysicsQueriesTest, TheBoxProbeFindsAnyActiveColliderWhateverItsLayerOrTriggerFlag) {
    Circle({0.0f, 0.0f}, 1.0f);
    Box({5.0f, 0.0f}, {1.0f, 1.0f}, false, 7);
    Circle({0.0f, 10.0f}, 1.0f, true, 3, true);  // a dynamic trigger on another layer
    Box({5.0f, 10.0f}, {1.0f, 1.0f}, true);
    const Entity hidden = Circle({20.0f, 0.0f}, 1.0f);
    GetSystem<TransformManager>()->SetActive(hidden, false);
    struct Case {
        const char* what;
        Vector2 centre;
        float width, height;
        bool blocked;
    };
    // Width and height are full sizes. The probe at 2.6 spans 2.1 to 3.1, between the circle's rim
    // at 1 and the box's edge at 4; at 3.5 it ends exactly on 4, and that touch counts as blocked.
    const Case cases[] = {
        {"over the static circle", {0.0f, 0.0f}, 1.0f, 1.0f, true},
        {"between the static shapes", {2.6f, 0.0f}, 1.0f, 1.0f, false},
        {"reaching the static box", {3.6f, 0.0f}, 1.0f, 1.0f, true},
        {"touching the box's edge exactly", {3.5f, 0.0f}, 1.0f, 1.0f, true},
        {"near the circle's rim, outside it", {1.2f, 1.2f}, 0.2f, 0.2f, false},
        {"over the dynamic trigger", {0.5f, 10.0f}, 0.5f, 0.5f, true},
        {"over the dynamic box", {5.0f, 11.2f}, 1.0f, 1.0f, true},
        {"over the inactive circle", {20.0f, 0.0f}, 1.0f, 1.0f, false},
        {"nowhere", {50.0f, 50.0f}, 1.0f, 1.0f, false},
        {"non-finite centre", {kNaN, 0.0f}, 1.0f, 1.0f, false},
        {"infinite width", {30.0f, 0.0f}, kInf, 1.0f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Physics().BoxOverlapsAny(c.centre, c.width, c.height), c.blocked) << c.what;
}

TEST_F(PhysicsQueriesTest, CastsHitTheNearestSurfaceStrictlyBeforeTheirEnd) {
    const Entity circle = Circle({5.0f, 0.0f}, 1.0f);
    const Entity box = Box({5.0f, 5.0f}, {1.0f, 1.0f});
    struct Case {
        const char* what;
        Vector2 from, to;
        float radius;  // < 0: a ray
        Entity hit;
        // For a sphere this is its centre at the moment of contact, not the spot touched: radius
        // 0.5 stops at 3.5 before a surface at 4. On a miss it is the end of the cast, and the
        // distance is the full length.
        Vector3 point;
        float distance;
    };
    // The grazing sphere's centre passes 0.25 above the corner at (4, 6), so contact comes
    // sqrt(0.25 - 0.0625) = 0.4330127 short of x = 4, at 3.5669873. A cast that ends exactly on a
    // surface misses, one that starts inside hits at distance 0, and a zero-length cast misses
    // even inside.
    const Case cases[] = {
        {"ray to the circle", {0.0f, 0.0f}, {10.0f, 0.0f}, -1.0f, circle, {4.0f, 0.0f, 0.0f}, 4.0f},
        {"ray to the box", {0.0f, 5.0f}, {10.0f, 5.0f}, -1.0f, box, {4.0f, 5.0f, 0.0f}, 4.0f},
        {"ray from inside the circle", {5.5f, 0.0f}, {10.0f, 0.0f}, -1.0f, circle, {5.5f, 0.0f, 0.0f}, 0.0f},
        {"ray from inside the box", {5.0f, 5.0f}, {5.0f, 0.0f}, -1.0f, box, {5.0f, 5.0f, 0.0f}, 0.0f},
        {"ray ending on the circle", {0.0f, 0.0f}, {4.0f, 0.0f}, -1.0f, NoEntity, {4.0f, 0.0f, 0.0f}, 4.0f},
        {"ray ending on the box", {0.0f, 5.0f}, {4.0f, 5.0f}, -1.0f, NoEntity, {4.0f, 5.0f, 0.0f}, 4.0f},
        {"ray pointing away", {0.0f, 0.0f}, {-10.0f, 0.0f}, -1.0f, NoEntity, {-10.0f, 0.0f, 0.0f}, 10.0f},
        {"zero-length ray inside", {5.0f, 0.0f}, {5.0f, 0.0f}, -1.0f, NoEntity, {5.0f, 0.0f, 0.0f}, 0.0f},
        {"ray down through both: the box first", {5.0f, 10.0f}, {5.0f, -10.0f}, -1.0f, box, {5.0f, 6.0f, 0.0f}, 4.0f},
        {"sphere to the circle", {0.0f, 0.0f}, {10.0f, 0.0f}, 0.5f, circle, {3.5f, 0.0f, 0.0f}, 3.5f},
        {"sphere to the box's face", {0.0f, 5.0f}, {10.0f, 5.0f}, 0.5f, box, {3.5f, 5.0f, 0.0f}, 3.5f},
        {"sphere grazing the box's corner", {0.0f, 6.25f}, {10.0f, 6.25f}, 0.5f, box, {3.5669873f, 6.25f, 0.0f}, 3.5669873f},
        {"sphere passing the box", {0.0f, 6.75f}, {10.0f, 6.75f}, 0.5f, NoEntity, {10.0f, 6.75f, 0.0f}, 10.0f},
        {"sphere starting over the box", {5.0f, 6.25f}, {10.0f, 6.25f}, 0.5f, box, {5.0f, 6.25f, 0.0f}, 0.0f},
        {"zero-length sphere", {5.0f, 0.0f}, {5.0f, 0.0f}, 0.5f, NoEntity, {5.0f, 0.0f, 0.0f}, 0.0f},
    };
    // A negative radius selects the ray, so one table serves both kinds of cast.
    for (const Case& c : cases) {
        const RayCastResult r = c.radius < 0.0f ? Physics().RayCast(c.from, c.to, false, AllLayers)
                                                : Physics().SphereCast(c.from, c.to, c.radius, false, AllLayers);
        EXPECT_EQ(r.entity, c.hit) << c.what;
        EXPECT_NEAR(r.point.x, c.point.x, 1e-5f) << c.what;
        EXPECT_NEAR(r.point.y, c.point.y, 1e-5f) << c.what;
        EXPECT_EQ(r.point.z, 0.0f) << c.what;
        EXPECT_NEAR(r.distance, c.distance, 1e-5f) << c.what;
    }
}

TEST_F(PhysicsQueriesTest, NonFiniteCastsMissWithoutNonFiniteResults) {
    Circle({0.0f, 0.0f}, 1.0f);
    const Vector2 origin{0.0f, 0.0f};
    // The circle lies around the origin, and triggers and layers are let through, so a finite ray
    // from the origin would hit at distance 0; the misses come from the non-finite values.
    const RayCastResult results[] = {
        Physics().RayCast({kNaN, 0.0f}, {1.0f, 0.0f}, true, AllLayers),
        Physics().RayCast(origin, {kInf, 0.0f}, true, AllLayers),
        Physics().SphereCast({-5.0f, 0.0f}, {5.0f, 0.0f}, kNaN, true, AllLayers),
        Physics().SphereCast({-5.0f, 0.0f}, {5.0f, 0.0f}, kInf, true, AllLayers),
    };
    for (const RayCastResult& r : results) {
        EXPECT_EQ(r.entity, NoEntity);
        // A miss still fills in a point and a distance, and neither may carry the non-finite input
        // on to the caller.
        EXPECT_TRUE(IsFinite(r.point));
        EXPECT_TRUE(std::isfinite(r.distance));
    }
}

TEST_F(PhysicsQueriesTest, EqualDistancesKeepTheEarlierColliderInVisitOrder) {
    // The same circle twice: the static one is visited before the dynamic one; boxes after circles.
    const Entity staticCircle = Circle({5.0f, 0.0f}, 1.0f);
    Circle({5.0f, 0.0f}, 1.0f, true);
    // Its left face lies at 4.5 - 0.5 = 4, level with the rims of the circles at 5 - 1, so all
    // three are hit at distance 4 and the visit order alone decides.
    Box({4.5f, 0.0f}, {0.5f, 0.5f});
    EXPECT_EQ(Physics().RayCast({0.0f, 0.0f}, {10.0f, 0.0f}, false, AllLayers).entity, staticCircle);
}

TEST_F(PhysicsQueriesTest, LayersFilterByTheirLowFiveBitsAndTriggersOnRequest) {
    struct Case {
        int layer;
        bool trigger;
        std::uint32_t mask;
        bool includeTriggers;
        bool hit;
    };
    // The layer is taken modulo 32: 32 reads as 0, and -1 has its low five bits set and reads as
    // 31. Mask 5 holds layers 0 and 2, and 0x7FFFFFFF holds each layer but 31. The last two cases
    // differ just in asking for triggers.
    const Case cases[] = {
        {0, false, 1u, false, true},         {0, false, 2u, false, false},       {8, false, 1u << 8, false, true},
        {32, false, 1u, false, true},        {-1, false, 1u << 31, false, true}, {-1, false, 0x7FFFFFFFu, false, false},
        {2, false, 5u, false, true},         {1, false, 5u, false, false},       {0, false, 0u, false, false},
        {0, true, 1u, false, false},         {0, true, 1u, true, true},
    };
    for (const Case& c : cases) {
        const Entity target = Circle({5.0f, 0.0f}, 1.0f, false, c.layer, c.trigger);
        const RayCastResult ray = Physics().RayCast({0.0f, 0.0f}, {10.0f, 0.0f}, c.includeTriggers, c.mask);
        const RayCastResult sphere = Physics().SphereCast({0.0f, 0.0f}, {10.0f, 0.0f}, 0.5f, c.includeTriggers, c.mask);
        EXPECT_EQ(ray.entity, c.hit ? target : NoEntity) << "layer " << c.layer << " mask " << c.mask;
        EXPECT_EQ(sphere.entity, ray.entity) << "layer " << c.layer << " mask " << c.mask;
        // Clears the way for the next case, whose circle stands at the same place; a leftover one
        // could answer in its stead.
        RemoveEntity(target);
    }
}

TEST_F(PhysicsQueriesTest, InactiveCollidersAreNeverHit) {
    const Entity e = Circle({5.0f, 0.0f}, 1.0f);
    Physics().SetActive(e, false);
    EXPECT_EQ(Physics().RayCast({0.0f, 0.0f}, {10.0f, 0.0f}, true, AllLayers).entity, NoEntity);
    // The same entity must be found again once active, so switching off keeps the collider itself.
    Physics().SetActive(e, true);
    EXPECT_EQ(Physics().RayCast({0.0f, 0.0f}, {10.0f, 0.0f}, true, AllLayers).entity, e);
}

} // namespace
