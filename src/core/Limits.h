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

// JSON documents: deeper nesting than this reads as the value parsed before it.
inline constexpr int JsonMaxDepth = 1000;

// Audio
inline constexpr int AudioMaxVoices = 256;               // sources mixed at once; more steal the least important
inline constexpr int AudioSfxChannels = 64;              // the audio manager's pool of sound-effect channels
inline constexpr int AudioMaxClipSeconds = 600;          // longer files are refused by the decoder
inline constexpr int AudioMaxSampleRate = 384000;
inline constexpr int AudioMaxLoopCount = 1024;           // finite loop counts above this are clamped
inline constexpr int AudioMaxBankEvents = 4096;          // events read from one ".bank"
inline constexpr int AudioMaxEventParameters = 64;       // parameters read per event
inline constexpr int AudioBankDescriptionSlots = 50;     // event descriptions an AudioBank asset keeps
inline constexpr double AudioMaxPumpSeconds = 1.0;       // audio time mixed per update without a device

} // namespace Limits
