#pragma once
// AssetLoadPool: the one-shot worker pool that executes the game assets' load jobs.
//
// The constructor takes every job and starts the workers at once; a worker takes jobs from the back
// of `pending` until it is empty, then ends (no job is ever added later). Executed jobs wait in
// `done` until the main thread finishes them with FinishBatch, at most total / 4 + 49 per call, the
// most recently executed first. The two queue locks are never held together.
//
// Failures: an exception leaving a job's Execute is caught on the worker and carried with the job
// to the main thread, where FinishBatch stops and joins the workers and reports it through
// AssertFail naming the file. An exception leaving Finish (an id clash) also stops and joins the
// workers before it propagates.
//
// Stopping (the destructor, a failure) lets each worker end its current job and waits at most
// Limits::AssetStopWaitMilliseconds for that: a job stuck in a decoder never holds up quitting. A
// worker still busy then is detached; it keeps the queues it uses alive (they are shared with the
// workers) and drops its job's result when it ends. No thread is joined twice.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "assets/JobBundle.h"
#include "assets/LargeBufferReuse.h"
#include "core/Limits.h"

class AssetLoadPool {
public:
    using JobQueue = std::deque<std::shared_ptr<Corvath::IJobBundle>>;

    // Takes over the jobs (the caller's queue is left empty) and starts `workerCount` workers
    // (0: WorkerCount()).
    explicit AssetLoadPool(JobQueue& jobs, unsigned workerCount = 0);
    ~AssetLoadPool();
    AssetLoadPool(const AssetLoadPool&) = delete;
    AssetLoadPool& operator=(const AssetLoadPool&) = delete;

    // Main thread: finishes up to FinishLimit() executed jobs; returns at once when none is ready.
    void FinishBatch();
    std::size_t FinishLimit() const { return total / Limits::AssetFinishDivisor + Limits::AssetFinishExtra; }
    // 1 - remaining / total; 1 when there are no jobs.
    float Progress() const;
    // Waits for every worker to end (they end once pending is empty). Safe to call twice.
    void Join();

    // max(1, hardware threads - 1), or the count set with SetWorkerCount.
    static unsigned WorkerCount();
    static unsigned WorkerCountFor(unsigned hardwareThreads);
    // Fixes the worker count of later pools (0: back to the hardware's). For tests and tools.
    static void SetWorkerCount(unsigned count);

    std::size_t WorkerThreads() const { return workers.size(); }

    std::size_t total = 0;      // jobs handed to the pool
    std::size_t remaining = 0;  // jobs not yet finished on the main thread

private:
    struct Executed {
        std::shared_ptr<Corvath::IJobBundle> job;
        std::exception_ptr error;
    };

    // What the workers use: shared with every worker, so that one left running after a stop
    // never touches a destroyed pool.
    struct Queues {
        JobQueue pending;
        std::mutex pendingMutex;
        std::deque<Executed> done;
        std::mutex doneMutex;
        std::atomic<bool> stopping{false};
        unsigned running = 0;  // workers not yet ended; under endedMutex
        std::mutex endedMutex;
        std::condition_variable ended;
    };

    static void WorkerLoop(Queues& queues);
    // Stops the workers, waits for them a bounded time and joins (or detaches) every thread.
    void StopAndJoin();

    LargeBufferReuse bufferReuse;  // for the pool's whole life
    std::shared_ptr<Queues> queues = std::make_shared<Queues>();
    std::vector<std::thread> workers;
};
