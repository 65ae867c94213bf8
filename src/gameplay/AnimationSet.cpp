/*
 * Reads animation sets from JSON, writes them back, and refuses a set that asks for too many
 * script calls. Reading goes from set to clip to invoke, and writing follows the same nesting with
 * the same keys. The loader parses the whole document first and measures the result afterwards, so
 * the bounds apply to the clips that were kept, not to repeated names that were dropped.
 */
#include "gameplay/AnimationSet.h"

#include <utility>

#include "core/Json.h"
#include "core/Limits.h"
#include "core/LoadingFile.h"
#include "core/Log.h"
#include "gameplay/KeyedArray.h"

AnimationInvoke AnimationInvoke::FromJson(const Json::Value& object) {
    AnimationInvoke invoke;
    // The cast assigns only the Invoker part of the object; the frame is then read from the same
    // JSON object.
    static_cast<Invoker&>(invoke) = Invoker::FromJson(object);  // refuses a value that is not an object
    invoke.frame = ReadJsonNumber<std::uint64_t>(object, "frame");
    return invoke;
}

Json::Value AnimationInvoke::ToJson() const {
    Json::Value object(Json::objectValue);
    WriteJson(object);
    object["frame"] = Json::Value(Json::UInt64{frame});
    return object;
}

AnimationClip AnimationClip::FromJson(const Json::Value& object) {
    AnimationClip clip;
    clip.spritesheet.FromJson(object, "spritesheet");
    clip.framesPerSecond = ReadJsonNumber<float>(object, "framesPerSecond");
    clip.loop = ReadJsonBool(object, "loop");
    clip.reverse = ReadJsonBool(object, "reverse");
    clip.flipHorizontal = ReadJsonBool(object, "flipHorizontal");
    // Comes from the load in progress rather than from the JSON, which is why ToJson has no key
    // for it.
    clip.asset = LoadingFile::Current();
    KeyedArray::ReadMember(object, "invokes", [&](const Json::Value& array) {
        KeyedArray::ForEachValue(array, [&](const Json::Value& invoke) {
            clip.invokes.push_back(AnimationInvoke::FromJson(invoke));
        });
    });
    return clip;
}

Json::Value AnimationClip::ToJson() const {
    Json::Value object(Json::objectValue);
    object["spritesheet"] = spritesheet.ToJson();
    object["framesPerSecond"] = static_cast<double>(framesPerSecond);
    object["loop"] = loop;
    object["reverse"] = reverse;
    object["flipHorizontal"] = flipHorizontal;
    object["invokes"] = KeyedArray::WriteSet(invokes, [](const AnimationInvoke& invoke) { return invoke.ToJson(); });
    return object;
}

AnimationSet AnimationSet::FromJson(const Json::Value& document) {
    AnimationSet set;
    KeyedArray::ReadMember(document, "clips", [&](const Json::Value& array) {
        KeyedArray::ForEach(array, [&](const Json::Value& key, const Json::Value& value) {
            std::string name = JsonString(key, "\"key\"");
            // Tested before the value is parsed into a clip: of two entries with the same name,
            // the second is skipped whole and the first stays.
            if (set.clips.count(name) != 0) return;
            KeyedArray::ReadObjectValue(value, [&](const Json::Value& clip) {
                set.clips.emplace(std::move(name), AnimationClip::FromJson(clip));
            });
        });
    });
    return set;
}

Json::Value AnimationSet::ToJson() const {
    Json::Value document(Json::objectValue);
    document["clips"] = KeyedArray::Write(
        clips, [](const std::string& name) { return Json::Value(name); }, [](const AnimationClip& clip) { return clip.ToJson(); });
    return document;
}

// Stops at the first fault, going through the clips in name order: first a clip's number of
// invokes, then the length of each selector. The sum over the whole set is judged last, so a set
// whose clips all pass can still be refused for its total.
std::string InvokeBoundFault(const AnimationSet& set) {
    std::size_t total = 0;
    for (const auto& [name, clip] : set.clips) {
        const std::string quoted = "clip \"" + QuoteForLog(name) + "\"";
        if (clip.invokes.size() > Limits::MaxClipInvokes)
            return quoted + " has " + std::to_string(clip.invokes.size()) + " invokes (at most " +
                   std::to_string(Limits::MaxClipInvokes) + ")";
        for (std::size_t i = 0; i < clip.invokes.size(); ++i) {
            const std::size_t steps = clip.invokes[i].instructions.size();
            // Invokes are numbered from 1 in the message: index 0 is reported as invoke 1.
            std::string fault = SelectorLengthFault(steps, "invoke " + std::to_string(i + 1) + " of " + quoted);
            if (!fault.empty()) return fault;
            total += steps;
        }
    }
    return SelectorTotalFault(total);
}

AnimationSet AnimationSetIOHandler::Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                                         const Json::Value& meta) {
    AnimationSet set = JsonFileIO<AnimationSet>::Load(fullPath, relativePath, meta);
    const std::string fault = InvokeBoundFault(set);
    // The fault is worked out in a statement of its own. Inside one argument list with
    // std::move(set) the order of evaluation is unspecified, and the check could see a set already
    // moved from.
    return RefuseWhenFaulty(std::move(set), fault, relativePath, "an empty set");
}
