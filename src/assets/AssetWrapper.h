#pragma once
// Corvath::AssetWrapper<T, H>: the owner of one loaded asset of type T (H its IO handler), with its
// id, its root, its path relative to the root, its name and the file times seen when it was made.
//
// A wrapper registers its id for exactly its lifetime, so handles of the id bind to it; it is made
// and destroyed on the main thread, after the asset is loaded and finalised. Construction sets every
// field first and registers last: a bound handle never sees a half-built wrapper.
// Destruction releases the paths, then unregisters the id (emptying every handle of it), then
// destroys the asset.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "assets/AssetFiles.h"
#include "assets/AssetPointer.h"
#include "assets/IAssetWrapper.h"
#include "assets/UUIDManager.h"

namespace Corvath {

namespace detail {
// The wrapper's name for a relative path: the path with every "\" replaced by "/".
std::string AssetNameOf(const std::filesystem::path& relativePath);
// Fatal: `id`, stored in the sidecar of `relativePath`, is already registered.
// Logs exactly "UUID clash when creating UUID!" (the details go to standard error).
[[noreturn]] void FailUUIDClash(AssetUUID id, const std::filesystem::path& relativePath);
} // namespace detail

template <class T, class H>
class AssetWrapper final : public IAssetWrapperSpecialized<T> {
public:
    using CTime = typename H::CTimeType;

    // Wraps `asset` under the stored id `id` (or a fresh id when `id` is 0). A stored id that
    // another wrapper holds is fatal ("UUID clash when creating UUID!"): nothing is registered.
    AssetWrapper(std::filesystem::path root, std::filesystem::path relativePath, T asset, AssetUUID id)
        : asset_(std::move(asset)),
          root_(std::move(root)),
          relativePath_(std::move(relativePath)),
          name_(detail::AssetNameOf(relativePath_)) {
        if (id == 0)
            id = UUIDManager::NewUUID();
        else if (UUIDManager::GetWrapper(id) != nullptr)
            detail::FailUUIDClash(id, relativePath_);
        id_.Register(id, this);
        CheckFileChanged();
    }

    ~AssetWrapper() override = default;

    const std::filesystem::path& GetPath() const override { return relativePath_; }

    bool SetPath(const std::filesystem::path& newRelativePath, bool moveOnDisk) override {
        std::string newName = detail::AssetNameOf(newRelativePath);
        if (moveOnDisk) {
            RequireInsideRoot("rename", root_, relativePath_);
            RequireInsideRoot("rename", root_, newRelativePath);
            H().Move(root_ / relativePath_, root_ / newRelativePath);
        }
        relativePath_ = newRelativePath;
        name_ = std::move(newName);
        return CheckFileChanged();
    }

    void Save() override { H().WriteMeta(root_ / relativePath_, relativePath_, asset_, id_.Get()); }

    const std::filesystem::path& GetRoot() const override { return root_; }
    AssetUUID GetUUID() const override { return id_.Get(); }
    const std::string& GetName() const override { return name_; }

    T* GetAsset() override { return &asset_; }
    const T* GetAssetConst() const override { return &asset_; }
    T& GetAssetRef() override { return asset_; }
    const T& GetAssetConstRef() const override { return asset_; }
    AssetPointer<T> GetPointer() const override { return AssetPointer<T>(id_.Get()); }

    // Reads the asset file's times; true (and records them) when they differ from the recorded ones.
    bool CheckFileChanged() {
        CTime now((root_ / relativePath_).string());
        if (now == fileTimes_) return false;
        fileTimes_ = now;
        return true;
    }
    const CTime& GetFileTimes() const { return fileTimes_; }

private:
    T asset_;
    RegisteredUUID id_;
    std::filesystem::path root_;
    std::filesystem::path relativePath_;
    std::string name_;
    CTime fileTimes_{};
};

// Wraps an asset that has no stored id: it gets a fresh one.
template <class T, class H>
std::shared_ptr<AssetWrapper<T, H>> MakeAssetWrapper(std::filesystem::path root, std::filesystem::path relativePath,
                                                     T asset) {
    return std::make_shared<AssetWrapper<T, H>>(std::move(root), std::move(relativePath), std::move(asset), 0);
}

} // namespace Corvath
