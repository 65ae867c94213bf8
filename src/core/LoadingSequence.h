#pragma once
// The timed start-up sequence: 14 steps, one step decision per frame, in real (unscaled) time.
//
//   0      timer := 0, go to 1
//   1      every frame: camera screen sizes := framebuffer size; timed 0.5 s   school logo fades in
//   2      timed 3 s                                                          school logo
//   3      timed 0.5 s                                                        school logo fades out
//   4, 5, 6  the same for the FMOD logo
//   7      timed 0.5 s                                                        title card fades in
//   8      start the game-asset load; progress := 0; go to 9
//   9      while jobs remain: finish a batch, progress := 1 - remaining / total; once none remain
//          at the start of a frame: the end of loading, timer := 0, progress := 1, go to 10
//   10     progress := 1; go to 11
//   11     timed 0.5 s                                                        title card fades out
//   12     go to 13
//   13     hand over to play: NextGameState := 1, EngineMode := 0, the menu map requested
//
// A timed step of length L: when the timer has reached L the next step starts with the timer at
// 0; in both cases the frame's time is added after. So a long frame advances one step only, and
// the next step starts with that frame's time on its timer.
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
    virtual void RequestMenuMap() = 0;  // reads the map settings and requests the menu map
};

enum class SplashLogo : std::uint8_t { None, School, Fmod, TitleCard };

// A logo's texture selector of the UI quad call and its full size in pixels.
struct SplashLogoLook {
    int textureSelector;
    float width;
    float height;
};

// The look of one of the three logos (not None).
SplashLogoLook LookOf(SplashLogo logo);

// What one loading frame shows.
struct SplashFrame {
    SplashLogo logo = SplashLogo::None;
    float brightness = 0.0f;   // the logo is drawn at brightness t and t times its full size
    bool progressBar = false;  // drawn after the logo
    float progress = 0.0f;
};

struct LoadingSequence {
    std::int32_t step = 0;
    float timer = 0.0f;
    float progress = 0.0f;

    // LoadingInit: step and timer back to 0.
    void Begin();

    // One frame's step decision; unscaledDelta is the frame's real time.
    void Update(float unscaledDelta, ILoadingServices& services);

    // What the current step draws: fades are a linear ramp over 0.5 s of the timer.
    SplashFrame Frame() const;

    static constexpr std::int32_t StepCount = 14;

private:
    void Timed(float length, float unscaledDelta);
};
