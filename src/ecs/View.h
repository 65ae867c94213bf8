#pragma once
// Walks over the entities that have a given set of component types, handing each entity with its
// components to a callable f(Entity, T&...).
//
// ForEachWith walks the packed slots of the smallest of the arrays and looks the entity up in the
// others: the fastest walk, in slot order, which follows no rule a caller may rely on. Use it where
// the order of the visits is not observable. ForEachMember walks a system's entity set in its own
// ascending id order.
//
// Neither walk may be given a callable that creates or destroys entities or adds components: those
// move components between slots and change the sets being walked.
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "ecs/ECS.h"
#include "ecs/EntitySet.h"

namespace ECS {

namespace detail {

// The component of the entity in slot i of the driving array: that slot itself, or a lookup.
template <class Driver, class T>
T* Lookup([[maybe_unused]] ComponentArray<Driver>& driver, [[maybe_unused]] std::uint32_t i,
          [[maybe_unused]] ComponentArray<T>& array, [[maybe_unused]] Entity e) {
    if constexpr (std::is_same_v<Driver, T>)
        return &driver.Slot(i);
    else
        return array.Find(e);
}

template <class Driver, class... T, class F>
void WalkSlotsOf(ComponentArray<Driver>& driver, std::tuple<ComponentArray<T>&...> arrays, F& f) {
    const std::uint32_t size = driver.Size();
    for (std::uint32_t i = 0; i < size; ++i) {
        const Entity e = driver.EntityAt(i);
        std::tuple<T*...> found{Lookup(driver, i, std::get<ComponentArray<T>&>(arrays), e)...};
        if ((std::get<T*>(found) && ...)) f(e, *std::get<T*>(found)...);
    }
}

} // namespace detail

// f(entity, T&...) for every entity that has each of the types, in the slot order of the array
// with the fewest components.
template <class... T, class F>
void ForEachWith(F&& f) {
    static_assert(sizeof...(T) > 0, "name at least one component type");
    ComponentManager& components = Components();
    const std::tuple<ComponentArray<T>&...> arrays{components.GetArray<T>()...};
    std::uint32_t smallest = ~std::uint32_t{0};
    ((smallest = std::get<ComponentArray<T>&>(arrays).Size() < smallest ? std::get<ComponentArray<T>&>(arrays).Size()
                                                                         : smallest),
     ...);
    // The first array of the smallest size drives the walk.
    bool walked = false;
    ((!walked && std::get<ComponentArray<T>&>(arrays).Size() == smallest
          ? (detail::WalkSlotsOf(std::get<ComponentArray<T>&>(arrays), arrays, f), walked = true)
          : false),
     ...);
}

// f(entity, T&...) for every member of the set that has each of the types, in ascending id order.
template <class... T, class F>
void ForEachMember(const EntitySet& set, F&& f) {
    static_assert(sizeof...(T) > 0, "name at least one component type");
    ComponentManager& components = Components();
    const std::tuple<ComponentArray<T>&...> arrays{components.GetArray<T>()...};
    set.ForEach([&](Entity e) {
        std::tuple<T*...> found{std::get<ComponentArray<T>&>(arrays).Find(e)...};
        if ((std::get<T*>(found) && ...)) f(e, *std::get<T*>(found)...);
    });
}

} // namespace ECS
