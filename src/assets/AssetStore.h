#pragma once
// AssetStore<T, H>: the loaded assets of one type in one asset root, and the file extensions that
// select the type there. The store owns its wrappers (the folder tree holds weak references), in the
// order the assets were added. Main thread only; no lock.
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/AssetFiles.h"
#include "assets/AssetPointer.h"
#include "assets/AssetWrapper.h"
#include "assets/JobBundle.h"

template <class T, class H>
class AssetStore {
public:
    using AssetType = T;
    using Handler = H;
    using Wrapper = Corvath::AssetWrapper<T, H>;
    using List = std::vector<std::shared_ptr<Wrapper>>;
    using Position = typename List::iterator;
    using OnAdded = std::function<void(Position)>;

    List assets;
    std::set<std::string> extensions;  // each with its leading dot; compared byte for byte

    bool Claims(const std::string& extension) const { return extensions.count(extension) != 0; }

    // Loads one file at once on the calling (main) thread: LoadWithMeta, Finalize, wrap, append.
    // Returns the new element's position.
    Position LoadNow(const std::filesystem::path& root, const std::filesystem::path& relativePath) {
        const std::filesystem::path fullPath = root / relativePath;
        H handler;
        Corvath::AssetLoadResult<T> loaded = handler.LoadWithMeta(fullPath, relativePath);
        handler.Finalize(fullPath, relativePath, loaded.asset);
        return Add(root, relativePath, std::move(loaded.asset), loaded.id);
    }

    // A load job for the file whose finish adds the asset here and then calls onAdded.
    std::shared_ptr<Corvath::IJobBundle> MakeLoadJob(const std::filesystem::path& root,
                                                     const std::filesystem::path& relativePath, OnAdded onAdded) {
        auto finish = [this, root, relativePath, onAdded = std::move(onAdded)](Corvath::JobBundle<T, H>& job) {
            AddLoadedAsset(root, relativePath, job, onAdded);
        };
        return std::make_shared<Corvath::JobBundle<T, H>>(root / relativePath, relativePath, std::move(finish));
    }

    // The finish of a load job: takes the asset out of the job, wraps it (stored id, or a fresh
    // one), appends it and reports its position.
    void AddLoadedAsset(const std::filesystem::path& root, const std::filesystem::path& relativePath,
                        Corvath::JobBundle<T, H>& job, const OnAdded& onAdded) {
        std::unique_ptr<T> asset = std::move(job.result);
        onAdded(Add(root, relativePath, std::move(*asset), job.uuid));
    }

    // Removes the first asset whose relative path equals `relativePath` from disk (file and
    // sidecar, inside the root only) and from the store. No match: nothing.
    void Delete(const std::filesystem::path& relativePath) {
        for (auto it = assets.begin(); it != assets.end(); ++it) {
            if ((*it)->GetPath() != relativePath) continue;
            Corvath::DeleteAssetFiles(**it);
            assets.erase(it);
            return;
        }
    }

    // The first asset whose name equals `name` byte for byte, or 0 / an empty handle.
    Corvath::AssetUUID FindUUIDByName(const std::string& name) const {
        for (const auto& wrapper : assets)
            if (wrapper->GetName() == name) return wrapper->GetUUID();
        return 0;
    }
    Corvath::AssetPointer<T> FindByName(const std::string& name) const {
        return Corvath::AssetPointer<T>(FindUUIDByName(name));
    }

    // Releases every wrapper (each unregisters its id, emptying its handles).
    void Clear() { List().swap(assets); }

private:
    Position Add(const std::filesystem::path& root, const std::filesystem::path& relativePath, T asset,
                 Corvath::AssetUUID id) {
        assets.push_back(std::make_shared<Wrapper>(root, relativePath, std::move(asset), id));
        return std::prev(assets.end());
    }
};
