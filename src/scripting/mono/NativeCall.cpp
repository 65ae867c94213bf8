/*
 * Registers native functions with Mono under their full names, and ends the process when a C++
 * exception reaches a native's boundary.
 */
#include "scripting/mono/NativeCall.h"

#include <cstdio>
#include <cstdlib>

#include <mono/metadata/loader.h>

#include "core/Log.h"

void FailInsideNative(std::exception_ptr error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const AssertionFailure&) {
        // Logged by AssertFail.
    } catch (const std::exception& e) {
        // Logging may itself throw, and an exception leaving this noexcept function would call
        // std::terminate before the exit below.
        try {
            LogMessage(LogLevel::Fatal, e.what());
            DebugLog << "Unhandled error in a native call: " << e.what() << std::endl;
        } catch (...) {
        }
    } catch (...) {
        try {
            LogMessage(LogLevel::Fatal, "unknown error");
            DebugLog << "Unhandled error of unknown type in a native call" << std::endl;
        } catch (...) {
        }
    }
    // quick_exit runs no static destructors or atexit handlers and does not flush C streams, so
    // buffered output is written out first.
    std::fflush(nullptr);
    std::quick_exit(1);
}

namespace {
std::set<std::string>& Registered() {
    static std::set<std::string> names;
    return names;
}
} // namespace

void RegisterInternalCall(const Kestrune::MonoClass& scriptClass, const char* name, const void* function) {
    const std::string fullName = MakeScopePrefix(scriptClass) + name;
    mono_add_internal_call(fullName.c_str(), function);
    Registered().insert(fullName);
}

const std::set<std::string>& RegisteredInternalCalls() { return Registered(); }
