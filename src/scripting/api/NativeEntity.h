#pragma once
// Entity ids and values from C# are untrusted: natives look components up through these checks, and
// a miss makes the native do nothing and answer its miss value.
#include "core/Vector.h"
#include "ecs/ECS.h"

// A vector passed by reference from C#: present and finite.
template <class V>
bool Usable(const V* v) {
    return v != nullptr && IsFinite(*v);
}

// The entity's T when the id is in range, living and has one; null otherwise (also before the ECS
// exists).
template <class T>
T* FindForScript(Entity entity) {
    if (!gComponentManager || !IsLivingEntity(entity)) return nullptr;
    return TryGetComponent<T>(entity);
}
