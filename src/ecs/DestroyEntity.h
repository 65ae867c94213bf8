#pragma once
// Destruction of one entity, internal to ecs/: everything else removes entities through
// RemoveEntity (ecs/ECS.h), which tells the script side and the systems first and takes the subtree.
#include "ecs/Entity.h"

// Destroys one living entity: the OnEntityDestroying of every system whose accepted signatures name
// one of its component types, then signature cleared, id to the back of the free queue, components
// released, erased from every system and from LivingEntities (the others keep their order), and
// every request for it dropped from EntitiesToDestroy. Returns false, changing nothing, for an id
// that is not living. It does not take the subtree.
bool DestroyEntity(Entity entity);
