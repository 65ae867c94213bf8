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
    std::fflush(nullptr);
    std::quick_exit(1);
}

void RegisterInternalCall(const Kestrune::MonoClass& scriptClass, const char* name, const void* function) {
    mono_add_internal_call((MakeScopePrefix(scriptClass) + name).c_str(), function);
}
