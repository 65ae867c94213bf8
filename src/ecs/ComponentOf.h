#pragma once
// The per-type part every concrete component shares: its fixed type name (Self::TypeNameValue),
// its owning system (whose per-entity active bit PullActive and PushActive use, and which prepares a
// copied component) and Clone.
#include <memory>
#include <string>

#include "ecs/Component.h"
#include "ecs/ECS.h"

template <class Self, class OwnerSystemType, class Base = Component>
class ComponentOf : public Base {
public:
    using OwnerSystem = OwnerSystemType;
    // Whether the owning system prepares a component copied onto an entity at once
    // (OnEntityAdded); a type whose preparation waits for a later step sets this false.
    static constexpr bool PrepareOnCopy = true;

    ComponentOf() : Base(Component::InternedName{&Name()}) {}

    // A new unattached Self, copied from this one.
    std::unique_ptr<Component> Clone() override { return CloneAs(static_cast<Self&>(*this)); }

protected:
    static const std::string& Name() {
        static const std::string& name = InternTypeName(Self::TypeNameValue);
        return name;
    }

    System_Base* OwningSystem() const override {
        return GetSystemBase<OwnerSystem>();
    }
};
