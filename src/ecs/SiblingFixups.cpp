/*
 * Keeps raw pointers between components valid when one of them is about to move to another slot of
 * its array. The transform, rigidbody and material overloads overwrite the pointer cached by the
 * entity's other components. Bodies and colliders are also handed to the physics manager, if there
 * is one, as a pair of old and new addresses. The old address comes from looking the component up
 * by entity, so the calls must come while that lookup still gives the old slot.
 */
#include "ecs/SiblingFixups.h"

#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "gameplay/PhysicsManager.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Light.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Rigidbody.h"

namespace {

// Sets the cached member of the entity's T, when it has one.
template <class T, class Owner, class Value>
void Relink(Entity entity, Value* Owner::*member, Value* value) {
    // Owner is deduced apart from T, so the member may be declared in a base class of T.
    if (T* component = TryGetComponent<T>(entity)) component->*member = value;
}

} // namespace

void FixSiblingReferences(Entity moved, Component_Transform& newSlot) {
    // The children are read from the current slot because newSlot does not hold the component yet;
    // a listed child that names another parent keeps its pointer.
    if (const Component_Transform* current = TryGetComponent<Component_Transform>(moved))
        for (const Entity child : current->children)
            if (Component_Transform* c = TryGetComponent<Component_Transform>(child))
                if (c->parent == moved) c->parentTransform = &newSlot;
    Relink<Component_AABBCollider>(moved, &Component_AABBCollider::transform, &newSlot);
    Relink<Component_CircleCollider>(moved, &Component_CircleCollider::transform, &newSlot);
    Relink<Component_Rigidbody>(moved, &Component_Rigidbody::transform, &newSlot);
    Relink<Component_ModelRenderer>(moved, &Component_ModelRenderer::transform, &newSlot);
    Relink<Component_Light>(moved, &Component_Light::transform, &newSlot);
}

void FixSiblingReferences(Entity moved, Component_Rigidbody& newSlot) {
    newSlot.UnlinkColliders();
    if (PhysicsManager* physics = FindPhysicsManager())
        if (Component_Rigidbody* from = TryGetComponent<Component_Rigidbody>(moved)) physics->MoveRigidbody(from, &newSlot);
    Relink<Component_AABBCollider>(moved, &Component_AABBCollider::rigidbody, &newSlot);
    Relink<Component_CircleCollider>(moved, &Component_CircleCollider::rigidbody, &newSlot);
}

void FixSiblingReferences(Entity moved, Component_Material& newSlot) {
    Relink<Component_ModelRenderer>(moved, &Component_ModelRenderer::material, &newSlot);
}

void FixSiblingReferences(Entity moved, Component_CircleCollider& newSlot) {
    if (PhysicsManager* physics = FindPhysicsManager())
        if (Component_CircleCollider* from = TryGetComponent<Component_CircleCollider>(moved))
            physics->MoveCircleCollider(from, &newSlot);
}

void FixSiblingReferences(Entity moved, Component_AABBCollider& newSlot) {
    if (PhysicsManager* physics = FindPhysicsManager())
        if (Component_AABBCollider* from = TryGetComponent<Component_AABBCollider>(moved))
            physics->MoveAABBCollider(from, &newSlot);
}
