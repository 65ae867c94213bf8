#pragma once
// The living entities in creation order: a list linked through two fixed arrays indexed by id, so
// appending, erasing any member and testing membership are O(1) and walking it visits the members
// oldest first. Room for every id is part of the object; nothing is ever allocated.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/IdIterator.h"

namespace ECS {

class LivingList {
    // Index of the sentinel that closes the ring (NoEntity, one past the last id).
    static constexpr Entity Head = NoEntity;
    // The prev link of an id that is not a member.
    static constexpr Entity Unlinked = ~Entity{0};

public:
    using const_iterator = IdIterator<LivingList>;
    using iterator = const_iterator;
    using value_type = Entity;
    using size_type = std::size_t;

    LivingList() { clear(); }

    // Appends an id that is in range and not a member; returns false, changing nothing, otherwise.
    bool push_back(Entity e) {
        if (!InEntityRange(e) || contains(e)) return false;
        const Entity last = prev_[Head];
        next_[last] = e;
        prev_[e] = last;
        next_[e] = Head;
        prev_[Head] = e;
        ++size_;
        return true;
    }
    // Unlinks a member, keeping the order of the others; returns false for an id that is not one.
    // An iterator standing on the erased member must not be advanced afterwards.
    bool erase(Entity e) {
        if (!contains(e)) return false;
        next_[prev_[e]] = next_[e];
        prev_[next_[e]] = prev_[e];
        prev_[e] = Unlinked;
        --size_;
        return true;
    }
    bool contains(Entity e) const { return InEntityRange(e) && prev_[e] != Unlinked; }

    void clear() {
        prev_.fill(Unlinked);
        next_[Head] = Head;
        prev_[Head] = Head;
        size_ = 0;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Every id fits without growing.
    static constexpr std::size_t capacity() { return Limits::MaxEntities; }
    // The oldest and the newest member; NoEntity when empty.
    Entity front() const { return next_[Head]; }
    Entity back() const { return prev_[Head]; }

    const_iterator begin() const { return const_iterator(this, next_[Head]); }
    const_iterator end() const { return const_iterator(this, Head); }

    // The member created after e, or NoEntity after the newest.
    Entity NextAfter(Entity e) const { return next_[e]; }

    // The members, oldest first.
    std::vector<Entity> ToVector() const { return std::vector<Entity>(begin(), end()); }

    friend bool operator==(const LivingList& list, const std::vector<Entity>& entities) {
        if (list.size() != entities.size()) return false;
        auto it = list.begin();
        for (const Entity e : entities)
            if (*it++ != e) return false;
        return true;
    }
    friend bool operator==(const std::vector<Entity>& entities, const LivingList& list) { return list == entities; }
    friend bool operator!=(const LivingList& list, const std::vector<Entity>& entities) { return !(list == entities); }

private:
    // Links of ids 0..MaxEntities-1 and of the sentinel at Head.
    std::array<Entity, Limits::MaxEntities + 1> next_;
    std::array<Entity, Limits::MaxEntities + 1> prev_;
    std::size_t size_ = 0;
};

} // namespace ECS
