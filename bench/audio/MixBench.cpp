// Real-time factor of mixing many 3D voices through the loopback device, against the same voices
// played by a bare OpenAL program, and the time to load 200 clips.
#include <benchmark/benchmark.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "platform/audio/System.h"

namespace {

// Rate of the tone and of the output in both mixing benchmarks, so neither is asked to convert
// between rates. It is also the number of samples in the one-second tone.
constexpr int kRate = 44100;
constexpr double kSeconds = 10.0;
constexpr int kChunk = 1024;

// 1 s of a 440 Hz sine, mono 16-bit, written once per format into a temporary folder.
const std::filesystem::path& ToneFile(int format) {
    // An empty path means the file has not been written in this run. Nothing guards these statics,
    // so the file has to be requested before any worker threads start, as the callers here do.
    static std::filesystem::path wav, ogg;
    std::filesystem::path& path = format == SF_FORMAT_WAV ? wav : ogg;
    if (!path.empty()) return path;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "engine-bench-audio";
    std::filesystem::create_directories(dir);
    path = dir / (format == SF_FORMAT_WAV ? "tone.wav" : "tone.ogg");
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    // libsndfile needs a container and an encoding combined: WAV with 16-bit PCM, or Ogg with
    // Vorbis.
    info.format = format | (format == SF_FORMAT_WAV ? SF_FORMAT_PCM_16 : SF_FORMAT_VORBIS);
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<short> samples(kRate);
    // One second holds exactly 440 whole periods, so the end meets the start without a jump when
    // the tone loops.
    for (int i = 0; i < kRate; ++i) samples[static_cast<std::size_t>(i)] = static_cast<short>(12000 * std::sin(2 * M_PI * 440 * i / kRate));
    sf_writef_short(f, samples.data(), kRate);
    sf_close(f);
    return path;
}

// Depends on the index alone, so both mixing benchmarks place their voices identically. Voice 1
// has angle 0.7 and radius 3 on both axes, which gives about (2.29, 0.5, 1.93).
Vector3 VoicePosition(int i) {
    const float angle = static_cast<float>(i) * 0.7f;
    return {std::cos(angle) * (2.0f + i % 7), 0.5f * (i % 3), std::sin(angle) * (2.0f + i % 5)};
}

// Passes the callback a buffer and a frame count until kSeconds of sound are rendered. The buffer
// is reused, so each chunk overwrites the one before.
void RenderSeconds(const std::function<void(float*, int)>& render) {
    std::vector<float> out(static_cast<std::size_t>(kChunk * 2));
    // The total is 441000 frames: 430 full chunks of 1024 and a last one of 680, which std::min
    // cuts to what is left.
    for (int left = static_cast<int>(kSeconds * kRate); left > 0; left -= kChunk) render(out.data(), std::min(left, kChunk));
}

void BM_MixEngine(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    Echo::OutputConfig config;
    config.kind = Echo::OutputKind::Loopback;
    config.sampleRate = kRate;
    config.maxVoices = voices;
    Echo::System system = Echo::System::Create(config);
    // Looping is needed because the tone lasts 1 s and each pass renders 10 s; otherwise the
    // voices would end early and the count after the loop would not match.
    const Echo::Sound tone = system.CreateSound(ToneFile(SF_FORMAT_WAV).string(), Echo::Mode3D | Echo::ModeLoopNormal);
    std::vector<Echo::Channel> channels;
    for (int i = 0; i < voices; ++i) {
        channels.push_back(system.PlaySound(tone, {}, false));
        channels.back().Set3DAttributes(VoicePosition(i), {});
        // Must equal the AL_GAIN in BM_MixBareOpenAL, as must the positions, or the two would no
        // longer mix the same voices.
        channels.back().SetVolume(0.05f);
    }
    for (auto _ : state) RenderSeconds([&](float* out, int frames) { system.RenderLoopback(out, frames); });
    // Seconds of sound rendered per second of real time: a pass that takes 50 ms gives 10 / 0.05 =
    // 200.
    state.counters["realtime_factor"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
    // Fewer voices would make the mix look faster, so a run that did not keep them all is reported
    // as an error.
    if (system.PlayingChannels() != voices) state.SkipWithError("voices were lost");
}
BENCHMARK(BM_MixEngine)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same voices through OpenAL directly: the floor the layer adds its bookkeeping to.
void BM_MixBareOpenAL(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    // Loopback rendering is an OpenAL extension, so its functions are looked up by name at run
    // time.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open(nullptr);
    // Stereo floats match the buffer of RenderSeconds, which has two floats per frame. The list
    // ends with 0.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, kRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    alcMakeContextCurrent(context);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    SF_INFO info{};
    SNDFILE* f = sf_open(ToneFile(SF_FORMAT_WAV).c_str(), SFM_READ, &info);
    std::vector<short> samples(static_cast<std::size_t>(info.frames));
    sf_readf_short(f, samples.data(), info.frames);
    sf_close(f);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes, 2 per mono sample: 44100 samples make 88200.
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * 2), info.samplerate);
    std::vector<ALuint> sources(static_cast<std::size_t>(voices));
    alGenSources(voices, sources.data());
    for (int i = 0; i < voices; ++i) {
        const ALuint s = sources[static_cast<std::size_t>(i)];
        const Vector3 p = VoicePosition(i);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(s, AL_LOOPING, AL_TRUE);
        // OpenAL's default listener looks along negative z, so flipping the sign puts positions
        // with positive z in front of it.
        alSource3f(s, AL_POSITION, p.x, p.y, -p.z);
        alSourcef(s, AL_GAIN, 0.05f);
        alSourcePlay(s);
    }
    for (auto _ : state) RenderSeconds([&](float* out, int frames) { render(device, out, frames); });
    state.counters["realtime_factor"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
    // The order matters: a buffer cannot be deleted while a source still uses it, and a context
    // must stop being current before it is destroyed, which in turn comes before closing its
    // device.
    alDeleteSources(voices, sources.data());
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}
BENCHMARK(BM_MixBareOpenAL)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 one-second clips decoded and uploaded, on one thread or on four (as the asset workers do).
void BM_Load200Clips(benchmark::State& state) {
    const int format = state.range(0) == 0 ? SF_FORMAT_WAV : SF_FORMAT_OGG;
    const int threads = static_cast<int>(state.range(1));
    // Fetched before the loop, so writing the tone is not timed and the workers never call
    // ToneFile themselves.
    const std::string file = ToneFile(format).string();
    Echo::OutputConfig config;
    config.kind = Echo::OutputKind::Loopback;
    Echo::System system = Echo::System::Create(config);
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                // Each worker takes every threads-th clip, so the total stays 200: with 4 threads,
                // worker 1 loads 1, 5, up to 197, which is 50 clips.
                for (int i = t; i < 200; i += threads) {
                    Echo::Sound s = system.CreateSound(file, Echo::Mode3D);
                    // Released at once, so no more sounds are held at a time than there are
                    // workers.
                    s.Release();
                }
            });
        for (std::thread& w : workers) w.join();
    }
    state.SetLabel(std::string(format == SF_FORMAT_WAV ? "wav" : "ogg") + ", " + std::to_string(threads) + " thread(s)");
}
// The first argument picks the format (0 is WAV, 1 is Ogg), the second the thread count. Real time
// is used because the calling thread mostly waits in join, and its own processor time would miss
// the workers' effort.
BENCHMARK(BM_Load200Clips)->Args({0, 1})->Args({0, 4})->Args({1, 1})->Args({1, 4})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
