/*
 * Rethrows the stored exception to sort it by type, then ends in AssertFail with the asset's name,
 * adding the exception's text unless it is an AssertionFailure.
 */
#include "assets/AssetLoadError.h"

#include "assets/AssetWrapper.h"
#include "core/Log.h"

void ReportAssetLoadFailure(const std::filesystem::path& relativePath, const std::exception_ptr& error) {
    const std::string name = "Failed to load asset \"" + Corvath::detail::AssetNameOf(relativePath) + "\"";
    try {
        std::rethrow_exception(error);
    } catch (const AssertionFailure&) {
        AssertFail(name);
    } catch (const std::exception& e) {
        AssertFail(name + ": " + e.what());
    } catch (...) {
        AssertFail(name + ": unknown error");
    }
}
