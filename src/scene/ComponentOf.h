#pragma once
// The per-type part every concrete component shares: its fixed type name (Self::TypeNameValue),
// its owning system (whose per-entity active bit PullActive and PushActive use) and Clone.
#include <memory>
#include <string>

#include "ecs/ECS.h"
#include "scene/Component.h"

template <class Self, class OwnerSystem, class Base = Component>
class ComponentOf : public Base {
public:
    ComponentOf() : Base(Component::InternedName{&Name()}) {}

    // A new unattached Self, copied from this one.
    std::unique_ptr<Component> Clone() override { return CloneAs(static_cast<Self&>(*this)); }

protected:
    static const std::string& Name() {
        static const std::string& name = InternTypeName(Self::TypeNameValue);
        return name;
    }

    System_Base* OwningSystem() const override {
        return gSystemManager ? gSystemManager->FindSystem(ECS::KeyOf<OwnerSystem>()) : nullptr;
    }
};
