#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/LoadingSequence.h"

namespace {

// A pool of jobs that finishes a quarter of all jobs plus 49 per batch, a preparation of the frames
// in `preparationSteps` equal steps, and a record of calls.
class FakeServices : public ILoadingServices {
public:
    explicit FakeServices(std::size_t jobs, int preparationSteps = 0) : jobs_(jobs), preparationSteps_(preparationSteps) {}

    void SetCameraScreenSizes() override { ++cameraSizings; }
    void StartGameAssetLoad() override {
        calls.push_back("start");
        remaining_ = jobs_;
    }
    std::size_t RemainingJobs() override { return remaining_; }
    std::size_t TotalJobs() override { return jobs_; }
    void FinishBatch() override {
        calls.push_back("batch");
        remaining_ -= std::min(remaining_, jobs_ / 4 + 49);
    }
    void EndOfLoading() override { calls.push_back("end"); }
    float PrepareFrames() override {
        if (prepared_ >= preparationSteps_) return 1.0f;
        calls.push_back("prepare");
        return static_cast<float>(++prepared_) / static_cast<float>(preparationSteps_);
    }
    void RequestMenuMap() override { calls.push_back("menu"); }

    std::vector<std::string> calls;
    int cameraSizings = 0;

private:
    std::size_t jobs_;
    std::size_t remaining_ = 0;
    int preparationSteps_;
    int prepared_ = 0;
};

struct Frame {
    std::int32_t step;
    float timer;
    SplashFrame shown;
};

// Runs frames of a fixed length until the sequence hands over to play.
std::vector<Frame> RunToPlay(FakeServices& services, float frameSeconds) {
    ResetGameStates();
    LoadingSequence sequence;
    sequence.Begin();
    std::vector<Frame> frames;
    while (NextGameState == GameStates::StartUp && frames.size() < 10000) {
        sequence.Update(frameSeconds, services);
        frames.push_back({sequence.step, sequence.timer, sequence.Frame()});
    }
    return frames;
}

std::map<std::int32_t, int> FramesPerStep(const std::vector<Frame>& frames) {
    std::map<std::int32_t, int> count;
    for (const Frame& f : frames) ++count[f.step];
    return count;
}

class LoadingTimeline : public ::testing::Test {
protected:
    void TearDown() override { ResetGameStates(); }
};

// At a steady 8 frames per second (exact in binary): each timed step lasts its length, the
// first also shows the frame that left step 0; 200 jobs take three batches; a frame each of
// steps 10 to 12 and two of step 13 end it.
TEST_F(LoadingTimeline, StepLengthsAtASteadyFrameRate) {
    FakeServices services(200);
    const std::vector<Frame> frames = RunToPlay(services, 0.125f);
    const std::map<std::int32_t, int> expected{{1, 5}, {2, 24}, {3, 4}, {4, 4}, {5, 24}, {6, 4}, {7, 4},
                                               {8, 1}, {9, 4},  {10, 1}, {11, 1}, {12, 1}, {13, 2}};
    EXPECT_EQ(FramesPerStep(frames), expected);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"start", "batch", "batch", "batch", "end", "menu"}));
    EXPECT_EQ(services.cameraSizings, 5);
    EXPECT_EQ(NextGameState, GameStates::Play);
    EXPECT_EQ(EngineMode, EngineModes::Running);
}

TEST_F(LoadingTimeline, ProgressFillsAsBatchesFinish) {
    FakeServices services(200);
    std::vector<float> bar;
    for (const Frame& f : RunToPlay(services, 0.125f))
        if (f.shown.progressBar && f.step <= 9) bar.push_back(f.shown.progress);
    // the frame of step 8, the frame that scans, three batches: the load fills the bar's first part
    // (the full bar then stays)
    const float load = LoadingSequence::LoadShare;
    const std::vector<float> expected{0.0f, 0.0f, load * (1.0f - 101.0f / 200.0f), load * (1.0f - 2.0f / 200.0f), load};
    ASSERT_EQ(bar.size(), expected.size());
    for (std::size_t i = 0; i < bar.size(); ++i) EXPECT_FLOAT_EQ(bar[i], expected[i]) << i;
}

// After the end of loading the frames' preparation runs a step per frame and fills the rest of the
// bar; its last step ends the loading step.
TEST_F(LoadingTimeline, ThePreparationOfTheFramesFillsTheRestOfTheBar) {
    FakeServices services(200, 4);
    std::vector<float> bar;
    const std::vector<Frame> frames = RunToPlay(services, 0.125f);
    for (const Frame& f : frames)
        if (f.shown.progressBar && f.step <= 9) bar.push_back(f.shown.progress);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"start", "batch", "batch", "batch", "end", "prepare", "prepare",
                                                        "prepare", "prepare", "menu"}));
    EXPECT_EQ(FramesPerStep(frames).at(9), 4 + 3);
    const float load = LoadingSequence::LoadShare, rest = 1.0f - load;
    const std::vector<float> expected{0.0f, 0.0f, load * (1.0f - 101.0f / 200.0f), load * (1.0f - 2.0f / 200.0f), load,
                                      load + rest * 0.25f, load + rest * 0.5f, load + rest * 0.75f};
    ASSERT_EQ(bar.size(), expected.size());
    for (std::size_t i = 0; i < bar.size(); ++i) EXPECT_FLOAT_EQ(bar[i], expected[i]) << i;
}

// From the frame in which loading ends to the hand-over every frame shows the title card and the
// full bar, the last of them staying on screen until play draws: no black frame before the menu.
TEST_F(LoadingTimeline, TheFullBarStaysFromTheEndOfLoadingToTheHandOver) {
    for (const std::size_t jobs : {std::size_t(0), std::size_t(200)}) {
        FakeServices services(jobs);
        const std::vector<Frame> frames = RunToPlay(services, 0.125f);
        const auto end = std::find_if(frames.begin(), frames.end(), [](const Frame& f) { return f.step == 10; });
        ASSERT_NE(end, frames.end()) << jobs;
        for (auto f = end; f != frames.end(); ++f) {
            EXPECT_EQ(f->shown.logo, SplashLogo::TitleCard) << "step " << f->step << ", " << jobs << " jobs";
            EXPECT_FLOAT_EQ(f->shown.brightness, 1.0f) << "step " << f->step << ", " << jobs << " jobs";
            EXPECT_TRUE(f->shown.progressBar) << "step " << f->step << ", " << jobs << " jobs";
            EXPECT_FLOAT_EQ(f->shown.progress, 1.0f) << "step " << f->step << ", " << jobs << " jobs";
        }
    }
}

TEST_F(LoadingTimeline, EmptyGameAssetsGoStraightToTheEndOfLoading) {
    FakeServices services(0);
    const std::vector<Frame> frames = RunToPlay(services, 0.125f);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"start", "end", "menu"}));
    EXPECT_EQ(FramesPerStep(frames).at(9), 1);
    for (const Frame& f : frames) {
        if (f.shown.progressBar) {
            EXPECT_TRUE(f.shown.progress == 0.0f || f.shown.progress == 1.0f);
        }
    }
}

// What each step shows: fades are a 0.5 s ramp of the timer, sizes follow the brightness.
TEST_F(LoadingTimeline, SplashFramesByStep) {
    struct Case {
        std::int32_t step;
        float timer;
        SplashLogo logo;
        float brightness;
        bool bar;
    };
    const std::vector<Case> cases{
        {0, 0.0f, SplashLogo::None, 0.0f, false},     {1, 0.0f, SplashLogo::School, 0.0f, false},
        {1, 0.25f, SplashLogo::School, 0.5f, false},  {1, 0.6f, SplashLogo::School, 1.0f, false},
        {2, 1.0f, SplashLogo::School, 1.0f, false},   {3, 0.125f, SplashLogo::School, 0.75f, false},
        {4, 0.25f, SplashLogo::Fmod, 0.5f, false},    {5, 2.0f, SplashLogo::Fmod, 1.0f, false},
        {6, 0.5f, SplashLogo::Fmod, 0.0f, false},     {7, 0.375f, SplashLogo::TitleCard, 0.75f, false},
        {8, 0.0f, SplashLogo::TitleCard, 1.0f, true}, {9, 5.0f, SplashLogo::TitleCard, 1.0f, true},
        {10, 0.0f, SplashLogo::TitleCard, 1.0f, true}, {11, 0.25f, SplashLogo::TitleCard, 1.0f, true},
        {12, 0.125f, SplashLogo::TitleCard, 1.0f, true}, {13, 0.0f, SplashLogo::TitleCard, 1.0f, true},
    };
    for (const Case& c : cases) {
        LoadingSequence s;
        s.step = c.step;
        s.timer = c.timer;
        const SplashFrame f = s.Frame();
        EXPECT_EQ(f.logo, c.logo) << "step " << c.step;
        EXPECT_FLOAT_EQ(f.brightness, c.brightness) << "step " << c.step;
        EXPECT_EQ(f.progressBar, c.bar) << "step " << c.step;
    }
}

// Every step shows what its row of the table says, fades ramping over FadeSeconds.
TEST_F(LoadingTimeline, FramesFollowTheStepTable) {
    for (std::int32_t step = 0; step < LoadingSequence::StepCount; ++step) {
        const LoadingStep& row = LoadingSteps[step];
        for (const float timer : {0.0f, 0.125f, 0.25f, 0.5f, 2.0f}) {
            LoadingSequence s;
            s.step = step;
            s.timer = timer;
            s.progress = 0.75f;
            const SplashFrame f = s.Frame();
            const float rising = std::min(1.0f, timer / LoadingSequence::FadeSeconds);
            const float lit = row.ramp == SplashRamp::FadeIn ? rising : row.ramp == SplashRamp::FadeOut ? 1.0f - rising : 1.0f;
            EXPECT_EQ(f.logo, row.logo) << "step " << step;
            EXPECT_FLOAT_EQ(f.brightness, row.logo == SplashLogo::None ? 0.0f : lit) << "step " << step << " at " << timer;
            EXPECT_EQ(f.progressBar, row.progressBar && row.logo != SplashLogo::None) << "step " << step;
            EXPECT_EQ(f.progress, 0.75f);
        }
    }
}

// At several steady frame rates each timed step of the table lasts its length: a step entered from
// a timed one starts with the frame that left it on its timer, one entered from an untimed step
// with 0, so it shows one frame more. Untimed steps without work last one frame.
TEST_F(LoadingTimeline, TimedStepsLastTheirTableLength) {
    for (const float frameSeconds : {0.25f, 0.125f, 0.0625f, 0.03125f}) {
        FakeServices services(200);
        const std::map<std::int32_t, int> frames = FramesPerStep(RunToPlay(services, frameSeconds));
        for (std::int32_t step = 1; step < LoadingSequence::StepCount; ++step) {
            const LoadingStep& row = LoadingSteps[step];
            if (row.seconds > 0.0f) {
                const int entered = LoadingSteps[step - 1].seconds > 0.0f ? 0 : 1;
                EXPECT_EQ(frames.at(step), static_cast<int>(row.seconds / frameSeconds) + entered)
                    << "step " << step << " at " << frameSeconds << " s a frame";
            } else if (row.work == nullptr) {
                EXPECT_EQ(frames.at(step), 1) << "step " << step;
            }
        }
        EXPECT_EQ(frames.rbegin()->first, LoadingSequence::StepCount - 1);
    }
}

// A long frame advances one step at most, and the next step starts with that frame's time.
TEST_F(LoadingTimeline, LongFrameAdvancesOneStepOnly) {
    FakeServices services(0);
    LoadingSequence s;
    s.step = 2;
    s.timer = 3.0f;
    s.Update(10.0f, services);
    EXPECT_EQ(s.step, 3);
    EXPECT_FLOAT_EQ(s.timer, 10.0f);
    s.Update(0.125f, services);
    EXPECT_EQ(s.step, 4);
    EXPECT_FLOAT_EQ(s.timer, 0.125f);

    s.step = 2;
    s.timer = 2.9f;  // the frame that runs past the end stays in its step
    s.Update(10.0f, services);
    EXPECT_EQ(s.step, 2);
    s.Update(0.125f, services);
    EXPECT_EQ(s.step, 3);
    EXPECT_FLOAT_EQ(s.timer, 0.125f);
}

TEST_F(LoadingTimeline, BeginRestartsTheSequence) {
    LoadingSequence s;
    s.step = 11;
    s.timer = 0.3f;
    s.progress = 1.0f;
    s.loaded = true;
    s.Begin();
    EXPECT_EQ(s.step, 0);
    EXPECT_EQ(s.timer, 0.0f);
    EXPECT_FALSE(s.loaded);
}

} // namespace
