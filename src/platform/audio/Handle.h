#pragma once
// Base of the layer's handles: a weak reference to the system that made the object and the
// object's slot id. A handle that is empty, stale (its object was released or finished) or
// whose system was released does nothing when used, and its queries answer their defaults.
// Handles are plain values, safe to copy and to use from any thread.
#include <memory>

#include "platform/audio/HandleTable.h"

namespace Echo {

namespace detail {
struct State;
}

class HandleBase {
public:
    bool IsEmpty() const { return id_.IsEmpty(); }
    HandleId Id() const { return id_; }
    friend bool operator==(const HandleBase& a, const HandleBase& b) {
        return a.id_ == b.id_ && !a.state_.owner_before(b.state_) && !b.state_.owner_before(a.state_);
    }
    friend bool operator!=(const HandleBase& a, const HandleBase& b) { return !(a == b); }

    // For the layer's own sources: builds a handle to a slot.
    HandleBase() = default;
    HandleBase(std::weak_ptr<detail::State> state, HandleId id) : state_(std::move(state)), id_(id) {}
    const std::weak_ptr<detail::State>& StateRef() const { return state_; }

protected:
    std::weak_ptr<detail::State> state_;
    HandleId id_;
};

} // namespace Echo
