#pragma once
// Corvath::AssetIO<T, CTime>: the base of every IO handler, which turns an asset file into a T.
//
// Handlers hold no data; a load job carries a default-constructed one. Derive directly:
//   class TextureIOHandler : public Corvath::AssetIO<Texture, Corvath::DefaultCTime> { ... };
// and override Load (required) and, where the type needs them, Save, Finalize and Move.
//
// CTime is the file-change record the asset's wrapper keeps: default-constructible (all zero),
// constructible from the asset file's full path as a std::string (reads the times now), and
// equality-comparable. Corvath::DefaultCTime serves every type whose asset is one file.
//
// Threads: LoadWithMeta and Load run on load workers for game assets (so Load must not use
// OpenGL); Finalize, Save, Move and WriteMeta run on the main thread.
#include <filesystem>
#include <utility>

#include <json/value.h>

#include "assets/AssetFiles.h"
#include "assets/AssetUUID.h"
#include "assets/Sidecar.h"
#include "core/LoadingFile.h"

namespace Corvath {

// What LoadWithMeta returns: the id stored in the sidecar (0 when none) and the loaded asset.
template <class T>
struct AssetLoadResult {
    AssetUUID id = 0;
    T asset;
};

template <class T, class CTime>
class AssetIO {
public:
    using AssetType = T;
    using CTimeType = CTime;

    // Builds the asset from its file. `fullPath` is the asset root joined with `relativePath`;
    // `meta` is the sidecar's "data" value (null when there is none) of whatever JSON type it has.
    // Failures are the type's own (it names the file by its relative path).
    virtual T Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                   const Json::Value& meta) = 0;

    // Fills the sidecar's "data" for this asset and, for types whose file is itself JSON, writes
    // that file again. Reached only through WriteMeta. Default: no data.
    virtual void Save(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                      const T& asset, Json::Value& meta) {
        (void)fullPath, (void)relativePath, (void)asset, (void)meta;
    }

    // Main-thread completion of a loaded asset before it is wrapped (GPU upload). Default: nothing.
    virtual void Finalize(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                          T& asset) {
        (void)fullPath, (void)relativePath, (void)asset;
    }

    // Moves the asset's files on disk. Default: the file and its sidecar (MoveAssetFiles); throws
    // std::filesystem::filesystem_error and leaves the files as they were on failure.
    virtual void Move(const std::filesystem::path& oldFullPath, const std::filesystem::path& newFullPath) {
        MoveAssetFiles(oldFullPath, newFullPath);
    }

    virtual ~AssetIO() = default;

    // The single entry point for loading an asset file: reads the sidecar (never failing on it),
    // then calls Load with its "data", with the file named for the readers' messages (LoadingFile).
    AssetLoadResult<T> LoadWithMeta(const std::filesystem::path& fullPath,
                                    const std::filesystem::path& relativePath) {
        const LoadingFile loading(relativePath.generic_string());
        SidecarContents sidecar = ReadSidecar(fullPath, relativePath);
        return AssetLoadResult<T>{sidecar.id, Load(fullPath, relativePath, sidecar.data)};
    }

    // Writes the sidecar {"data": what Save fills, "uuid": id}, replacing any earlier one.
    // Reports nothing when the sidecar cannot be written.
    void WriteMeta(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                   const T& asset, AssetUUID id) {
        Json::Value meta;
        Save(fullPath, relativePath, asset, meta);
        WriteSidecar(fullPath, id, meta);
    }

protected:
    AssetIO() = default;
    AssetIO(const AssetIO&) = default;
    AssetIO& operator=(const AssetIO&) = default;
};

} // namespace Corvath
