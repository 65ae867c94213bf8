#pragma once
// The animation instance of the state diagram (".adg" files): each state names the clip of the
// entity's animation set that plays while it is current; transitions can wait for completed loops
// and keep the clip's position.
#include <cstdint>
#include <string>

#include "gameplay/JsonFileIO.h"
#include "gameplay/Diagram.h"

struct AnimationState : Nerith::StateBase {
    std::string clipName;

    // {"clipName": string}
    void ReadData(const Json::Value& data);
    Json::Value WriteData() const;
};

struct AnimationTransition : Nerith::TransitionBase {
    std::int32_t waitForLoopCount = 0;  // not taken before the clip has completed this many loops
    bool preserveProgress = false;      // the clip position carries over instead of restarting

    // {"waitForLoopCount": int32, "preserveProgress": bool}
    void ReadData(const Json::Value& data);
    Json::Value WriteData() const;
};

using AnimationDiagram = Nerith::Diagram<AnimationState, AnimationTransition>;

// Loads ".adg" files on the load workers; the sidecar's "data" is neither read nor written.
class AnimationDiagramIOHandler : public JsonFileIO<AnimationDiagram> {};
