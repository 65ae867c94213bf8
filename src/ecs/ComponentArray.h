#pragma once
// Packed storage of one component type: Limits::MaxEntities components built once, with the
// entity-to-slot and slot-to-entity maps. Slots 0..Size()-1 hold the live components.
//
// A reference to a component stays valid until the next removal from the same array; the removal
// moves the last live component into the hole and resets the vacated slot with Detach. Before the
// move, the references to the moving component are re-pointed by what its type and the types of
// its siblings declare, each optional:
//  - void SlotMoving(T& newSlot): called on the moving component with the slot it is about to
//    occupy (a transform re-points its children's parent links);
//  - void SiblingMoved(const Component& from, Component& to): a type that caches pointers to
//    sibling components of its entity re-points those equal to `from`. It also declares
//    static bool CachesSiblingOf(ECS::TypeKey): whether it caches components of that type; the
//    ComponentManager lists its array to the arrays of those types only (SetSiblingCaches).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "ecs/IComponentArray.h"
#include "ecs/TypeKey.h"

namespace ECS {

template <class T, class = void>
struct HasSlotMoving : std::false_type {};
template <class T>
struct HasSlotMoving<T, std::void_t<decltype(std::declval<T&>().SlotMoving(std::declval<T&>()))>> : std::true_type {};

template <class T, class = void>
struct CachesSiblings : std::false_type {};
template <class T>
struct CachesSiblings<T, std::void_t<decltype(std::declval<T&>().SiblingMoved(std::declval<const Component&>(),
                                                                              std::declval<Component&>()))>>
    : std::true_type {};

template <class T, class = void>
struct NamesCachedSiblings : std::false_type {};
template <class T>
struct NamesCachedSiblings<T, std::void_t<decltype(T::CachesSiblingOf(std::declval<TypeKey>()))>> : std::true_type {};

template <class T>
class ComponentArray final : public IComponentArray {
    static constexpr std::uint32_t NoSlot = Limits::MaxEntities;

public:
    ComponentArray() : components_(new T[Limits::MaxEntities]) {
        entityToIndex_.fill(NoSlot);
        indexToEntity_.fill(NoEntity);
    }
    ComponentArray(const ComponentArray&) = delete;
    ComponentArray& operator=(const ComponentArray&) = delete;

    // Gives the entity the next free slot and attaches that slot's component to it (SetEntity runs
    // after the maps name the entity). The entity must be in range and hold no component here.
    T& Insert(Entity entity) {
        if (!InEntityRange(entity) || entityToIndex_[entity] != NoSlot || size_ == Limits::MaxEntities)
            AssertFail("Cannot add " + std::string(T::TypeNameValue) + " to entity " + std::to_string(entity));
        const std::uint32_t index = size_;
        entityToIndex_[entity] = index;
        indexToEntity_[index] = entity;
        T& component = components_[index];
        // Every slot holds a T exactly: the calls need no virtual dispatch.
        component.T::SetEntity(entity);
        ++size_;
        return component;
    }

    // The entity's component, or null when it has none (or the id is out of range).
    T* Find(Entity entity) {
        if (!InEntityRange(entity) || entityToIndex_[entity] == NoSlot) return nullptr;
        return &components_[entityToIndex_[entity]];
    }

    // The entity's component; an entity without one is a fatal error.
    T& Get(Entity entity) {
        if (T* component = Find(entity)) return *component;
        AssertFail("Entity " + std::to_string(entity) + " has no " + std::string(T::TypeNameValue));
    }

    bool Has(Entity entity) const { return InEntityRange(entity) && entityToIndex_[entity] != NoSlot; }

    void OnEntityDestroyed(Entity entity) override { Remove(entity); }

    void SiblingMoved(Entity entity, const Component& from, Component& to) override {
        if constexpr (CachesSiblings<T>::value)
            if (T* component = Find(entity)) component->SiblingMoved(from, to);
    }

    // The arrays whose types cache pointers to this array's type, told of every move this array
    // makes (the list is the manager's and outlives the array); none by default.
    void SetSiblingCaches(const std::vector<IComponentArray*>* caches) { siblingCaches_ = caches; }

    // Removes the entity's component: the last live component moves into its slot, and the
    // vacated last slot is detached. Nothing for an entity without a component here.
    void Remove(Entity entity) {
        if (!Has(entity)) return;
        const std::uint32_t removed = entityToIndex_[entity];
        const std::uint32_t last = --size_;
        const Entity moved = indexToEntity_[last];
        if (removed != last) {
            T& from = components_[last];
            T& to = components_[removed];
            if constexpr (HasSlotMoving<T>::value) from.SlotMoving(to);
            if (siblingCaches_)
                for (IComponentArray* holders : *siblingCaches_) holders->SiblingMoved(moved, from, to);
            to = std::move(from);
        }
        entityToIndex_[moved] = removed;
        indexToEntity_[removed] = moved;
        entityToIndex_[entity] = NoSlot;
        indexToEntity_[last] = NoEntity;
        components_[last].T::Detach();
    }

    std::uint32_t Size() const { return size_; }
    // Slot i; live for i < Size().
    T& Slot(std::uint32_t i) { return components_[i]; }
    // The entity owning live slot i, or NoEntity.
    Entity EntityAt(std::uint32_t i) const { return i < size_ ? indexToEntity_[i] : NoEntity; }

private:
    std::unique_ptr<T[]> components_;
    std::array<std::uint32_t, Limits::MaxEntities> entityToIndex_;
    std::array<Entity, Limits::MaxEntities> indexToEntity_;
    std::uint32_t size_ = 0;
    const std::vector<IComponentArray*>* siblingCaches_ = nullptr;
};

} // namespace ECS
