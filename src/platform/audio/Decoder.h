#pragma once
// Decodes a whole sound file (wav, ogg/oga with Vorbis, Opus or FLAC, mp3, and whatever else
// libsndfile reads) into 16-bit interleaved samples. Safe to call from any thread.
#include <cstdint>
#include <string>
#include <vector>

namespace Echo {

struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;                  // 1 or 2
    std::vector<std::int16_t> samples; // interleaved, frames * channels
    std::string error;                 // empty on success

    bool Ok() const { return error.empty(); }
    std::size_t Frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// Files of more than two channels are mixed down to mono, as is every file when forceMono is set.
// A file that cannot be opened, is empty, has an unusable rate or lasts longer than
// Limits::AudioMaxClipSeconds gives an error naming the reason (not the path: callers add it).
DecodedAudio DecodeFile(const std::string& path, bool forceMono);

} // namespace Echo
