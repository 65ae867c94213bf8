#pragma once
// Static box colliders in the ECS that block the cells of a grid map.
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "scene/Component_AABBCollider.h"
#include "support/GridMaps.h"

namespace GridMaps {

// An entity with a static box collider of the half extents centred there: its transform stands at
// the centre, scaled to the box's size.
inline Entity AddBoxCollider(Vector2 centre, Vector2 half) {
    const Entity e = CreateEntity();
    Component_Transform& t = AddComponent<Component_Transform>(e);
    t.position = {centre.x, centre.y, 0.0f};
    t.scale = {2.0f * half.x, 2.0f * half.y, 1.0f};
    t.dirty = true;
    AddComponent<Component_AABBCollider>(e);
    return e;
}

// One box collider per horizontal run of blocked cells of the map (cells of size 1 from the
// origin), inset by `inset` on every side so that it stays clear of its neighbours' probes.
inline void AddRunColliders(const GridMap& map, float inset) {
    for (std::size_t y = 0; y < map.height; ++y)
        for (std::size_t x = 0; x < map.width;) {
            if (!map.blocked[x + map.width * y]) {
                ++x;
                continue;
            }
            std::size_t end = x;
            while (end < map.width && map.blocked[end + map.width * y]) ++end;
            const float cells = static_cast<float>(end - x);
            AddBoxCollider({static_cast<float>(x) + cells * 0.5f, static_cast<float>(y) + 0.5f},
                           {cells * 0.5f - inset, 0.5f - inset});
            x = end;
        }
}

} // namespace GridMaps
