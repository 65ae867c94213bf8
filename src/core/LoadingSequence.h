#pragma once
// The timed start-up sequence: a table of steps (LoadingSteps), one step decision per frame, in
// real (unscaled) time. Each row says what its step shows and what ends it:
//
//   - a timed step of length L ends when its timer has reached L: the next step starts with the
//     timer at 0; in both cases the frame's time is added after. So a long frame advances one step
//     only, and the next step starts with that frame's time on its timer.
//   - an untimed step runs its work and ends when the work says so (at once when it has none).
//
// Fades are a linear ramp over FadeSeconds of the timer; a logo is drawn at brightness t and t
// times its full size. The two logos, then the title card while the game's assets load, then play.
// From the end of loading to the hand-over the title card and the full bar stay: the last loading
// frame is on screen until play's first frame replaces it, with no black frame between.
#include <cstddef>
#include <cstdint>

// What the sequence asks of the engine.
class ILoadingServices {
public:
    virtual ~ILoadingServices() = default;
    virtual void SetCameraScreenSizes() = 0;
    virtual void StartGameAssetLoad() = 0;
    virtual std::size_t RemainingJobs() = 0;
    virtual std::size_t TotalJobs() = 0;
    virtual void FinishBatch() = 0;
    virtual void EndOfLoading() = 0;
    // One step of the preparation of the maps' frames that follows the end of loading (work the
    // frames of play would otherwise wait for); the share of it done, 1 once it is all done (at once
    // when there is none).
    virtual float PrepareFrames() = 0;
    virtual void RequestMenuMap() = 0;  // requests the menu map
};

// The logos of the sequence; how each looks is the program's choice (core/app/LoadingState.h).
enum class SplashLogo : std::uint8_t { None, School, Fmod, TitleCard };

// What one loading frame shows.
struct SplashFrame {
    SplashLogo logo = SplashLogo::None;
    float brightness = 0.0f;   // the logo is drawn at brightness t and t times its full size
    bool progressBar = false;  // drawn after the logo
    float progress = 0.0f;
};

struct LoadingSequence;

// How a step's logo is lit: rising over FadeSeconds, full, or falling over FadeSeconds.
enum class SplashRamp : std::uint8_t { FadeIn, Full, FadeOut };

// One step of the sequence.
struct LoadingStep {
    // Runs every frame the step is current, before the step's timing; answers whether an untimed
    // step is over. Null: no work (an untimed step then ends at once).
    using Work = bool (*)(LoadingSequence&, ILoadingServices&);

    float seconds;     // > 0: a timed step of this length; 0: untimed
    Work work;
    SplashLogo logo;   // None shows nothing
    SplashRamp ramp;
    bool progressBar;  // drawn after the logo
};

struct LoadingSequence {
    std::int32_t step = 0;
    float timer = 0.0f;
    float progress = 0.0f;
    bool loaded = false;  // the end of loading has run

    // The share of the progress bar the game assets' load fills; the frames' preparation fills the
    // rest.
    static constexpr float LoadShare = 0.5f;

    // LoadingInit: step and timer back to 0, nothing loaded.
    void Begin();

    // One frame's step decision; unscaledDelta is the frame's real time.
    void Update(float unscaledDelta, ILoadingServices& services);

    // What the current step shows.
    SplashFrame Frame() const;

    static constexpr std::int32_t StepCount = 14;
    static constexpr float FadeSeconds = 0.5f;
    static constexpr float HoldSeconds = 3.0f;  // a logo at full brightness

private:
    void Timed(float length, float unscaledDelta);
};

// The steps in order; step 0 is the first.
extern const LoadingStep (&LoadingSteps)[LoadingSequence::StepCount];
