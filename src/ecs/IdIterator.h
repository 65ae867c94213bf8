#pragma once
// A forward iterator over the entity ids of a container that links each member to the next: the
// container answers NextAfter(id), and NoEntity ends the walk.
#include <cstddef>
#include <iterator>

#include "ecs/Entity.h"

namespace ECS {

template <class Container>
class IdIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entity;
    using difference_type = std::ptrdiff_t;
    using pointer = const Entity*;
    using reference = Entity;

    IdIterator() = default;
    IdIterator(const Container* container, Entity at) : container_(container), at_(at) {}

    Entity operator*() const { return at_; }
    IdIterator& operator++() {
        at_ = container_->NextAfter(at_);
        return *this;
    }
    IdIterator operator++(int) {
        IdIterator old = *this;
        ++*this;
        return old;
    }
    bool operator==(const IdIterator& o) const { return at_ == o.at_; }
    bool operator!=(const IdIterator& o) const { return at_ != o.at_; }

private:
    const Container* container_ = nullptr;
    Entity at_ = NoEntity;
};

} // namespace ECS
