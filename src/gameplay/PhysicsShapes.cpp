#include "gameplay/PhysicsShapes.h"

#include <cfloat>
#include <cmath>

#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"

namespace {

// Centres closer than this (squared) count as coincident: the contact pushes along +y.
constexpr float CoincidentSquared = 0.0001f;

// The box's edge normals N0..N3: top, right, bottom, left.
constexpr Vector2 EdgeNormals[4] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {-1.0f, 0.0f}};

void Record(ShapeContact* contact, float penetration, Vector2 normal) {
    if (contact) *contact = ShapeContact{penetration, normal};
}

} // namespace

CircleShape ShapeOf(const Component_CircleCollider& circle) { return {circle.centre, circle.radius}; }
BoxShape ShapeOf(const Component_AABBCollider& box) { return {box.centre, box.halfWidth, box.halfHeight, box.min, box.max}; }

bool CircleVsCircle(const CircleShape& a, const CircleShape& b, ShapeContact* contact) {
    const Vector2 d = b.centre - a.centre;
    const float radii = a.radius + b.radius;
    const float distanceSquared = LengthSquared(d);
    if (!(radii * radii > distanceSquared)) return false;
    if (contact) {
        if (distanceSquared < CoincidentSquared) {
            Record(contact, radii, {0.0f, 1.0f});
        } else {
            const float distance = std::sqrt(distanceSquared);
            Record(contact, radii - distance, {-d.x / distance, -d.y / distance});
        }
    }
    return true;
}

bool BoxVsBox(const BoxShape& a, const BoxShape& b, ShapeContact* contact) {
    const Vector2 d = b.centre - a.centre;
    const float ox = std::fabs(d.x) - a.halfWidth - b.halfWidth;
    const float oy = std::fabs(d.y) - a.halfHeight - b.halfHeight;
    if (!(ox <= 0.0f && oy <= 0.0f)) return false;
    if (contact) {
        if (std::fabs(oy) > std::fabs(ox))
            Record(contact, std::fabs(ox), {d.x < 0.0f ? 1.0f : -1.0f, 0.0f});
        else
            Record(contact, std::fabs(oy), {0.0f, d.y < 0.0f ? 1.0f : -1.0f});
    }
    return true;
}

bool CircleVsBox(const BoxShape& box, const CircleShape& circle, ShapeContact* contact) {
    const Vector2 c = circle.centre;
    const float r = circle.radius;
    const Vector2 min = box.min, max = box.max;
    if (min.x <= c.x && c.x <= max.x && min.y <= c.y && c.y <= max.y) {
        const float distances[4] = {max.y - c.y, max.x - c.x, c.y - min.y, c.x - min.x};
        int k = 0;
        for (int i = 1; i < 4; ++i)
            if (distances[i] < distances[k]) k = i;
        Record(contact, distances[k] + r, EdgeNormals[k]);
        return true;
    }
    const float reach = std::sqrt(box.halfWidth * box.halfWidth + box.halfHeight * box.halfHeight) + r;
    if (LengthSquared(c - box.centre) > reach * reach) return false;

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
        if (distanceSquared < best) {
            best = distanceSquared;
            bestCorner = i;
        }
    }
    if (!(r * r > best)) return false;
    if (contact) {
        const float distance = std::sqrt(best);
        const Vector2 away = c - corners[bestCorner];
        Record(contact, r - distance, {away.x / distance, away.y / distance});
    }
    return true;
}

bool CircleVsCircle(const Component_CircleCollider& a, const Component_CircleCollider& b, ShapeContact* contact) {
    return CircleVsCircle(ShapeOf(a), ShapeOf(b), contact);
}

bool BoxVsBox(const Component_AABBCollider& a, const Component_AABBCollider& b, ShapeContact* contact) {
    return BoxVsBox(ShapeOf(a), ShapeOf(b), contact);
}

bool CircleVsBox(const Component_AABBCollider& box, const Component_CircleCollider& circle, ShapeContact* contact) {
    return CircleVsBox(ShapeOf(box), ShapeOf(circle), contact);
}
