/*
 * Takes, moves and frees pinned GC handles, stamping each with the script domain's generation so
 * that one from an unloaded domain is not passed to Mono.
 */
#include "scripting/mono/ScriptHandle.h"

#include "scripting/mono/ScriptRuntime.h"

namespace {
std::int64_t liveHandles = 0;
}

ScriptHandle::ScriptHandle(MonoObject* object) {
    if (!object) return;
    object_ = object;
    handle_ = mono_gchandle_new(object, true);
    domainGeneration_ = ScriptRuntime::LiveDomainGeneration();
    ++liveHandles;
}

ScriptHandle& ScriptHandle::operator=(ScriptHandle&& other) noexcept {
    if (this == &other) return *this;
    // The handle held so far is given up first; the transfer itself leaves liveHandles alone,
    // since the handle only changes owner.
    Release();
    object_ = other.object_;
    handle_ = other.handle_;
    domainGeneration_ = other.domainGeneration_;
    other.object_ = nullptr;
    other.handle_ = 0;
    other.domainGeneration_ = 0;
    return *this;
}

void ScriptHandle::Release() {
    // A moved-from or already released object has handle 0, so the count drops once per handle.
    if (handle_ == 0) return;
    if (domainGeneration_ == ScriptRuntime::LiveDomainGeneration()) mono_gchandle_free(handle_);
    --liveHandles;
    object_ = nullptr;
    handle_ = 0;
    domainGeneration_ = 0;
}

std::int64_t ScriptHandle::LiveCount() { return liveHandles; }
