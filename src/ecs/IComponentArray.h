#pragma once
#include "ecs/Entity.h"

class Component;

namespace ECS {

// The type-independent face of a component array, through which entity destruction reaches
// every array.
class IComponentArray {
public:
    virtual ~IComponentArray() = default;
    // Removes the entity's component if the array holds one; otherwise nothing.
    virtual void OnEntityDestroyed(Entity entity) = 0;
    // A sibling of the entity's component here moved from `from` to `to`: a type that caches
    // pointers to its siblings re-points them (see ComponentArray.h); otherwise nothing.
    virtual void SiblingMoved(Entity entity, const Component& from, Component& to) = 0;
};

} // namespace ECS
