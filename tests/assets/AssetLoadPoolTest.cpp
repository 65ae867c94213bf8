/*
 * Checks the pool that loads assets in two halves: workers run Execute on the queued jobs, and the
 * calling thread runs Finish on executed ones through FinishBatch, a limited number per call. The
 * pool's remaining count falls as jobs are finished, and the tests loop until it reaches zero.
 * CountingJob records which half ran on which thread, while GateJob holds a worker inside Execute
 * until the test lets it go. The last test lets one job throw and expects the process to end with
 * a single report.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "assets/AssetLoadPool.h"
#include "core/Log.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/FileText.h"

namespace fs = std::filesystem;

namespace {

// A job that counts its halves and remembers the threads that ran them.
struct CountingJob : Corvath::IJobBundle {
    explicit CountingJob(std::string name = "job") : path(std::move(name)) {}
    void Execute() override {
        // Taken before the possible throw, so the thread is known even for a failing job, whereas
        // executed stays false for it.
        executeThread = std::this_thread::get_id();
        if (failWith != nullptr) throw std::runtime_error(failWith);
        executed = true;
    }
    void Finish() override {
        finishThread = std::this_thread::get_id();
        finished = true;
    }
    const fs::path& GetRelativePath() const override { return path; }

    fs::path path;
    // Not owned: the text must outlive the job, as the string literal used below does.
    const char* failWith = nullptr;
    std::thread::id executeThread, finishThread;
    // Plain fields without a lock of their own. The tests read executed after Join or under
    // GateJob's mutex, and finished on the thread that calls FinishBatch.
    bool executed = false, finished = false;
};

// With keep given, the test shares ownership of the jobs and can look at them after the pool has
// let go of them.
AssetLoadPool::JobQueue MakeJobs(std::size_t count, std::vector<std::shared_ptr<CountingJob>>* keep = nullptr) {
    AssetLoadPool::JobQueue jobs;
    for (std::size_t i = 0; i < count; ++i) {
        auto job = std::make_shared<CountingJob>("job" + std::to_string(i));
        if (keep != nullptr) keep->push_back(job);
        jobs.push_back(job);
    }
    return jobs;
}

TEST(AssetLoadPoolTest, WorkerCountLeavesOneThreadToTheMainThread) {
    EXPECT_EQ(AssetLoadPool::WorkerCountFor(0), 1u);  // the platform cannot tell
    EXPECT_EQ(AssetLoadPool::WorkerCountFor(1), 1u);
    EXPECT_EQ(AssetLoadPool::WorkerCountFor(2), 1u);
    EXPECT_EQ(AssetLoadPool::WorkerCountFor(8), 7u);
    // The count is static and outlasts this test. Setting it to 0 further down brings back the
    // count derived from the hardware; otherwise later pools built without a count would get 3
    // workers.
    AssetLoadPool::SetWorkerCount(3);
    EXPECT_EQ(AssetLoadPool::WorkerCount(), 3u);
    AssetLoadPool::JobQueue jobs;
    AssetLoadPool pool(jobs);
    EXPECT_EQ(pool.WorkerThreads(), 3u);
    AssetLoadPool::SetWorkerCount(0);
    EXPECT_EQ(AssetLoadPool::WorkerCount(), AssetLoadPool::WorkerCountFor(std::thread::hardware_concurrency()));
}

// The limit is the job count divided by four, rounded down, plus 49: 3 jobs give 0 + 49, 200 give
// 50 + 49 = 99, and 400 give 100 + 49 = 149.
TEST(AssetLoadPoolTest, FinishLimitIsAQuarterPlus49) {
    for (const auto& [count, limit] : {std::pair<std::size_t, std::size_t>{0, 49}, {3, 49}, {200, 99}, {400, 149}}) {
        AssetLoadPool::JobQueue jobs = MakeJobs(count);
        AssetLoadPool pool(jobs, 1);
        // The constructor takes the jobs over and leaves the caller's queue empty.
        EXPECT_TRUE(jobs.empty());
        EXPECT_EQ(pool.total, count);
        EXPECT_EQ(pool.FinishLimit(), limit) << count;
    }
}

// Remaining jobs after each frame, once every job is executed.
TEST(AssetLoadPoolTest, ProgressPerFrame) {
    // The limit comes from the total and stays fixed while jobs are finished. With 200 jobs it is
    // 99, so 200 falls to 101, 2 and 0; with 1000 it is 299, giving 701, 402, 103 and 0. 65 jobs
    // have a limit of exactly 65 and are done in one frame.
    const struct {
        std::size_t jobs;
        std::vector<std::size_t> remainingPerFrame;
    } cases[] = {
        {0, {}},
        {3, {0}},
        {65, {0}},
        {200, {101, 2, 0}},
        {1000, {701, 402, 103, 0}},
    };
    for (const auto& c : cases) {
        for (const unsigned workers : {1u, 2u, 8u}) {
            std::vector<std::shared_ptr<CountingJob>> kept;
            AssetLoadPool::JobQueue jobs = MakeJobs(c.jobs, &kept);
            AssetLoadPool pool(jobs, workers);
            EXPECT_EQ(pool.remaining, c.jobs);
            // Makes the counts predictable: with nothing left to execute, a batch is bounded by
            // the limit alone, however many workers there were.
            pool.Join();  // every job executed
            std::vector<std::size_t> seen;
            std::vector<float> progress;
            while (pool.remaining > 0) {
                pool.FinishBatch();
                seen.push_back(pool.remaining);
                progress.push_back(pool.Progress());
            }
            EXPECT_EQ(seen, c.remainingPerFrame) << c.jobs << " jobs, " << workers << " workers";
            for (std::size_t i = 0; i < seen.size(); ++i)
                EXPECT_FLOAT_EQ(progress[i], 1.0f - static_cast<float>(seen[i]) / static_cast<float>(c.jobs));
            // For zero jobs the loop above does not run, and progress must still read 1 instead of
            // dividing zero by zero.
            EXPECT_FLOAT_EQ(pool.Progress(), 1.0f);
            for (const auto& job : kept) EXPECT_TRUE(job->executed && job->finished);
        }
    }
}

// Halves run where they must: Execute on workers, Finish (the GL half) on the calling thread.
TEST(AssetLoadPoolTest, FinishRunsOnTheMainThreadOnly) {
    std::vector<std::shared_ptr<CountingJob>> kept;
    AssetLoadPool::JobQueue jobs = MakeJobs(300, &kept);
    AssetLoadPool pool(jobs, 4);
    while (pool.remaining > 0) pool.FinishBatch();
    for (const auto& job : kept) {
        EXPECT_NE(job->executeThread, std::this_thread::get_id());
        EXPECT_EQ(job->finishThread, std::this_thread::get_id());
    }
}

// Waiting on the condition variable releases the mutex, so a test can take it and look at the
// flags while the job is held. The base Execute then runs with the mutex locked, which makes
// executed readable under the same lock.
struct GateJob : CountingJob {
    void Execute() override {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        // One condition variable serves both directions, "entered" for the test and "open" for the
        // job. Hence notify_all, and a predicate on the waits.
        opened.notify_all();
        opened.wait(lock, [&] { return open; });
        CountingJob::Execute();
    }
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    bool entered = false;  // Execute has started
};

TEST(AssetLoadPoolTest, FinishBatchNeverWaitsForAWorker) {
    auto gate = std::make_shared<GateJob>();
    AssetLoadPool::JobQueue jobs{gate};
    AssetLoadPool pool(jobs, 1);
    pool.FinishBatch();  // nothing executed yet: returns at once
    EXPECT_EQ(pool.remaining, 1u);
    EXPECT_FALSE(gate->finished);
    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        // Set under the mutex, so the change cannot slip in between the job's check of the flag
        // and its going to sleep, where the wake-up would be lost.
        gate->open = true;
    }
    gate->opened.notify_all();
    while (pool.remaining > 0) pool.FinishBatch();
    EXPECT_TRUE(gate->finished);
}

void Open(GateJob& gate) {
    {
        std::lock_guard<std::mutex> lock(gate.mutex);
        gate.open = true;
    }
    gate.opened.notify_all();
}

// Quitting during loading: a job that never returns holds up the pool's stop only for the bounded
// wait; its worker is left running and ends cleanly once the job returns.
TEST(AssetLoadPoolTest, StoppingNeverWaitsForAStuckJob) {
    auto gate = std::make_shared<GateJob>();
    // Declared outside the scopes below, so it outlives the pool and can be joined at the end.
    std::thread watchdog;  // opens the gate late, so a pool that joins still ends (and fails below)
    {
        // Encloses the pool's scope, because the message about the busy worker is logged while the
        // pool is being destroyed.
        LogCapture log;
        {
            AssetLoadPool::JobQueue jobs{gate};
            AssetLoadPool pool(jobs, 1);
            {
                std::unique_lock<std::mutex> lock(gate->mutex);
                // Waits until the worker is inside Execute. Without this the pool could stop
                // before the job began, and no worker would be stuck.
                gate->opened.wait(lock, [&] { return gate->entered; });
            }
            // Holds its own share of the gate. It wakes early once the gate is opened, or after 20
            // seconds, and then opens the gate itself.
            watchdog = std::thread([gate] {
                std::unique_lock<std::mutex> lock(gate->mutex);
                gate->opened.wait_for(lock, std::chrono::seconds(20), [&] { return gate->open; });
                gate->open = true;
                gate->opened.notify_all();
            });
        }
        {
            std::lock_guard<std::mutex> lock(gate->mutex);
            // The gate is still closed if the pool gave up in time. An open gate means that the
            // watchdog had to free the worker.
            EXPECT_FALSE(gate->open) << "the stop waited for the stuck job";
        }
        EXPECT_TRUE(log.Contains("1 worker(s) still busy"));
    }
    // Frees the worker and the watchdog together, so the join below does not sit out the 20
    // seconds.
    Open(*gate);
    watchdog.join();
    // The worker outlived its pool, so the test waits for the job to be executed before it ends.
    for (bool executed = false; !executed; std::this_thread::yield()) {
        std::lock_guard<std::mutex> lock(gate->mutex);
        executed = gate->executed;
    }
}

int LoadWithOneBadJob() {
    AssetLoadPool::JobQueue jobs = MakeJobs(500);
    auto bad = std::make_shared<CountingJob>("Textures/bad.png");
    bad->failWith = "not an image";
    // Placed in the middle of 501 jobs, so good jobs are queued before and after the failing one
    // while four workers are busy.
    jobs.insert(jobs.begin() + 250, bad);
    return RunGuarded([&] {
        AssetLoadPool pool(jobs, 4);
        while (pool.remaining > 0) {  // ends by the report: the bad job is never counted off
            pool.FinishBatch();
            std::this_thread::yield();
        }
        return 0;
    });
}

TEST(AssetLoadPoolDeathTest, OneBadFileGivesOneCleanReport) {
    TempDir dir;
    // The statement runs in a child process, so its change of working directory does not affect
    // the tests that follow.
    EXPECT_EXIT(
        {
            fs::current_path(dir.Path());
            std::exit(LoadWithOneBadJob());
        },
        testing::ExitedWithCode(1), "Failed to load asset \"Textures/bad.png\": not an image");
    std::vector<fs::path> logs(fs::directory_iterator(dir / "Logs"), fs::directory_iterator());
    ASSERT_EQ(logs.size(), 1u);
    const std::string text = ReadFileText(logs[0]);
    // The whole text has to match, not just a part of it, so a second report or another line in
    // the log would fail the test.
    EXPECT_TRUE(std::regex_match(
        text, std::regex(R"(\[\d+\]\[\d\d:\d\d:\d\d\] Failed to load asset "Textures/bad.png": not an image\n)")))
        << text;
}

} // namespace
