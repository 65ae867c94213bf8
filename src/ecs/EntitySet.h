#pragma once
// The set of entities a system works on: one bit per entity, walked in ascending id order.
// Insertion and erasure are O(1); erasing the current entity while walking is safe.
#include <array>
#include <cstddef>
#include <cstdint>

#include "ecs/Entity.h"
#include "ecs/IdIterator.h"

namespace ECS {

class EntitySet {
    static constexpr std::size_t WordCount = (Limits::MaxEntities + 63) / 64;

public:
    using iterator = IdIterator<EntitySet>;
    using const_iterator = iterator;

    // Returns true when the entity was not in the set before. Ids out of range are ignored.
    bool insert(Entity e) {
        if (!InEntityRange(e) || contains(e)) return false;
        words_[e >> 6] |= Bit(e);
        ++size_;
        return true;
    }
    // Returns the number of entities erased (0 or 1).
    std::size_t erase(Entity e) {
        if (!contains(e)) return 0;
        words_[e >> 6] &= ~Bit(e);
        --size_;
        return 1;
    }
    bool contains(Entity e) const { return InEntityRange(e) && (words_[e >> 6] & Bit(e)) != 0; }
    std::size_t count(Entity e) const { return contains(e) ? 1 : 0; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        words_.fill(0);
        size_ = 0;
    }

    iterator begin() const { return iterator(this, NextFrom(0)); }
    iterator end() const { return iterator(this, NoEntity); }

    // f(e) for every member in ascending id order, a word of ids at a time. f must not change
    // the set.
    template <class F>
    void ForEach(F&& f) const {
        std::size_t left = size_;
        for (std::size_t w = 0; left != 0; ++w)
            for (std::uint64_t word = words_[w]; word != 0; word &= word - 1, --left)
                f(static_cast<Entity>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(word))));
    }

    // The member after e in the walk, or NoEntity.
    Entity NextAfter(Entity e) const { return NextFrom(e + 1); }

private:
    static std::uint64_t Bit(Entity e) { return std::uint64_t{1} << (e & 63); }

    // The first member with an id >= e, or NoEntity.
    Entity NextFrom(Entity e) const {
        if (e >= Limits::MaxEntities) return NoEntity;
        std::size_t w = e >> 6;
        std::uint64_t word = words_[w] & (~std::uint64_t{0} << (e & 63));
        while (word == 0) {
            if (++w == WordCount) return NoEntity;
            word = words_[w];
        }
        return static_cast<Entity>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(word)));
    }

    std::array<std::uint64_t, WordCount> words_{};
    std::size_t size_ = 0;
};

} // namespace ECS
