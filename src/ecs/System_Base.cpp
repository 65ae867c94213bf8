/*
 * Supplies the default behaviour of a system: hooks that do nothing, and an active test that needs
 * both the entity's bit here and its state in the TransformManager. Until Init has fetched that
 * manager, IsActive answers false.
 */
#include "ecs/System_Base.h"

#include "ecs/ECS.h"
#include "ecs/TransformManager.h"

System_Base::~System_Base() = default;

void System_Base::Init() {
    transformManager_ = GetSystem<TransformManager>();
    activeBits_.set();
}

void System_Base::OnEntityAdded(Entity) {}

void System_Base::OnEntityDestroying(Entity) {}

void System_Base::Update() {}

void System_Base::OnEntityRemoving(Entity) {}

void System_Base::FixedUpdate() {}

void System_Base::SetActive(Entity entity, bool value) {
    if (IsLivingEntity(entity)) activeBits_[entity] = value;
}

bool System_Base::IsActive(Entity entity) const {
    return InEntityRange(entity) && activeBits_[entity] && transformManager_ && transformManager_->IsActive(entity);
}
