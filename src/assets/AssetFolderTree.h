#pragma once
// AssetFolderTree: every folder of an asset root and every asset loaded from it, each entry with the
// action that deletes it from disk. Main thread only; entries are only ever added.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "assets/IAssetWrapper.h"

struct AssetTreeEntry {
    std::uint64_t depth = 0;             // elements of the path: 0 for the root itself
    std::filesystem::path path;          // relative to the root; the key
    std::weak_ptr<Corvath::IAssetWrapper> wrapper;  // empty for a folder; the stores own wrappers
    std::function<void(const std::filesystem::path&)> onDelete;  // deletes the entry from disk

    // Ordered by path, element by element.
    bool operator<(const AssetTreeEntry& other) const { return path < other.path; }
};

class AssetFolderTree {
public:
    using DeleteAction = std::function<void(const std::filesystem::path&)>;

    AssetFolderTree() = default;
    // Folder entries' delete actions refer to the tree: it stays where it was made.
    AssetFolderTree(const AssetFolderTree&) = delete;
    AssetFolderTree& operator=(const AssetFolderTree&) = delete;

    std::set<AssetTreeEntry> entries;
    std::filesystem::path root;

    // Registers the folder and every folder above it up to the root (the empty path), each as a
    // folder entry unless its path is registered already. Returns the number of levels: 1 for the
    // root itself, 2 for a folder directly in it, and so on.
    std::uint64_t AddFolder(const std::filesystem::path& folderPath);

    // Registers a loaded asset under its relative path (GetPath), with the folders above it.
    // An entry already registered under the path stays as it is.
    void AddAsset(const std::weak_ptr<Corvath::IAssetWrapper>& wrapper, DeleteAction onDelete);

    // The folder entries' delete action: removes root / relativePath when it is an empty folder or a
    // file inside the root; every failure is ignored. Paths outside the root, and the root itself,
    // are refused with a message.
    void RemoveFromDisk(const std::filesystem::path& relativePath) const;

    // The entry of a path, or null.
    const AssetTreeEntry* Find(const std::filesystem::path& path) const;
};
