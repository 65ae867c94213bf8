/*
 * Worker threads execute jobs and the main thread finishes them. A job moves from pending to a
 * worker, then to done along with any exception it raised, and FinishBatch takes it from there.
 * Workers count themselves out under a lock, which lets a stop wait a limited time for them. A
 * failed construction, a failed job and the destructor all end the threads through StopAndJoin.
 */
#include "assets/AssetLoadPool.h"

#include <atomic>
#include <chrono>
#include <string>

#include "assets/AssetLoadError.h"
#include "core/Log.h"

namespace {

std::atomic<unsigned> workerCountOverride{0};

} // namespace

unsigned AssetLoadPool::WorkerCountFor(unsigned hardwareThreads) {
    // Leaves one hardware thread free where it can: 8 gives 7, while 1, or the 0 that means
    // unknown, gives 1.
    return hardwareThreads > 1 ? hardwareThreads - 1 : 1;
}

unsigned AssetLoadPool::WorkerCount() {
    const unsigned fixed = workerCountOverride.load();
    return fixed != 0 ? fixed : WorkerCountFor(std::thread::hardware_concurrency());
}

void AssetLoadPool::SetWorkerCount(unsigned count) { workerCountOverride.store(count); }

AssetLoadPool::AssetLoadPool(JobQueue& jobs, unsigned workerCount) {
    queues->pending = std::move(jobs);
    jobs.clear();
    total = remaining = queues->pending.size();
    const unsigned count = workerCount != 0 ? workerCount : WorkerCount();
    workers.reserve(count);
    try {
        for (unsigned i = 0; i < count; ++i) {
            {
                std::lock_guard<std::mutex> lock(queues->endedMutex);
                // Counted before the thread starts, so a quick worker cannot decrement first and a
                // stop cannot read 0 while one is starting.
                ++queues->running;
            }
            try {
                workers.emplace_back([shared = queues] {
                    WorkerLoop(*shared);
                    std::lock_guard<std::mutex> lock(shared->endedMutex);
                    --shared->running;
                    shared->ended.notify_all();
                });
            } catch (...) {
                std::lock_guard<std::mutex> lock(queues->endedMutex);
                --queues->running;
                throw;
            }
        }
    } catch (...) {
        // The destructor does not run for a constructor that throws, and destroying a joinable
        // thread would terminate the program.
        StopAndJoin();
        throw;
    }
}

AssetLoadPool::~AssetLoadPool() { StopAndJoin(); }

void AssetLoadPool::WorkerLoop(Queues& queues) {
    while (!queues.stopping.load(std::memory_order_acquire)) {
        std::shared_ptr<Corvath::IJobBundle> job;
        {
            std::lock_guard<std::mutex> lock(queues.pendingMutex);
            if (queues.pending.empty()) return;
            job = std::move(queues.pending.back());
            queues.pending.pop_back();
        }
        Executed executed{std::move(job), nullptr};
        try {
            executed.job->Execute();
        } catch (...) {
            executed.error = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(queues.doneMutex);
        queues.done.push_back(std::move(executed));
    }
}

void AssetLoadPool::FinishBatch() {
    const std::size_t limit = FinishLimit();
    for (std::size_t i = 0; i < limit; ++i) {
        Executed executed;
        {
            // The lock covers only the take, so workers can deliver results while Finish runs.
            std::lock_guard<std::mutex> lock(queues->doneMutex);
            if (queues->done.empty()) return;
            executed = std::move(queues->done.back());
            queues->done.pop_back();
        }
        if (executed.error) {
            // The workers must be stopped first, because the report does not return.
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
    // With 8 jobs and 2 remaining this gives 0.75.
    return total == 0 ? 1.0f : 1.0f - static_cast<float>(remaining) / static_cast<float>(total);
}

void AssetLoadPool::Join() {
    for (std::thread& worker : workers)
        if (worker.joinable()) worker.join();
}

void AssetLoadPool::StopAndJoin() {
    queues->stopping.store(true, std::memory_order_release);
    unsigned left = 0;
    {
        std::unique_lock<std::mutex> lock(queues->endedMutex);
        queues->ended.wait_for(lock, std::chrono::milliseconds(Limits::AssetStopWaitMilliseconds),
                               [&] { return queues->running == 0; });
        left = queues->running;
    }
    // Each worker has counted itself out as the last step of its function, so joining is brief.
    if (left == 0) {
        Join();
        return;
    }
    // Workers that have ended are detached too, as the count does not tell which ones are still
    // busy.
    for (std::thread& worker : workers)
        if (worker.joinable()) worker.detach();
    Debug::Warn("Asset loading stopped with " + std::to_string(left) +
                " worker(s) still busy; they are left to end on their own");
}
