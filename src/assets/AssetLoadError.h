#pragma once
// The one report of an asset that failed to load: through AssertFail, naming the asset by its path
// relative to its root. An AssertionFailure raised by the loader has logged its own line already.
#include <exception>
#include <filesystem>

[[noreturn]] void ReportAssetLoadFailure(const std::filesystem::path& relativePath, const std::exception_ptr& error);
