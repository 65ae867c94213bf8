#pragma once
// A per-class identity usable as a table key: the address of a tag object that exists once per
// class in the program.
#include <string>
#include <typeinfo>

namespace ECS {

using TypeKey = const void*;

template <class T>
struct TypeTag {
    static constexpr char tag = 0;
};

template <class T>
TypeKey KeyOf() {
    return &TypeTag<T>::tag;
}

// The readable (demangled) name of a type, for messages.
std::string ReadableTypeName(const std::type_info& type);

} // namespace ECS
