/*
 * Decodes a sound file through libsndfile into mono or stereo 16-bit samples. DecodeFile checks
 * the header's channel count and sample rate, reads chunks until no more frames come, then moves
 * the samples out or sends them through MixToMono. A failure returns early with the error text set
 * and no samples.
 */
#include "platform/audio/Decoder.h"

#include <sndfile.h>

#include <memory>

#include "core/Limits.h"

namespace Echo {

namespace {

// Lets the unique_ptr close the file on every return path of DecodeFile.
struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

// Averages each frame's channels into one sample.
std::vector<std::int16_t> MixToMono(const std::vector<std::int16_t>& in, int channels) {
    const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
    std::vector<std::int16_t> out(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) sum += in[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        // Summing in an int keeps the 16-bit values from overflowing. The division truncates
        // toward zero: 100 and -103 sum to -3 and give -1.
        out[f] = static_cast<std::int16_t>(sum / channels);
    }
    return out;
}

} // namespace

DecodedAudio DecodeFile(const std::string& path, bool forceMono) {
    DecodedAudio out;
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        out.error = std::string("cannot decode: ") + sf_strerror(nullptr);
        return out;
    }
    if (info.channels < 1 || info.channels > Limits::AudioMaxFileChannels) {
        out.error = "unsupported channel count " + std::to_string(info.channels);
        return out;
    }
    if (info.samplerate < 1 || info.samplerate > Limits::AudioMaxSampleRate) {
        out.error = "unsupported sample rate " + std::to_string(info.samplerate);
        return out;
    }
    // Whole-file decode; the frame count in the header is only a hint (mp3 estimates it).
    const std::size_t maxFrames = static_cast<std::size_t>(info.samplerate) * Limits::AudioMaxClipSeconds;
    const std::size_t channels = static_cast<std::size_t>(info.channels);
    std::vector<std::int16_t> samples;
    // A header count that is missing or above the limit reserves nothing, so a wrong header cannot
    // cause a huge allocation.
    if (info.frames > 0 && static_cast<std::size_t>(info.frames) <= maxFrames)
        samples.reserve(static_cast<std::size_t>(info.frames) * channels);
    constexpr std::size_t chunkFrames = 4096;
    std::vector<std::int16_t> chunk(chunkFrames * channels);
    for (;;) {
        const sf_count_t got = sf_readf_short(file.get(), chunk.data(), static_cast<sf_count_t>(chunkFrames));
        if (got <= 0) break;
        // The read counts frames, not samples: 4096 stereo frames append 8192 samples.
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got) * static_cast<std::ptrdiff_t>(channels));
        // Counting decoded frames stops an overlong file even when its header understates the
        // length, at most one chunk past the limit.
        if (samples.size() / channels > maxFrames) {
            out.error = "longer than " + std::to_string(Limits::AudioMaxClipSeconds) + " seconds";
            return out;
        }
    }
    if (samples.empty()) {
        out.error = "no audio frames";
        return out;
    }
    out.sampleRate = info.samplerate;
    if (forceMono || info.channels > 2) {
        out.samples = info.channels == 1 ? std::move(samples) : MixToMono(samples, info.channels);
        out.channels = 1;
    } else {
        out.samples = std::move(samples);
        out.channels = info.channels;
    }
    return out;
}

} // namespace Echo
