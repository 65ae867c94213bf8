/*
 * Runs four worker threads that load clips and banks while the main thread plays sounds, creates
 * events, renders and updates the same manager. The workers report through a counter, and their
 * results are checked after they have been joined.
 */
#include <gtest/gtest.h>

#include <thread>

#include "gameplay/AudioBankIOHandler.h"
#include "support/AudioManagerFixture.h"

namespace {

using AudioLoadConcurrencyTest = AudioManagerTest;

// Asset workers load clips and banks through the manager while the main thread plays and updates.
TEST_F(AudioLoadConcurrencyTest, ClipsAndBanksLoadOnSeveralWorkersWhileTheMainThreadPlays) {
    const char* files[] = {"tone.wav", "tone.ogg", "tone.oga", "tone.mp3", "left.wav", "tone22k.wav"};
    for (int b = 0; b < 4; ++b)
        dir_.Write("Game Assets/B" + std::to_string(b) + ".bank",
                   R"({"events": [{"path": "event:/B)" + std::to_string(b) + R"("}]})");
    constexpr int workers = 4, perWorker = 30;
    // Both vectors get their full size before the threads start, and each worker writes to its own
    // index, so the results need no lock.
    std::vector<std::vector<AudioClip>> clips(workers);
    std::vector<AudioBank> banks(workers);
    std::vector<std::thread> threads;
    std::atomic<int> done{0};
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < perWorker; ++i) {
                Json::Value meta;
                meta["is3D"] = (i % 2) == 1;
                meta["loopCount"] = i % 3 - 1;
                // Each worker starts at a different file, so different formats are decoded at the
                // same time.
                const std::string file = files[(w + i) % 6];
                clips[static_cast<std::size_t>(w)].push_back(AudioIOHandler().Load(AudioFixture(file), file, meta));
            }
            const std::string bank = "B" + std::to_string(w) + ".bank";
            banks[static_cast<std::size_t>(w)] = AudioBankIOHandler().Load(dir_ / "Game Assets" / bank, bank, Json::Value());
            // Counted last, so the main loop cannot end before the banks are stored.
            ++done;
        });
    const ClipHandle hum = Clip("tone.wav", Meta(true, 0, 0.2f));
    while (done < workers) {
        manager_->PlayClip(hum, "DefaultSfx", {1, 0, 0}, {}, 1.0f, false);
        // The path is unknown until worker 0 has loaded its bank. Until then the call just takes
        // an index.
        manager_->CreateEvent("/B0", true);
        RenderLevels(manager_->CoreSystem(), 0.01);
        manager_->Update();
    }
    for (std::thread& t : threads) t.join();
    for (const auto& list : clips)
        for (const AudioClip& clip : list) EXPECT_GT(clip.sound.GetLengthSeconds(), 0.19f);
    for (const AudioBank& bank : banks) EXPECT_EQ(bank.count, 1);
}

} // namespace
