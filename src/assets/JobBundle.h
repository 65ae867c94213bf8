#pragma once
// Corvath::JobBundle<T, H>: one game asset file carried through its two load halves.
//
// Execute (a load worker): LoadWithMeta on the job's own handler (sidecar, then the file); no GL.
// Finish (the main thread, after Execute): the handler's Finalize (GPU upload), then onFinished,
// which wraps the asset, registers its id and appends it to its store.
// A job is used by one thread at a time, handed over through the pool's queues.
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "assets/AssetIO.h"
#include "assets/AssetUUID.h"

namespace Corvath {

class IJobBundle {
public:
    virtual void Execute() = 0;
    virtual void Finish() = 0;
    virtual ~IJobBundle() = default;
    // The file's path relative to its root, for messages.
    virtual const std::filesystem::path& GetRelativePath() const = 0;
};

template <class T, class H>
class JobBundle final : public IJobBundle {
public:
    using OnFinished = std::function<void(JobBundle&)>;

    JobBundle(std::filesystem::path full, std::filesystem::path relative, OnFinished finished)
        : fullPath(std::move(full)), relativePath(std::move(relative)), onFinished(std::move(finished)) {}

    void Execute() override {
        AssetLoadResult<T> loaded = handler.LoadWithMeta(fullPath, relativePath);
        result = std::make_unique<T>(std::move(loaded.asset));
        uuid = loaded.id;
    }

    void Finish() override {
        handler.Finalize(fullPath, relativePath, *result);
        onFinished(*this);
    }

    const std::filesystem::path& GetRelativePath() const override { return relativePath; }

    std::filesystem::path fullPath;
    std::filesystem::path relativePath;
    std::unique_ptr<T> result;  // empty until Execute, and again after Finish
    AssetUUID uuid = 0;         // from the sidecar; 0: a fresh id
    OnFinished onFinished;
    H handler;
};

} // namespace Corvath
