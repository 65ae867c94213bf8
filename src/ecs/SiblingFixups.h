#pragma once
// The sibling references a component array re-points when it moves a component from its last
// live slot into a hole: each is called before the move, with the moved entity and the slot the
// component is about to occupy, and sets every cached reference to that component held by the
// entity's other components (and, for transforms, by its children) to the new slot.
#include "ecs/Entity.h"

class Component;
class Component_Transform;
class Component_Material;

// Children's parent transform; the transform cached by the model renderer and the light.
void FixSiblingReferences(Entity moved, Component_Transform& newSlot);
// The material list cached by the model renderer.
void FixSiblingReferences(Entity moved, Component_Material& newSlot);
// Every other type is referred to by no sibling (physics names its bodies and colliders by entity).
inline void FixSiblingReferences(Entity, Component&) {}
