/*
 * Caches the owner's transform and keeps that pointer current when component storage moves.
 */
#include "scene/Component_Light.h"

#include "ecs/Component_Transform.h"
#include "scene/EntityTransform.h"

void Component_Light::SetEntity(Entity entity) {
    owner = entity;
    transform = &EntityTransform(entity);
}

void Component_Light::PushActive() {
    // Does nothing when there is no owning system.
    if (System_Base* system = OwningSystem()) system->SetActive(owner, true);
}

void Component_Light::SiblingMoved(const Component& from, Component& to) { FollowSibling(transform, from, to); }
