/*
 * Turns a sound file and its sidecar settings into a clip, and writes the settings back. Load lays
 * the sidecar's values over the defaults before creating the sound, because looping and 3D are
 * part of the creation mode; loop count and frequency are applied to the finished sound. Each key
 * is checked on its own, so one bad value does not stop the others.
 */
#include "gameplay/AudioIOHandler.h"

#include "core/Json.h"
#include "core/Log.h"
#include "gameplay/AudioManager.h"

namespace {

// Each reader leaves *out as it is for an absent key and answers false for a value of the wrong type.
bool ReadFlag(const Json::Value& v, bool* out) {
    if (!v.isBool()) return false;
    *out = v.asBool();
    return true;
}

bool ReadInt(const Json::Value& v, std::int32_t* out) {
    // Also false for a whole number outside 32 bits, so 3000000000 is reported as a wrong type
    // instead of making asInt throw.
    if (!v.isInt()) return false;
    *out = v.asInt();
    return true;
}

bool ReadFloat(const Json::Value& v, float* out) {
    float value = 0.0f;
    // ConvertJsonNumber returns an empty text on success. Converting into a local keeps the
    // default in *out when it fails.
    if (!v.isNumeric() || !ConvertJsonNumber(v, value).empty()) return false;
    *out = value;
    return true;
}

template <class T, class Reader>
void Take(const Json::Value& meta, const char* key, T* out, Reader read, const std::filesystem::path& relativePath) {
    if (!meta.isMember(key)) return;
    if (!read(meta[key], out))
        Debug::Warn("Audio clip \"" + relativePath.generic_string() + "\": sidecar \"data\" key \"" + key +
                    "\" has the wrong type; the default is kept");
}

} // namespace

AudioClip AudioIOHandler::Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                               const Json::Value& meta) {
    AudioClip clip;
    // The key lookup in Take needs an object; with any other kind of value all defaults stay.
    if (meta.isObject()) {
        Take(meta, "is3D", &clip.is3D, ReadFlag, relativePath);
        Take(meta, "loopCount", &clip.loopCount, ReadInt, relativePath);
        Take(meta, "isSound", &clip.isSound, ReadFlag, relativePath);
        Take(meta, "priority", &clip.priority, ReadInt, relativePath);
        Take(meta, "frequency", &clip.frequency, ReadFloat, relativePath);
        Take(meta, "volume", &clip.volume, ReadFloat, relativePath);
    }
    AudioManager* manager = AudioManager::GetInstance();
    const std::uint32_t mode = (clip.loopCount == -1 ? Echo::ModeLoopNormal : Echo::ModeLoopOff) |
                               (clip.is3D ? Echo::Mode3D : Echo::Mode2D);
    std::string error;
    clip.sound = manager->CoreSystem().CreateSound(fullPath.generic_string(), mode, &error);
    if (clip.sound.IsEmpty())
        Debug::Warn("Audio clip \"" + relativePath.generic_string() + "\": " + error + "; the clip is silent");
    if (clip.loopCount > 0) clip.sound.SetLoopCount(clip.loopCount);
    // A frequency of 0 gives up the sidecar's priority as well, since both are read back from the
    // sound: frequency 0 with priority 10 ends with the sound's own priority. A later Save writes
    // the values read back.
    if (clip.frequency != 0.0f) clip.sound.SetDefaults(clip.frequency, clip.priority);
    else clip.sound.GetDefaults(&clip.frequency, &clip.priority);
    return clip;
}

void AudioIOHandler::Save(const std::filesystem::path&, const std::filesystem::path&, const AudioClip& clip,
                          Json::Value& meta) {
    meta["is3D"] = clip.is3D;
    meta["isSound"] = clip.isSound;
    meta["loopCount"] = clip.loopCount;
    meta["priority"] = clip.priority;
    meta["frequency"] = clip.frequency;
    meta["volume"] = clip.volume;
}
