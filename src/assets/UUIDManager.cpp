/*
 * Connects asset handles to wrappers by id through one process-wide registry, whichever of the two
 * appears first. A registering handle looks up its wrapper and joins the id's list; a registering
 * wrapper is stored and then bound to the handles already listed. The wrapper map and the listener
 * lists have separate mutexes, and code that holds both takes the listener lock first. A closed
 * flag kept outside the registry turns later operations into no-ops, so they do not reach the
 * destroyed object.
 */
#include "assets/UUIDManager.h"

#include <atomic>
#include <chrono>
#include <limits>

namespace Corvath {

void ListenerList::Append(IAssetPointer& handle) {
    handle.list_ = this;
    handle.previous_ = last_;
    handle.next_ = nullptr;
    (last_ != nullptr ? last_->next_ : first_) = &handle;
    last_ = &handle;
    ++count_;
}

// Joins the neighbours to each other, with first_ or last_ updated where a neighbour is missing:
// removing B from A, B, C leaves A.next_ = C and C.previous_ = A. The handle must belong to this
// list, since nothing here checks it.
void ListenerList::Remove(IAssetPointer& handle) {
    (handle.previous_ != nullptr ? handle.previous_->next_ : first_) = handle.next_;
    (handle.next_ != nullptr ? handle.next_->previous_ : last_) = handle.previous_;
    handle.list_ = nullptr;
    handle.previous_ = handle.next_ = nullptr;
    --count_;
}

void ListenerList::UnbindAll() {
    for (IAssetPointer* handle = first_; handle != nullptr;) {
        // Saved first, because the handle's links are cleared before the loop moves on.
        IAssetPointer* const next = handle->next_;
        handle->Bind(0, nullptr);
        handle->list_ = nullptr;
        handle->previous_ = handle->next_ = nullptr;
        handle = next;
    }
    first_ = last_ = nullptr;
    count_ = 0;
}

void ListenerList::BindAll(AssetUUID id, IAssetWrapper* wrapper) const {
    for (IAssetPointer* handle = first_; handle != nullptr; handle = handle->next_) handle->Bind(id, wrapper);
}

namespace {

// Trivially destructible, so it outlives the registry and every global handle at process exit.
std::atomic<bool> registryClosed{false};
std::atomic<bool> registryCreated{false};

bool Closed() noexcept { return registryClosed.load(std::memory_order_acquire); }

// Empties every listed handle (ids ascending, each id's in listing order), then releases both maps
// and closes the registry.
void CloseRegistry(UUIDRegistry& registry) {
    std::lock_guard<std::mutex> listenerLock(registry.listenerLock);
    std::lock_guard<std::mutex> wrapperLock(registry.wrapperLock);
    if (Closed()) return;
    for (auto& entry : registry.listeners) entry.second.UnbindAll();
    registry.listeners.clear();
    registry.wrappers.clear();
    registryClosed.store(true, std::memory_order_release);
}

// Takes the wrapper lock itself, so a caller may hold the listener lock but not the wrapper lock,
// which is not recursive.
IAssetWrapper* FindWrapper(UUIDRegistry& registry, AssetUUID id) {
    std::lock_guard<std::mutex> lock(registry.wrapperLock);
    const auto it = registry.wrappers.find(id);
    return it == registry.wrappers.end() ? nullptr : it->second;
}

} // namespace

UUIDRegistry::~UUIDRegistry() { CloseRegistry(*this); }

namespace detail {

AssetUUID DrawUUID(std::mt19937& generator) {
    constexpr std::uint32_t allOnes = std::numeric_limits<std::uint32_t>::max();
    for (;;) {
        const std::uint32_t high = static_cast<std::uint32_t>(generator());
        const std::uint32_t low = static_cast<std::uint32_t>(generator());
        // Two all-ones halves would make 2^64 - 1, and the added 1 would wrap that to the reserved
        // 0. Halves 1 and 0 give 2^32 + 1 = 4294967297.
        if (high == allOnes && low == allOnes) continue;
        return ((static_cast<AssetUUID>(high) << 32) | low) + 1;
    }
}

// With 7 and 8 taken, a draw of 7 gives 9. NewUUID holds the wrapper lock meanwhile, so the map
// cannot change during the search.
AssetUUID FirstFreeUUID(AssetUUID drawn, const std::map<AssetUUID, IAssetWrapper*>& taken) {
    AssetUUID value = drawn;
    while (value == 0 || taken.count(value) != 0) ++value;  // wraps from 2^64 - 1 to 0, then 1
    return value;
}

} // namespace detail

UUIDRegistry& UUIDManager::Registry() {
    static UUIDRegistry registry;
    registryCreated.store(true, std::memory_order_relaxed);
    return registry;
}

bool UUIDManager::RegistryCreated() { return registryCreated.load(std::memory_order_relaxed); }

AssetUUID UUIDManager::NewUUID() {
    if (Closed()) return 0;
    UUIDRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.wrapperLock);
    if (registry.seedOnFirstUse) {
        // Low 32 bits of the system time in 100-nanosecond ticks.
        using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
        const auto ticks = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
        registry.generator.seed(static_cast<std::uint32_t>(ticks.count()));
        registry.seedOnFirstUse = false;
    }
    // The id is not reserved here: it stays free until RegisterWrapper stores it.
    return detail::FirstFreeUUID(detail::DrawUUID(registry.generator), registry.wrappers);
}

void UUIDManager::SeedGenerator(std::uint32_t seed) {
    if (Closed()) return;
    UUIDRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.wrapperLock);
    registry.generator.seed(seed);
    registry.seedOnFirstUse = false;
}

void UUIDManager::RegisterWrapper(AssetUUID id, IAssetWrapper* wrapper) {
    if (id == 0 || Closed()) return;
    UUIDRegistry& registry = Registry();
    {
        std::lock_guard<std::mutex> lock(registry.wrapperLock);
        // Stored before the listeners are visited: a handle registering between the two locked
        // steps finds the wrapper by itself, while the reverse order could leave it bound to null.
        registry.wrappers[id] = wrapper;
    }
    std::lock_guard<std::mutex> lock(registry.listenerLock);
    const auto it = registry.listeners.find(id);
    if (it == registry.listeners.end()) return;
    it->second.BindAll(id, wrapper);
}

IAssetWrapper* UUIDManager::GetWrapper(AssetUUID id) {
    if (id == 0 || Closed()) return nullptr;
    return FindWrapper(Registry(), id);
}

void UUIDManager::UnregisterUUID(AssetUUID id) {
    if (id == 0 || Closed()) return;
    UUIDRegistry& registry = Registry();
    {
        std::lock_guard<std::mutex> lock(registry.wrapperLock);
        // Erased first, so a handle registering before the listener lock is taken binds to null,
        // joins the list and is emptied with the others.
        registry.wrappers.erase(id);
    }
    std::lock_guard<std::mutex> lock(registry.listenerLock);
    const auto it = registry.listeners.find(id);
    if (it == registry.listeners.end()) return;
    it->second.UnbindAll();
    registry.listeners.erase(it);
}

void UUIDManager::RegisterPointer(IAssetPointer* handle) {
    const AssetUUID id = handle->GetUUID();
    if (id == 0 || Closed()) return;
    UUIDRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.listenerLock);
    // Closing happens under this lock, so the second check stops a handle from being listed after
    // the lists were cleared.
    if (Closed()) return;
    handle->Bind(id, FindWrapper(registry, id));
    if (handle->list_ != nullptr) return;
    // The lookup creates the id's list on first use. Map nodes do not move, so the list_ pointer
    // the handle keeps survives insertions of other ids.
    registry.listeners[id].Append(*handle);
}

void UUIDManager::UnregisterPointer(IAssetPointer* handle) {
    if (handle->GetUUID() == 0 || Closed()) return;
    UUIDRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.listenerLock);
    // Read again under the lock: the registry may have emptied the handle meanwhile.
    const AssetUUID id = handle->GetUUID();
    ListenerList* const list = handle->list_;
    if (id == 0 || list == nullptr) return;
    list->Remove(*handle);
    // Drops the emptied list, so an id without handles keeps no map entry.
    if (list->Count() == 0) registry.listeners.erase(id);
}

void UUIDManager::Shutdown() {
    if (Closed()) return;
    CloseRegistry(Registry());
}

std::size_t UUIDManager::ListenerCount() {
    if (Closed()) return 0;
    UUIDRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.listenerLock);
    std::size_t total = 0;
    for (const auto& entry : registry.listeners) total += entry.second.Count();
    return total;
}

std::size_t UUIDManager::ListenerCount(AssetUUID id) {
    if (id == 0 || Closed()) return 0;
    UUIDRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.listenerLock);
    const auto it = registry.listeners.find(id);
    return it == registry.listeners.end() ? 0 : it->second.Count();
}

} // namespace Corvath
