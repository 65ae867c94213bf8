// Ray casts, sphere casts and the box probe of PhysicsManager.
#include <cmath>

#include "ecs/ECS.h"
#include "gameplay/PhysicsColliderWalk.h"
#include "gameplay/PhysicsManager.h"
#include "gameplay/PhysicsShapes.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"

namespace {

// Below this squared length a swept face is degenerate (the float nearest 1e-8 from below).
constexpr float MinFaceLengthSquared = 9.999999e-9f;
// How far past its ends a swept face still counts as hit, as a fraction of its length.
constexpr float FaceSlack = 0.0001f;

float Length(Vector2 v) { return std::sqrt(LengthSquared(v)); }
Vector2 Divide(Vector2 v, float s) { return {v.x / s, v.y / s}; }

// The ray test against a circle of centre c and radius r.
float RayVsCircleAt(Vector2 from, Vector2 to, Vector2 c, float r) {
    // A start inside or on the circle hits at distance 0. This is settled before the direction is
    // needed, so it also holds for a ray of no length.
    const Vector2 oc = c - from;
    const float ocSquared = LengthSquared(oc);
    if (r * r >= ocSquared) return 0.0f;
    const float len = Length(to - from);
    if (!(len > 0.0f)) return PhysicsManager::NoHitDistance;
    const Vector2 dir = Divide(to - from, len);
    const float p = Dot(dir, oc);
    // By Pythagoras: p is how far along the ray the centre lies, and what remains is its squared
    // distance from the line. From (0, 0) to (10, 0) against centre (5, 3), radius 5: p = 5, 34 -
    // 25 = 9, and t = 5 - sqrt(25 - 9) = 1.
    const float offLineSquared = ocSquared - p * p;
    // p below 0 puts the circle behind the start. The second test also keeps the square root below
    // from taking a negative number.
    if (p < 0.0f || r * r < offLineSquared) return PhysicsManager::NoHitDistance;
    const float t = p - std::sqrt(r * r - offLineSquared);
    return t <= len ? t : PhysicsManager::NoHitDistance;
}

// A face of the box pushed out by the cast radius: from p0 to p1 with outward normal n. Lowers
// `result` to the distance at which the swept circle's centre reaches it, when it does.
void SweepFace(Vector2 from, Vector2 dir, Vector2 p0, Vector2 p1, Vector2 n, float& result) {
    // SphereCastVsAABB passes only faces whose normal opposes dir, so the divisor is below zero. t
    // comes out negative when the start is already past the face's line.
    const float t = Dot(p0 - from, n) / Dot(dir, n);
    const Vector2 face = p1 - p0;
    const float faceSquared = LengthSquared(face);
    // Written as a negation so that a t that is not a number is turned away too.
    if (!(t >= 0.0f && t < result && faceSquared >= MinFaceLengthSquared)) return;
    const Vector2 hit = from + dir * t;
    // Where the hit lies along the face, 0 at p0 and 1 at p1. The slack lets a sweep that rounding
    // puts just off an end still count.
    const float s = Dot(hit - p0, face) / faceSquared;
    if (s >= -FaceSlack && s <= 1.0f + FaceSlack) result = t;
}

// The & 31 keeps the shift defined for any layer: 32 reads bit 0 and -1 reads bit 31.
bool MaskHas(std::uint32_t mask, int layer) { return (mask >> (static_cast<std::uint32_t>(layer) & 31u)) & 1u; }

} // namespace

float PhysicsManager::RayVsCircle(Vector2 from, Vector2 to, const Component_CircleCollider& circle) {
    return RayVsCircleAt(from, to, circle.centre, circle.radius);
}

// Clips the ray against the four sides. At fraction u of the ray, side i is satisfied while u *
// p[i] <= q[i]; u1 is the last entry and u2 the first exit. From (0, 0) to (10, 0) against (4,
// -1)..(6, 1): u1 = 4/10, u2 = 6/10, so the distance is 0.4 * 10 = 4.
float PhysicsManager::RayVsAABB(Vector2 from, Vector2 to, const Component_AABBCollider& box) {
    const Vector2 min = box.min, max = box.max;
    if (min.x <= from.x && from.x <= max.x && min.y <= from.y && from.y <= max.y) return 0.0f;
    const Vector2 d = to - from;
    const float len = Length(d);
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {from.x - min.x, max.x - from.x, from.y - min.y, max.y - from.y};
    float u1 = 0.0f, u2 = NoHitDistance;
    for (int i = 0; i < 4; ++i) {
        // The ray runs parallel to this side: it misses if it starts outside, otherwise the side
        // sets no limit. A ray of no length from outside the box ends here as a miss.
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f) return NoHitDistance;
            continue;
        }
        const float r = q[i] / p[i];
        if (p[i] < 0.0f) {
            if (r > u1) u1 = r;
        } else if (r < u2) {
            u2 = r;
        }
    }
    if (u1 > u2 || u1 > 1.0f || u1 < 0.0f) return NoHitDistance;
    return u1 * len;
}

float PhysicsManager::SphereCastVsCircle(Vector2 from, Vector2 to, float radius, const Component_CircleCollider& circle) {
    // Sweeping a circle against a circle equals casting a ray at one whose radius is the sum of
    // both.
    return RayVsCircleAt(from, to, circle.centre, circle.radius + radius);
}

// Treats the cast as a ray against the box grown by r: a circle round each corner and each face
// pushed out by r, the nearest hit winning. A face hit is not limited to the cast's length; Cast
// drops those beyond it.
float PhysicsManager::SphereCastVsAABB(Vector2 from, Vector2 to, float r, const Component_AABBCollider& box) {
    if (CircleVsBox(ShapeOf(box), CircleShape{from, r}, nullptr)) return 0.0f;
    Vector2 dir = to - from;
    const float len = Length(dir);
    // Without a length dir stays (0, 0), so neither face is swept below.
    if (len != 0.0f) dir = Divide(dir, len);
    float result = NoHitDistance;
    const Vector2 min = box.min, max = box.max;
    const Vector2 corners[4] = {{min.x, min.y}, {min.x, max.y}, {max.x, max.y}, {max.x, min.y}};
    for (const Vector2 corner : corners) {
        const float t = RayVsCircleAt(from, to, corner, r);
        if (t >= 0.0f && t < result) result = t;
    }
    // Only the face turned against the movement on each axis can be entered from outside, so at
    // most two are swept.
    if (dir.x > 0.0f)
        SweepFace(from, dir, {min.x - r, min.y}, {min.x - r, max.y}, {-1.0f, 0.0f}, result);
    else if (dir.x < 0.0f)
        SweepFace(from, dir, {max.x + r, max.y}, {max.x + r, min.y}, {1.0f, 0.0f}, result);
    if (dir.y < 0.0f)
        SweepFace(from, dir, {min.x, max.y + r}, {max.x, max.y + r}, {0.0f, 1.0f}, result);
    else if (dir.y > 0.0f)
        SweepFace(from, dir, {max.x, min.y - r}, {min.x, min.y - r}, {0.0f, -1.0f}, result);
    return result;
}

template <class Test>
RayCastResult PhysicsManager::Cast(Vector2 from, Vector2 to, bool includeTriggers, std::uint32_t mask, Test test) const {
    RayCastResult result;
    if (!IsFinite(from) || !IsFinite(to)) return result;
    float best = Length(to - from);
    // Finite ends can still be so far apart that the squared length overflows to infinity.
    if (!std::isfinite(best)) return result;
    const auto visit = [&](const Component_Collider* collider, float t) {
        // best starts as the cast's length, so a hit exactly at `to` does not count, and of equal
        // distances the first visited wins.
        if (t >= 0.0f && t < best) {
            best = t;
            result.entity = collider->owner;
        }
    };
    const auto wanted = [&](const Component_Collider* collider) {
        return collider && IsActive(collider->owner) && (includeTriggers || !collider->isTrigger) &&
               MaskHas(mask, collider->layer);
    };
    if (best > 0.0f && gComponentManager)
        VisitColliders(*this, [&](const auto& collider) {
            if (wanted(&collider)) visit(&collider, test(collider));
            return false;
        });
    Vector2 dir = to - from;
    const float len = Length(dir);
    if (len != 0.0f) dir = Divide(dir, len);
    // On a miss best is still the full length, so point is about `to` and distance the length;
    // only the entity, left at its default, tells it from a hit.
    const Vector2 point = from + dir * best;
    result.point = {point.x, point.y, 0.0f};
    result.distance = best;
    return result;
}

RayCastResult PhysicsManager::RayCast(Vector2 from, Vector2 to, bool includeTriggers, std::uint32_t mask) const {
    // One overload per collider kind, so the same walk in Cast picks the right test by type.
    struct Ray {
        Vector2 from, to;
        float operator()(const Component_CircleCollider& c) const { return RayVsCircle(from, to, c); }
        float operator()(const Component_AABBCollider& b) const { return RayVsAABB(from, to, b); }
    };
    return Cast(from, to, includeTriggers, mask, Ray{from, to});
}

RayCastResult PhysicsManager::SphereCast(Vector2 from, Vector2 to, float radius, bool includeTriggers,
                                         std::uint32_t mask) const {
    // Gives the default result, unlike a miss, which carries the end point and length.
    if (!std::isfinite(radius)) return RayCastResult{};
    struct Sweep {
        Vector2 from, to;
        float radius;
        float operator()(const Component_CircleCollider& c) const { return SphereCastVsCircle(from, to, radius, c); }
        float operator()(const Component_AABBCollider& b) const { return SphereCastVsAABB(from, to, radius, b); }
    };
    return Cast(from, to, includeTriggers, mask, Sweep{from, to, radius});
}

bool PhysicsManager::BoxOverlapsAny(Vector2 centre, float width, float height) const {
    if (!IsFinite(centre) || !std::isfinite(width) || !std::isfinite(height) || !gComponentManager) return false;
    const Component_AABBCollider probe(centre, width, height);
    // Unlike Cast, this filters by neither trigger nor layer: every active collider the walk
    // visits can count.
    return VisitColliders(*this, [&](const auto& collider) {
        return IsActive(collider.owner) && ProbeOverlaps(probe, collider);
    });
}
