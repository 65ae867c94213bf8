#include "core/LoadingSequence.h"

#include <algorithm>

#include "core/GameState.h"

namespace {
constexpr float FadeSeconds = 0.5f;
constexpr float HoldSeconds = 3.0f;
} // namespace

SplashLogoLook LookOf(SplashLogo logo) {
    switch (logo) {
    case SplashLogo::School: return {6, 1140.1381f, 275.0f};
    case SplashLogo::Fmod: return {7, 760.4563f, 200.0f};
    case SplashLogo::TitleCard: return {3, 275.0f, 275.0f};
    case SplashLogo::None: break;
    }
    return {0, 0.0f, 0.0f};
}

void LoadingSequence::Begin() {
    step = 0;
    timer = 0.0f;
}

void LoadingSequence::Timed(float length, float unscaledDelta) {
    if (timer >= length) {
        ++step;
        timer = 0.0f;
    }
    timer += unscaledDelta;
}

void LoadingSequence::Update(float unscaledDelta, ILoadingServices& services) {
    switch (step) {
    case 0:
        timer = 0.0f;
        step = 1;
        break;
    case 1:
        services.SetCameraScreenSizes();
        Timed(FadeSeconds, unscaledDelta);
        break;
    case 2:
    case 5: Timed(HoldSeconds, unscaledDelta); break;
    case 3:
    case 4:
    case 6:
    case 7:
    case 11: Timed(FadeSeconds, unscaledDelta); break;
    case 8:
        services.StartGameAssetLoad();
        progress = 0.0f;
        step = 9;
        break;
    case 9: {
        if (services.RemainingJobs() > 0) {
            services.FinishBatch();
            const float total = static_cast<float>(services.TotalJobs());
            const float remaining = static_cast<float>(services.RemainingJobs());
            progress = total > 0.0f ? 1.0f - remaining / total : 1.0f;
        } else {
            services.EndOfLoading();
            step = 10;
            timer = 0.0f;
            progress = 1.0f;
        }
        break;
    }
    case 10:
        progress = 1.0f;
        step = 11;
        break;
    case 12: step = 13; break;
    case 13:
        NextGameState = GameStates::Play;
        EngineMode = EngineModes::Running;
        services.RequestMenuMap();
        break;
    default: break;
    }
}

SplashFrame LoadingSequence::Frame() const {
    const float f = std::min(1.0f, std::max(0.0f, 2.0f * timer));
    SplashFrame frame;
    switch (step) {
    case 1: frame = {SplashLogo::School, f}; break;
    case 2: frame = {SplashLogo::School, 1.0f}; break;
    case 3: frame = {SplashLogo::School, 1.0f - f}; break;
    case 4: frame = {SplashLogo::Fmod, f}; break;
    case 5: frame = {SplashLogo::Fmod, 1.0f}; break;
    case 6: frame = {SplashLogo::Fmod, 1.0f - f}; break;
    case 7: frame = {SplashLogo::TitleCard, f}; break;
    case 8:
    case 9: frame = {SplashLogo::TitleCard, 1.0f, true}; break;
    case 11: frame = {SplashLogo::TitleCard, 1.0f - f}; break;
    default: break;
    }
    frame.progress = progress;
    return frame;
}
