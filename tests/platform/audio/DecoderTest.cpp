/*
 * Decodes small fixture files to 16-bit samples and checks their rate, channels, length and
 * loudness. Loudness is compared as RMS, which lets lossy and lossless formats share one test.
 * Files that cannot be decoded must give an error text and no samples.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/Decoder.h"
#include "support/AudioMeter.h"

namespace {

// Samples are divided by 32768 to bring them into -1 to 1. The list must not be empty, or the mean
// divides by zero.
double Rms(const Echo::DecodedAudio& a) {
    double sum = 0.0;
    for (std::int16_t s : a.samples) sum += (s / 32768.0) * (s / 32768.0);
    return std::sqrt(sum / static_cast<double>(a.samples.size()));
}

// Every container the engine reads holds the same 0.2 s tone at amplitude 0.5 (RMS 0.354).
class DecoderFormatTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DecoderFormatTest, DecodesTheTone) {
    const Echo::DecodedAudio a = Echo::DecodeFile(AudioFixture(GetParam()), false);
    ASSERT_TRUE(a.Ok()) << a.error;
    EXPECT_EQ(a.sampleRate, 44100);
    EXPECT_EQ(a.channels, 1);
    // Lossy codecs may pad a frame or two.
    EXPECT_NEAR(static_cast<double>(a.Frames()), 8820.0, 2400.0);
    // 0.3536 is 0.5 divided by the square root of 2. Silent padding spreads the same energy over
    // more frames, so the expected value shrinks with length: at 10000 frames it is about 0.332.
    EXPECT_NEAR(Rms(a), 0.3536 * std::sqrt(8820.0 / a.Frames()), 0.03);
}

INSTANTIATE_TEST_SUITE_P(Containers, DecoderFormatTest, ::testing::Values("tone.wav", "tone.ogg", "tone.oga", "tone.mp3"));

TEST(DecoderTest, StereoStaysStereoUnlessMonoIsAsked) {
    const Echo::DecodedAudio stereo = Echo::DecodeFile(AudioFixture("left.wav"), false);
    ASSERT_TRUE(stereo.Ok()) << stereo.error;
    EXPECT_EQ(stereo.channels, 2);
    EXPECT_EQ(stereo.Frames(), 8820u);
    const Echo::DecodedAudio mono = Echo::DecodeFile(AudioFixture("left.wav"), true);
    ASSERT_TRUE(mono.Ok()) << mono.error;
    EXPECT_EQ(mono.channels, 1);
    EXPECT_EQ(mono.Frames(), 8820u);
    EXPECT_NEAR(Rms(mono), 0.3536 / 2, 0.01); // left and silent right averaged
}

TEST(DecoderTest, UnreadableFilesGiveAReason) {
    for (const std::string& path : {AudioFixture("broken.wav"), AudioFixture("missing.wav"), AudioFixture("")}) {
        const Echo::DecodedAudio a = Echo::DecodeFile(path, false);
        EXPECT_FALSE(a.Ok()) << path;
        EXPECT_FALSE(a.error.empty());
        EXPECT_TRUE(a.samples.empty());
    }
}

} // namespace
