#pragma once
// Keeps the systems, one per class, with the signatures each accepts, and files entities into
// exactly the systems whose signatures they match.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/Log.h"
#include "ecs/Entity.h"
#include "ecs/System_Base.h"
#include "ecs/TypeKey.h"

class SystemManager {
public:
    // Creates the one T and files it under its class. Registering a class twice is a fatal error.
    template <class T>
    std::shared_ptr<T> RegisterSystem() {
        static_assert(std::is_base_of_v<System_Base, T>, "systems derive from System_Base");
        if (Find(ECS::KeyOf<T>()))
            AssertFail("System registered twice: " + ECS::ReadableTypeName(typeid(T)));
        auto system = std::make_shared<T>();
        entries_.push_back({ECS::KeyOf<T>(), system, system.get(), {}, {}});
        // A class that keeps the base hook (which does nothing) is not called for each removal.
        using BaseHook = void (System_Base::*)(Entity);
        if constexpr (!std::is_same_v<decltype(&T::OnEntityRemoving), BaseHook>) removingHooks_.push_back(system.get());
        if constexpr (!std::is_same_v<decltype(&T::OnEntityDestroying), BaseHook>)
            destroyingHooks_.push_back(static_cast<std::uint8_t>(entries_.size() - 1));
        return system;
    }

    // Appends one accepted signature to T's alternatives.
    template <class T>
    void AddSignature(Signature signature) {
        Entry& entry = EntryFor<T>();
        entry.signatures.push_back(signature);
        // An empty alternative matches every signature, so every bit concerns it.
        entry.relevantBits |= signature.any() ? signature : Signature().set();
        IndexConcernedSystems();
    }

    // The registered system filed under the key, as its System_Base part; null when none is.
    System_Base* FindSystem(ECS::TypeKey key) const {
        const Entry* entry = Find(key);
        return entry ? entry->base : nullptr;
    }

    // The accepted signatures of T, in the order they were added.
    template <class T>
    const std::vector<Signature>& SignaturesOf() const {
        return EntryFor<T>().signatures;
    }
    // The same for a registered system reached as its System_Base part (when walking them all).
    const std::vector<Signature>& SignaturesOf(const System_Base& system) const {
        for (const Entry& entry : entries_)
            if (entry.base == &system) return entry.signatures;
        AssertFail("System not registered: " + ECS::ReadableTypeName(typeid(system)));
    }

    // Makes the entity a member of every system with an accepted signature that the given
    // signature contains, and erases it from every other. Calls no system operation.
    void OnSignatureChanged(Entity entity, Signature signature);
    // The same, for an entity whose membership matched the previous signature: only the systems
    // whose accepted signatures name a changed bit are looked at.
    void OnSignatureChanged(Entity entity, Signature previous, Signature signature);
    // Erases the entity from every system's set (from those its last signature could match).
    void OnEntityDestroyed(Entity entity, Signature lastSignature = Signature().set());

    // Every registered system, in registration order.
    template <class F>
    void ForEachSystem(F&& f) const {
        for (const Entry& entry : entries_) f(*entry.base);
    }

    // OnEntityRemoving of every registered system, then OnEntityDestroying of those whose accepted
    // signatures name a type the entity's signature holds, in registration order; the systems whose
    // class keeps System_Base's hook are skipped (it does nothing).
    void OnEntityRemoving(Entity entity) const {
        for (System_Base* system : removingHooks_) system->OnEntityRemoving(entity);
    }
    void OnEntityDestroying(Entity entity, Signature signature) const {
        for (const std::uint8_t i : destroyingHooks_)
            if ((entries_[i].relevantBits & signature).any()) entries_[i].base->OnEntityDestroying(entity);
    }

private:
    struct Entry {
        ECS::TypeKey key;
        std::shared_ptr<ECS::System> system;
        System_Base* base;
        std::vector<Signature> signatures;
        Signature relevantBits;  // union of the accepted signatures
    };

    static void Refile(Entry& entry, Entity entity, Signature signature);
    // Rebuilds concerned_ from the entries' relevant bits.
    void IndexConcernedSystems();

    const Entry* Find(ECS::TypeKey key) const {
        for (const Entry& entry : entries_)
            if (entry.key == key) return &entry;
        return nullptr;
    }

    template <class T>
    const Entry& EntryFor() const {
        const Entry* entry = Find(ECS::KeyOf<T>());
        if (!entry) AssertFail("System not registered: " + ECS::ReadableTypeName(typeid(T)));
        return *entry;
    }
    template <class T>
    Entry& EntryFor() {
        return const_cast<Entry&>(static_cast<const SystemManager*>(this)->EntryFor<T>());
    }

    std::vector<Entry> entries_;
    // The systems whose class has its own OnEntityRemoving / OnEntityDestroying (the latter by
    // index, for their accepted signatures).
    std::vector<System_Base*> removingHooks_;
    std::vector<std::uint8_t> destroyingHooks_;  // indices into entries_
    // Per signature bit, the indices (into entries_, in registration order) of the systems whose
    // accepted signatures name it: the only ones a change of that bit alone can concern.
    std::array<std::vector<std::uint8_t>, Limits::SignatureBits> concerned_;
    // The same systems' entity sets.
    std::array<std::vector<ECS::EntitySet*>, Limits::SignatureBits> concernedSets_;
};
