#include "assets/AssetLoadPool.h"

#include <atomic>

#include "assets/AssetLoadError.h"

namespace {

std::atomic<unsigned> workerCountOverride{0};

} // namespace

unsigned AssetLoadPool::WorkerCountFor(unsigned hardwareThreads) {
    return hardwareThreads > 1 ? hardwareThreads - 1 : 1;
}

unsigned AssetLoadPool::WorkerCount() {
    const unsigned fixed = workerCountOverride.load();
    return fixed != 0 ? fixed : WorkerCountFor(std::thread::hardware_concurrency());
}

void AssetLoadPool::SetWorkerCount(unsigned count) { workerCountOverride.store(count); }

AssetLoadPool::AssetLoadPool(JobQueue& jobs, unsigned workerCount) : pending(std::move(jobs)) {
    jobs.clear();
    total = remaining = pending.size();
    const unsigned count = workerCount != 0 ? workerCount : WorkerCount();
    workers.reserve(count);
    try {
        for (unsigned i = 0; i < count; ++i) workers.emplace_back([this] { WorkerLoop(); });
    } catch (...) {
        StopAndJoin();
        throw;
    }
}

AssetLoadPool::~AssetLoadPool() { StopAndJoin(); }

void AssetLoadPool::WorkerLoop() {
    while (!stopping.load(std::memory_order_acquire)) {
        std::shared_ptr<Corvath::IJobBundle> job;
        {
            std::lock_guard<std::mutex> lock(pendingMutex);
            if (pending.empty()) return;
            job = std::move(pending.back());
            pending.pop_back();
        }
        Executed executed{std::move(job), nullptr};
        try {
            executed.job->Execute();
        } catch (...) {
            executed.error = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(doneMutex);
        done.push_back(std::move(executed));
    }
}

void AssetLoadPool::FinishBatch() {
    const std::size_t limit = FinishLimit();
    for (std::size_t i = 0; i < limit; ++i) {
        Executed executed;
        {
            std::lock_guard<std::mutex> lock(doneMutex);
            if (done.empty()) return;
            executed = std::move(done.back());
            done.pop_back();
        }
        if (executed.error) {
            StopAndJoin();
            ReportAssetLoadFailure(executed.job->GetRelativePath(), executed.error);
        }
        try {
            executed.job->Finish();
        } catch (...) {
            StopAndJoin();
            throw;
        }
        --remaining;
    }
}

float AssetLoadPool::Progress() const {
    return total == 0 ? 1.0f : 1.0f - static_cast<float>(remaining) / static_cast<float>(total);
}

void AssetLoadPool::Join() {
    for (std::thread& worker : workers)
        if (worker.joinable()) worker.join();
}

void AssetLoadPool::StopAndJoin() {
    stopping.store(true, std::memory_order_release);
    Join();
}
