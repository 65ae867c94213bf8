/*
 * Keeps a set of entries keyed by path, in which a folder is registered together with its
 * ancestors and an asset after its folders. Deleting through a folder entry comes back to
 * RemoveFromDisk, which touches the disk only after the root check.
 */
#include "assets/AssetFolderTree.h"

#include <vector>

#include "assets/AssetFiles.h"
#include "core/Log.h"

namespace fs = std::filesystem;

std::uint64_t AssetFolderTree::AddFolder(const fs::path& folderPath) {
    // For a/b the stack becomes a/b, a and the empty path. Read backwards this gives depths 0, 1
    // and 2, and the result is 3, which is also the depth of a file in a/b.
    std::vector<fs::path> stack{folderPath};
    while (stack.back().has_filename()) stack.push_back(stack.back().parent_path());
    std::uint64_t depth = 0;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it, ++depth) {
        AssetTreeEntry entry;
        entry.depth = depth;
        entry.path = *it;
        entry.onDelete = [this](const fs::path& relativePath) { RemoveFromDisk(relativePath); };
        entries.insert(std::move(entry));  // an existing entry of the path stays
    }
    return stack.size();
}

void AssetFolderTree::AddAsset(const std::weak_ptr<Corvath::IAssetWrapper>& wrapper, DeleteAction onDelete) {
    const std::shared_ptr<Corvath::IAssetWrapper> owner = wrapper.lock();
    if (!owner) return;
    AssetTreeEntry entry;
    entry.path = owner->GetPath();
    entry.depth = AddFolder(entry.path.parent_path());
    entry.wrapper = wrapper;
    entry.onDelete = std::move(onDelete);
    entries.insert(std::move(entry));
}

void AssetFolderTree::RemoveFromDisk(const fs::path& relativePath) const {
    if (!Corvath::IsInsideRoot(root, relativePath)) {
        Debug::Warn((root / relativePath).string() + ": not removed, it is not inside the asset root");
        return;
    }
    std::error_code ignored;
    fs::remove(root / relativePath, ignored);
}

const AssetTreeEntry* AssetFolderTree::Find(const fs::path& path) const {
    // Ordering looks at the path alone, so the key's other fields can stay default.
    AssetTreeEntry key;
    key.path = path;
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : &*it;
}
