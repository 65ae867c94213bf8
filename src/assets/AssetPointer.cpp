/*
 * Builds the warning that AssetPointer<T>::Bind logs for a mismatched type; being no template, it
 * keeps the logging header out of AssetPointer.h.
 */
#include "assets/AssetPointer.h"

#include "core/Log.h"

namespace Corvath::detail {

void ReportAssetTypeMismatch(AssetUUID id, const IAssetWrapper& wrapper, const std::string& expectedType) {
    Debug::Warn("asset id " + std::to_string(id) + " names the " + wrapper.GetAssetTypeName() + " asset \"" +
                wrapper.GetName() + "\", not a " + expectedType + ": the handle stays unbound");
}

} // namespace Corvath::detail
