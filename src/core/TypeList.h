#pragma once
// A list of types, walked at compile time: the one list a family of per-type code derives from
// (the component types, the engine's systems).
#include <cstddef>

// Names a type as a value, so a generic lambda can be handed it: decltype(tag)::Type.
template <class T>
struct TypeTag {
    using Type = T;
};

template <class... Types>
struct TypeList {
    static constexpr std::size_t Size = sizeof...(Types);

    // visit(TypeTag<T>()) for each type, in list order.
    template <class Visit>
    static void ForEach(Visit&& visit) {
        (visit(TypeTag<Types>()), ...);
    }
};
