#pragma once
// A fresh audio manager on a loopback output for each test, with a fresh ECS, in a temporary
// working directory whose "Game Assets" holds the banks a test writes. Clips are loaded from
// tests/data/audio through AudioIOHandler and registered, so handles bind to them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/AssetWrapper.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "gameplay/AudioIOHandler.h"
#include "gameplay/AudioManager.h"
#include "support/AudioMeter.h"
#include "support/TempDir.h"

using AudioClipWrapper = Corvath::AssetWrapper<AudioClip, AudioIOHandler>;
using ClipHandle = Corvath::AssetPointer<AudioClip>;

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioManager::DestroyInstance();
        manager_ = AudioManager::CreateInstance(LoopbackConfig(), (dir_ / "Game Assets").string());
        InitECS();
    }
    void TearDown() override {
        ShutdownECS();
        wrappers_.clear();
        AudioManager::DestroyInstance();
    }

    // A registered clip of a fixture file with the given sidecar "data".
    ClipHandle Clip(const std::string& fixture, const Json::Value& meta = Json::Value()) {
        const std::filesystem::path root = std::string(ENGINE_TEST_DATA_DIR) + "/audio";
        AudioClip clip = AudioIOHandler().Load(root / fixture, fixture, meta);
        wrappers_.push_back(std::make_unique<AudioClipWrapper>(root, fixture, std::move(clip), 0));
        return wrappers_.back()->GetPointer();
    }

    static Json::Value Meta(bool is3D, int loopCount, float volume = 1.0f) {
        Json::Value meta;
        meta["is3D"] = is3D;
        meta["loopCount"] = loopCount;
        meta["volume"] = volume;
        return meta;
    }

    // Renders in 10 ms steps with the per-frame audio work between them; answers the mean level.
    AudioLevels Run(double seconds, bool ramps = false) {
        AudioLevels sum;
        const int steps = static_cast<int>(seconds / 0.01 + 0.5);
        for (int i = 0; i < steps; ++i) {
            if (ramps) manager_->ApplyParameterRamps();
            const AudioLevels l = RenderLevels(manager_->CoreSystem(), 0.01);
            sum.left += l.left / steps;
            sum.right += l.right / steps;
            manager_->Update();
        }
        return sum;
    }

    // The level of the plain tone played at gain 1 outside every group: the reference of ratios.
    double ReferenceLevel() {
        const Echo::System& core = manager_->CoreSystem();
        const Echo::Sound tone = core.CreateSound(AudioFixture("tone.wav"), Echo::Mode2D | Echo::ModeLoopNormal);
        Echo::Channel c = core.PlaySound(tone, {}, false);
        const double level = RenderLevels(core, 0.1).left;
        c.Stop();
        tone.Release();
        return level;
    }

    TempDir dir_{true};
    AudioManager* manager_ = nullptr;
    std::vector<std::unique_ptr<AudioClipWrapper>> wrappers_;
};
