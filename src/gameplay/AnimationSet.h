#pragma once
// Animation sets (".ans" files): named sprite clips. A clip plays the frames of one sprite-sheet
// texture at a rate, looping or once, forwards or reversed, optionally mirrored, and fires script
// calls when given frames are reached.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gameplay/JsonFileIO.h"
#include "assets/AssetPointer.h"
#include "assets/Texture.h"
#include "gameplay/Invoker.h"

// A script call fired when playback reaches `frame`.
struct AnimationInvoke : Invoker {
    std::uint64_t frame = 0;

    // The invoker's keys and "frame" (absent 0).
    static AnimationInvoke FromJson(const Json::Value& object);
    Json::Value ToJson() const;
};

struct AnimationClip {
    Corvath::AssetPointer<Texture> spritesheet;  // its spriteCount is the clip's number of frames
    float framesPerSecond = 0.0f;                // in scaled game time
    bool loop = false;
    bool reverse = false;
    bool flipHorizontal = false;
    std::vector<AnimationInvoke> invokes;        // file order in a set; sorted by frame when played
    std::int32_t loopCount = 0;                  // completed passes; counted only in an animator's copy
    std::string asset;                           // the file it was read from (LoadingFile), for messages; not written

    // "spritesheet" (a texture's asset id, else none), "framesPerSecond", "loop", "reverse",
    // "flipHorizontal", "invokes"; loopCount is neither read nor written.
    static AnimationClip FromJson(const Json::Value& object);
    Json::Value ToJson() const;
};

struct AnimationSet {
    std::map<std::string, AnimationClip> clips;

    // {"clips": [{"key": name, "value": clip}...]}; absent or null "clips" is an empty set, and a
    // repeated name keeps the first clip. A value of an incompatible JSON type throws
    // Json::LogicError naming the key.
    static AnimationSet FromJson(const Json::Value& document);
    // {"clips": ...}, null when there are no clips.
    Json::Value ToJson() const;
};

// Why the set is over its bounds: a clip of more than Limits::MaxClipInvokes invokes, or invoke
// selectors over their bounds (SelectorLengthFault, SelectorTotalFault); empty within them.
std::string InvokeBoundFault(const AnimationSet& set);

// Loads ".ans" files on the load workers; the sidecar's "data" is neither read nor written. A set
// over its bounds is refused: it reads as an empty set, with a warning naming the file and the reason.
class AnimationSetIOHandler : public JsonFileIO<AnimationSet> {
public:
    AnimationSet Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                      const Json::Value& meta) override;
};
