#pragma once
// Slots addressed by (index, generation). Removing a slot bumps its generation, so an id kept
// after the removal no longer finds anything. Generation 0 is never live: the zero id is empty.
// Not synchronised: the owner guards it.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Echo {

struct HandleId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool IsEmpty() const { return generation == 0; }
    friend bool operator==(HandleId a, HandleId b) { return a.index == b.index && a.generation == b.generation; }
    friend bool operator!=(HandleId a, HandleId b) { return !(a == b); }
};

template <class T>
class HandleTable {
public:
    HandleId Insert(T value) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        slot.value.emplace(std::move(value));
        ++live_;
        return {index, slot.generation};
    }

    T* Get(HandleId id) {
        if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
        Slot& slot = slots_[id.index];
        return slot.generation == id.generation && slot.value ? &*slot.value : nullptr;
    }

    bool Remove(HandleId id) {
        if (!Get(id)) return false;
        Slot& slot = slots_[id.index];
        slot.value.reset();
        if (++slot.generation == 0) slot.generation = 1;
        free_.push_back(id.index);
        --live_;
        return true;
    }

    // Calls f(id, value) for every live slot in index order. f may not insert or remove.
    template <class F>
    void ForEach(F&& f) {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) f(HandleId{i, slots_[i].generation}, *slots_[i].value);
    }

    // The ids of every live slot, for passes that remove while they walk.
    std::vector<HandleId> Ids() const {
        std::vector<HandleId> ids;
        ids.reserve(live_);
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) ids.push_back({i, slots_[i].generation});
        return ids;
    }

    std::size_t Size() const { return live_; }

    void Clear() {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) Remove({i, slots_[i].generation});
    }

private:
    struct Slot {
        std::uint32_t generation = 1;
        std::optional<T> value;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
};

} // namespace Echo
