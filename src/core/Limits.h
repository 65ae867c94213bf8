#pragma once
// Every fixed limit of the engine, in one place.
#include <cstddef>
#include <cstdint>

namespace Limits {

// ECS
inline constexpr std::uint32_t MaxEntities = 5000;      // capacity of every component array; also "no entity"
inline constexpr std::uint32_t MaxComponentTypes = 16;
inline constexpr std::uint32_t SignatureBits = 32;
inline constexpr std::uint32_t SystemCount = 13;

// Input
inline constexpr int KeyCount = 1024;                    // held keys and mouse buttons, by window-library code

// Scripting
inline constexpr std::uint32_t ScriptDomainFinalizeMs = 2000;  // wait for finalizers when the script domain unloads

// JSON documents: deeper nesting than this reads as the value parsed before it.
inline constexpr int JsonMaxDepth = 1000;

} // namespace Limits
