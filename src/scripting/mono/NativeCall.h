#pragma once
// How the engine's native functions meet C#: registration under "<class>::<name>", and the guard that
// keeps every C++ exception out of managed frames.
#include <exception>
#include <set>
#include <string>

#include "scripting/mono/MonoClass.h"

// Ends the program after a C++ exception reached a native's boundary: the error is logged (an
// assertion failure was logged already) and the process exits with code 1. Unwinding through the
// managed frames above the native is not possible, so no teardown runs past this point.
[[noreturn]] void FailInsideNative(std::exception_ptr error) noexcept;

// The native `Fn` behind a boundary that no C++ exception crosses.
template <auto Fn>
struct NativeGuard;

template <typename R, typename... A, R (*Fn)(A...)>
struct NativeGuard<Fn> {
    static R Call(A... args) noexcept {
        try {
            return Fn(args...);
        } catch (...) {
            FailInsideNative(std::current_exception());
        }
    }
};

// mono_add_internal_call(MakeScopePrefix(class) + name, function), and the full name recorded.
void RegisterInternalCall(const Kestrune::MonoClass& scriptClass, const char* name, const void* function);
// Every full name ("<class>::<name>") registered since the process started.
const std::set<std::string>& RegisteredInternalCalls();

// Registers `Fn`, guarded, on the class under its native name.
template <auto Fn>
void RegisterNative(const Kestrune::MonoClass& scriptClass, const char* name) {
    RegisterInternalCall(scriptClass, name, reinterpret_cast<const void*>(&NativeGuard<Fn>::Call));
}

// Registers the function named `fn` on the class under that same name, so a native's name is written
// once: the C++ function (or constexpr function pointer) carries the name of the C# declaration.
#define ENGINE_NATIVE(scriptClass, fn) RegisterNative<fn>(scriptClass, #fn)
