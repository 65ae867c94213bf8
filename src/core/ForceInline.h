#pragma once
// ForceInline: a function inlined at every call where the compiler allows asking for it (GCC and
// Clang), plain inline elsewhere. For small functions in innermost loops, whose answers are best
// kept in registers (the physics step's shape tests and contact response).
#if defined(__GNUC__)
#define ForceInline inline __attribute__((always_inline))
#else
#define ForceInline inline
#endif
