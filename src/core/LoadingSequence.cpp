#include "core/LoadingSequence.h"

#include <algorithm>
#include <iterator>

#include "core/GameState.h"

namespace {

// The steps' work (LoadingStep::Work).

bool StartTimer(LoadingSequence& s, ILoadingServices&) {
    s.timer = 0.0f;
    return true;
}

bool SizeCameras(LoadingSequence&, ILoadingServices& services) {
    services.SetCameraScreenSizes();
    return true;
}

bool StartAssetLoad(LoadingSequence& s, ILoadingServices& services) {
    services.StartGameAssetLoad();
    s.progress = 0.0f;
    return true;
}

// While jobs remain: finishes a batch, progress := LoadShare * (1 - remaining / total). Once none
// remain at the start of a frame: the end of loading (once), then each frame a step of the frames'
// preparation, progress := LoadShare + (1 - LoadShare) * its share done; once it is done (in the
// frame of the end of loading when there is nothing to prepare): timer := 0, progress := 1, and the
// step is over.
bool LoadBatch(LoadingSequence& s, ILoadingServices& services) {
    constexpr float Loaded = LoadingSequence::LoadShare;
    if (services.RemainingJobs() > 0) {
        services.FinishBatch();
        const float total = static_cast<float>(services.TotalJobs());
        const float remaining = static_cast<float>(services.RemainingJobs());
        s.progress = Loaded * (total > 0.0f ? 1.0f - remaining / total : 1.0f);
        return false;
    }
    if (!s.loaded) {
        services.EndOfLoading();
        s.loaded = true;
    }
    const float prepared = services.PrepareFrames();
    if (prepared < 1.0f) {
        s.progress = Loaded + (1.0f - Loaded) * prepared;
        return false;
    }
    s.timer = 0.0f;
    s.progress = 1.0f;
    return true;
}

bool FillProgress(LoadingSequence& s, ILoadingServices&) {
    s.progress = 1.0f;
    return true;
}

// Play next: the menu map requested. The step stays until the state loop leaves start-up.
bool HandOverToPlay(LoadingSequence&, ILoadingServices& services) {
    NextGameState = GameStates::Play;
    EngineMode = EngineModes::Running;
    services.RequestMenuMap();
    return false;
}

constexpr float Fade = LoadingSequence::FadeSeconds;
constexpr float Hold = LoadingSequence::HoldSeconds;
using Logo = SplashLogo;
using Ramp = SplashRamp;

const LoadingStep StepTable[] = {
    // seconds  work            logo             ramp            progress bar
    {0.0f,      StartTimer,     Logo::None,      Ramp::Full,     false},  //  0
    {Fade,      SizeCameras,    Logo::School,    Ramp::FadeIn,   false},  //  1 every frame
    {Hold,      nullptr,        Logo::School,    Ramp::Full,     false},  //  2
    {Fade,      nullptr,        Logo::School,    Ramp::FadeOut,  false},  //  3
    {Fade,      nullptr,        Logo::Fmod,      Ramp::FadeIn,   false},  //  4
    {Hold,      nullptr,        Logo::Fmod,      Ramp::Full,     false},  //  5
    {Fade,      nullptr,        Logo::Fmod,      Ramp::FadeOut,  false},  //  6
    {Fade,      nullptr,        Logo::TitleCard, Ramp::FadeIn,   false},  //  7
    {0.0f,      StartAssetLoad, Logo::TitleCard, Ramp::Full,     true},   //  8
    {0.0f,      LoadBatch,      Logo::TitleCard, Ramp::Full,     true},   //  9 until loaded
    {0.0f,      FillProgress,   Logo::TitleCard, Ramp::Full,     true},   // 10 the full bar stays
    {0.0f,      nullptr,        Logo::TitleCard, Ramp::Full,     true},   // 11 until play's first
    {0.0f,      nullptr,        Logo::TitleCard, Ramp::Full,     true},   // 12 frame is on screen
    {0.0f,      HandOverToPlay, Logo::TitleCard, Ramp::Full,     true},   // 13 the last
};
static_assert(std::size(StepTable) == LoadingSequence::StepCount, "a row for every step");

} // namespace

const LoadingStep (&LoadingSteps)[LoadingSequence::StepCount] = StepTable;

void LoadingSequence::Begin() {
    step = 0;
    timer = 0.0f;
    loaded = false;
}

void LoadingSequence::Timed(float length, float unscaledDelta) {
    if (timer >= length) {
        ++step;
        timer = 0.0f;
    }
    timer += unscaledDelta;
}

void LoadingSequence::Update(float unscaledDelta, ILoadingServices& services) {
    if (step < 0 || step >= StepCount) return;
    const LoadingStep& current = LoadingSteps[step];
    const bool over = current.work == nullptr || current.work(*this, services);
    if (current.seconds > 0.0f)
        Timed(current.seconds, unscaledDelta);
    else if (over)
        ++step;
}

SplashFrame LoadingSequence::Frame() const {
    SplashFrame frame;
    frame.progress = progress;
    if (step < 0 || step >= StepCount) return frame;
    const LoadingStep& current = LoadingSteps[step];
    if (current.logo == SplashLogo::None) return frame;
    const float rising = std::min(1.0f, std::max(0.0f, timer / FadeSeconds));
    frame.logo = current.logo;
    frame.brightness = current.ramp == SplashRamp::FadeIn ? rising : current.ramp == SplashRamp::FadeOut ? 1.0f - rising : 1.0f;
    frame.progressBar = current.progressBar;
    return frame;
}
