#pragma once
// Corvath::AssetPointer<T>: the typed handle by which everything outside the asset system refers to
// an asset of type T.
//
// States:            id        wrapper                          listed in the registry
//   empty            0         null                             no
//   waiting          non-zero  null                             yes
//   bound            non-zero  the wrapper registered under id  yes
//
// An empty handle never touches the registry (construction, copy, assignment, destruction).
// A handle binds only to a wrapper of its own asset type: given the id of another type's asset it
// stays unbound (waiting) and the mismatch is reported on standard error.
// There is no move that transfers a registration (the registry lists handles by address): moving a
// handle copies it.
// The two members are atomic: the registry writes them from the main thread, under its listener
// lock, while the handle may live in an object still being built on a load worker. The owner writes
// them only while the handle is not listed.
#include <atomic>
#include <string>

#include <json/value.h>

#include "assets/AssetUUID.h"
#include "assets/IAssetWrapper.h"
#include "assets/UUIDManager.h"

namespace Corvath {

// The id of the first asset with the given name in the store that AssetPointer<T>'s lookup by name
// searches, or 0. Defined (by the asset roots) only for the types that have a lookup by name.
template <class T>
AssetUUID FindAssetUUIDByName(const std::string& name);

namespace detail {
void ReportAssetTypeMismatch(AssetUUID id, const IAssetWrapper& wrapper, const std::string& expectedType);
}

template <class T>
class AssetPointer final : public IAssetPointer {
public:
    // An empty handle.
    AssetPointer() noexcept = default;
    // A handle of the id: bound when a wrapper of T is registered under it, waiting otherwise;
    // id 0 gives an empty handle.
    explicit AssetPointer(AssetUUID id) : id_(id) { UUIDManager::RegisterPointer(this); }
    // The first asset of T's lookup store whose name (relative path with "/", extension included)
    // equals `name` byte for byte; an empty handle when none does.
    explicit AssetPointer(const std::string& name) : AssetPointer(FindAssetUUIDByName<T>(name)) {}

    // The copy is in the same state as the source.
    AssetPointer(const AssetPointer& other) : IAssetPointer(), id_(other.GetUUID()) {
        UUIDManager::RegisterPointer(this);
    }

    AssetPointer& operator=(const AssetPointer& other) {
        if (&other != this) Repoint(other.GetUUID());
        return *this;
    }
    // Takes the id as a handle built from it would; the same id changes nothing.
    AssetPointer& operator=(AssetUUID id) {
        Repoint(id);
        return *this;
    }

    ~AssetPointer() override { UUIDManager::UnregisterPointer(this); }

    // Called only by the registry, under its listener lock.
    void Bind(AssetUUID id, IAssetWrapper* wrapper) override {
        IAssetWrapperSpecialized<T>* typed = nullptr;
        if (wrapper != nullptr) {
            if (wrapper->GetAssetTypeId() == AssetTypeInfo<T>::Id())
                typed = static_cast<IAssetWrapperSpecialized<T>*>(wrapper);
            else
                detail::ReportAssetTypeMismatch(id, *wrapper, AssetTypeInfo<T>::Name());
        }
        wrapper_.store(typed, std::memory_order_release);
        id_.store(id, std::memory_order_release);
    }

    AssetUUID GetUUID() const override { return id_.load(std::memory_order_acquire); }

    // The bound wrapper, or null for an empty or waiting handle.
    IAssetWrapperSpecialized<T>* GetWrapper() const { return wrapper_.load(std::memory_order_acquire); }
    bool IsBound() const { return GetWrapper() != nullptr; }
    // The asset, or null when the handle is not bound.
    T* GetAsset() const {
        IAssetWrapperSpecialized<T>* wrapper = GetWrapper();
        return wrapper != nullptr ? wrapper->GetAsset() : nullptr;
    }

    // JSON form: the id when bound, 0 when empty or waiting.
    Json::Value ToJson() const { return WriteAssetUUID(IsBound() ? GetUUID() : 0); }
    // Takes the value's id; a value that is not an id reads as 0 with one warning naming the file, the
    // way to the value and the reason (ReadAssetUUID).
    void FromJson(const Json::Value& value) { Repoint(ReadAssetUUID(value)); }
    // The same for member `key` of `object`, the key named in the warning.
    void FromJson(const Json::Value& object, const char* key) { Repoint(ReadAssetUUID(object, key)); }

private:
    void Repoint(AssetUUID id) {
        if (id == GetUUID()) return;
        UUIDManager::UnregisterPointer(this);
        // Not listed now: the owner may write both members.
        wrapper_.store(nullptr, std::memory_order_release);
        id_.store(id, std::memory_order_release);
        UUIDManager::RegisterPointer(this);
    }

    std::atomic<IAssetWrapperSpecialized<T>*> wrapper_{nullptr};
    std::atomic<AssetUUID> id_{0};
};

} // namespace Corvath
