#pragma once
// A pinned GC handle on a managed object: it keeps the object alive and in place until the handle
// is released. Move-only, so each handle is freed exactly once. A handle whose script domain has
// been unloaded since it was taken (or whose runtime is gone) is forgotten instead of freed.
#include <cstdint>

#include <mono/metadata/object.h>

class ScriptHandle {
public:
    ScriptHandle() = default;
    // Pins the object (nothing for null).
    explicit ScriptHandle(MonoObject* object);
    ~ScriptHandle() { Release(); }
    ScriptHandle(ScriptHandle&& other) noexcept { *this = static_cast<ScriptHandle&&>(other); }
    ScriptHandle& operator=(ScriptHandle&& other) noexcept;
    ScriptHandle(const ScriptHandle&) = delete;
    ScriptHandle& operator=(const ScriptHandle&) = delete;

    // Frees the handle; the object is null and the handle 0 afterwards.
    void Release();

    MonoObject* Object() const { return object_; }
    std::uint32_t Handle() const { return handle_; }
    explicit operator bool() const { return handle_ != 0; }

    // Handles taken and not yet released or forgotten, for leak checks.
    static std::int64_t LiveCount();

private:
    MonoObject* object_ = nullptr;
    std::uint32_t handle_ = 0;
    std::uint64_t domainGeneration_ = 0;
};
