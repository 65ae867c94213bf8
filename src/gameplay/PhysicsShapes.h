#pragma once
// The narrow-phase tests between circle and box colliders, on the world centres and bounds the
// step last computed. Each answers whether the shapes overlap; when asked (contact not null) and
// they overlap, it also gives the penetration depth and the normal pointing from the second
// collider's body towards the first's (the contact's B towards A).
#include "core/Vector.h"

class Component_AABBCollider;
class Component_CircleCollider;

struct ShapeContact {
    float penetration = 0.0f;
    Vector2 normal;
};

// The shapes as the tests read them: a circle by world centre and radius, a box by world centre,
// half extents and corners (min = centre - half extents, max = centre + half extents).
struct CircleShape {
    Vector2 centre;
    float radius = 0.0f;
};
struct BoxShape {
    Vector2 centre;
    float halfWidth = 0.0f, halfHeight = 0.0f;
    Vector2 min, max;
};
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

// The same tests on plain shapes.
bool CircleVsCircle(const CircleShape& a, const CircleShape& b, ShapeContact* contact);
bool BoxVsBox(const BoxShape& a, const BoxShape& b, ShapeContact* contact);
bool CircleVsBox(const BoxShape& box, const CircleShape& circle, ShapeContact* contact);

// Vector helpers of the physics code.
inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
inline float LengthSquared(Vector2 a) { return a.x * a.x + a.y * a.y; }
