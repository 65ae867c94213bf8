/*
 * Loads banks of sound events from JSON and advances event instances, all on the State shared with
 * the core System. Loading parses the file into ParsedEvent entries, decodes their sounds, and
 * then fills in sounds, descriptions and the path index under the state's lock, so slow file work
 * does not hold up other callers. GetEvent answers from that index. Update needs regular calls,
 * since it moves parameter seeks and fade-outs on and removes released instances that have
 * stopped.
 */
#include "platform/audio/StudioSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "core/Json.h"
#include "core/Limits.h"
#include "core/Log.h"
#include "platform/audio/State.h"

namespace Echo {

using detail::Lock;
using detail::State;

namespace {

// One event of a bank file, read and decoded before the system's lock is taken.
struct ParsedEvent {
    // The sound handle in here stays unset until LoadBankFile has created the sound under the
    // lock.
    detail::DescriptionData description;
    std::string soundFile; // empty: silent event
};

// Reads an optional number; absent or null keeps the default, anything else must be a finite number.
bool ReadNumber(const Json::Value& object, const char* key, float* out) {
    // The const lookup yields a null value for a missing key, but needs an object; ReadParameter
    // and ReadEvent check that first.
    const Json::Value& v = object[key];
    if (v.isNull()) return true;
    float value = 0.0f;
    // *out is written only after both checks pass, so a bad value leaves the caller's default
    // untouched.
    if (!v.isNumeric() || !ConvertJsonNumber(v, value).empty()) return false;
    *out = value;
    return true;
}

bool ReadBool(const Json::Value& object, const char* key, bool* out) {
    const Json::Value& v = object[key];
    if (v.isNull()) return true;
    if (!v.isBool()) return false;
    *out = v.asBool();
    return true;
}

// Reads one parameter; answers the reason it is unusable, or "".
std::string ReadParameter(const Json::Value& p, detail::ParameterDef* out) {
    if (!p.isObject()) return "a parameter is not an object";
    if (!p["name"].isString() || p["name"].asString().empty()) return "a parameter has no \"name\"";
    out->name = p["name"].asString();
    if (!ReadNumber(p, "min", &out->minimum) || !ReadNumber(p, "max", &out->maximum) ||
        !ReadNumber(p, "default", &out->defaultValue) || !ReadNumber(p, "seekSpeed", &out->seekSpeed))
        return "parameter \"" + out->name + "\" has a value that is not a number";
    if (out->maximum < out->minimum) return "parameter \"" + out->name + "\" has \"max\" below \"min\"";
    // Update multiplies this speed by the elapsed time and steps towards the target; a negative
    // speed would step away from it.
    if (out->seekSpeed < 0) return "parameter \"" + out->name + "\" has a negative \"seekSpeed\"";
    // std::clamp requires minimum <= maximum, which the check above has established. With min 0
    // and max 10, a default of 15 becomes 10.
    out->defaultValue = std::clamp(out->defaultValue, out->minimum, out->maximum);
    const Json::Value& gain = p["volume"];
    if (!gain.isNull()) {
        float atMin = 0.0f, atMax = 0.0f;
        if (!gain.isArray() || gain.size() != 2 || !gain[0].isNumeric() || !gain[1].isNumeric() ||
            !ConvertJsonNumber(gain[0], atMin).empty() || !ConvertJsonNumber(gain[1], atMax).empty())
            return "parameter \"" + out->name + "\" has a \"volume\" that is not two numbers";
        // Negative gains are raised to 0 rather than refused: [-0.5, 1] is read as 0 and 1.
        out->gainAtMin = std::max(0.0f, atMin);
        out->gainAtMax = std::max(0.0f, atMax);
    }
    return "";
}

// Reads one event; answers the reason it is unusable, or "".
std::string ReadEvent(const Json::Value& e, ParsedEvent* out) {
    if (!e.isObject()) return "an event is not an object";
    // rfind with start position 0 can match only at the very beginning, which makes it a prefix
    // test.
    if (!e["path"].isString() || e["path"].asString().rfind("event:/", 0) != 0)
        return "an event has no \"path\" starting with \"event:/\"";
    detail::DescriptionData& d = out->description;
    d.path = e["path"].asString();
    const std::string where = "event \"" + d.path + "\"";
    if (!e["sound"].isNull() && !e["sound"].isString()) return where + " has a \"sound\" that is not a string";
    // A null value converts to "", so an event without "sound" ends up as a silent one.
    out->soundFile = e["sound"].asString();
    if (!ReadBool(e, "is3D", &d.is3D) || !ReadBool(e, "loop", &d.loop))
        return where + " has an \"is3D\" or \"loop\" that is not a boolean";
    if (!ReadNumber(e, "volume", &d.volume) || !ReadNumber(e, "fadeOut", &d.fadeOut) || d.volume < 0 || d.fadeOut < 0)
        return where + " has a \"volume\" or \"fadeOut\" that is not a number of at least 0";
    const Json::Value& params = e["parameters"];
    if (!params.isNull() && !params.isArray()) return where + " has \"parameters\" that is not an array";
    // An absent "parameters" is null and has size 0, so the loop is skipped.
    for (Json::ArrayIndex i = 0; i < params.size(); ++i) {
        // Exactly the maximum is accepted; one more rejects the whole event, unlike surplus events
        // in a bank, where the first ones are kept.
        if (i >= static_cast<Json::ArrayIndex>(Limits::AudioMaxEventParameters))
            return where + " has more than " + std::to_string(Limits::AudioMaxEventParameters) + " parameters";
        detail::ParameterDef p;
        const std::string error = ReadParameter(params[i], &p);
        if (!error.empty()) return where + ": " + error;
        const bool duplicate = std::any_of(d.parameters.begin(), d.parameters.end(),
                                           [&](const detail::ParameterDef& q) { return q.name == p.name; });
        if (duplicate) return where + " names parameter \"" + p.name + "\" twice";
        d.parameters.push_back(std::move(p));
    }
    return "";
}

} // namespace

StudioSystem StudioSystem::Create(const OutputConfig& config, const std::string& soundRoot) {
    StudioSystem studio;
    studio.core_ = System::Create(config);
    Lock lock(*studio.core_.state_);
    studio.core_.state_->soundRoot = soundRoot;
    // Starts the clock at the present audio time, so the first Update measures from here and not
    // from zero.
    studio.core_.state_->lastStudioTime = detail::AudioTimeLocked(*studio.core_.state_);
    return studio;
}

Bank StudioSystem::LoadBankFile(const std::string& path, const std::string& name) const {
    const std::shared_ptr<State>& state = core_.state_;
    if (!state) return {};
    const std::string shown = "Sound bank \"" + (name.empty() ? path : name) + "\": ";
    std::string soundRoot;
    {
        // The folder is copied out so that parsing and decoding below can run without the lock.
        Lock lock(*state);
        soundRoot = state->soundRoot;
    }
    std::vector<ParsedEvent> events;
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined is treated like a
    // missing file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        Debug::Warn(shown + "file missing; loaded as an empty bank");
    } else {
        const Json::Value root = ParseJsonObjectFile(path, name);
        if (!root.isObject() || !root["events"].isArray()) {
            Debug::Warn(shown + "not a bank (a JSON object with an \"events\" array); loaded as an empty bank");
        } else {
            const Json::Value& list = root["events"];
            for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
                if (i >= static_cast<Json::ArrayIndex>(Limits::AudioMaxBankEvents)) {
                    Debug::Warn(shown + "events past the first " +
                                std::to_string(Limits::AudioMaxBankEvents) + " skipped");
                    break;
                }
                ParsedEvent e;
                const std::string error = ReadEvent(list[i], &e);
                if (!error.empty()) Debug::Warn(shown + error + "; event skipped");
                else events.push_back(std::move(e));
            }
        }
    }

    // Decode each distinct (file, 3D, loop) once, outside the lock.
    std::map<std::tuple<std::string, bool, bool>, DecodedAudio> decoded;
    for (const ParsedEvent& e : events) {
        if (e.soundFile.empty()) continue;
        // The 3D flag is part of the key because it is passed to the decoder, the loop flag
        // because it goes into the sound's mode. Three 3D events on one file, two looping and one
        // not, therefore need two decodes.
        const auto key = std::make_tuple(e.soundFile, e.description.is3D, e.description.loop);
        if (decoded.count(key)) continue;
        const std::string file = (std::filesystem::path(soundRoot) / e.soundFile).string();
        DecodedAudio audio = DecodeFile(file, e.description.is3D);
        if (!audio.Ok())
            Debug::Warn(shown + "event \"" + e.description.path + "\": sound \"" + e.soundFile +
                        "\": " + audio.error + "; the event is silent");
        // Failures are stored too, so a broken file is tried and warned about once per key, naming
        // the first event that uses it.
        decoded.emplace(key, std::move(audio));
    }

    Lock lock(*state);
    State& s = *state;
    detail::BankData bank;
    std::map<std::tuple<std::string, bool, bool>, HandleId> made;
    for (ParsedEvent& e : events) {
        // Checked under the same lock as the insertion below, because another thread may have
        // loaded the path during decoding. Earlier events of this bank are in the index by now as
        // well, so the first of two equal paths wins.
        if (s.eventsByPath.count(e.description.path)) {
            Debug::Warn(shown + "event \"" + e.description.path + "\" is loaded already; skipped");
            continue;
        }
        const auto key = std::make_tuple(e.soundFile, e.description.is3D, e.description.loop);
        // Silent events were never decoded and failed ones are not Ok; both skip this block and
        // keep their description without a sound.
        auto it = decoded.find(key);
        if (it != decoded.end() && it->second.Ok()) {
            auto m = made.find(key);
            if (m == made.end()) {
                const std::uint32_t mode = (e.description.is3D ? Mode3D : Mode2D) | (e.description.loop ? ModeLoopNormal : ModeLoopOff);
                // The decoded audio is moved into the sound, so its handle is remembered in made
                // for other events with the same key. Creating sounds here, after the path check,
                // means that audio used solely by skipped events is dropped.
                m = made.emplace(key, detail::CreateSoundLocked(s, std::move(it->second), mode)).first;
                bank.sounds.push_back(m->second);
            }
            e.description.sound = m->second;
        }
        const HandleId id = s.descriptions.Insert(std::move(e.description));
        // The description has just been moved from, so the path is read back from the stored copy.
        s.eventsByPath.emplace(s.descriptions.Get(id)->path, id);
        bank.descriptions.push_back(id);
    }
    // A missing or unusable file still gets an entry with no events, unlike the empty Bank
    // returned when there is no state.
    return Bank(state, s.banks.Insert(std::move(bank)));
}

EventDescription StudioSystem::GetEvent(const std::string& path) const {
    const std::shared_ptr<State>& state = core_.state_;
    if (!state) return {};
    Lock lock(*state);
    auto it = state->eventsByPath.find(path);
    return it == state->eventsByPath.end() ? EventDescription() : EventDescription(state, it->second);
}

void StudioSystem::SetListenerAttributes(int listener, const Attributes3D& attributes) const {
    if (listener == 0) core_.SetListenerAttributes(attributes);
}

void StudioSystem::Update() const {
    const std::shared_ptr<State>& state = core_.state_;
    if (!state) return;
    Lock lock(*state);
    State& s = *state;
    const double now = detail::AudioTimeLocked(s);
    // Clamped at 0 so that a clock that steps back cannot reverse seeks or fades. From 2.0 to 2.5
    // seconds dt is 0.5.
    const float dt = static_cast<float>(std::max(0.0, now - s.lastStudioTime));
    s.lastStudioTime = now;
    for (HandleId id : s.instances.Ids()) {
        detail::InstanceData& inst = *s.instances.Get(id);
        const detail::DescriptionData* desc = s.descriptions.Get(inst.description);
        // An instance cannot outlive its description, whose seek speeds and fade time are needed
        // below. It is removed and the loop moves on at once, as inst must not be used afterwards.
        if (!desc) {
            detail::RemoveInstanceLocked(s, id);
            continue;
        }
        // Catches sounds that ended by themselves or lost their channel. Doing it first lets a
        // released instance be removed in this same pass.
        if (inst.state != PlaybackState::Stopped && !detail::ChannelAliveLocked(s, inst.channel))
            detail::StopInstanceLocked(s, inst);
        for (std::size_t i = 0; i < inst.parameters.size(); ++i) {
            detail::ParameterValue& v = inst.parameters[i];
            // Instance values and description parameters are matched by index, so both lists must
            // keep the same order. With seekSpeed 0.5 and dt 0.1 the step is 0.05; min and max
            // stop it at the target, so 0.98 heading for 1 lands on 1. A speed of 0 moves nothing
            // here.
            const float step = desc->parameters[i].seekSpeed * dt;
            if (v.current < v.target) v.current = std::min(v.target, v.current + step);
            else if (v.current > v.target) v.current = std::max(v.target, v.current - step);
        }
        // A paused instance keeps its fade level until it is resumed.
        if (inst.state == PlaybackState::Stopping && !inst.paused) {
            // The fade falls linearly from its present level: with fadeOut 2 and dt 0.5 it loses
            // 0.25 per call. A fadeOut of 0 ends it immediately and avoids dividing by zero.
            inst.fade = desc->fadeOut > 0 ? inst.fade - dt / desc->fadeOut : 0.0f;
            if (inst.fade <= 0.0f) detail::StopInstanceLocked(s, inst);
        }
        // Placed after the seek and fade steps so that it sees the values of this call.
        detail::RefreshInstanceGainLocked(s, inst);
        // Comes last because inst is gone afterwards. A released instance that is still fading is
        // kept until its fade has ended.
        if (inst.released && inst.state == PlaybackState::Stopped) detail::RemoveInstanceLocked(s, id);
    }
}

void StudioSystem::Release() { core_.Release(); }

} // namespace Echo
