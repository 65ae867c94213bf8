#pragma once
// Calls a function with a collider as the circle or the box it is: code written once for both
// shapes reaches their own types here.
#include <type_traits>

#include "scene/Component_AABBCollider.h"
#include "scene/Component_CircleCollider.h"

// `f` is called with Component_CircleCollider& or Component_AABBCollider& (const when the
// collider is) and must answer the same type for both.
template <class Collider, class F>
decltype(auto) WithShape(Collider& collider, F&& f) {
    static_assert(std::is_same_v<std::remove_const_t<Collider>, Component_Collider>, "a collider of either shape");
    constexpr bool Const = std::is_const_v<Collider>;
    using Circle = std::conditional_t<Const, const Component_CircleCollider, Component_CircleCollider>;
    using Box = std::conditional_t<Const, const Component_AABBCollider, Component_AABBCollider>;
    if (collider.IsCircle()) return f(static_cast<Circle&>(collider));
    return f(static_cast<Box&>(collider));
}

// The collider type of a shape, as a value: ShapeType<C>::type is C.
template <class C>
struct ShapeType {
    using type = C;
};

// Calls `f` with ShapeType<Component_CircleCollider> or ShapeType<Component_AABBCollider>, by the
// shape of the kind (Component_Collider::PartnerKind): for a walk over a list of that kind with
// the components' own type.
template <class F>
decltype(auto) WithKindShape(int kind, F&& f) {
    if (Component_Collider::IsCircleKind(kind)) return f(ShapeType<Component_CircleCollider>{});
    return f(ShapeType<Component_AABBCollider>{});
}
