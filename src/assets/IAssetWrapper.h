#pragma once
// The interfaces of an asset's owner.
//
// IAssetWrapper is the type-erased view that the id registry, the handles and the asset folder tree
// hold; IAssetWrapperSpecialized<T> adds the typed access. AssetWrapper<T, H> (AssetWrapper.h) is
// the only implementation.
#include <filesystem>
#include <string>

#include "assets/AssetUUID.h"

namespace Corvath {

template <class T>
class AssetPointer;

class IAssetWrapper {
public:
    // The asset file's path relative to its root, as the folder scan produced it.
    virtual const std::filesystem::path& GetPath() const = 0;
    // Gives the asset a new relative path, optionally moving its files on disk (inside the root
    // only, never over another asset). Returns true when the file's times differ from the ones
    // recorded before. A refused or failed move throws std::filesystem::filesystem_error and
    // leaves the wrapper as it was.
    virtual bool SetPath(const std::filesystem::path& newRelativePath, bool moveOnDisk) = 0;
    // Writes the asset's ".smeta" sidecar.
    virtual void Save() = 0;
    virtual ~IAssetWrapper() = default;

    // The asset root's full path.
    virtual const std::filesystem::path& GetRoot() const = 0;
    // The registered id.
    virtual AssetUUID GetUUID() const = 0;
    // The asset type's identity (AssetTypeInfo<T>::Id()) and spelled name.
    virtual const void* GetAssetTypeId() const noexcept = 0;
    virtual std::string GetAssetTypeName() const = 0;
    // The relative path with "/" separators, for example "Textures/brdf.png".
    virtual const std::string& GetName() const = 0;

protected:
    IAssetWrapper() = default;
    IAssetWrapper(const IAssetWrapper&) = delete;
    IAssetWrapper& operator=(const IAssetWrapper&) = delete;
};

template <class T>
class IAssetWrapperSpecialized : public IAssetWrapper {
public:
    virtual T* GetAsset() = 0;
    virtual const T* GetAssetConst() const = 0;
    virtual T& GetAssetRef() = 0;
    virtual const T& GetAssetConstRef() const = 0;
    // A new handle of this wrapper's id, hence bound to it.
    virtual AssetPointer<T> GetPointer() const = 0;

    const void* GetAssetTypeId() const noexcept final { return AssetTypeInfo<T>::Id(); }
    std::string GetAssetTypeName() const final { return AssetTypeInfo<T>::Name(); }
};

} // namespace Corvath
