/*
 * Four worker threads each create 24 sounds and reload a small bank while the main thread plays,
 * renders and updates the same studio. The main loop runs until every worker has reported in, then
 * joins them and checks each sound's length. The test needs no lock of its own, because each
 * worker fills a separate list.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/audio/StudioSystem.h"
#include "support/AudioMeter.h"
#include "support/TempDir.h"

namespace {

// Worker threads decode and register clips and banks while the main thread plays and mixes.
TEST(AudioConcurrencyTest, ManyClipsLoadFromSeveralThreadsWhileTheMainThreadPlays) {
    TempDir dir;
    const std::string bank = dir.Write("Thread.bank", R"({"events": [{"path": "event:/T", "sound": "tone.wav"}]})").string();
    const Echo::StudioSystem studio = Echo::StudioSystem::Create(LoopbackConfig(), std::string(ENGINE_TEST_DATA_DIR) + "/audio");
    const Echo::System& core = studio.GetCoreSystem();
    const char* files[] = {"tone.wav", "tone.ogg", "tone.oga", "tone.mp3", "left.wav", "tone22k.wav"};
    constexpr int threads = 4, perThread = 24;
    // Sized before the threads start, so the outer vector never moves while workers append to
    // their own inner ones.
    std::vector<std::vector<Echo::Sound>> loaded(threads);
    std::atomic<int> done{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                const std::uint32_t mode = (i % 2 ? Echo::Mode3D : Echo::Mode2D) | Echo::ModeLoopOff;
                loaded[static_cast<std::size_t>(t)].push_back(core.CreateSound(AudioFixture(files[(t + i) % 6]), mode));
                // True for i of 0, 8 and 16, so the same bank is loaded twelve times in all, with
                // threads competing to register one event path.
                if (i % 8 == 0) studio.LoadBankFile(bank);
            }
            ++done;
        });
    Echo::Sound tone = core.CreateSound(AudioFixture("tone.wav"), Echo::Mode2D);
    while (done < threads) {
        Echo::Channel c = core.PlaySound(tone, {}, false);
        c.SetVolume(0.5f);
        RenderLevels(core, 0.01);
        studio.Update();
        core.Update();
    }
    // Joining comes before the lists are read, so the workers' writes are complete and visible
    // here.
    for (std::thread& w : workers) w.join();
    for (const auto& list : loaded) {
        ASSERT_EQ(list.size(), static_cast<std::size_t>(perThread));
        for (const Echo::Sound& s : list) EXPECT_GT(s.GetLengthSeconds(), 0.19f);
    }
    EXPECT_FALSE(studio.GetEvent("event:/T").IsEmpty());
}

} // namespace
