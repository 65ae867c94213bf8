#pragma once
// The process-wide registry of asset ids.
//
// It maps each id to the wrapper registered under it and lists every live handle with a non-zero id
// under that id. A handle is bound the moment a wrapper with its id registers, and emptied for good
// (id 0, no wrapper, no longer listed) when that wrapper unregisters.
//
// Locks: a wrapper lock (wrappers map, id drawing) and a listener lock (listeners multimap and every
// Bind the registry makes). They nest only as listener lock, then wrapper lock, inside
// RegisterPointer; no operation takes the listener lock while it holds the wrapper lock.
//
// Shutdown: `Shutdown()` (called by the program's teardown, or by the registry's own destruction at
// process exit, whichever comes first) empties every listed handle and closes the registry. After it
// every operation is a no-op answering null, so handles destroyed or assigned later never touch it.
#include <cstddef>
#include <map>
#include <mutex>
#include <random>

#include "assets/AssetUUID.h"

namespace Corvath {

class IAssetWrapper;
class IAssetPointer;

// The handles listening on one id, in the order they were listed: a list threaded through the
// handles themselves, so a handle leaves it in constant time however many share the id.
// Used only under the registry's listener lock.
class ListenerList {
public:
    // Lists an unlisted handle last.
    void Append(IAssetPointer& handle);
    // Unlists a handle of this list.
    void Remove(IAssetPointer& handle);
    // Binds every handle to (0, null) in listing order and unlists them all.
    void UnbindAll();
    // Calls Bind(id, wrapper) on every handle in listing order.
    void BindAll(AssetUUID id, IAssetWrapper* wrapper) const;
    std::size_t Count() const { return count_; }

private:
    IAssetPointer* first_ = nullptr;
    IAssetPointer* last_ = nullptr;
    std::size_t count_ = 0;
};

// The registry's view of a handle. Bind is called only by the registry, under its listener lock.
class IAssetPointer {
public:
    virtual void Bind(AssetUUID id, IAssetWrapper* wrapper) = 0;
    virtual ~IAssetPointer() = default;
    virtual AssetUUID GetUUID() const = 0;

protected:
    IAssetPointer() = default;
    // A copy or an assigned handle keeps its own place in the registry (none for a new one).
    IAssetPointer(const IAssetPointer&) noexcept {}
    IAssetPointer& operator=(const IAssetPointer&) noexcept { return *this; }

private:
    friend class ListenerList;
    friend class UUIDManager;
    // The handle's place among the listeners of its id, read and written only under the
    // registry's listener lock; null list: not listed.
    ListenerList* list_ = nullptr;
    IAssetPointer* previous_ = nullptr;
    IAssetPointer* next_ = nullptr;
};

// The single registry instance behind UUIDManager. Callers use UUIDManager's operations.
struct UUIDRegistry {
    std::map<AssetUUID, IAssetWrapper*> wrappers;
    std::mutex wrapperLock;
    // The listening handles by id (ascending), each id's in the order they were listed.
    std::map<AssetUUID, ListenerList> listeners;
    std::mutex listenerLock;
    std::mt19937 generator;
    bool seedOnFirstUse = true;

    UUIDRegistry() = default;
    ~UUIDRegistry();
    UUIDRegistry(const UUIDRegistry&) = delete;
    UUIDRegistry& operator=(const UUIDRegistry&) = delete;
};

class UUIDManager {
public:
    // The registry, constructed on first use (thread-safe). Never call it after Shutdown.
    static UUIDRegistry& Registry();

    // A fresh id: never 0 and not registered at the moment it is drawn. Main thread.
    static AssetUUID NewUUID();

    // Registers the wrapper under the id (replacing any wrapper there) and binds every handle
    // listening on the id. Callers guarantee the id is free (see AssetWrapper's clash check).
    static void RegisterWrapper(AssetUUID id, IAssetWrapper* wrapper);

    // The wrapper registered under the id; null for id 0 (without touching the registry) or an
    // id that is not registered. Any thread.
    static IAssetWrapper* GetWrapper(AssetUUID id);

    // Removes the id and empties every handle listening on it. Main thread.
    static void UnregisterUUID(AssetUUID id);

    // Binds the handle to the wrapper of its id (or to nothing) and lists it after the id's other
    // listeners, as one step under the listener lock. Id 0: nothing. A handle is listed at most
    // once: one already listed is only bound again. Any thread.
    static void RegisterPointer(IAssetPointer* handle);

    // Removes the handle's listener entry, in constant time. Id 0 or an unlisted handle: nothing.
    // Any thread.
    static void UnregisterPointer(IAssetPointer* handle);

    // Empties every listed handle, releases both maps and closes the registry for good.
    static void Shutdown();

    // Seeds the id generator now (instead of from the clock on first use). For reproducible runs.
    static void SeedGenerator(std::uint32_t seed);

    // Diagnostics: whether the registry has been constructed (empty handles never construct it).
    static bool RegistryCreated();
    // Diagnostics: the number of listener entries (all ids, or one id).
    static std::size_t ListenerCount();
    static std::size_t ListenerCount(AssetUUID id);
};

namespace detail {
// One draw of the id generator: two 32-bit outputs (high, low), a pair of all-ones halves is
// discarded and drawn again, plus 1. Uniform over 1 .. 2^64 - 1.
AssetUUID DrawUUID(std::mt19937& generator);
// The first value from `drawn` upwards (modulo 2^64) that is neither 0 nor a key of `taken`.
AssetUUID FirstFreeUUID(AssetUUID drawn, const std::map<AssetUUID, IAssetWrapper*>& taken);
} // namespace detail

} // namespace Corvath

namespace Corvath {

// An id registered for its owner's lifetime: registers on Register and unregisters when destroyed.
// An owner whose construction fails before Register leaves the registry untouched (so a clash never
// unregisters the id's rightful owner); one that fails after it unregisters again while unwinding.
class RegisteredUUID {
public:
    RegisteredUUID() = default;
    ~RegisteredUUID() {
        if (id_ != 0) UUIDManager::UnregisterUUID(id_);
    }
    RegisteredUUID(const RegisteredUUID&) = delete;
    RegisteredUUID& operator=(const RegisteredUUID&) = delete;

    void Register(AssetUUID id, IAssetWrapper* wrapper) {
        UUIDManager::RegisterWrapper(id, wrapper);
        id_ = id;
    }
    AssetUUID Get() const noexcept { return id_; }

private:
    AssetUUID id_ = 0;
};

} // namespace Corvath
