#pragma once
// Base of every component: its type name, its owning entity and its active flag.
//
// A component is unattached (owner NoEntity) from construction until SetEntity, attached while its
// entity holds it in a component array, and unattached again after Detach. Free-standing
// components (prefab records, clones) are never attached.
//
// Type names are interned: each distinct name is stored once for the whole run and a component
// holds a pointer to it, so building, moving and copying components never allocates for the name.
//
// Component arrays fill the hole a removal leaves by move-assigning the last component into it.
// Move assignment copies the base fields (the type name is copied, not taken, so the vacated slot
// keeps its name); each type moves its own fields. A type that declares a destructor or copy
// operations must also declare (default) its move assignment, or the move silently becomes a copy.
#include <memory>
#include <string>
#include <string_view>

#include <json/json.h>

#include "ecs/Entity.h"

class System_Base;

// The one stored copy of a type name (thread-safe: component readers run on loading workers).
const std::string& InternTypeName(std::string_view name);

class Component {
public:
    // A type name already interned (see ComponentOf), taken without a lookup.
    struct InternedName {
        const std::string* name;
    };

    explicit Component(std::string_view typeName);
    explicit Component(InternedName typeName) : typeName_(typeName.name) {}
    virtual ~Component();

    // Writes "type-name" and "isActive"; overrides call this first, then write their own keys.
    virtual void ToJson(Json::Value& object) const;
    // Reads "type-name" and "isActive" (absent keys read as "" and false); overrides call this
    // first, then read their own keys.
    virtual void FromJson(const Json::Value& object);
    // isActive := the owning system's IsActive(owner). Only for attached components.
    virtual void PullActive();
    // The owning system's SetActive(owner, isActive). Only for attached components.
    virtual void PushActive();
    // Stores the owner; overrides then cache sibling components and register with their system.
    virtual void SetEntity(Entity entity);
    // Copies the active state and type name from a source of the same concrete type: an attached
    // source is refreshed from its system first, an attached target pushes the copied flag to its
    // system. Overrides then copy their own fields.
    virtual void CopyFrom(Component& source);
    // A new unattached component of the same type, copied from this one; the caller owns it.
    virtual std::unique_ptr<Component> Clone();
    // Returns the component to its unowned state (owner NoEntity); overrides release runtime state.
    // Called on the slot a removal vacated, which still names the moved entity: it must not act on
    // that entity.
    virtual void Detach();

    const std::string& TypeName() const { return *typeName_; }
    void SetTypeName(std::string_view name) { typeName_ = &InternTypeName(name); }

    Entity owner = NoEntity;
    bool isActive = true;

protected:
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;

    // The system whose per-entity active bit PullActive and PushActive use; none for the base.
    virtual System_Base* OwningSystem() const { return nullptr; }

private:
    const std::string* typeName_;
};

[[noreturn]] void FailSourceType(const Component& source, const char* expected);

// For a type's SiblingMoved (ComponentArray.h): a cached pointer to the sibling that moved from
// `from` to `to` follows it.
template <class T>
void FollowSibling(T*& cached, const Component& from, Component& to) {
    if (cached == &from) cached = static_cast<T*>(&to);
}

// Clone for a concrete type: a default-constructed T, then CopyFrom(source).
template <class T>
std::unique_ptr<Component> CloneAs(T& source) {
    auto clone = std::make_unique<T>();
    clone->CopyFrom(source);
    return clone;
}

// The source of CopyFrom as its concrete type; a source of another type is a fatal error.
template <class T>
T& SourceAs(Component& source) {
    if (T* typed = dynamic_cast<T*>(&source)) return *typed;
    FailSourceType(source, T::TypeNameValue);
}

// The fixed type name of component type T (see each type's TypeNameValue).
template <class T>
constexpr const char* GetTypeName() {
    return T::TypeNameValue;
}
