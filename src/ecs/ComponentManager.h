#pragma once
// Owner of component storage: gives each component type its id and keeps one ComponentArray per
// type. Component_Transform is always type 0; the others take 1, 2, ... in registration order, up to
// Limits::MaxComponentTypes types (one signature bit each).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/Log.h"
#include "ecs/ComponentArray.h"
#include "ecs/Entity.h"
#include "ecs/TypeKey.h"

class Component_Transform;

class ComponentManager {
public:
    // Gives T its id and builds its array of Limits::MaxEntities components.
    template <class T>
    void RegisterComponent() {
        const ECS::TypeKey key = ECS::KeyOf<T>();
        if (FindType(key) != NoType) AssertFail("Component type registered twice: " + std::string(T::TypeNameValue));
        ComponentType id;
        if constexpr (std::is_same_v<T, Component_Transform>) {
            id = 0;
        } else {
            if (nextComponentType_ >= Limits::MaxComponentTypes)
                AssertFail("Too many component types: " + std::string(T::TypeNameValue));
            id = nextComponentType_++;
        }
        typeKeys_[id] = key;
        auto array = std::make_shared<ECS::ComponentArray<T>>();
        array->SetSiblingCaches(&cachesOf_[id]);
        // The arrays of types that cache this one hear of its moves; a caching type's array hears
        // of the moves of the types it caches, whichever was registered first.
        for (const Holder& holder : holders_)
            if (holder.caches(key)) cachesOf_[id].push_back(holder.array);
        if constexpr (ECS::CachesSiblings<T>::value) {
            static_assert(ECS::NamesCachedSiblings<T>::value, "a type with SiblingMoved declares CachesSiblingOf");
            holders_.push_back({array.get(), &T::CachesSiblingOf});
            for (std::size_t other = 0; other < typeKeys_.size(); ++other)
                if (arrays_[other] && T::CachesSiblingOf(typeKeys_[other])) cachesOf_[other].push_back(array.get());
        }
        arrays_[id] = std::move(array);
    }

    ComponentManager() : epoch_(NextEpoch()) {}
    // The arrays hold the address of the manager's lists of sibling caches.
    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;

    // The id of T; a type that was never registered is a fatal error. The answer is cached per
    // type for the current manager (main thread only, like every ECS operation).
    template <class T>
    ComponentType GetComponentType() const {
        static Cached cache;
        if (cache.epoch == epoch_) return cache.id;
        const ComponentType id = FindType(ECS::KeyOf<T>());
        if (id == NoType) AssertFail("Component type not registered: " + ECS::ReadableTypeName(typeid(T)));
        cache = {epoch_, id};
        return id;
    }

    // The array of T.
    template <class T>
    ECS::ComponentArray<T>& GetArray() const {
        return ArrayOf<T>(GetComponentType<T>());
    }
    // The array of T, given T's id.
    template <class T>
    ECS::ComponentArray<T>& ArrayOf(ComponentType type) const {
        return static_cast<ECS::ComponentArray<T>&>(*arrays_[type]);
    }

    // The entity's T; an entity without one is a fatal error.
    template <class T>
    T& GetComponent(Entity entity) const {
        return GetArray<T>().Get(entity);
    }

    // Tells every array whose type the entity's last signature holds (by default every array)
    // that the entity is destroyed.
    void OnEntityDestroyed(Entity entity, Signature lastSignature = Signature().set()) {
        for (unsigned long bits = lastSignature.to_ulong(); bits != 0; bits &= bits - 1) {
            const auto i = static_cast<std::size_t>(__builtin_ctzl(bits));
            if (arrays_[i]) arrays_[i]->OnEntityDestroyed(entity);
        }
    }

private:
    static constexpr ComponentType NoType = 0xFF;

    struct Cached {
        std::uint64_t epoch = 0;
        ComponentType id = NoType;
    };
    // A number no other manager of this run had, so a cache filled for an earlier one is stale.
    static std::uint64_t NextEpoch() {
        static std::uint64_t last = 0;
        return ++last;
    }

    ComponentType FindType(ECS::TypeKey key) const {
        for (ComponentType i = 0; i < nextComponentType_; ++i)
            if (typeKeys_[i] == key) return i;
        return NoType;
    }

    std::array<ECS::TypeKey, Limits::MaxComponentTypes> typeKeys_{};
    std::array<std::shared_ptr<ECS::IComponentArray>, Limits::MaxComponentTypes> arrays_{};
    // The arrays of the types that cache pointers to sibling components, with the test of the
    // types they cache; per type id, the arrays of the types that cache it.
    struct Holder {
        ECS::IComponentArray* array;
        bool (*caches)(ECS::TypeKey);
    };
    std::vector<Holder> holders_;
    std::array<std::vector<ECS::IComponentArray*>, Limits::MaxComponentTypes> cachesOf_;
    ComponentType nextComponentType_ = 1;
    std::uint64_t epoch_;
};
