// The natives of the C# class Physics: ray and sphere casts against the colliders, by layer or by
// mask. Null vector references answer a cast that hit nothing.
#include <cstdint>

#include <mono/metadata/object.h>

#include "ecs/ECS.h"
#include "gameplay/PhysicsManager.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeEntity.h"
#include "scripting/api/NativeRegistration.h"

namespace {

// A layer names one bit of the mask by its low five bits.
std::uint32_t LayerMask(std::int32_t layer) { return 1u << (static_cast<std::uint32_t>(layer) & 31u); }

// Shared body of both ray natives, which differ only in how they build the mask. A missing
// PhysicsManager is answered like a null reference, with a default-constructed result, so scripts
// may cast before the system exists.
RayCastResult RayCast(const Vector2* from, const Vector2* to, MonoBoolean includeTriggers, std::uint32_t mask) {
    const PhysicsManager* physics = GetSystem<PhysicsManager>();
    if (!physics || !from || !to) return RayCastResult{};
    return physics->RayCast(*from, *to, IsTrue(includeTriggers), mask);
}

// Same guards as RayCast; the radius and the mask are handed on as they came.
RayCastResult SphereCast(const Vector2* from, const Vector2* to, float radius, MonoBoolean includeTriggers,
                         std::uint32_t mask) {
    const PhysicsManager* physics = GetSystem<PhysicsManager>();
    if (!physics || !from || !to) return RayCastResult{};
    return physics->SphereCast(*from, *to, radius, IsTrue(includeTriggers), mask);
}

RayCastResult Internal_PhysicsRayCast(const Vector2* from, const Vector2* to, MonoBoolean includeTriggers,
                                      std::int32_t layer) {
    // Layer 3 becomes 1 << 3 = 8. Layer 33 keeps only its low five bits, 33 & 31 = 1, and so gives
    // mask 2, the same as layer 1.
    return RayCast(from, to, includeTriggers, LayerMask(layer));
}

// Takes the same argument types as the layer variant, so swapping the two would still compile;
// only the meaning of the last integer differs.
RayCastResult Internal_PhysicsRayCastMask(const Vector2* from, const Vector2* to, MonoBoolean includeTriggers,
                                          std::int32_t mask) {
    // The cast keeps the bit pattern: -1 from C# becomes 0xFFFFFFFF, with all 32 layer bits set,
    // and 0 sets none.
    return RayCast(from, to, includeTriggers, static_cast<std::uint32_t>(mask));
}

RayCastResult Internal_PhysicsSphereCast(const Vector2* from, const Vector2* to, float radius,
                                         MonoBoolean includeTriggers, std::int32_t layer) {
    // One layer sets exactly one bit; a cast against several layers has to use the mask native.
    return SphereCast(from, to, radius, includeTriggers, LayerMask(layer));
}

RayCastResult Internal_PhysicsSphereCastMask(const Vector2* from, const Vector2* to, float radius,
                                             MonoBoolean includeTriggers, std::int32_t mask) {
    return SphereCast(from, to, radius, includeTriggers, static_cast<std::uint32_t>(mask));
}

} // namespace

void RegisterPhysicsCalls() {
    WithScriptClass("Physics", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_PhysicsRayCast);
        ENGINE_NATIVE(c, Internal_PhysicsRayCastMask);
        ENGINE_NATIVE(c, Internal_PhysicsSphereCast);
        ENGINE_NATIVE(c, Internal_PhysicsSphereCastMask);
    });
}
