#pragma once
// The files behind an asset: its change record, its ".smeta" sidecar path, and moving and deleting
// an asset file together with its sidecar.
//
// Safety: every operation that changes the disk acts only inside an asset root. A relative path
// that is absolute, empty, or has a "." or ".." element, or whose folder resolves (through symbolic
// links) outside the root, is refused with std::filesystem::filesystem_error. A move never replaces
// an existing file or sidecar, and when the sidecar cannot follow the file, the file is moved back,
// so an asset never loses its id.
#include <cstdint>
#include <filesystem>
#include <string>

namespace Corvath {

class IAssetWrapper;

// The change record of an asset file: status-change and modification times in seconds.
// A file whose status cannot be read gives zeros.
struct DefaultCTime {
    std::int64_t ctime = 0;
    std::int64_t mtime = 0;

    DefaultCTime() = default;
    explicit DefaultCTime(const std::string& fullPath);

    bool operator==(const DefaultCTime& other) const { return ctime == other.ctime && mtime == other.mtime; }
    bool operator!=(const DefaultCTime& other) const { return !(*this == other); }
};

// The asset file's sidecar: its full name with ".smeta" appended ("brdf.png" -> "brdf.png.smeta").
std::filesystem::path SidecarPath(const std::filesystem::path& assetPath);

// True when `relativePath` names something inside `root` (see the safety rules above).
bool IsInsideRoot(const std::filesystem::path& root, const std::filesystem::path& relativePath);
// Throws filesystem_error(operation, root / relativePath, operation_not_permitted) when it is not.
void RequireInsideRoot(const char* operation, const std::filesystem::path& root,
                       const std::filesystem::path& relativePath);

// Renames `from` to `to` unless `to` exists; throws filesystem_error("rename", from, to, ...).
void RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves an asset file and, when it has one, its sidecar. Refused (filesystem_error "rename",
// file_exists) when the target file or a sidecar at the target already exists; a failure to ask
// whether the sidecar exists throws with "exists". Moving a file onto its own path does nothing.
void MoveAssetFiles(const std::filesystem::path& oldFullPath, const std::filesystem::path& newFullPath);

// Removes root / relativePath and its sidecar. A missing file or sidecar is no error; any other
// failure throws filesystem_error("remove", path).
void DeleteAssetFiles(const std::filesystem::path& root, const std::filesystem::path& relativePath);
void DeleteAssetFiles(const IAssetWrapper& wrapper);

} // namespace Corvath
