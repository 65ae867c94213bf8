#pragma once
// The per-type part every concrete component shares: its fixed type name (Self::TypeNameValue),
// its owning system (whose per-entity active bit PullActive and PushActive use, and which prepares a
// copied component), Clone, and reading, writing and copying by its field list.
//
// A type lists its fields once, in `template <class V> static void Fields(V& v)` (see
// ecs/FieldList.h); ToJson, FromJson and CopyFrom below walk that list after the base part, and a
// type overrides them only for what is not a field (a cache to refresh after reading or copying).
// A type without a field list has the base part alone.
#include <memory>
#include <string>

#include "ecs/Component.h"
#include "ecs/ECS.h"
#include "ecs/FieldList.h"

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

    // The base keys, then the stored fields.
    void ToJson(Json::Value& object) const override {
        Component::ToJson(object);
        if constexpr (FieldList::HasFields<Self>::value) FieldList::Write(static_cast<const Self&>(*this), object);
    }
    // The base keys, then the stored fields, in list order (absent keys read as zero).
    void FromJson(const Json::Value& object) override {
        Component::FromJson(object);
        if constexpr (FieldList::HasFields<Self>::value) FieldList::Read(static_cast<Self&>(*this), object);
    }
    // The base part, then every listed field (stored or copied) from a source of the same type; a
    // source of another type is a fatal error.
    void CopyFrom(Component& source) override {
        if constexpr (FieldList::HasFields<Self>::value) {
            Self& from = SourceAs<Self>(source);
            Component::CopyFrom(source);
            if (&from != this) FieldList::Copy(static_cast<Self&>(*this), from);
        } else {
            Component::CopyFrom(source);
        }
    }

protected:
    static const std::string& Name() {
        static const std::string& name = InternTypeName(Self::TypeNameValue);
        return name;
    }

    System_Base* OwningSystem() const override {
        return GetSystemBase<OwnerSystem>();
    }
};
