#pragma once
// A per-class identity usable as a table key: the address of a tag object that exists once per
// class in the program.
#include <string>
#include <typeinfo>

namespace ECS {

using TypeKey = const void*;

// The one object whose address is T's key.
template <class T>
struct KeyAnchor {
    static constexpr char anchor = 0;
};

template <class T>
TypeKey KeyOf() {
    return &KeyAnchor<T>::anchor;
}

// The readable (demangled) name of a type, for messages.
std::string ReadableTypeName(const std::type_info& type);

} // namespace ECS
