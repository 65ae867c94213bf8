#pragma once
// Renders a loopback sound system offline and measures what it played.
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/System.h"

struct AudioLevels {
    double left = 0.0;  // RMS of the left (or only) channel
    double right = 0.0; // RMS of the right channel (equal to left for mono output)
    double Sum() const { return left + right; }
};

// Renders the given seconds of audio and answers the RMS level of each output channel.
inline AudioLevels RenderLevels(const Echo::System& system, double seconds) {
    const int channels = system.OutputChannels();
    const int frames = static_cast<int>(seconds * system.OutputSampleRate());
    if (channels <= 0 || frames <= 0) return {};
    std::vector<float> buffer(static_cast<std::size_t>(frames * channels));
    system.RenderLoopback(buffer.data(), frames);
    double sum[2] = {0.0, 0.0};
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            const double v = buffer[static_cast<std::size_t>(f * channels + c)];
            sum[c] += v * v;
        }
    AudioLevels levels;
    levels.left = std::sqrt(sum[0] / frames);
    levels.right = channels > 1 ? std::sqrt(sum[1] / frames) : levels.left;
    return levels;
}

inline std::string AudioFixture(const std::string& name) { return std::string(ENGINE_TEST_DATA_DIR) + "/audio/" + name; }

inline Echo::OutputConfig LoopbackConfig() {
    Echo::OutputConfig config;
    config.kind = Echo::OutputKind::Loopback;
    config.sampleRate = 44100;
    config.channels = 2;
    return config;
}
