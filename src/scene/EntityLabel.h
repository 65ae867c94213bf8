#pragma once
// How messages name a living entity: its id, its name and the prefab it came from.
#include <string>

#include "ecs/Entity.h"

// "entity 12 \"Spark\" of prefab Maps/Meadow.pfb": the id, the transform's name (quoted for the
// log) and EntityPrefab; the parts that are missing are left out ("entity 12" for an entity
// without a transform).
std::string EntityLabel(Entity entity);

// The path of the nearest instantiated prefab root at or above the entity, or else of the prefab
// being instantiated (a tree records its prefab once built); empty when there is none.
std::string EntityPrefab(Entity entity);
