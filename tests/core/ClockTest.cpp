/*
 * Checks that the global clock turns absolute times into frame steps, scales them and sums the
 * scaled steps.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/Clock.h"

namespace {

// The clock values are globals, so they are reset on both sides of each test to keep a scale or
// total from leaking into the next one.
class FrameClock : public ::testing::Test {
protected:
    void SetUp() override { ResetClock(); }
    void TearDown() override { ResetClock(); }
};

TEST_F(FrameClock, AdvancesByTheTimeSinceTheLastUpdate) {
    AdvanceClock(0.25f);
    EXPECT_FLOAT_EQ(UnscaledDeltaTime, 0.25f);
    AdvanceClock(0.75f);
    // The argument is a point in time, not a step: 0.75 - 0.25 = 0.5.
    EXPECT_FLOAT_EQ(UnscaledDeltaTime, 0.5f);
    EXPECT_FLOAT_EQ(DeltaTime, 0.5f);
    EXPECT_FLOAT_EQ(LastFrameTime, 0.75f);
    EXPECT_FLOAT_EQ(TotalTime, 0.75f);
}

TEST_F(FrameClock, TimeScaleScalesDeltaAndTotal) {
    SetTimeScale(2.0f);
    AdvanceClock(0.5f);
    EXPECT_FLOAT_EQ(UnscaledDeltaTime, 0.5f);
    EXPECT_FLOAT_EQ(DeltaTime, 1.0f);
    SetTimeScale(0.0f);
    AdvanceClock(1.0f);
    EXPECT_FLOAT_EQ(UnscaledDeltaTime, 0.5f);
    EXPECT_EQ(DeltaTime, 0.0f);
    EXPECT_FLOAT_EQ(TotalTime, 1.0f);  // stopped while the scale is 0
}

TEST_F(FrameClock, NonFiniteTimeScaleIsIgnored) {
    SetTimeScale(0.5f);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        SetTimeScale(bad);
        EXPECT_EQ(TimeScale, 0.5f);
    }
    SetTimeScale(-1.0f);  // finite values are taken as they are
    EXPECT_EQ(TimeScale, -1.0f);
}

} // namespace
