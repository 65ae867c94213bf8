// The natives of the C# class Template: the entity's lifetime (destroying it, spawning prefabs), its
// sprite animator, and its rigid body and colliders. Each checks the entity (in range, living, with
// the component); a miss does nothing and answers NoEntity, "", the zero vector, false or 0. Vectors
// arrive by reference; a null reference or a non-finite value changes nothing.
#include <cmath>
#include <cstdint>

#include <mono/metadata/object.h>

#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/EntityRef.h"
#include "ecs/TransformManager.h"
#include "engine/AssetRoots.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_Animator.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Rigidbody.h"
#include "scene/Maps.h"
#include "scene/PrefabInstantiation.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeEntity.h"
#include "scripting/api/NativeRegistration.h"
#include "scripting/mono/ScriptString.h"

namespace {

// Queues a living entity for removal after the frame's system updates; requests for an entity
// already queued stand twice and are skipped when the queue is flushed.
void Internal_Destroy(Entity entity) {
    if (IsLivingEntity(entity)) EntitiesToDestroy.push_back(entity);
}

// Spawning instantiates a game prefab with its scripts started; NoEntity when no prefab has the
// name (path relative to "Game Assets" without ".pfb") or id, or its tree does not fit. A map reload
// its scripts asked for meanwhile runs before the call returns; the spawned tree is then gone and
// the answer is NoEntity.
Entity SpawnPrefab(const Corvath::AssetPointer<Prefab>& prefab) {
    const Entity root = Instantiate(prefab, true);
    if (root == NoEntity) return NoEntity;
    const EntityRef spawned = EntityRef::To(root);
    RunDeferredMapReload();
    return spawned.IsLiving() ? root : NoEntity;
}

// With a parent: the parent must be NoEntity (the root stays unparented) or a living entity with a
// transform, else nothing is spawned. The root goes under the parent with its local values kept and
// is placed at (0, 0, 0.001).
template <class PrefabKey>
Entity SpawnUnder(const PrefabKey& key, Entity parent) {
    if (parent != NoEntity && !FindTransform(parent)) return NoEntity;
    const Entity root = SpawnPrefab(Corvath::AssetPointer<Prefab>(key));
    Component_Transform* t = FindTransform(root);
    if (!t) return NoEntity;
    Transforms().SetParent(*t, parent);
    t = FindTransform(root);
    t->position = Vector3{0.0f, 0.0f, 0.001f};
    Transforms().MarkDirty(*t);
    return root;
}

std::string PrefabName(MonoString* name) { return FromMonoString(name) + ".pfb"; }

Entity Internal_EntitySpawnPrefab(MonoString* name) {
    return SpawnPrefab(Corvath::AssetPointer<Prefab>(PrefabName(name)));
}
Entity Internal_EntitySpawnPrefabSetParent(MonoString* name, Entity parent) { return SpawnUnder(PrefabName(name), parent); }
Entity Internal_EntitySpawnPrefab_Asset(std::uint64_t id) {
    return SpawnPrefab(Corvath::AssetPointer<Prefab>(id));
}
Entity Internal_EntitySpawnPrefabSetParent_Asset(std::uint64_t id, Entity parent) { return SpawnUnder(id, parent); }

// An existing parameter of the entity's animator takes the value; other names change nothing.
void Internal_AnimatorSetValue(Entity entity, MonoString* name, MonoBoolean value) {
    if (Component_Animator* animator = FindForScript<Component_Animator>(entity))
        animator->runtime.SetParameter(FromMonoString(name), (value & 0xFF) != 0);
}

// The current clip plays again from its first frame at the next animator update.
void Internal_AnimatorRestartAnimation(Entity entity) {
    if (Component_Animator* animator = FindForScript<Component_Animator>(entity)) animator->runtime.RestartClip();
}

// The diagram's name of the current state; "" without a running diagram, a current state or a name.
MonoString* Internal_AnimatorGetCurrentStateName(Entity entity) {
    const Component_Animator* animator = FindForScript<Component_Animator>(entity);
    const AnimationDiagram* diagram = animator ? animator->RunningDiagram() : nullptr;
    if (!diagram || !animator->runtime.currentState) return ToMonoString(EmptyScriptString);
    return ToMonoString(diagram->GetStateName(animator->runtime.currentState->id));
}

// Anchor `index` of the renderer's current sprite as (x, y, angle): entry index * spriteCount +
// spriteIndex of its sheet's anchors. The zero vector without a loaded sheet, for an index at or
// above the anchor count, or for a sprite index outside the sheet.
Vector3 Internal_AnimatorGetAnchor(Entity entity, std::uint32_t index) {
    const Component_ModelRenderer* renderer = FindForScript<Component_ModelRenderer>(entity);
    const Texture* sheet = renderer ? renderer->texture.GetAsset() : nullptr;
    if (!sheet) return Vector3Zero;
    const AnchorTable& table = sheet->anchors;
    if (index >= table.anchorCount || renderer->spriteIndex >= table.spriteCount) return Vector3Zero;
    const std::uint64_t entry = std::uint64_t{index} * table.spriteCount + renderer->spriteIndex;
    if (entry >= table.anchors.size()) return Vector3Zero;
    const Anchor& anchor = table.anchors[entry];
    return Vector3{anchor.x, anchor.y, anchor.angle};
}

Component_Rigidbody* Body(Entity entity) { return FindForScript<Component_Rigidbody>(entity); }

// The collider the trigger calls act on: the box when the entity has one, else its circle.
Component_Collider* TriggerCollider(Entity entity) {
    if (Component_AABBCollider* box = FindForScript<Component_AABBCollider>(entity)) return box;
    return FindForScript<Component_CircleCollider>(entity);
}

void Internal_PhysicsSetRigidBodyVelocity(Entity entity, const Vector2* velocity) {
    Component_Rigidbody* body = Body(entity);
    if (body && Usable(velocity)) body->velocity = *velocity;
}

Vector2 Internal_PhysicsGetRigidBodyVelocity(Entity entity) {
    const Component_Rigidbody* body = Body(entity);
    return body ? body->velocity : Vector2Zero;
}

void Internal_PhysicsSetIsTrigger(Entity entity, MonoBoolean value) {
    if (Component_Collider* collider = TriggerCollider(entity)) collider->isTrigger = IsTrue(value);
}

MonoBoolean Internal_PhysicsGetIsTrigger(Entity entity) {
    const Component_Collider* collider = TriggerCollider(entity);
    return collider && collider->isTrigger;
}

void Internal_PhysicsAddForce(Entity entity, const Vector2* force) {
    Component_Rigidbody* body = Body(entity);
    if (!body || !Usable(force)) return;
    body->force.x += force->x;
    body->force.y += force->y;
}

void Internal_PhysicsSetRadiusComponentCircleCollider(Entity entity, float radius) {
    Component_CircleCollider* circle = FindForScript<Component_CircleCollider>(entity);
    if (circle && std::isfinite(radius)) circle->radius = radius;
}

float Internal_PhysicsGetRadiusComponentCircleCollider(Entity entity) {
    const Component_CircleCollider* circle = FindForScript<Component_CircleCollider>(entity);
    return circle ? circle->radius : 0.0f;
}

void Internal_PhysicsSetDragFactor(Entity entity, float drag) {
    Component_Rigidbody* body = Body(entity);
    if (body && std::isfinite(drag)) body->invDragFactor = 1.0f - drag;
}

} // namespace

void RegisterTemplateCalls() {
    WithScriptClass("Template", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_Destroy);
        ENGINE_NATIVE(c, Internal_AnimatorSetValue);
        ENGINE_NATIVE(c, Internal_AnimatorRestartAnimation);
        ENGINE_NATIVE(c, Internal_AnimatorGetCurrentStateName);
        ENGINE_NATIVE(c, Internal_AnimatorGetAnchor);
        ENGINE_NATIVE(c, Internal_PhysicsSetRigidBodyVelocity);
        ENGINE_NATIVE(c, Internal_PhysicsGetRigidBodyVelocity);
        ENGINE_NATIVE(c, Internal_PhysicsSetIsTrigger);
        ENGINE_NATIVE(c, Internal_PhysicsGetIsTrigger);
        ENGINE_NATIVE(c, Internal_PhysicsAddForce);
        ENGINE_NATIVE(c, Internal_PhysicsSetRadiusComponentCircleCollider);
        ENGINE_NATIVE(c, Internal_PhysicsGetRadiusComponentCircleCollider);
        ENGINE_NATIVE(c, Internal_PhysicsSetDragFactor);
        ENGINE_NATIVE(c, Internal_EntitySpawnPrefab);
        ENGINE_NATIVE(c, Internal_EntitySpawnPrefabSetParent);
        ENGINE_NATIVE(c, Internal_EntitySpawnPrefab_Asset);
        ENGINE_NATIVE(c, Internal_EntitySpawnPrefabSetParent_Asset);
    });
}
