#pragma once
// The narrow-phase tests between circle and box colliders, on the world centres and bounds the
// step last computed. Each answers whether the shapes overlap; when asked (contact not null) and
// they overlap, it also gives the penetration depth and the normal pointing from the second
// collider's body towards the first's (the contact's B towards A).
#include <cfloat>
#include <cmath>

#include "core/ForceInline.h"
#include "core/Vector.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
    // The edges as the loop below tests them, all four at once (edge i in lane i), when the
    // coordinates lie within 2^60, so that no difference or product overflows: an edge runs along
    // an axis, its other component an exact zero, and a dot product's term along that zero is a
    // zero, which cannot change whether the sum is above or below zero; so only the other term
    // is compared. When no edge is touched the loop finds none either, and the nearest corner.
    {
        const __m128 sign = _mm_set1_ps(-0.0f), within = _mm_set1_ps(1.152921504606846976e18f);  // 2^60
        const __m128 centre = _mm_setr_ps(c.x, c.x, c.y, c.y), bounds = _mm_setr_ps(min.x, max.x, min.y, max.y);
        const int inRange = _mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(_mm_andnot_ps(sign, centre), within),
                                                       _mm_cmple_ps(_mm_andnot_ps(sign, bounds), within)));
        // (c.x - min.x, c.x - max.x, c.y - min.y, c.y - max.y): left, right, below, above.
        const __m128 from = _mm_sub_ps(centre, bounds);
        // (max.x - min.x, max.y - min.y, min.x - max.x, min.y - max.y).
        const __m128 extent = _mm_sub_ps(_mm_shuffle_ps(bounds, bounds, _MM_SHUFFLE(2, 0, 3, 1)),
                                         _mm_shuffle_ps(bounds, bounds, _MM_SHUFFLE(3, 1, 2, 0)));
        // Along each edge: c - v0 and c - v1 (left, above, right, below and right, below, left,
        // above) times the edge (width, -height, -width, height).
        const __m128 along = _mm_shuffle_ps(extent, extent, _MM_SHUFFLE(1, 2, 3, 0));
        const __m128 fromV0 = _mm_mul_ps(_mm_shuffle_ps(from, from, _MM_SHUFFLE(2, 1, 3, 0)), along);
        const __m128 fromV1 = _mm_mul_ps(_mm_shuffle_ps(from, from, _MM_SHUFFLE(3, 0, 2, 1)), along);
        // s = Dot(c - v0, N): c - v0 is (left, above), (right, above), (right, below), (left, below).
        const __m128 s = _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(from, from, _MM_SHUFFLE(0, 1, 1, 0)), _mm_setr_ps(0.0f, 1.0f, 0.0f, -1.0f)),
                                    _mm_mul_ps(_mm_shuffle_ps(from, from, _MM_SHUFFLE(2, 2, 3, 3)), _mm_setr_ps(1.0f, 0.0f, -1.0f, 0.0f)));
        const __m128 zero = _mm_setzero_ps();
        const __m128 touched = _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(fromV0, zero), _mm_cmplt_ps(fromV1, zero)),
                                          _mm_and_ps(_mm_cmple_ps(zero, s), _mm_cmple_ps(s, _mm_set1_ps(r))));
        const unsigned edges = static_cast<unsigned>(_mm_movemask_ps(touched));
        if (inRange == 15 && edges != 0) {
            float depths[4];
            _mm_storeu_ps(depths, s);
            const unsigned i = static_cast<unsigned>(__builtin_ctz(edges));
            physics_shapes::Record(contact, r - depths[i], physics_shapes::EdgeNormals[i]);
            return true;
        }
    }
#endif

    const Vector2 corners[4] = {{min.x, max.y}, {max.x, max.y}, {max.x, min.y}, {min.x, min.y}};
    float best = FLT_MAX;
    int bestCorner = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector2 v0 = corners[i], v1 = corners[(i + 1) % 4];
        const Vector2 edge = v1 - v0;
        const float s = Dot(c - v0, physics_shapes::EdgeNormals[i]);
        if (Dot(c - v0, edge) > 0.0f && Dot(c - v1, edge) < 0.0f && 0.0f <= s && s <= r) {
            physics_shapes::Record(contact, r - s, physics_shapes::EdgeNormals[i]);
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
        physics_shapes::Record(contact, r - distance, {away.x / distance, away.y / distance});
    }
    return true;
}
