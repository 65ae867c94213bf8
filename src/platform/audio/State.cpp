/*
 * Opens an OpenAL output for a State and turns its sounds into playing channels. OpenState picks a
 * real device or a loopback mixer, which produces audio only when frames are rendered from it.
 * PlayLocked takes a source from TakeSource and records it in a channel slot; StopChannelLocked
 * puts the source back in freeSources for reuse. No callback reports that a sound has ended:
 * ChannelAliveLocked asks for the source's state and frees the slot. The functions named Locked
 * rely on the caller holding a Lock, which also makes the context current.
 */
#include "platform/audio/State.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "core/Limits.h"

namespace Echo::detail {

namespace {

// ALC_EXT_thread_local_context: each locked call makes its system's context current on its own
// thread only, so several systems (and threads) never fight over one process-wide context.
using SetThreadContextFn = ALCboolean(ALC_APIENTRY*)(ALCcontext*);

// Looked up once, on the first call. A null result makes MakeCurrent fall back to
// alcMakeContextCurrent, which sets the context for the whole process.
SetThreadContextFn ThreadContextFn() {
    static const SetThreadContextFn fn = [] {
        if (!alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")) return SetThreadContextFn{};
        return reinterpret_cast<SetThreadContextFn>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
    }();
    return fn;
}

void MakeCurrent(ALCcontext* context) {
    if (SetThreadContextFn fn = ThreadContextFn()) fn(context);
    else alcMakeContextCurrent(context);
}

template <class Fn>
Fn LoopbackFn(const char* name) {
    return reinterpret_cast<Fn>(alcGetProcAddress(nullptr, name));
}

// A false answer can leave s.device open without a context, so the caller must then run
// DropOutput.
bool OpenLoopback(State& s, int rate, int channels) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto open = LoopbackFn<LPALCLOOPBACKOPENDEVICESOFT>("alcLoopbackOpenDeviceSOFT");
    auto supported = LoopbackFn<LPALCISRENDERFORMATSUPPORTEDSOFT>("alcIsRenderFormatSupportedSOFT");
    if (!open || !supported) return false;
    s.device = open(nullptr);
    if (!s.device) return false;
    const ALCint layout = channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
    if (!supported(s.device, rate, layout, ALC_FLOAT_SOFT)) return false;
    // Plain panning, no HRTF: measurements stay the same on every machine.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, layout, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    s.context = alcCreateContext(s.device, attrs);
    s.sampleRate = rate;
    s.channels = channels;
    return s.context != nullptr;
}

void RenderLocked(State& s, float* out, int frames) {
    static const auto render = LoopbackFn<LPALCRENDERSAMPLESSOFT>("alcRenderSamplesSOFT");
    if (!render || !s.device || frames <= 0) return;
    render(s.device, out, frames);
    // This count is the clock that AudioTimeLocked reads for loopback and silent output.
    s.framesRendered += static_cast<std::uint64_t>(frames);
}

void FreeSource(State& s, ALuint source) {
    alSourceRewind(source); // back to the initial state, so a paused start can begin it
    // Must follow the rewind, as a playing source refuses a buffer change. Detaching also empties
    // a queue of repeats, and OpenAL will not delete a buffer that a source still holds.
    alSourcei(source, AL_BUFFER, 0);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    s.freeSources.push_back(source);
}

// A voice for a new channel: a free source, a new one, or the one of the least important
// channel (highest priority value, oldest first).
ALuint TakeSource(State& s) {
    if (!s.freeSources.empty()) {
        const ALuint source = s.freeSources.back();
        s.freeSources.pop_back();
        return source;
    }
    if (s.sourcesMade < s.maxVoices) {
        // Clears any earlier error, so the check below reports on alGenSources alone.
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() == AL_NO_ERROR) {
            ++s.sourcesMade;
            return source;
        }
        s.maxVoices = s.sourcesMade; // the library's own limit
    }
    HandleId victim;
    // Starts below the lowest priority, 0, so the first channel visited becomes the candidate.
    // With priorities 128, 200 and 200 and serials 5, 9 and 7, the channel with serial 7 is taken.
    int worstPriority = -1;
    std::uint64_t oldest = 0;
    s.channels_.ForEach([&](HandleId id, ChannelData& c) {
        if (c.priority > worstPriority || (c.priority == worstPriority && c.serial < oldest)) {
            victim = id;
            worstPriority = c.priority;
            oldest = c.serial;
        }
    });
    if (victim.IsEmpty()) return 0;
    StopChannelLocked(s, victim);
    if (s.freeSources.empty()) return 0;
    const ALuint source = s.freeSources.back();
    s.freeSources.pop_back();
    return source;
}

// Distances between which a 3D voice's attenuation applies: full gain nearer than the first,
// no further attenuation beyond the second.
constexpr float MinDistance = 1.0f;
constexpr float MaxDistance = 10000.0f;

// Under the clamped inverse model set in OpenState, gain is min / (min + rolloff * (distance -
// min)). At distance 4 with a rolloff of 1 that is 1 / (1 + 3) = 0.25.
void ApplyDistanceSettings(State& s, ALuint source) {
    alSourcef(source, AL_REFERENCE_DISTANCE, MinDistance);
    alSourcef(source, AL_MAX_DISTANCE, MaxDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, s.rolloffScale);
}

// Destroys the context and closes the device, leaving the state without output. The context
// must not be current on this thread.
void DropOutput(State& s) {
    if (s.context) alcDestroyContext(s.context);
    if (s.device) alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
}

} // namespace

State::~State() {
    if (!device) return;
    Lock lock(*this);
    CloseState(*this);
}

// guard_ is declared before hasContext_, so the mutex is already held when the context pointer is
// read.
Lock::Lock(State& state) : guard_(state.mutex), hasContext_(state.context != nullptr) {
    if (hasContext_) MakeCurrent(state.context);
}

// The context is detached before guard_ unlocks, so the next holder never finds it current here.
// Using the remembered flag keeps this valid after CloseState has destroyed the context.
Lock::~Lock() {
    if (hasContext_) MakeCurrent(nullptr);
}

std::shared_ptr<State> OpenState(const OutputConfig& config) {
    auto s = std::make_shared<State>();
    s->kind = config.kind;
    s->maxVoices = std::clamp(config.maxVoices, 1, Limits::AudioMaxVoices);
    s->start = s->lastPump = std::chrono::steady_clock::now();
    bool ok = false;
    if (config.kind == OutputKind::Device) {
        s->device = alcOpenDevice(nullptr);
        if (s->device) {
            s->context = alcCreateContext(s->device, nullptr);
            ok = s->context != nullptr;
            ALCint rate = 0;
            alcGetIntegerv(s->device, ALC_FREQUENCY, 1, &rate);
            if (rate > 0) s->sampleRate = rate;
        }
        if (!ok) {
            // No device: a small mono mixer keeps time so sounds still end when they should.
            DropOutput(*s);
            // kind stays Device while silent marks the fallback, so AudioTimeLocked counts
            // rendered frames and RenderLoopbackLocked leaves this mixer alone.
            s->silent = ok = OpenLoopback(*s, 11025, 1);
        }
    } else {
        ok = OpenLoopback(*s, std::clamp(config.sampleRate, 8000, 192000), config.channels == 1 ? 1 : 2);
    }
    if (!ok) {
        // Not even a loopback mixer: handles stay valid, nothing sounds and nothing ends.
        DropOutput(*s);
        return s;
    }
    Lock lock(*s);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return s;
}

// The order matters: stopping the channels moves their sources to freeSources, deleting those
// sources lets go of the buffers, and only then can the buffers be deleted. The context goes last
// because the AL calls need it.
void CloseState(State& s) {
    s.instances.Clear();
    s.descriptions.Clear();
    s.banks.Clear();
    s.eventsByPath.clear();
    for (HandleId id : s.channels_.Ids()) StopChannelLocked(s, id);
    if (!s.freeSources.empty()) alDeleteSources(static_cast<ALsizei>(s.freeSources.size()), s.freeSources.data());
    s.freeSources.clear();
    s.sounds.ForEach([](HandleId, SoundData& d) {
        if (d.buffer) alDeleteBuffers(1, &d.buffer);
    });
    s.sounds.Clear();
    s.groups.Clear();
    if (s.context) MakeCurrent(nullptr);
    DropOutput(s);
}

bool SanitiseVolume(float in, float* out) {
    // Checked first because std::max would let NaN and positive infinity through. On false, *out
    // is left untouched.
    if (!std::isfinite(in)) return false;
    *out = std::max(in, 0.0f);
    return true;
}

// Seconds on the output's clock: wall time for a real device, otherwise frames rendered, so 22050
// frames at 11025 Hz read as 2 seconds.
double AudioTimeLocked(const State& s) {
    if (s.kind == OutputKind::Device && !s.silent)
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
    return static_cast<double>(s.framesRendered) / s.sampleRate;
}

void PumpSilentLocked(State& s) {
    const auto now = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(now - s.lastPump).count();
    s.lastPump = now;
    // Time beyond the cap is dropped, not caught up later, since lastPump has already moved to
    // now.
    seconds = std::min(seconds, Limits::AudioMaxPumpSeconds);
    int frames = static_cast<int>(seconds * s.sampleRate);
    constexpr int chunk = 1024;
    // Room for one chunk of interleaved samples, reused by each pass: 2500 frames render as 1024,
    // 1024 and 452.
    s.scratch.resize(static_cast<std::size_t>(chunk * s.channels));
    while (frames > 0) {
        const int n = std::min(frames, chunk);
        RenderLocked(s, s.scratch.data(), n);
        frames -= n;
    }
}

void RenderLoopbackLocked(State& s, float* out, int frames) {
    if (s.kind == OutputKind::Loopback) RenderLocked(s, out, frames);
}

HandleId CreateSoundLocked(State& s, DecodedAudio&& audio, std::uint32_t mode) {
    SoundData d;
    d.sampleRate = audio.sampleRate;
    d.channels = audio.channels;
    d.frames = audio.Frames();
    d.is3D = (mode & Mode3D) != 0;
    d.loopCount = (mode & ModeLoopNormal) ? -1 : 0;
    d.frequency = static_cast<float>(audio.sampleRate);
    if (s.context) {
        alGetError();
        alGenBuffers(1, &d.buffer);
        alBufferData(d.buffer, audio.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, audio.samples.data(),
                     static_cast<ALsizei>(audio.samples.size() * sizeof(std::int16_t)), audio.sampleRate);
        // A failed upload still yields a live sound with its length and settings, but its zero
        // buffer makes PlayLocked refuse it.
        if (alGetError() != AL_NO_ERROR) {
            if (d.buffer) alDeleteBuffers(1, &d.buffer);
            d.buffer = 0;
        }
    }
    return s.sounds.Insert(d);
}

void ReleaseSoundLocked(State& s, HandleId sound) {
    SoundData* d = s.sounds.Get(sound);
    if (!d) return;
    // Walks a copy of the ids because stopping a channel removes its slot. The channels must let
    // go of the buffer before it can be deleted.
    for (HandleId id : s.channels_.Ids()) {
        ChannelData* c = s.channels_.Get(id);
        if (c && c->sound == sound) StopChannelLocked(s, id);
    }
    if (d->buffer) alDeleteBuffers(1, &d->buffer);
    s.sounds.Remove(sound);
}

HandleId PlayLocked(State& s, HandleId soundId, HandleId group, bool paused, float extraGain) {
    const SoundData* sound = s.sounds.Get(soundId);
    // Without a mixer or a buffer nothing could ever finish playing, so nothing starts.
    if (!sound || !s.context || !sound->buffer) return {};
    const ALuint src = TakeSource(s);
    if (!src) return {};
    sound = s.sounds.Get(soundId); // taking a voice may have stopped channels
    ChannelData c;
    c.source = src;
    c.sound = soundId;
    // A stale group id is stored as empty, which ApplyGainLocked treats as a group volume of 1.
    c.group = s.groups.Get(group) ? group : HandleId{};
    c.paused = paused;
    c.is3D = sound->is3D;
    c.priority = sound->priority;
    c.extraGain = extraGain;
    c.serial = s.nextSerial++;
    alSourcei(src, AL_BUFFER, 0);
    if (sound->loopCount > 0) {
        // AL_LOOPING has no repeat count, so a finite loop queues the same buffer once per play: a
        // loopCount of 2 queues it 3 times.
        const int plays = std::min(sound->loopCount, Limits::AudioMaxLoopCount) + 1;
        std::vector<ALuint> queue(static_cast<std::size_t>(plays), sound->buffer);
        alSourceQueueBuffers(src, plays, queue.data());
        alSourcei(src, AL_LOOPING, AL_FALSE);
    } else {
        alSourcei(src, AL_BUFFER, static_cast<ALint>(sound->buffer));
        alSourcei(src, AL_LOOPING, sound->loopCount < 0 ? AL_TRUE : AL_FALSE);
    }
    // Pitch is a ratio to the file's rate: 22050 Hz for a 44100 Hz sound gives 0.5, half speed and
    // an octave lower.
    alSourcef(src, AL_PITCH, std::clamp(sound->frequency / static_cast<float>(sound->sampleRate), 0.01f, 10.0f));
    // OpenAL's default maximum gain is 1, which would cut off volumes set above that.
    alSourcef(src, AL_MAX_GAIN, 64.0f);
    alSourcef(src, AL_MIN_GAIN, 0.0f);
    alSource3f(src, AL_POSITION, 0, 0, 0);
    alSource3f(src, AL_VELOCITY, 0, 0, 0);
    if (sound->is3D) {
        alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
        ApplyDistanceSettings(s, src);
    } else {
        // Relative to the listener at position zero with no rolloff, the sound ignores where the
        // listener moves.
        alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
    }
    const HandleId id = s.channels_.Insert(c);
    // Set before playback starts, so the first samples already have the right gain. A paused start
    // leaves the source in AL_INITIAL until SetChannelPausedLocked plays it.
    ApplyGainLocked(s, *s.channels_.Get(id));
    if (!paused) alSourcePlay(src);
    return id;
}

void StopChannelLocked(State& s, HandleId id) {
    ChannelData* c = s.channels_.Get(id);
    if (!c) return;
    FreeSource(s, c->source);
    s.channels_.Remove(id);
}

bool ChannelAliveLocked(State& s, HandleId id) {
    ChannelData* c = s.channels_.Get(id);
    if (!c) return false;
    ALint st = AL_STOPPED;
    alGetSourcei(c->source, AL_SOURCE_STATE, &st);
    // Only a source that has played to its end reads AL_STOPPED here; paused and not yet started
    // ones count as alive.
    if (st == AL_STOPPED) {
        StopChannelLocked(s, id);
        return false;
    }
    return true;
}

void ApplyGainLocked(State& s, ChannelData& c) {
    const GroupData* g = s.groups.Get(c.group);
    // The factors multiply: a channel at 0.5, an event gain of 0.5 and a group at 0.8 give 0.2.
    alSourcef(c.source, AL_GAIN, c.volume * c.extraGain * (g ? g->volume : 1.0f));
}

void SetChannelPausedLocked(State&, ChannelData& c, bool paused) {
    c.paused = paused;
    ALint st = AL_STOPPED;
    alGetSourcei(c.source, AL_SOURCE_STATE, &st);
    if (paused && st == AL_PLAYING) alSourcePause(c.source);
    // alSourcePlay on a source that is already playing would restart it from the beginning, and a
    // finished one must not start again, so both are left alone.
    if (!paused && (st == AL_PAUSED || st == AL_INITIAL)) alSourcePlay(c.source);
}

void SweepChannelsLocked(State& s) {
    // The answer is ignored; the call is made for its side effect of freeing finished channels,
    // which is why the ids are copied first.
    for (HandleId id : s.channels_.Ids()) ChannelAliveLocked(s, id);
}

} // namespace Echo::detail
