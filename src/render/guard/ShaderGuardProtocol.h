#pragma once
// The messages between ShaderGuard (the game) and the compile guard's child program (guard/).
//
// Every number is a 32-bit unsigned integer in the machine's byte order (both ends run on one
// machine). Pipes: the child reads requests on its standard input and answers on its standard
// output.
//
// At start the child sends Ready once its GL context is current, or NoContext, a length and the
// reason, and ends.
// A request: the stage count (1 to MaxStages), then per stage its GL kind (GL_VERTEX_SHADER, ...),
// its length in bytes (at most MaxStageBytes) and its bytes.
// The answer: StageStarted and the stage's index before each stage is compiled, LinkStarted before
// the link, then Passed with the program's binary (its format, its length in bytes, at most
// MaxBinaryBytes, and its bytes; length 0 when the driver gives none), or Failed with the index of the stage that failed (the stage count for
// the link), whether an allocation had failed (1) or not (0), a length and the driver's log. When the driver crashes, the child sends Crashed, the
// signal and whether an allocation had failed (1) or not (0) before it ends; it may die without
// a word (SIGKILL from the kernel).
#include <cstdint>

namespace ShaderGuardProtocol {

inline constexpr std::uint32_t Ready = 'R';
inline constexpr std::uint32_t NoContext = 'N';
inline constexpr std::uint32_t StageStarted = 'S';
inline constexpr std::uint32_t LinkStarted = 'L';
inline constexpr std::uint32_t Passed = 'P';
inline constexpr std::uint32_t Failed = 'F';
inline constexpr std::uint32_t Crashed = 'X';

inline constexpr std::uint32_t MaxStages = 3;
inline constexpr std::uint32_t MaxStageBytes = 1u << 20;
inline constexpr std::uint32_t MaxLogBytes = 1024;
inline constexpr std::uint32_t MaxBinaryBytes = 64u << 20;

} // namespace ShaderGuardProtocol
