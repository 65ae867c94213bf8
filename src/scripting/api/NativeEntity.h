#pragma once
// Entity ids and values from C# are untrusted: natives look components up through these checks, and
// a miss makes the native do nothing and answer its miss value.
#include <mono/metadata/object.h>

#include "core/Vector.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"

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

// The entity's transform, checked as above.
inline Component_Transform* FindTransform(Entity entity) { return FindForScript<Component_Transform>(entity); }

inline TransformManager& Transforms() { return *GetSystem<TransformManager>(); }

// A C# bool: natives read only the low byte of the argument.
inline bool IsTrue(MonoBoolean value) { return (value & 0xFF) != 0; }
