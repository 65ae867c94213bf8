#pragma once
// The ECS's basic ids: entities, component type ids and signatures.
#include <bitset>
#include <cstdint>

#include "core/Limits.h"

// An entity id, 0..Limits::MaxEntities-1 while living.
using Entity = std::uint32_t;
// "No entity": an unowned component, a root transform, no hit.
inline constexpr Entity NoEntity = Limits::MaxEntities;

// Id of a component type; Component_Transform is 0.
using ComponentType = std::uint8_t;

// Bit n is set while the entity has the component of type n.
using Signature = std::bitset<Limits::SignatureBits>;

// True for ids inside the entity range (living or not).
inline constexpr bool InEntityRange(Entity e) { return e < Limits::MaxEntities; }
