/*
 * Makes asset names from relative paths and ends the program's run on a doubly used stored id.
 */
#include "assets/AssetWrapper.h"

#include <algorithm>

#include "core/Log.h"

namespace Corvath::detail {

std::string AssetNameOf(const std::filesystem::path& relativePath) {
    std::string name = relativePath.string();
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

void FailUUIDClash(AssetUUID id, const std::filesystem::path& relativePath) {
    const IAssetWrapper* holder = UUIDManager::GetWrapper(id);
    // Logged first, since AssertFail does not return; the holder is looked up again only to name
    // it.
    Debug::Warn(AssetNameOf(relativePath) + ": stored id " + std::to_string(id) + " is already held by \"" +
                (holder != nullptr ? holder->GetName() : std::string("?")) + "\"");
    AssertFail("UUID clash when creating UUID!");
}

} // namespace Corvath::detail
