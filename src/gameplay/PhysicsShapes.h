#pragma once
// The narrow-phase tests between circle and box colliders, on the world centres and bounds the
// step last computed. Each answers whether the shapes overlap; when asked (contact not null) and
// they overlap, it also gives the penetration depth and the normal pointing from the second
// collider's body towards the first's (the contact's B towards A).
#include <cfloat>
#include <cmath>

#include "core/ForceInline.h"
#include "core/Vector.h"
#include "gameplay/PhysicsLanes.h"

class Component_AABBCollider;
class Component_CircleCollider;

struct ShapeContact {
    float penetration = 0.0f;
    Vector2 normal;
};

// The shapes as the tests read them: a circle by world centre and radius, a box by world centre,
// half extents, corners (min = centre - half extents, max = centre + half extents) and the length
// of its half diagonal, sqrt(halfWidth^2 + halfHeight^2).
struct CircleShape {
    Vector2 centre;
    float radius = 0.0f;
};
struct BoxShape {
    Vector2 centre;
    float halfWidth = 0.0f, halfHeight = 0.0f;
    Vector2 min, max;
    float halfDiagonal = 0.0f;
};
inline Vector2 BoxMin(Vector2 centre, float halfWidth, float halfHeight) {
    return {centre.x - halfWidth, centre.y - halfHeight};
}
inline Vector2 BoxMax(Vector2 centre, float halfWidth, float halfHeight) {
    return {centre.x + halfWidth, centre.y + halfHeight};
}
inline float HalfDiagonal(float halfWidth, float halfHeight) { return std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight); }
CircleShape ShapeOf(const Component_CircleCollider& circle);
BoxShape ShapeOf(const Component_AABBCollider& box);

// Overlap when (rA + rB)^2 > |cB - cA|^2. Contact: centres closer than 0.01 give penetration
// rA + rB and normal (0, 1); otherwise rA + rB - |d| along -d / |d|.
bool CircleVsCircle(const Component_CircleCollider& a, const Component_CircleCollider& b, ShapeContact* contact);
// Overlap when the gaps on both axes are <= 0. Contact along the axis of the smaller overlap (the
// y axis on ties), the normal pointing from B to A.
bool BoxVsBox(const Component_AABBCollider& a, const Component_AABBCollider& b, ShapeContact* contact);
// A centre inside the box pushes out through the nearest edge (top, right, bottom, left on ties);
// otherwise the circle touches an edge it faces, or else its nearest corner. The normal points
// from the box towards the circle.
bool CircleVsBox(const Component_AABBCollider& box, const Component_CircleCollider& circle, ShapeContact* contact);

// Vector helpers of the physics code.
inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
inline float LengthSquared(Vector2 a) { return a.x * a.x + a.y * a.y; }

// The same tests on plain shapes.
namespace physics_shapes {

// Centres closer than this (squared) count as coincident: the contact pushes along +y.
inline constexpr float CoincidentSquared = 0.0001f;

// The box's edge normals N0..N3: top, right, bottom, left.
inline constexpr Vector2 EdgeNormals[4] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {-1.0f, 0.0f}};

inline void Record(ShapeContact* contact, float penetration, Vector2 normal) {
    if (contact) *contact = ShapeContact{penetration, normal};
}

} // namespace physics_shapes

ForceInline bool CircleVsCircle(const CircleShape& a, const CircleShape& b, ShapeContact* contact) {
    const Vector2 d = b.centre - a.centre;
    const float radii = a.radius + b.radius;
    const float distanceSquared = LengthSquared(d);
    if (!(radii * radii > distanceSquared)) return false;
    if (contact) {
        if (distanceSquared < physics_shapes::CoincidentSquared) {
            physics_shapes::Record(contact, radii, {0.0f, 1.0f});
        } else {
            const float distance = std::sqrt(distanceSquared);
            physics_shapes::Record(contact, radii - distance, {-d.x / distance, -d.y / distance});
        }
    }
    return true;
}

ForceInline bool BoxVsBox(const BoxShape& a, const BoxShape& b, ShapeContact* contact) {
    const Vector2 d = b.centre - a.centre;
    const float ox = std::fabs(d.x) - a.halfWidth - b.halfWidth;
    const float oy = std::fabs(d.y) - a.halfHeight - b.halfHeight;
    if (!(ox <= 0.0f && oy <= 0.0f)) return false;
    if (contact) {
        if (std::fabs(oy) > std::fabs(ox))
            physics_shapes::Record(contact, std::fabs(ox), {d.x < 0.0f ? 1.0f : -1.0f, 0.0f});
        else
            physics_shapes::Record(contact, std::fabs(oy), {0.0f, d.y < 0.0f ? 1.0f : -1.0f});
    }
    return true;
}

namespace physics_shapes {

// The circle against the box's edges and then its corners: the first edge (top, right, bottom,
// left) whose span the centre lies across, within the radius outside it, gives the contact, else
// the nearest corner (the first of equals) when it lies within the radius. CircleVsBox asks it
// for a centre outside the box.
ForceInline bool EdgeOrCorner(const BoxShape& box, const CircleShape& circle, ShapeContact* contact) {
    const Vector2 c = circle.centre;
    const float r = circle.radius;
    const Vector2 min = box.min, max = box.max;
    const Vector2 corners[4] = {{min.x, max.y}, {max.x, max.y}, {max.x, min.y}, {min.x, min.y}};
    float best = FLT_MAX;
    int bestCorner = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector2 v0 = corners[i], v1 = corners[(i + 1) % 4];
        const Vector2 edge = v1 - v0;
        const float s = Dot(c - v0, EdgeNormals[i]);
        if (Dot(c - v0, edge) > 0.0f && Dot(c - v1, edge) < 0.0f && 0.0f <= s && s <= r) {
            Record(contact, r - s, EdgeNormals[i]);
            return true;
        }
        const float distanceSquared = LengthSquared(c - v0);
        const bool nearer = distanceSquared < best;
        best = nearer ? distanceSquared : best;
        bestCorner = nearer ? i : bestCorner;
    }
    if (!(r * r > best)) return false;
    if (contact) {
        const float distance = std::sqrt(best);
        const Vector2 away = c - corners[bestCorner];
        Record(contact, r - distance, {away.x / distance, away.y / distance});
    }
    return true;
}

// The same answer, the edges tested all four at once first.
ForceInline bool EdgeOrCornerInLanes(const BoxShape& box, const CircleShape& circle, ShapeContact* contact) {
    const Vector2 c = circle.centre;
    const float r = circle.radius;
    const Vector2 min = box.min, max = box.max;
    // The edges as EdgeOrCorner tests them, all four at once (edge i in lane i), when the
    // coordinates lie within 2^60, so that no difference or product overflows: an edge runs along
    // an axis, its other component an exact zero, and a dot product's term along that zero is a
    // zero, which cannot change whether the sum is above or below zero; so only the other term
    // is compared. When no edge is touched EdgeOrCorner finds none either, and the nearest corner.
    using physics_lanes::Float4;
    using physics_lanes::Pick;
    const Float4 centre(c.x, c.x, c.y, c.y), bounds(min.x, max.x, min.y, max.y);
    const Float4 within(1.152921504606846976e18f);  // 2^60
    const bool inRange = physics_lanes::AllSet((Abs(centre) <= within) & (Abs(bounds) <= within));
    // From the box's sides to the centre: left, right, below, above.
    const Float4 from = centre - bounds;
    // Each edge (top, right, bottom, left) as it runs from its corner v0 to v1:
    // (max.x - min.x, min.y - max.y, min.x - max.x, max.y - min.y).
    const Float4 along = Pick<1, 2, 0, 3>(bounds) - Pick<0, 3, 1, 2>(bounds);
    // Along each edge: c - v0 and c - v1 times the edge; c - v0 is (left, above), (right,
    // above), (right, below), (left, below), and c - v1 the next edge's.
    const Float4 fromV0 = Pick<0, 3, 1, 2>(from) * along;
    const Float4 fromV1 = Pick<1, 2, 0, 3>(from) * along;
    // s = Dot(c - v0, N).
    const Float4 s = Pick<0, 1, 1, 0>(from) * Float4(0.0f, 1.0f, 0.0f, -1.0f) +
                     Pick<3, 3, 2, 2>(from) * Float4(1.0f, 0.0f, -1.0f, 0.0f);
    const Float4 zero;
    const unsigned edges = static_cast<unsigned>(
        physics_lanes::Bits((zero < fromV0) & (fromV1 < zero) & (zero <= s) & (s <= Float4(r))));
    if (inRange && edges != 0) {
        float depths[4];
        physics_lanes::Store(depths, s);
        const unsigned i = static_cast<unsigned>(__builtin_ctz(edges));
        Record(contact, r - depths[i], EdgeNormals[i]);
        return true;
    }
    return EdgeOrCorner(box, circle, contact);
}

} // namespace physics_shapes

ForceInline bool CircleVsBox(const BoxShape& box, const CircleShape& circle, ShapeContact* contact) {
    const Vector2 c = circle.centre;
    const float r = circle.radius;
    const Vector2 min = box.min, max = box.max;
    if (min.x <= c.x && c.x <= max.x && min.y <= c.y && c.y <= max.y) {
        const float distances[4] = {max.y - c.y, max.x - c.x, c.y - min.y, c.x - min.x};
        int k = 0;
        float nearest = distances[0];
        for (int i = 1; i < 4; ++i) {
            const bool nearer = distances[i] < nearest;
            nearest = nearer ? distances[i] : nearest;
            k = nearer ? i : k;
        }
        physics_shapes::Record(contact, nearest + r, physics_shapes::EdgeNormals[k]);
        return true;
    }
    const float reach = box.halfDiagonal + r;
    if (LengthSquared(c - box.centre) > reach * reach) return false;
    return physics_shapes::EdgeOrCornerInLanes(box, circle, contact);
}
