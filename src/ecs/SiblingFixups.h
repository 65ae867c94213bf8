#pragma once
// The sibling references a component array re-points when it moves a component from its last
// live slot into a hole: each is called before the move, with the moved entity and the slot the
// component is about to occupy, and sets every cached reference to that component held by the
// entity's other components (and, for transforms, by its children) to the new slot.
#include "ecs/Entity.h"

class Component;
class Component_Transform;
class Component_Rigidbody;
class Component_Material;
class Component_CircleCollider;
class Component_AABBCollider;

// Children's parent transform; the transform cached by the colliders, the rigid body, the model
// renderer and the light.
void FixSiblingReferences(Entity moved, Component_Transform& newSlot);
// The rigid body cached by both colliders; PhysicsManager's body list (the body in the hole leaves
// it, the moved body's entry follows it).
void FixSiblingReferences(Entity moved, Component_Rigidbody& newSlot);
// PhysicsManager's collider lists and the partner sets: the collider in the hole leaves them, the
// moved collider's entries follow it.
void FixSiblingReferences(Entity moved, Component_CircleCollider& newSlot);
void FixSiblingReferences(Entity moved, Component_AABBCollider& newSlot);
// The material list cached by the model renderer.
void FixSiblingReferences(Entity moved, Component_Material& newSlot);
// Every other type is referred to by no sibling.
inline void FixSiblingReferences(Entity, Component&) {}
