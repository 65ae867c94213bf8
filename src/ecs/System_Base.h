#pragma once
// Base of every engine system: a per-entity active bit and a handle to the TransformManager,
// with the virtual operations the game-state loop, the ECS and the components drive it through.
#include <bitset>
#include <memory>

#include "ecs/Entity.h"
#include "ecs/System.h"

class TransformManager;

class System_Base : public ECS::System {
public:
    System_Base() = default;
    virtual ~System_Base();
    System_Base(const System_Base&) = delete;
    System_Base& operator=(const System_Base&) = delete;

    // Base initialisation: takes the TransformManager handle and sets every active bit.
    virtual void Init();
    // Per-entity preparation (at play start, and when a component is copied onto an entity).
    virtual void OnEntityAdded(Entity entity);
    // A living entity that has a component of a type named in this system's accepted signatures is
    // about to be destroyed, by whatever path (DestroyEntity); its components still exist. Systems
    // that name entities in lists of their own drop it here (the other entities are not told).
    virtual void OnEntityDestroying(Entity entity);
    // Once per play frame.
    virtual void Update();
    // Once per fixed step.
    virtual void FixedUpdate();
    // Sets or clears the entity's own bit in this system; ids that are not living are ignored.
    virtual void SetActive(Entity entity, bool value);
    // The entity's bit here AND its active-in-hierarchy state; false for ids out of range.
    virtual bool IsActive(Entity entity) const;
    // RemoveEntity is removing the entity (alone or in a subtree): called after the removal
    // listener, before OnEntityDestroying, while the entity lives with its components.
    virtual void OnEntityRemoving(Entity entity);

protected:
    std::bitset<Limits::MaxEntities> activeBits_;
    TransformManager* transformManager_ = nullptr;
};
