/*
 * Walks an asset root and hands each entry's relative path to the caller's visitor, leaving out
 * links whose resolved target lies elsewhere.
 */
#include "assets/AssetManager.h"

#include <algorithm>

#include "assets/AssetWrapper.h"
#include "core/Log.h"

namespace fs = std::filesystem;

namespace detail {

namespace {

bool Contains(const fs::path& base, const fs::path& path) {
    const auto difference = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
    return difference.first == base.end();
}

} // namespace

void WalkAssetRoot(const fs::path& root, const std::function<void(const fs::path&, bool)>& visit) {
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        AssertFail("Asset root \"" + root.filename().string() + "\" not found at " + root.string());
    // Resolved once, so that link targets compare correctly even when the root is itself reached
    // through a link.
    const fs::path base = fs::weakly_canonical(root);
    for (fs::recursive_directory_iterator it(root), end; it != end; ++it) {
        const fs::directory_entry& entry = *it;
        const fs::path relativePath = entry.path().lexically_relative(root);
        // Links are not entered; one that resolves outside the root is not part of it.
        if (entry.is_symlink() && !Contains(base, fs::weakly_canonical(entry.path()))) {
            Debug::Warn(Corvath::detail::AssetNameOf(relativePath) + ": skipped, a symbolic link to outside the asset root");
            continue;
        }
        // The entry's is_directory follows links, so a linked folder is reported as a folder
        // although the iterator does not descend into it.
        visit(relativePath, entry.is_directory());
    }
}

} // namespace detail
