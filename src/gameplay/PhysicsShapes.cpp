/*
 * Lets the shape tests be called on collider components, by copying each into a plain shape and
 * passing it to the overload in the header that does the work.
 */
#include "gameplay/PhysicsShapes.h"

#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"

CircleShape ShapeOf(const Component_CircleCollider& circle) { return {circle.centre, circle.radius}; }
BoxShape ShapeOf(const Component_AABBCollider& box) {
    // The corners are copied as stored, not derived from the centre, while the half diagonal is
    // worked out per call: half extents 3 and 4 give 5.
    return {box.centre, box.halfWidth, box.halfHeight, box.min, box.max, HalfDiagonal(box.halfWidth, box.halfHeight)};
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
