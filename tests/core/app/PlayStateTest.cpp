#include <gtest/gtest.h>

#include "core/app/PlayState.h"

namespace {

struct Stepping {
    float accumulator = 0.0f;
    float timeScale = 1.0f;
    int steps = 0;

    // One frame of real time at the current time scale.
    int Frame(float realSeconds) {
        return RunFixedSteps(accumulator, realSeconds * timeScale, timeScale, [this] { ++steps; });
    }
};

// Sixty fixed steps per second of real time, whatever the time scale.
TEST(FixedStep, SixtyStepsPerRealSecondAtAnyTimeScale) {
    for (float scale : {0.5f, 1.0f, 2.0f}) {
        for (float frame : {0.01f, 1.0f / 60.0f, 0.05f}) {
            Stepping s;
            s.timeScale = scale;
            const int frames = static_cast<int>(10.0f / frame + 0.5f);
            for (int i = 0; i < frames; ++i) s.Frame(frame);
            EXPECT_GE(s.steps, 599) << "scale " << scale << " frame " << frame;
            EXPECT_LE(s.steps, 600) << "scale " << scale << " frame " << frame;
        }
    }
}

TEST(FixedStep, LongFrameRunsSeveralStepsAndKeepsTheRest) {
    Stepping one;
    EXPECT_EQ(one.Frame(0.04f), 2);
    EXPECT_NEAR(one.accumulator, 0.04f - 2.0f * FixedStepSeconds, 1e-6f);

    Stepping two;
    two.timeScale = 2.0f;
    EXPECT_EQ(two.Frame(0.04f), 2);  // two steps of 1/30 s of game time
    EXPECT_NEAR(two.accumulator, 0.08f - 4.0f * FixedStepSeconds, 1e-6f);
}

TEST(FixedStep, NoStepWhileTheTimeScaleIsNotPositive) {
    for (float scale : {0.0f, -1.0f}) {
        Stepping s;
        s.accumulator = 0.5f;
        s.timeScale = scale;
        EXPECT_EQ(RunFixedSteps(s.accumulator, 0.1f, s.timeScale, [&] { ++s.steps; }), 0);
        EXPECT_EQ(s.accumulator, 0.5f);  // unchanged
    }
}

// A step that stops time ends the stepping; so does a step too small to change the accumulator,
// which would otherwise never run out.
TEST(FixedStep, StepThatChangesTheScaleCanEndTheStepping) {
    for (float newScale : {0.0f, 1e-12f}) {
        float accumulator = 0.0f;
        float timeScale = 1.0f;
        int steps = 0;
        RunFixedSteps(accumulator, 0.1f, timeScale, [&] {
            ++steps;
            timeScale = newScale;
        });
        EXPECT_EQ(steps, 1) << newScale;
    }
}

} // namespace
