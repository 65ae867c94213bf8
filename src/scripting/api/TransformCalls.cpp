// The natives of the C# class Transform: the entity's local and world position, rotation and scale,
// its active state, parent, name and descendants. Each checks the entity (in range, living, with a
// transform); a miss does nothing and answers the zero vector, false, NoEntity or "". Non-finite
// vectors are refused like a miss.
#include <mono/metadata/object.h>

#include "ecs/Component_Transform.h"
#include "ecs/TransformManager.h"
#include "scene/EntityTransform.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeEntity.h"
#include "scripting/api/NativeRegistration.h"
#include "scripting/mono/ScriptString.h"

namespace {

// Getters: the value read from the entity's transform, or the zero vector.
template <Vector3 (*Read)(Component_Transform&)>
Vector3 GetVector(Entity entity) {
    // The component is looked up anew on each call and not kept, so an entity destroyed between
    // two calls gives the miss value instead of a stale pointer.
    Component_Transform* t = FindTransform(entity);
    return t ? Read(*t) : Vector3Zero;
}

// Setters: the value written to the entity's transform (which marks it dirty).
template <void (*Write)(Component_Transform&, const Vector3&)>
void SetVector(Entity entity, const Vector3* value) {
    Component_Transform* t = FindTransform(entity);
    // All checks come before the write, so a refused call leaves both the value and the dirty
    // state as they were.
    if (!t || !value || !IsFinite(*value)) return;
    Write(*t, *value);
}

// These readers give fields and manager calls the one signature that GetVector takes as its
// template argument; the reference is non-const because that signature asks for it.
Vector3 LocalPosition(Component_Transform& t) { return t.position; }
Vector3 LocalRotation(Component_Transform& t) { return t.rotation; }
Vector3 LocalScale(Component_Transform& t) { return t.scale; }
// WorldPosition takes a pointer, hence this adapter; WorldScale needs none and is passed to
// GetVector directly.
Vector3 GlobalPosition(Component_Transform& t) { return WorldPosition(&t); }
Vector3 GlobalRotation(Component_Transform& t) { return Transforms().GetGlobalRotation(t); }

// Storing the field does not tell the transform manager of the change, so each local writer stores
// first and then marks the transform dirty. A new writer that sets a field directly has to do the
// same.
void WriteLocalPosition(Component_Transform& t, const Vector3& v) {
    t.position = v;
    Transforms().MarkDirty(t);
}
void WriteLocalRotation(Component_Transform& t, const Vector3& v) {
    t.rotation = v;
    Transforms().MarkDirty(t);
}
void WriteLocalScale(Component_Transform& t, const Vector3& v) {
    t.scale = v;
    Transforms().MarkDirty(t);
}
// World position and rotation are left to the manager's own setters, while world scale is worked
// out below.
void WriteGlobalPosition(Component_Transform& t, const Vector3& v) { Transforms().SetGlobalPosition(t, v); }
void WriteGlobalRotation(Component_Transform& t, const Vector3& v) { Transforms().SetGlobalRotation(t, v); }
void WriteGlobalScale(Component_Transform& t, const Vector3& v) {
    if (t.parentTransform) {
        // Solves world = parent * local for each axis. A wanted world scale of (6, 4, 1) under a
        // parent whose world scale is (2, 2, 1) stores the local scale (3, 2, 1).
        const Vector3 parent = Transforms().GetGlobalScale(*t.parentTransform);
        t.scale = {v.x / parent.x, v.y / parent.y, v.z / parent.z};
    } else {
        // Without a parent the local scale is the world scale.
        t.scale = v;
    }
    // Both branches write the field directly, so the mark is needed for either.
    Transforms().MarkDirty(t);
}

void Internal_TransformSetActive(Entity entity, MonoBoolean active) {
    // The transform is looked up only as a check, because SetActive works on the entity id. Only
    // the low byte of the flag counts: 0x100 is false, 0x101 is true.
    if (FindTransform(entity)) Transforms().SetActive(entity, (active & 0xFF) != 0);
}

// The check comes first and short-circuits, so the manager is not asked about an entity that fails
// it.
MonoBoolean Internal_TransformGetActive(Entity entity) { return FindTransform(entity) && Transforms().IsActive(entity); }

void Internal_TransformSetParent(Entity entity, Entity parent, MonoBoolean keepWorld) {
    Component_Transform* t = FindTransform(entity);
    if (!t) return;
    // NoEntity is a valid parent and detaches the entity. Any other id without a living transform
    // ends the call, which leaves the present parent in place instead of detaching by accident.
    if (parent != NoEntity && !FindTransform(parent)) return;
    // With the flag set the manager's keep-world variant is used; otherwise the plain SetParent,
    // as when a prefab is spawned under a parent.
    if (keepWorld & 0xFF)
        Transforms().SetParentKeepWorld(*t, parent);
    else
        Transforms().SetParent(*t, parent);
}

Entity Internal_TransformGetParent(Entity entity) {
    const Component_Transform* t = FindTransform(entity);
    // NoEntity can mean either a missing transform or an entity that has no parent; the caller
    // cannot tell the two apart.
    return t ? t->parent : NoEntity;
}

MonoBoolean Internal_TransformCheckName(Entity entity, MonoString* name) {
    const Component_Transform* t = FindTransform(entity);
    // A missing transform answers false before the name is converted, so it matches no name at
    // all.
    return t && t->name == FromMonoString(name);
}

MonoString* Internal_TransformGetName(Entity entity) {
    const Component_Transform* t = FindTransform(entity);
    return ToMonoString(t ? t->name : EmptyScriptString);
}

MonoString* Internal_TransformGetAllChildrenStr(Entity entity) {
    const Component_Transform* t = FindTransform(entity);
    return ToMonoString(t ? Transforms().GetAllChildrenStr(*t) : EmptyScriptString);
}

// The vector getters and setters under their C# names.
constexpr auto Internal_TransformGetLocalPosition = GetVector<LocalPosition>;
// Each constant is a pointer to one template instance, with the reader or writer fixed at compile
// time. A getter and its setter must be given functions for the same property, as the compiler
// accepts any function of the right signature.
constexpr auto Internal_TransformGetLocalRotation = GetVector<LocalRotation>;
constexpr auto Internal_TransformGetLocalScale = GetVector<LocalScale>;
constexpr auto Internal_TransformSetLocalPosition = SetVector<WriteLocalPosition>;
constexpr auto Internal_TransformSetLocalRotation = SetVector<WriteLocalRotation>;
constexpr auto Internal_TransformSetLocalScale = SetVector<WriteLocalScale>;
constexpr auto Internal_TransformGetGlobalPosition = GetVector<GlobalPosition>;
constexpr auto Internal_TransformGetGlobalRotation = GetVector<GlobalRotation>;
constexpr auto Internal_TransformGetGlobalScale = GetVector<WorldScale>;
constexpr auto Internal_TransformSetGlobalPosition = SetVector<WriteGlobalPosition>;
constexpr auto Internal_TransformSetGlobalRotation = SetVector<WriteGlobalRotation>;
constexpr auto Internal_TransformSetGlobalScale = SetVector<WriteGlobalScale>;

// A native added above has to be listed here as well, or it is not registered for the C# class.
void RegisterTransformClass(const Kestrune::MonoClass& c) {
    ENGINE_NATIVE(c, Internal_TransformGetLocalPosition);
    ENGINE_NATIVE(c, Internal_TransformGetLocalRotation);
    ENGINE_NATIVE(c, Internal_TransformGetLocalScale);
    ENGINE_NATIVE(c, Internal_TransformSetLocalPosition);
    ENGINE_NATIVE(c, Internal_TransformSetLocalRotation);
    ENGINE_NATIVE(c, Internal_TransformSetLocalScale);
    ENGINE_NATIVE(c, Internal_TransformGetGlobalPosition);
    ENGINE_NATIVE(c, Internal_TransformGetGlobalRotation);
    ENGINE_NATIVE(c, Internal_TransformGetGlobalScale);
    ENGINE_NATIVE(c, Internal_TransformSetGlobalPosition);
    ENGINE_NATIVE(c, Internal_TransformSetGlobalRotation);
    ENGINE_NATIVE(c, Internal_TransformSetGlobalScale);
    ENGINE_NATIVE(c, Internal_TransformSetActive);
    ENGINE_NATIVE(c, Internal_TransformGetActive);
    ENGINE_NATIVE(c, Internal_TransformSetParent);
    ENGINE_NATIVE(c, Internal_TransformGetParent);
    ENGINE_NATIVE(c, Internal_TransformCheckName);
    ENGINE_NATIVE(c, Internal_TransformGetName);
    ENGINE_NATIVE(c, Internal_TransformGetAllChildrenStr);
}

} // namespace

void RegisterTransformCalls() { WithScriptClass("Transform", RegisterTransformClass); }
