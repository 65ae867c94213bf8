/*
 * Moves and deletes an asset file together with its sidecar and reads its change times. Deleting
 * first proves that the relative path lies inside the root and only then builds the full path.
 * Moving renames the file, then the sidecar, and renames the file back if the second step fails.
 * Most steps take an error code, so that a failure can be tolerated or thrown with its operation
 * named.
 */
#include "assets/AssetFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>

#include "assets/IAssetWrapper.h"

namespace fs = std::filesystem;

namespace Corvath {

namespace {

// Whether the path exists, without following a final symbolic link. Errors other than "not found"
// throw with operation "exists".
bool Exists(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    // A missing path and a path below a plain file both count as absent. Other errors leave the
    // answer unknown and must not pass for "no".
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        throw fs::filesystem_error("exists", path, ec);
    return fs::exists(status);
}

void RemoveIfPresent(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) throw fs::filesystem_error("remove", path, ec);
}

} // namespace

DefaultCTime::DefaultCTime(const std::string& fullPath) {
    struct stat status {};
    if (::stat(fullPath.c_str(), &status) != 0) return;
    ctime = static_cast<std::int64_t>(status.st_ctim.tv_sec);
    mtime = static_cast<std::int64_t>(status.st_mtim.tv_sec);
}

// Appending keeps assets apart that differ only in extension: a.png and a.jpg get separate
// sidecars.
fs::path SidecarPath(const fs::path& assetPath) { return fs::path(assetPath.string() + ".smeta"); }

bool IsInsideRoot(const fs::path& root, const fs::path& relativePath) {
    if (relativePath.empty() || relativePath.has_root_name() || relativePath.has_root_directory()) return false;
    for (const fs::path& element : relativePath)
        if (element == "." || element == "..") return false;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(root, ec);
    if (ec) return false;
    // Only the folder is resolved, not the last element, so the target need not exist and a link
    // is judged by where it lies.
    const fs::path folder = fs::weakly_canonical((root / relativePath).parent_path(), ec);
    if (ec) return false;
    // The folder holding the target must be the root or lie below it.
    const auto firstDifference = std::mismatch(base.begin(), base.end(), folder.begin(), folder.end());
    // Whole elements are compared: with base /data/art, the folder /data/art/ui matches to the end
    // of base, while /data/art2 differs at its last element.
    return firstDifference.first == base.end();
}

void RequireInsideRoot(const char* operation, const fs::path& root, const fs::path& relativePath) {
    if (!IsInsideRoot(root, relativePath))
        throw fs::filesystem_error(std::string(operation) + ": outside the asset root", root / relativePath,
                                   std::make_error_code(std::errc::operation_not_permitted));
}

void RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    const int error = errno;
    // These two errors can mean that the flag is unsupported; any other, such as an existing
    // target, is final.
    if (error != EINVAL && error != ENOSYS)
        throw fs::filesystem_error("rename", from, to, std::error_code(error, std::generic_category()));
    // The file system cannot rename atomically without replacing: check, then rename.
    if (Exists(to)) throw fs::filesystem_error("rename", from, to, std::make_error_code(std::errc::file_exists));
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) throw fs::filesystem_error("rename", from, to, ec);
}

void MoveAssetFiles(const fs::path& oldFullPath, const fs::path& newFullPath) {
    // Without this, moving a.png to ./a.png would be refused, because the file itself occupies the
    // target.
    if (oldFullPath.lexically_normal() == newFullPath.lexically_normal()) return;
    const fs::path oldSidecar = SidecarPath(oldFullPath);
    const fs::path newSidecar = SidecarPath(newFullPath);
    // Asked before anything moves, so a failed check leaves both files in place.
    const bool hasSidecar = Exists(oldSidecar);
    // A sidecar left at the target would give the moved asset another asset's id.
    if (Exists(newSidecar))
        throw fs::filesystem_error("rename", oldSidecar, newSidecar, std::make_error_code(std::errc::file_exists));
    RenameNoReplace(oldFullPath, newFullPath);
    if (!hasSidecar) return;
    try {
        RenameNoReplace(oldSidecar, newSidecar);
    } catch (...) {
        std::error_code ignored;
        // The error code overload keeps a failed move back from displacing the error rethrown
        // below.
        fs::rename(newFullPath, oldFullPath, ignored);  // keep the file beside its sidecar
        throw;
    }
}

void DeleteAssetFiles(const fs::path& root, const fs::path& relativePath) {
    RequireInsideRoot("remove", root, relativePath);
    const fs::path path = root / relativePath;
    // The file goes first: if that throws, its sidecar and the id in it remain.
    RemoveIfPresent(path);
    RemoveIfPresent(SidecarPath(path));
}

void DeleteAssetFiles(const IAssetWrapper& wrapper) { DeleteAssetFiles(wrapper.GetRoot(), wrapper.GetPath()); }

} // namespace Corvath
