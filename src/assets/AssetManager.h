#pragma once
// AssetManager<Stores...>: one asset root: a store per asset type (in the order their extensions are
// tried), the root's folder tree, its path, and the owner of the game-asset load pool.
//
// A file belongs to the first store whose extension set holds the file's extension exactly (from
// the last dot of the file name; none for names like ".cs"). Files no store claims are not assets.
// Walks visit every depth; a linked folder is registered but not entered, and an entry that
// resolves outside the root (a symbolic link) is skipped with a message. A missing root is fatal.
// Main thread only.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "assets/AssetFolderTree.h"
#include "assets/AssetLoadError.h"
#include "assets/AssetLoadPool.h"
#include "assets/AssetStore.h"
#include "assets/LargeBufferReuse.h"

namespace detail {

// Calls visit(path, isFolder) for every entry under root, relative to it, skipping (with a message)
// entries that resolve outside the root. Fatal when the root is missing.
void WalkAssetRoot(const std::filesystem::path& root,
                   const std::function<void(const std::filesystem::path&, bool isFolder)>& visit);

template <class T, class... Stores>
constexpr std::size_t StoreIndex() {
    constexpr bool matches[] = {std::is_same_v<T, typename Stores::AssetType>...};
    for (std::size_t i = 0; i < sizeof...(Stores); ++i)
        if (matches[i]) return i;
    return sizeof...(Stores);
}

} // namespace detail

template <class... Stores>
class AssetManager {
public:
    static constexpr std::size_t StoreCount = sizeof...(Stores);

    std::tuple<Stores...> stores;
    AssetFolderTree folderTree;
    std::filesystem::path root;
    std::unique_ptr<AssetLoadPool> loadPool;

    AssetManager() = default;
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;
    ~AssetManager() { loadPool.reset(); }  // workers stop and are joined before anything else goes

    template <class T>
    auto& Store() {
        constexpr std::size_t index = ::detail::StoreIndex<T, Stores...>();
        static_assert(index < StoreCount, "this asset root has no store of that type");
        return std::get<index>(stores);
    }
    template <class T>
    const auto& Store() const {
        constexpr std::size_t index = ::detail::StoreIndex<T, Stores...>();
        static_assert(index < StoreCount, "this asset root has no store of that type");
        return std::get<index>(stores);
    }

    void SetRoot(const std::filesystem::path& path) {
        root = path;
        folderTree.root = path;
    }

    // Fills every store's extension set, in store order.
    void SetExtensions(const std::set<std::string> (&table)[StoreCount]) {
        std::size_t i = 0;
        std::apply([&](auto&... store) { ((store.extensions = table[i++]), ...); }, stores);
    }

    // The extension by which files are matched ("" for none).
    static std::string ExtensionOf(const std::filesystem::path& relativePath) {
        return relativePath.extension().string();
    }

    // Synchronous walk (engine root): every claimed file is loaded, finalised and wrapped now.
    void LoadAllNow() {
        const LargeBufferReuse bufferReuse;
        ::detail::WalkAssetRoot(root, [this](const std::filesystem::path& relativePath, bool isFolder) {
            if (isFolder)
                folderTree.AddFolder(relativePath);
            else
                LoadFileNow(relativePath);
        });
    }

    // Loads one file of this root now; false when no store claims it.
    bool LoadFileNow(const std::filesystem::path& relativePath) {
        return VisitClaimingStore(relativePath, [&](auto& store) {
            using Store = std::remove_reference_t<decltype(store)>;
            try {
                OnAssetAdded<typename Store::AssetType>(store.LoadNow(root, relativePath));
            } catch (...) {
                ReportAssetLoadFailure(relativePath, std::current_exception());
            }
        });
    }

    // A load job for the file, or null when no store claims it.
    std::shared_ptr<Corvath::IJobBundle> Dispatch(const std::filesystem::path& relativePath) {
        std::shared_ptr<Corvath::IJobBundle> job;
        VisitClaimingStore(relativePath, [&](auto& store) {
            using Store = std::remove_reference_t<decltype(store)>;
            job = store.MakeLoadJob(root, relativePath, [this](typename Store::Position position) {
                OnAssetAdded<typename Store::AssetType>(position);
            });
        });
        return job;
    }

    // Walks the root into load jobs and hands them to a new pool (its workers start at once).
    void StartLoad(unsigned workerCount = 0) {
        AssetLoadPool::JobQueue jobs;
        ::detail::WalkAssetRoot(root, [&](const std::filesystem::path& relativePath, bool isFolder) {
            if (isFolder) {
                folderTree.AddFolder(relativePath);
            } else if (std::shared_ptr<Corvath::IJobBundle> job = Dispatch(relativePath)) {
                jobs.push_back(std::move(job));
            }
        });
        loadPool.reset();
        loadPool = std::make_unique<AssetLoadPool>(jobs, workerCount);
    }

    // Registers a new wrapper in the folder tree, with its store's delete as the delete action.
    template <class T>
    void OnAssetAdded(typename std::tuple_element_t<::detail::StoreIndex<T, Stores...>(), std::tuple<Stores...>>::Position
                          position) {
        auto& store = Store<T>();
        folderTree.AddAsset(std::weak_ptr<Corvath::IAssetWrapper>(*position),
                            [&store](const std::filesystem::path& relativePath) { store.Delete(relativePath); });
    }

    // Empties every store, in store order (each wrapper unregisters its id).
    void ReleaseStores() {
        std::apply([](auto&... store) { (store.Clear(), ...); }, stores);
    }

    // The number of assets over all stores.
    std::size_t AssetCount() const {
        return std::apply([](const auto&... store) { return (std::size_t{0} + ... + store.assets.size()); }, stores);
    }

private:
    // Calls f(store) with the first store claiming the file's extension; false when none does.
    template <class F>
    bool VisitClaimingStore(const std::filesystem::path& relativePath, F&& f) {
        const std::string extension = ExtensionOf(relativePath);
        if (extension.empty()) return false;
        bool claimed = false;
        std::apply(
            [&](auto&... store) {
                ((!claimed && store.Claims(extension) ? (claimed = true, f(store), void()) : void()), ...);
            },
            stores);
        return claimed;
    }
};
